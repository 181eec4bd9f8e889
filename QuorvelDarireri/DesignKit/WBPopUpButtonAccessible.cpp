#include "QuorvelDarireri/DesignKit/WBPopUpButtonAccessible.h"

#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"

#include <QAccessibleWidget>

namespace QuorvelDarireri {

namespace {

/// A pop-up button as a combo box: its name is its label (the title of the settings row it sits in, else its
/// accessible name), its value the chosen title, its description only help; expanded while its list is open. The
/// chosen title is also its read-only text: the desktop's accessibility bus carries no value text for a combo box,
/// and a screen reader there reads what a combo box shows from its text.
class WBPopUpButtonAccessible final : public QAccessibleWidget, public WorkbenchAccessibleValue::ReadOnlyText
{
public:
    explicit WBPopUpButtonAccessible(WBPopUpButton *button) : QAccessibleWidget(button, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A choice in a settings row is labelled by the row, as it is seen, unless its own title says more.
            if (const QString row = rowTitle();
                !row.isEmpty() && !button()->property(WBPopUpButton::kNamedByOwnTitleProperty).toBool())
                return row;
            return button()->accessibleName();
        case QAccessible::Value:
            return value();
        case QAccessible::Description: {
            // The value was also kept as the description for the program's own readers: a screen reader would
            // say it twice.
            const QString own = QAccessibleWidget::text(kind);
            return own == value() ? QString() : own;
        }
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = button()->choicePanelFrame().has_value();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled() && button()->count() > 0)
            names = QStringList{showMenuAction(), pressAction()} + names;
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            button()->openChoices();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == showMenuAction() || name == pressAction() ? QStringList{QStringLiteral("Space")}
                                                                 : QAccessibleWidget::keyBindingsForAction(name);
    }

protected:
    // The text: what the face shows. That is the chosen title, or, while nothing is chosen, the title of the row
    // that cannot be chosen (a select's own title standing in its place): a screen reader heard "未选择" of a select
    // whose face read "选择连接服务", and could not tell it for the control the person sees.
    QString readOnlyText() const override
    {
        const int index = button()->indexOfSelectedItem();
        const QList<WBPopUpItem> items = button()->items();
        if (index >= 0 && index < items.size() && !items.at(index).enabled && !items.at(index).title.isEmpty())
            return items.at(index).title;
        return value();
    }

private:
    WBPopUpButton *button() const { return static_cast<WBPopUpButton *>(widget()); }

    QString value() const
    {
        const QString kept = button()->accessibleValue();
        return kept.isEmpty() ? button()->titleOfSelectedItem() : kept;
    }

    QString rowTitle() const
    {
        for (QWidget *above = button()->parentWidget(); above != nullptr && !above->isWindow();
             above = above->parentWidget())
            if (const auto *row = qobject_cast<const WBSettingRow *>(above))
                return row->title();
        return {};
    }
};

QAccessibleInterface *popUpButtonAccessibleFactory(const QString &className, QObject *object)
{
    // Asked first with the object's own class: the kit's button and every subclass of it.
    if (object == nullptr || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *button = qobject_cast<WBPopUpButton *>(object);
    return button != nullptr ? new WBPopUpButtonAccessible(button) : nullptr;
}

} // namespace

void installWBPopUpButtonAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(popUpButtonAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void notifyWBPopUpButtonExpanded(QWidget *button)
{
    if (button == nullptr || !QAccessible::isActive())
        return;
    QAccessible::State states;
    states.expanded = true;
    states.collapsed = true;
    QAccessibleStateChangeEvent event(button, states);
    QAccessible::updateAccessibility(&event);
}

} // namespace QuorvelDarireri
