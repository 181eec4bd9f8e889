/*
 * Lays one content widget out inside the environment's page insets and reports a height that
 * follows from the width. Every measurement goes through contentRect, so the height given to the
 * parent and the rectangle the content receives agree. Resizes, layout requests and environment
 * changes place the content again.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

WorkbenchPageCanvas::WorkbenchPageCanvas(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("workbench-page-top"));
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WorkbenchPageCanvas::contentRect(int width) const
{
    const WorkbenchPageLayout page = WorkbenchEnvironment::of(this).page;
    const QMarginsF insets = page.insets;
    const double available = std::max(0.0, width - insets.left() - insets.right());
    const double contentWidth = std::min(available, page.maximumWidth);
    // Rounded down so the content never exceeds the room. With a width of 1000, side insets of 24
    // and a maximum of 900, min(952, 900) gives 900, and the spare 52 stay empty on the right.
    const int w = int(std::floor(contentWidth));
    return QRect(int(std::round(insets.left())), int(std::round(insets.top())), w, contentHeight(w));
}

int WorkbenchPageCanvas::contentHeight(int width) const
{
    if (!m_content)
        return 0;
    const int measured =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    // The content's own minimum wins over a smaller measurement, and a size hint of -1 (no hint)
    // cannot make the height negative.
    return std::max({0, measured, m_content->minimumSizeHint().height()});
}

int WorkbenchPageCanvas::heightForWidth(int width) const
{
    const QMarginsF insets = WorkbenchEnvironment::of(this).page.insets;
    return contentRect(width).height() + int(std::ceil(insets.top() + insets.bottom()));
}

QSize WorkbenchPageCanvas::sizeHint() const
{
    const int width = std::max(this->width(), 1);
    return QSize(width, heightForWidth(width));
}

QSize WorkbenchPageCanvas::minimumSizeHint() const
{
    // Lets the parent make the canvas smaller than its content wants.
    return QSize(0, 0);
}

void WorkbenchPageCanvas::layoutContent()
{
    if (m_content)
        m_content->setGeometry(contentRect(width()));
}

void WorkbenchPageCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

bool WorkbenchPageCanvas::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::LayoutRequest) {
        // The height may have changed while the width did not, in which case no resize event would
        // follow to place the content.
        updateGeometry();
        layoutContent();
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
