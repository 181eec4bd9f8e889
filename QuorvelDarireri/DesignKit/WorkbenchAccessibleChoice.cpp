/*
 * Stores how a control reads to assistive technology as dynamic properties on the widget, and lets
 * an accessibility factory build an interface that looks the choice, value, mixed and keyboard
 * properties up again on each query. The kind property is the mark: without it the factory
 * declines the widget and `isChosen` is false. The setters write their property before they send
 * an event, so a listener that queries at once reads the new state. Names pass through
 * `WorkbenchAccessibleValue`, which decides whether the value is spoken with them.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QString>
#include <QVariant>

namespace QuorvelDarireri::WorkbenchAccessibleChoice {

namespace {

constexpr const char *kChoiceKindProperty = "workbenchAccessibleChoiceKind";
constexpr const char *kChoiceChosenProperty = "workbenchAccessibleChoiceChosen";
constexpr const char *kChoiceValueProperty = "workbenchAccessibleChoiceValue";
constexpr const char *kChoiceMixedProperty = "workbenchAccessibleChoiceMixed";
constexpr const char *kChoiceKeyboardProperty = "workbenchAccessibleChoiceKeyboard";

// The same kind gives a different role on a plain widget: `press` becomes a grouping there, and
// `menuItem` becomes the pop-up menu that `markMenu` relies on.
QAccessible::Role choiceRoleOf(Kind kind, bool button)
{
    switch (kind) {
    case Kind::oneOfGroup:
        return QAccessible::RadioButton;
    case Kind::onOff:
        return QAccessible::CheckBox;
    case Kind::tab:
        return QAccessible::PageTab;
    case Kind::listRow:
        return QAccessible::ListItem;
    case Kind::menuItem:
        return button ? QAccessible::MenuItem : QAccessible::PopupMenu;
    case Kind::currentButton:
    case Kind::press:
    case Kind::disclosure:
        break;
    }
    return button ? QAccessible::Button : QAccessible::Grouping;
}

/// The states a kind carries its chosen state in.
QAccessible::State chosenStates(Kind kind)
{
    // Serves two callers: `state()` takes it as the list of fields to fill in, `setChosen` as the
    // set of states that changed. A disclosure sets both expanded and collapsed because the two
    // flip together; `press` and `menuItem` set nothing.
    QAccessible::State states;
    states.checked = kind == Kind::oneOfGroup || kind == Kind::onOff;
    states.selected =
        kind == Kind::oneOfGroup || kind == Kind::listRow || kind == Kind::tab || kind == Kind::currentButton;
    states.expanded = kind == Kind::disclosure;
    states.collapsed = kind == Kind::disclosure;
    return states;
}

/// A drawn control as a radio button, a check box, a list item, a tab or a button whose checked, selected or
/// expanded state is the choice the control draws, and whose value is the one the page gave. A widget that is no
/// button is a group with a value, which keeps its children.
class ChoiceAccessible final : public QAccessibleWidget
{
public:
    ChoiceAccessible(QWidget *widget, Kind kind)
        : QAccessibleWidget(widget, choiceRoleOf(kind, qobject_cast<QAbstractButton *>(widget) != nullptr)),
          m_kind(kind)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return value(widget());
        // The role matters here: "已开启" is left out of a check box's name, but follows the name of
        // a plain button.
        if (kind == QAccessible::Name)
            return WorkbenchAccessibleValue::spokenName(ownName(), value(widget()), role());
        const QString own = QAccessibleWidget::text(kind);
        // Qt reads a tooltip as the description when none is given: one that only repeats the name would be heard
        // twice.
        if (kind == QAccessible::Description && !own.isEmpty() && own == ownName())
            return {};
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool chosen = isChosen(widget());
        const QAccessible::State carried = chosenStates(m_kind);
        if (carried.checked) {
            state.checkable = true;
            state.checked = chosen;
            // Some of what it stands for on: neither checked nor unchecked.
            if (m_kind == Kind::onOff && !chosen && widget()->property(kChoiceMixedProperty).toBool())
                state.checkStateMixed = true;
        }
        if (carried.selected) {
            state.selectable = true;
            state.selected = chosen;
        }
        if (carried.expanded) {
            state.expandable = true;
            state.expanded = chosen;
            state.collapsed = !chosen;
        }
        // The pop-up holds the keyboard and moves it among its items itself: the item it is on is the focus.
        if (widget()->property(kChoiceKeyboardProperty).isValid()) {
            // This holds as soon as the property exists, even as false, so an item the keys have
            // left stays focusable.
            state.focusable = true;
            const QWidget *keys = QApplication::focusWidget();
            // The focus widget need not be the item itself, only in the same window. When the
            // keyboard goes to another window, the item stops reading as focused although its
            // property is still true.
            state.focused = widget()->property(kChoiceKeyboardProperty).toBool() && keys != nullptr &&
                            keys->window() == widget()->window();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Put in front of Qt's own actions, so the press or toggle comes first; a disabled button
        // gets neither from here.
        if (button() != nullptr && button()->isEnabled())
            names.prepend(m_kind == Kind::onOff ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // Both names are accepted whatever the kind, and both end in a real click, so the button's
        // usual click handlers run. Other names go on to Qt's implementation.
        if ((name == pressAction() || name == toggleAction()) && button() != nullptr && button()->isEnabled()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        return button() != nullptr && (name == pressAction() || name == toggleAction())
                   ? QStringList{QStringLiteral("Space")}
                   : QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }

    QString ownName() const
    {
        // The base class is named explicitly: the override of `text` calls back into this method
        // for the name and would never return. The result is also free of the value, which the
        // description check needs.
        const QString own = QAccessibleWidget::text(QAccessible::Name);
        return own.isEmpty() && button() != nullptr ? button()->text() : own;
    }

    Kind m_kind;
};

QAccessibleInterface *choiceAccessibleFactory(const QString &, QObject *object)
{
    // Qt offers objects of every sort here; returning null passes the object on to the next
    // factory. The widget check also makes the static cast below valid.
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    const QVariant kind = object->property(kChoiceKindProperty);
    if (!kind.isValid())
        return nullptr;
    return new ChoiceAccessible(static_cast<QWidget *>(object), Kind(kind.toInt()));
}

void markWidget(QWidget *widget, Kind kind)
{
    // Installed on first use, after Qt's and the program's own factories: the last installed is asked first.
    static const bool installed = [] {
        QAccessible::installFactory(choiceAccessibleFactory);
        return true;
    }();
    (void)installed;
    // Must come before the query below, which may run the factory, and the factory accepts only
    // widgets that carry this property.
    widget->setProperty(kChoiceKindProperty, int(kind));
    // An interface Qt made before (a name set while assistive technology listens asks for one) is replaced.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    // Deleting the interface drops it from Qt's cache, so the next query asks the factories again
    // and gets a `ChoiceAccessible`.
    if (existing != nullptr && dynamic_cast<ChoiceAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

} // namespace

void mark(QAbstractButton *button, Kind kind, bool chosen)
{
    // Sets the starting state without a state change event; later changes go through `setChosen`.
    // The button must not be null.
    button->setProperty(kChoiceChosenProperty, chosen);
    markWidget(button, kind);
}

void markMenu(QWidget *list)
{
    if (list != nullptr)
        markWidget(list, Kind::menuItem);
}

void setChosen(QAbstractButton *button, bool chosen)
{
    if (button == nullptr)
        return;
    // Compared before the property is overwritten. An unmarked button counts as not chosen; it
    // stores the flag silently, and a later `mark` replaces it with its own argument.
    const bool changed = isChosen(button) != chosen;
    button->setProperty(kChoiceChosenProperty, chosen);
    const QVariant kind = button->property(kChoiceKindProperty);
    if (!changed || !kind.isValid() || !QAccessible::isActive())
        return;
    // The event names which states changed, not their new values; those are read from `state()`.
    QAccessibleStateChangeEvent event(button, chosenStates(Kind(kind.toInt())));
    QAccessible::updateAccessibility(&event);
}

void setMixed(QAbstractButton *button, bool mixed)
{
    // An unset property reads as false, so clearing a button that was never mixed stores and sends
    // nothing.
    if (button == nullptr || button->property(kChoiceMixedProperty).toBool() == mixed)
        return;
    button->setProperty(kChoiceMixedProperty, mixed);
    if (!button->property(kChoiceKindProperty).isValid() || !QAccessible::isActive())
        return;
    QAccessible::State states;
    states.checkStateMixed = true;
    QAccessibleStateChangeEvent event(button, states);
    QAccessible::updateAccessibility(&event);
}

void setKeyboardItem(QAbstractButton *button, bool current)
{
    if (button == nullptr)
        return;
    // Leaves other items alone, so the caller has to clear the previous item. Clearing sends no
    // event; the focus event of the next item reports the move.
    button->setProperty(kChoiceKeyboardProperty, current);
    if (current && QAccessible::isActive() && button->isVisible()) {
        QAccessibleEvent event(button, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

QAbstractButton *keyboardItemWithin(const QWidget *window)
{
    if (window == nullptr)
        return nullptr;
    // Searches all descendants and skips hidden buttons, so a mark left on a hidden item is not
    // returned.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->property(kChoiceKeyboardProperty).toBool() && button->isVisible())
            return button;
    return nullptr;
}

bool isChosen(const QWidget *button)
{
    return button != nullptr && button->property(kChoiceKindProperty).isValid() &&
           button->property(kChoiceChosenProperty).toBool();
}

void setValue(QWidget *widget, const QString &value)
{
    if (widget == nullptr)
        return;
    // Marked before the announcement, so that the interface asked for the new name is the one that
    // adds the value. A control that already has a kind keeps it.
    if (!widget->property(kChoiceKindProperty).isValid())
        markWidget(widget, Kind::press);
    // A missing value reads as empty, so a first call with empty text marks the widget but
    // announces nothing.
    const bool changed = widget->property(kChoiceValueProperty).toString() != value;
    widget->setProperty(kChoiceValueProperty, value);
    if (changed)
        WorkbenchAccessibleValue::announce(widget);
}

QString value(const QWidget *widget)
{
    return widget != nullptr ? widget->property(kChoiceValueProperty).toString() : QString();
}

} // namespace QuorvelDarireri::WorkbenchAccessibleChoice
