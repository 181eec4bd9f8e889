#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"

#include "QuorvelDarireri/Fixtures/CheckProbe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace QuorvelDarireri::UsageStatisticsProbes {

namespace {

constexpr std::size_t kWalkCap = 12'000;

bool shownTo(const QWidget *widget, const QWidget *root)
{
    return widget == root || widget->isVisibleTo(root);
}

int maxY(const QRect &frame)
{
    return frame.y() + frame.height();
}

// Widget geometry is whole points, and a grid hands its leftover points to some columns: "within 1 point" takes a
// difference of one such point.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1.0;
}

QString accessibleText(const QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    return face != nullptr ? face->text(which) : QString();
}

QWidget *firstShown(const QWidget *root, const std::function<bool(QWidget *)> &matches)
{
    for (QWidget *element : elements(const_cast<QWidget *>(root)))
        if (element->isEnabled() && matches(element))
            return element;
    return nullptr;
}

bool pressWidget(QWidget *widget)
{
    if (widget == nullptr)
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return true;
    }
    // A control that is no button (a whole card) hears the click a pointer would give it at its centre.
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent down(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
    return true;
}

} // namespace

std::vector<QWidget *> elements(QWidget *root)
{
    std::vector<QWidget *> found;
    if (root == nullptr)
        return found;
    std::set<const QWidget *> seen;
    std::vector<QWidget *> stack{root};
    while (!stack.empty() && seen.size() < kWalkCap) {
        QWidget *widget = stack.back();
        stack.pop_back();
        if (!seen.insert(widget).second)
            continue;
        if (!shownTo(widget, root))
            continue;
        found.push_back(widget);
        const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Pushed last to first, so that the walk reads them first to last.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (!(*child)->isWindow())
                stack.push_back(*child);
    }
    return found;
}

QString identifier(const QWidget *widget)
{
    return widget->objectName();
}

QRect screenFrame(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0)) + window->pos();
    return QRect(origin, widget->size());
}

std::optional<QRect> frameUnion(const QString &identifier, const std::vector<QWidget *> &elements)
{
    std::optional<QRect> united;
    for (const QWidget *element : elements) {
        if (element->objectName() != identifier)
            continue;
        const QRect frame = screenFrame(element);
        if (frame.width() <= 0 || frame.height() <= 0)
            continue;
        united = united ? united->united(frame) : frame;
    }
    return united;
}

QString transcript(const std::vector<QWidget *> &elements)
{
    QStringList parts;
    for (const QWidget *element : elements) {
        QString label = accessibleText(element, QAccessible::Name);
        const QString shown = CheckProbe::text(element);
        if (label.isEmpty() || label == element->objectName())
            label = shown;
        if (!label.isEmpty())
            parts << label;
        const QString value = accessibleText(element, QAccessible::Value);
        if (!value.isEmpty() && value != label)
            parts << value;
    }
    return parts.join(QLatin1Char(' '));
}

QString identifiedText(const QString &identifier, const std::vector<QWidget *> &elements)
{
    std::vector<QWidget *> inside;
    for (QWidget *element : elements) {
        if (element->objectName() != identifier)
            continue;
        for (QWidget *shown : UsageStatisticsProbes::elements(element))
            inside.push_back(shown);
    }
    return transcript(inside);
}

bool press(const QString &identifier, QWidget *root)
{
    return pressWidget(
        firstShown(root, [&identifier](QWidget *element) { return element->objectName() == identifier; }));
}

bool pressLabelled(const QString &label, QWidget *root)
{
    return pressWidget(firstShown(root, [&label](QWidget *element) {
        auto *button = qobject_cast<QAbstractButton *>(element);
        // A kit button keeps its identifier as its accessible name and its spoken label beside it.
        return button != nullptr && (button->accessibleName() == label || button->text() == label ||
                                     button->property("accessibleLabel").toString() == label);
    }));
}

std::vector<QAbstractScrollArea *> visibleWideScrollViews(const std::vector<QWidget *> &elements)
{
    std::vector<QAbstractScrollArea *> found;
    for (QWidget *element : elements)
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(element); scroll != nullptr && scroll->width() > 100)
            found.push_back(scroll);
    return found;
}

bool claudePrecedesCodex(const std::optional<QRect> &claude, const std::optional<QRect> &codex)
{
    if (!claude || !codex)
        return false;
    if (near(maxY(*claude), maxY(*codex)))
        return codex->x() > claude->x();
    return maxY(*claude) < maxY(*codex);
}

} // namespace QuorvelDarireri::UsageStatisticsProbes
