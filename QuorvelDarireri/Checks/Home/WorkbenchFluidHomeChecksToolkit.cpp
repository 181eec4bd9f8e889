/*
 * Finds widgets by object name, reads what they tell assistive clients, presses them, and waits
 * for the window to reach a wanted state. Most lookups start from accessibilityDescendants, which
 * lists a widget tree without entering other windows; findElement narrows that list to elements
 * with a visible frame, and the press helpers build on both. Frames are in global coordinates, so
 * they can be compared across parents. No lookup is cached: a wait runs events that may rebuild
 * the tree, so an element or frame found before a wait has to be fetched again after it.
 */
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSet>
#include <QWidget>
#include <cmath>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

// The most objects one walk returns. A larger tree is cut off without a sign, and an element past
// the limit then counts as absent.
constexpr int kFluidWalkLimit = 8192;

// Gives roles the short names that callers compare. A role outside the list becomes "role-" and
// its number, so a failed comparison still shows which role was read.
QString fluidRoleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        return QStringLiteral("checkbox");
    case QAccessible::RadioButton:
        return QStringLiteral("radiobutton");
    case QAccessible::StaticText:
        return QStringLiteral("text");
    case QAccessible::EditableText:
        return QStringLiteral("textfield");
    case QAccessible::Grouping:
        return QStringLiteral("group");
    case QAccessible::Slider:
        return QStringLiteral("slider");
    default:
        return QStringLiteral("role-%1").arg(int(role));
    }
}

// Stretches the overall deadline of a wait; the short pauses between two looks are handed to
// CheckWait::settle unscaled.
std::chrono::milliseconds fluidScaled(std::chrono::milliseconds duration)
{
    return CheckWait::scaled(duration);
}

// Delivers the pending layout requests first, so the events processed next already meet the new
// geometry. The window serves as a guard against null: both calls act on the whole application.
void fluidLayOut(QWidget *window)
{
    if (window == nullptr)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

// Goes through the same table as the "role" attribute of accessibilityString, so the two spellings
// cannot drift apart.
QString WorkbenchFluidHomeChecks::buttonRole()
{
    return fluidRoleName(QAccessible::Button);
}

// Walks depth first with its own stack. The root comes first, whatever it is, and a parent always
// precedes its children; siblings come out in reverse, so children A and B give root, B, B's
// subtree, then A. Child windows such as popups are left out and have to be searched from their
// own root.
QList<QObject *> WorkbenchFluidHomeChecks::accessibilityDescendants(QObject *root)
{
    QList<QObject *> result;
    if (root == nullptr)
        return result;
    QList<QObject *> pending{root};
    QSet<QObject *> visited;
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        // Tested before the insert, so the result never exceeds kFluidWalkLimit entries.
        if (visited.size() >= kFluidWalkLimit)
            break;
        if (visited.contains(object))
            continue;
        visited.insert(object);
        result.append(object);
        for (QObject *child : object->children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget != nullptr && !widget->isWindow())
                pending.append(widget);
    }
    return result;
}

// Gives the widget's global rectangle, or nothing for null, a non-widget, a hidden widget or an
// empty size. Visible here means shown by Qt: a widget scrolled out of view still has a frame, so
// callers test containment separately.
std::optional<QRectF> WorkbenchFluidHomeChecks::accessibilityFrame(QObject *element)
{
    auto *widget = qobject_cast<QWidget *>(element);
    if (widget == nullptr || !widget->isVisible())
        return std::nullopt;
    const QRectF frame(QPointF(widget->mapToGlobal(QPoint(0, 0))), QSizeF(widget->size()));
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(frame.width() > 0) || !(frame.height() > 0) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return std::nullopt;
    return frame;
}

// Several widgets may share a name, and the widest visible one wins; on a tie the first met in the
// walk stays. Widths of 40, 120 and 120 give the second. Hidden matches are skipped, so a result
// other than null also means the element is showing.
QObject *WorkbenchFluidHomeChecks::findElement(const QString &identifier, QObject *root)
{
    QObject *best = nullptr;
    double bestWidth = 0;
    for (QObject *element : accessibilityDescendants(root)) {
        if (element->objectName() != identifier)
            continue;
        const std::optional<QRectF> frame = accessibilityFrame(element);
        if (!frame)
            continue;
        if (best == nullptr || frame->width() > bestWidth) {
            best = element;
            bestWidth = frame->width();
        }
    }
    return best;
}

// Nothing is returned for a non-widget, an unknown attribute or an attribute without content. The
// identifier is the exception: it comes back even when empty.
std::optional<QString> WorkbenchFluidHomeChecks::accessibilityString(const QString &attribute, QObject *element)
{
    auto *widget = qobject_cast<QWidget *>(element);
    if (widget == nullptr)
        return std::nullopt;
    if (attribute == QLatin1String("identifier"))
        return widget->objectName();
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    if (attribute == QLatin1String("role")) {
        // A role set through DarireriAccessibility outranks the one Qt reports, which is asked for
        // when there is none.
        const QAccessible::Role own = DarireriAccessibility::role(widget);
        if (own != QAccessible::NoRole)
            return fluidRoleName(own);
        if (interface == nullptr)
            return std::nullopt;
        return fluidRoleName(interface->role());
    }
    if (attribute == QLatin1String("label")) {
        // The name set on the widget comes first; Qt's interface can still supply one, such as the
        // caption of a button.
        if (!widget->accessibleName().isEmpty())
            return widget->accessibleName();
        if (interface != nullptr && !interface->text(QAccessible::Name).isEmpty())
            return interface->text(QAccessible::Name);
        return std::nullopt;
    }
    if (attribute == QLatin1String("value")) {
        // Controls keep their value in one of three places; the first that says something is the value.
        if (interface != nullptr && !interface->text(QAccessible::Value).isEmpty())
            return interface->text(QAccessible::Value);
        // A chosen option carries "已选择" as its selected state, not as a text.
        if (interface != nullptr && interface->state().selectable && interface->state().selected)
            return QStringLiteral("已选择");
        if (const QString value = DarireriAccessibility::value(widget); !value.isEmpty())
            return value;
        // This step asks whether the property exists, not whether it has text: one set to an empty
        // string ends the search here, and the description is not reached.
        if (const QVariant property = widget->property("accessibleValue"); property.isValid())
            return property.toString();
        if (!widget->accessibleDescription().isEmpty())
            return widget->accessibleDescription();
        return std::nullopt;
    }
    return std::nullopt;
}

// True means the press was delivered, not that it had an effect, so callers wait for the outcome.
// Disabled widgets are refused up front because click() does nothing on them and the result would
// still be true. Handlers run before click() returns and may change the widget tree.
bool WorkbenchFluidHomeChecks::performAccessibilityPress(QObject *element)
{
    auto *widget = qobject_cast<QWidget *>(element);
    if (widget == nullptr || !widget->isEnabled())
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return true;
    }
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *actions = interface != nullptr ? interface->actionInterface() : nullptr;
    // doAction reports nothing back, so the press action has to be listed before it counts as
    // performed.
    if (actions == nullptr || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Since findElement skips hidden widgets, a control that exists but is not showing gives false and
// is not pressed.
bool WorkbenchFluidHomeChecks::pressElement(const QString &identifier, QObject *root)
{
    QObject *element = findElement(identifier, root);
    return element != nullptr && performAccessibilityPress(element);
}

// Role and label must both match, and the label exactly, including case. An element without either
// is no match.
bool WorkbenchFluidHomeChecks::isLabelledButton(QObject *element, const QString &label)
{
    const std::optional<QString> role = accessibilityString(QStringLiteral("role"), element);
    if (!role || *role != buttonRole())
        return false;
    const std::optional<QString> text = accessibilityString(QStringLiteral("label"), element);
    return text && *text == label;
}

// The first visible button labelled "取消" decides the result: if it is disabled, the answer is
// false and no further one is tried. With two such siblings, the walk meets the later one first.
bool WorkbenchFluidHomeChecks::pressCancelButton(QObject *root)
{
    for (QObject *element : accessibilityDescendants(root)) {
        // Only what is on screen: a hidden control is not part of what an assistive client reads.
        if (auto *widget = qobject_cast<QWidget *>(element); widget == nullptr || !widget->isVisible())
            continue;
        const std::optional<QString> label = accessibilityString(QStringLiteral("label"), element);
        if (!label || *label != QStringLiteral("取消"))
            continue;
        const std::optional<QString> role = accessibilityString(QStringLiteral("role"), element);
        if (!role || *role != buttonRole())
            continue;
        return performAccessibilityPress(element);
    }
    return false;
}

// Polls until the condition holds twice, 35 ms apart with a layout pass between, so a state that
// merely passes by is not accepted. The condition runs many times and must have no side effects.
// At the deadline one last look decides without a second confirmation.
bool WorkbenchFluidHomeChecks::waitForLayout(QWidget *window, std::chrono::milliseconds timeout,
                                             const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = fluidScaled(timeout).count();
    fluidLayOut(window);
    bool holds = condition();
    for (;;) {
        if (holds) {
            CheckWait::settle(35ms);
            fluidLayOut(window);
            if (condition())
                return true;
        }
        CheckWait::settle(15ms);
        // Reached after a look that failed or was not confirmed. Even with a deadline of 0, the
        // state therefore gets one full chance to hold twice.
        if (clock.elapsed() >= deadline)
            return condition();
        fluidLayOut(window);
        holds = condition();
    }
}

// Each of the five regions needs a visible frame of its own; what they contain is not looked at.
bool WorkbenchFluidHomeChecks::homeRegionsMounted(QObject *root)
{
    for (const char *identifier :
         {"home-device-detail", "qz.home.calendar", "home-open-cleaning", "home-network-detail", "qz.home.reminders"})
        if (findElement(QString::fromLatin1(identifier), root) == nullptr)
            return false;
    return true;
}

// Maps each visible day cell's name to its frame. The names are zero padded, so the map's key
// order is date order. For a repeated name the first frame met stays, unlike findElement, which
// takes the widest.
QMap<QString, QRectF> WorkbenchFluidHomeChecks::calendarDayCells(QObject *root)
{
    QMap<QString, QRectF> cells;
    for (QObject *element : accessibilityDescendants(root)) {
        const QString identifier = element->objectName();
        if (!identifier.startsWith(QStringLiteral("qz.home.calendar.day.")))
            continue;
        const std::optional<QRectF> frame = accessibilityFrame(element);
        if (frame && !cells.contains(identifier))
            cells.insert(identifier, *frame);
    }
    return cells;
}

// The root's global frame grown by one point on each side, so a child that is flush or rounded
// outwards still counts as inside. A root at (100, 50) sized 1120 by 758 gives (99, 49) and 1122
// by 760.
QRectF WorkbenchFluidHomeChecks::visibleContentRect(QWidget *root)
{
    if (root == nullptr)
        return {};
    return QRectF(QPointF(root->mapToGlobal(QPoint(0, 0))), QSizeF(root->size())).adjusted(-1, -1, 1, 1);
}

// An empty map passes, so the number of cells has to be judged separately. With a null root the
// content rectangle is empty and any cell fails.
bool WorkbenchFluidHomeChecks::dayCellsReadable(const QMap<QString, QRectF> &cells, QWidget *root)
{
    const QRectF content = visibleContentRect(root);
    for (const QRectF &frame : cells)
        if (frame.width() < 24 || frame.height() < 28 || !content.contains(frame))
            return false;
    return true;
}

const QStringList &WorkbenchFluidHomeChecks::fixtureReminderIDs()
{
    static const QStringList ids{QStringLiteral("fluid-home-dated"), QStringLiteral("fluid-home-next"),
                                 QStringLiteral("fluid-home-undated")};
    return ids;
}

// The reminders region must be visible, but the toggles are matched by name alone, so one without
// a visible frame still counts. The names end in the fixture id, as in "local:fluid-home-next".
bool WorkbenchFluidHomeChecks::homeReminderTogglesMounted(QObject *root)
{
    QObject *reminders = findElement(QStringLiteral("qz.home.reminders"), root);
    if (reminders == nullptr)
        return false;
    QSet<QString> identifiers;
    for (QObject *element : accessibilityDescendants(reminders))
        identifiers.insert(element->objectName());
    for (const QString &id : fixtureReminderIDs())
        if (!identifiers.contains(QStringLiteral("qz.home.reminder.toggle.local:") + id))
            return false;
    return true;
}

// Searches depth first in child order, starting with the root itself, and does not enter child
// windows.
WorkbenchFluidNavigationInputView *WorkbenchFluidHomeChecks::navigationInputView(QWidget *root)
{
    if (root == nullptr)
        return nullptr;
    if (auto *view = qobject_cast<WorkbenchFluidNavigationInputView *>(root))
        return view;
    for (QObject *child : root->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget != nullptr && !widget->isWindow())
            if (WorkbenchFluidNavigationInputView *found = navigationInputView(widget))
                return found;
    return nullptr;
}

// Looks at direct children alone. Popups are windows of their own, which the descendant walk
// passes over.
WBContentPopup *WorkbenchFluidHomeChecks::visibleContentPopup(QWidget *window)
{
    if (window == nullptr)
        return nullptr;
    for (QObject *child : window->children())
        if (auto *popup = qobject_cast<WBContentPopup *>(child); popup != nullptr && popup->isVisible())
            return popup;
    return nullptr;
}

// The explicit dark choice is required: a model that follows the system and happens to be dark
// gives false.
bool WorkbenchFluidHomeChecks::showsDarkAppearance(const WorkbenchAppModel &model, QWidget *window)
{
    if (model.light() || model.appearance() != ZazovoruVoda::DarireriAppearance::dark || window == nullptr)
        return false;
    // The window's own look, as the header inside it reads it.
    QWidget *inside = navigationInputView(window);
    return !WorkbenchEnvironment::of(inside != nullptr ? inside : window).resolvedLight();
}

QList<QWidget *> WorkbenchFluidHomeChecks::visibleWindows(const QList<QWidget *> &windows)
{
    QList<QWidget *> visible;
    for (QWidget *window : windows)
        if (window != nullptr && window->isVisible())
            visible.append(window);
    return visible;
}

// Pads month and day to two digits, so 3 and 7 become "03" and "07". The prefix must stay the same
// as the one calendarDayCells filters by.
QString WorkbenchFluidHomeChecks::dayIdentifier(int year, int month, int day)
{
    return QStringLiteral("qz.home.calendar.day.%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Text for failure details: a missing frame reads "nil", and a frame reads like "Optional((24.0,
// 0.5, 100.0, 28.0))".
QString WorkbenchFluidHomeChecks::frameText(const std::optional<QRectF> &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    const auto number = [](double value) {
        // The shortest text that reads back the same value, with ".0" on whole numbers.
        QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    };
    return QStringLiteral("Optional((%1, %2, %3, %4))")
        .arg(number(frame->x()), number(frame->y()), number(frame->width()), number(frame->height()));
}

} // namespace QuorvelDarireri
