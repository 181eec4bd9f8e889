#include "QuorvelDarireri/DesignKit/WorkbenchCoveredView.h"

#include <QVariant>
#include <QWidget>

namespace QuorvelDarireri::WorkbenchCoveredView {

namespace {

constexpr const char *kCoveredProperty = "qz.workbench.covered";

} // namespace

void setCovered(QWidget *page, bool covered)
{
    if (page != nullptr)
        page->setProperty(kCoveredProperty, covered ? QVariant(true) : QVariant());
}

bool isCovered(const QWidget *widget)
{
    for (const QWidget *step = widget; step != nullptr; step = step->parentWidget()) {
        if (step->property(kCoveredProperty).toBool())
            return true;
        // Hidden in its own right below the covered page: a view that really went away.
        if (step->isHidden())
            return false;
    }
    return false;
}

} // namespace QuorvelDarireri::WorkbenchCoveredView
