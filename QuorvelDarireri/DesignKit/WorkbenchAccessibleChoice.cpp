#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QVariant>

namespace QuorvelDarireri::WorkbenchAccessibleChoice {

namespace {

constexpr const char *kChoiceKindProperty = "workbenchAccessibleChoiceKind";
constexpr const char *kChoiceChosenProperty = "workbenchAccessibleChoiceChosen";
constexpr const char *kChoiceValueProperty = "workbenchAccessibleChoiceValue";

QAccessible::Role choiceRoleOf(Kind kind)
{
    switch (kind) {
    case Kind::oneOfGroup:
        return QAccessible::RadioButton;
    case Kind::onOff:
        return QAccessible::CheckBox;
    case Kind::tab:
        return QAccessible::PageTab;
    case Kind::currentButton:
    case Kind::disclosure:
        return QAccessible::Button;
    case Kind::listRow:
        break;
    }
    return QAccessible::ListItem;
}

/// The states a kind carries its chosen state in.
QAccessible::State chosenStates(Kind kind)
{
    QAccessible::State states;
    states.checked = kind == Kind::oneOfGroup || kind == Kind::onOff;
    states.selected =
        kind == Kind::oneOfGroup || kind == Kind::listRow || kind == Kind::tab || kind == Kind::currentButton;
    states.expanded = kind == Kind::disclosure;
    return states;
}

/// A painted choice as a radio button, a check box or a list item whose checked or selected state is the choice
/// the button draws.
class ChoiceAccessible final : public QAccessibleWidget
{
public:
    ChoiceAccessible(QAbstractButton *button, Kind kind) : QAccessibleWidget(button, choiceRoleOf(kind)), m_kind(kind)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return button()->property(kChoiceValueProperty).toString();
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? button()->text() : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool chosen = isChosen(button());
        const QAccessible::State carried = chosenStates(m_kind);
        if (carried.checked) {
            state.checkable = true;
            state.checked = chosen;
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
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(m_kind == Kind::onOff ? toggleAction() : pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if ((name == pressAction() || name == toggleAction()) && button()->isEnabled()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() || name == toggleAction() ? QStringList{QStringLiteral("Space")}
                                                               : QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    Kind m_kind;
};

QAccessibleInterface *choiceAccessibleFactory(const QString &, QObject *object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    const QVariant kind = object->property(kChoiceKindProperty);
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!kind.isValid() || button == nullptr)
        return nullptr;
    return new ChoiceAccessible(button, Kind(kind.toInt()));
}

} // namespace

void mark(QAbstractButton *button, Kind kind, bool chosen)
{
    // Installed on first use, after Qt's and the program's own factories: the last installed is asked first.
    static const bool installed = [] {
        QAccessible::installFactory(choiceAccessibleFactory);
        return true;
    }();
    (void)installed;
    button->setProperty(kChoiceKindProperty, int(kind));
    button->setProperty(kChoiceChosenProperty, chosen);
    // An interface Qt made before (a name set while assistive technology listens asks for one) is replaced.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(button);
    if (existing != nullptr && dynamic_cast<ChoiceAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void setChosen(QAbstractButton *button, bool chosen)
{
    if (button == nullptr)
        return;
    const bool changed = isChosen(button) != chosen;
    button->setProperty(kChoiceChosenProperty, chosen);
    const QVariant kind = button->property(kChoiceKindProperty);
    if (!changed || !kind.isValid() || !QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(button, chosenStates(Kind(kind.toInt())));
    QAccessible::updateAccessibility(&event);
}

void setValue(QAbstractButton *button, const QString &value)
{
    if (button == nullptr || button->property(kChoiceValueProperty).toString() == value)
        return;
    button->setProperty(kChoiceValueProperty, value);
    if (!QAccessible::isActive() || !button->property(kChoiceKindProperty).isValid())
        return;
    QAccessibleValueChangeEvent event(button, value);
    QAccessible::updateAccessibility(&event);
}

bool isChosen(const QWidget *button)
{
    return button != nullptr && button->property(kChoiceKindProperty).isValid() &&
           button->property(kChoiceChosenProperty).toBool();
}

} // namespace QuorvelDarireri::WorkbenchAccessibleChoice
