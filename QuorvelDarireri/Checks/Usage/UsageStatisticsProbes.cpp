#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"

#include "QuorvelDarireri/Fixtures/CheckProbe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCoreApplication>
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

/// Presses `widget` when it can be pressed: a button is clicked, any other element performs its accessible press
/// action. False for an element that offers no press (a label, a plain container), whatever it is called.
bool pressWidget(QWidget *widget)
{
    if (widget == nullptr || !widget->isEnabled())
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return true;
    }
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *actions = face != nullptr ? face->actionInterface() : nullptr;
    if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

/// The first element of the walk that matches and takes the press; a match that cannot press is passed over.
bool pressFirst(const QWidget *root, const std::function<bool(QWidget *)> &matches)
{
    for (QWidget *element : elements(const_cast<QWidget *>(root)))
        if (matches(element) && pressWidget(element))
            return true;
    return false;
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
        // A value the name already carries after "，" is heard once.
        if (!value.isEmpty() && value != label && !label.endsWith(QStringLiteral("，") + value))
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
    return pressFirst(root, [&identifier](QWidget *element) { return element->objectName() == identifier; });
}

bool pressLabelled(const QString &label, QWidget *root)
{
    for (QWidget *element : elements(root)) {
        auto *button = qobject_cast<QAbstractButton *>(element);
        // A kit button keeps its identifier as its accessible name and its spoken label beside it.
        if (button != nullptr && (button->accessibleName() == label || button->text() == label ||
                                  button->property("accessibleLabel").toString() == label))
            // The first button with the label answers, pressed or refused: a disabled one is not passed over for
            // a later button of the same label.
            return pressWidget(button);
    }
    return false;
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
    if (near(claude->y(), codex->y()))
        return codex->x() > claude->x();
    return claude->y() < codex->y();
}

} // namespace QuorvelDarireri::UsageStatisticsProbes
