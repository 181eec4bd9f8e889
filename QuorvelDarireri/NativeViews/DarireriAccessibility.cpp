#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace QuorvelDarireri::DarireriAccessibility {

namespace {

constexpr const char *kDarireriRoleProperty = "darireriAccessibleRole";
constexpr const char *kDarireriValueProperty = "darireriAccessibleValue";
constexpr const char *kDarireriSelectedProperty = "darireriAccessibleSelected";
constexpr const char *kDarireriOnlyChildProperty = "darireriAccessibleOnlyChild";
constexpr const char *kDarireriTextValueProperty = "darireriAccessibleValueIsText";
constexpr const char *kDarireriNumberProperty = "darireriAccessibleNumber";

/// The one child a view shows assistive technology while it asks something over its own controls; none.
QWidget *onlyChildOf(const QWidget *view)
{
    return qobject_cast<QWidget *>(view->property(kDarireriOnlyChildProperty).value<QObject *>());
}

/// A widget interface with the role and value the view asked for. A button given a role of its own keeps what a
/// button offers assistive technology: its press and its checked state. The value reaches a screen reader as the
/// kit's elements give theirs (`WorkbenchAccessibleValue`): a number through the value interface, a recorder's or a
/// field's as its read-only text, any other after its name.
class DarireriAccessibleView : public QAccessibleWidget,
                               public WorkbenchAccessibleValue::ReadOnlyText,
                               public QAccessibleValueInterface
{
public:
    DarireriAccessibleView(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && valueIsText())
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ValueInterface && widget()->property(kDarireriNumberProperty).isValid())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The role the view was given last: a line that shows a hint and then an error becomes an alert and back.
    QAccessible::Role role() const override
    {
        const QVariant given = widget()->property(kDarireriRoleProperty);
        return given.isValid() ? QAccessible::Role(given.toInt()) : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shownValue();
        // A number reaches the bus through the value interface, a text value as the element's text: the name
        // carries any other.
        if (kind == QAccessible::Name)
            return valueIsText() || widget()->property(kDarireriNumberProperty).isValid()
                       ? ownName()
                       : WorkbenchAccessibleValue::spokenName(ownName(), shownValue(), role());
        const QString own = QAccessibleWidget::text(kind);
        // Qt reads a tooltip as the description when none is given: an icon button's tooltip that only repeats its
        // name would be heard twice.
        if (kind == QAccessible::Description && !own.isEmpty() && own == ownName())
            return {};
        return own;
    }

    // A number: the figure, from 0 to its bound.
    QVariant currentValue() const override { return number().value(0); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return number().value(2); }
    QVariant minimumValue() const override { return number().value(1); }
    QVariant minimumStepSize() const override { return 0; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const QAbstractButton *control = button(); control != nullptr && control->isCheckable()) {
            state.checkable = true;
            state.checked = control->isChecked();
        }
        // A segment or a tab of a switch says which one is chosen: its value is "1" for the chosen one.
        if (role() == QAccessible::PageTab || role() == QAccessible::RadioButton) {
            const bool chosen = widget()->property(kDarireriValueProperty).toString() == QLatin1String("1");
            state.checkable = true;
            state.selectable = true;
            state.checked = state.checked || chosen;
            state.selected = state.checked;
        }
        // A view marked as one of several (a page dot) says whether it is the current one.
        if (const QVariant selected = widget()->property(kDarireriSelectedProperty); selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        return state;
    }

    // While a view asks something over its own controls (a card's discard question), those controls are hidden from
    // assistive technology: the question is its only child.
    int childCount() const override { return onlyChildOf(widget()) != nullptr ? 1 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (QWidget *only = onlyChildOf(widget()))
            return index == 0 ? QAccessible::queryAccessibleInterface(only) : nullptr;
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QWidget *only = onlyChildOf(widget()))
            return child != nullptr && child->object() == only ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const QAbstractButton *control = button(); control != nullptr && control->isEnabled())
            names.prepend(control->isCheckable() && role() != QAccessible::RadioButton && role() != QAccessible::PageTab
                              ? toggleAction()
                              : pressAction());
        else if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        QAbstractButton *control = button();
        if (control != nullptr && control->isEnabled() && (name == pressAction() || name == toggleAction())) {
            control->click();
            return;
        }
        if (name == pressAction() && pressable()) {
            QMetaObject::invokeMethod(widget(), kPressMethod);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

protected:
    QString readOnlyText() const override { return shownValue(); }

private:
    static constexpr const char *kPressMethod = "accessiblePress";

    QString ownName() const
    {
        const QString own = QAccessibleWidget::text(QAccessible::Name);
        if (own.isEmpty() && button() != nullptr)
            return button()->text();
        if (own.isEmpty() && pressable())
            return shownTexts();
        return own;
    }

    /// The value as a screen reader takes it. A segment's or a tab's "1" or "0" only marks the chosen one, which
    /// its selected state says.
    QString shownValue() const
    {
        const QString stored = widget()->property(kDarireriValueProperty).toString();
        if (role() == QAccessible::PageTab || role() == QAccessible::RadioButton) {
            if (stored == QLatin1String("1"))
                return QStringLiteral("已选择");
            if (stored == QLatin1String("0"))
                return {};
        }
        return stored;
    }

    bool valueIsText() const
    {
        return WorkbenchAccessibleValue::readsAsText(role()) || widget()->property(kDarireriTextValueProperty).toBool();
    }

    QVariantList number() const { return widget()->property(kDarireriNumberProperty).toList(); }

    /// A drawn control that is no button (a whole card given the button role) presses through its own invokable
    /// `accessiblePress()`, the same action its click and its keys run.
    bool pressable() const
    {
        const QWidget *shown = widget();
        return role() == QAccessible::Button && button() == nullptr && shown->isEnabled() &&
               shown->metaObject()->indexOfMethod("accessiblePress()") >= 0;
    }

    /// A whole card pressed as one button is named by what it shows, as a button whose face is the card reads: the
    /// texts of its labels on screen, in their order, joined with "，".
    QString shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : widget()->findChildren<QLabel *>())
            if (label->isVisibleTo(widget()) && !label->text().trimmed().isEmpty())
                texts.append(label->text().trimmed());
        return texts.join(QStringLiteral("，"));
    }

    QAbstractButton *button() const
    {
        // Only the roles a user presses: a button shown as a picture or a text stays one element to read.
        switch (role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::ButtonMenu:
            return qobject_cast<QAbstractButton *>(widget());
        default:
            return nullptr;
        }
    }
};

/// A plain widget of ours, which Qt describes as a generic client area: as a top-level window it is announced as a
/// dialog or a frame. Asked afresh each time, since a widget made without a parent joins a window later and Qt keeps
/// the first interface it makes.
class DarireriAccessibleWindow final : public QAccessibleWidget
{
public:
    explicit DarireriAccessibleWindow(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::Role role() const override
    {
        const QWidget *shown = widget();
        if (!shown->isWindow())
            return QAccessible::Client;
        const Qt::WindowType type = shown->windowType();
        if (type == Qt::Dialog || type == Qt::Sheet)
            return QAccessible::Dialog;
        if (type == Qt::Window || type == Qt::Tool)
            return QAccessible::Window;
        return QAccessible::Client;
    }
};

/// A plain widget that hands its focus to a control inside it (the kit's select round its pop-up button). Qt says
/// such a widget has the focus whenever the control has it, so a screen reader would hear this silent container
/// before, or instead of, the control: it leaves the focus to the control.
class DarireriAccessibleFocusWrapper final : public QAccessibleWidget
{
public:
    explicit DarireriAccessibleFocusWrapper(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->focusProxy() != nullptr) {
            state.focused = false;
            state.focusable = false;
        }
        return state;
    }
};

/// Whether Qt would give the widget nothing but the generic client area: its nearest class of Qt's own (no
/// namespace) above ours is the plain widget.
bool plainWidget(const QWidget *widget)
{
    const QMetaObject *meta = widget->metaObject();
    while (meta != nullptr && QByteArrayView(meta->className()).contains("::"))
        meta = meta->superClass();
    return meta != nullptr && QByteArrayView(meta->className()) == "QWidget";
}

/// The program as assistive technology walks it: its windows, as Qt lists them, and the menus it shows. Qt leaves
/// every pop-up window out of the program's children, so a menu opened from a button (a process row's actions, the
/// launcher's display menu, a tile's context menu) would be reached by no screen reader walking the tree, and the
/// item the arrows highlight in it would be the focus of nothing on the bus. The kit's own pop-ups are tool windows
/// and listed already; a menu shown on top of the program is listed after them, while it shows.
class DarireriAccessibleApplication final : public QAccessibleApplication
{
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(shownMenus().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> menus = shownMenus();
        return index - windows < menus.size() ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                                              : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int found = QAccessibleApplication::indexOfChild(child);
        if (found >= 0 || child == nullptr)
            return found;
        const int menu = int(shownMenus().indexOf(qobject_cast<QMenu *>(child->object())));
        return menu >= 0 ? QAccessibleApplication::childCount() + menu : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // While a menu shows, the keys are its own: the item the arrows reached is the focus.
        if (QWidget *popup = QApplication::activePopupWidget(); qobject_cast<QMenu *>(popup) != nullptr)
            if (QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(popup))
                return menu->focusChild() != nullptr ? menu->focusChild() : menu;
        // A kit's pop-up keeps the keys in its own window and moves them among its items: the item is the focus.
        if (const QWidget *keys = QApplication::focusWidget())
            if (QAbstractButton *item = WorkbenchAccessibleChoice::keyboardItemWithin(keys->window()))
                if (QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(item))
                    return shown;
        return QAccessibleApplication::focusChild();
    }

private:
    /// The shown menus whose parent, to assistive technology, is the program: a submenu stays its menu's child.
    QList<QMenu *> shownMenus() const
    {
        QList<QMenu *> menus;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(top);
            if (menu == nullptr || !menu->isVisible())
                continue;
            QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(menu);
            if (shown != nullptr && shown->parent() != nullptr && shown->parent()->object() == qApp)
                menus.append(menu);
        }
        return menus;
    }
};

QAccessibleInterface *darireriAccessibleFactory(const QString &className, QObject *object)
{
    if (object != nullptr && object == qApp)
        return new DarireriAccessibleApplication;
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    const QVariant role = object->property(kDarireriRoleProperty);
    if (role.isValid())
        return new DarireriAccessibleView(widget, QAccessible::Role(role.toInt()));
    // Only a widget that is a window when Qt first asks: any other keeps Qt's own interface (or another factory's).
    // Qt asks every factory for each class of the widget's hierarchy, the most derived first; answered only for
    // the plain widget's own class, every factory that knows one of the program's classes (a kit's view) has been
    // asked before, whichever was installed first.
    if (className == QLatin1String("QWidget") && widget->isWindow() && plainWidget(widget))
        return new DarireriAccessibleWindow(widget);
    if (widget->focusProxy() != nullptr && plainWidget(widget))
        return new DarireriAccessibleFocusWrapper(widget);
    return nullptr;
}

void installDarireriAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(darireriAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void installFactory()
{
    installDarireriAccessibleFactory();
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    installDarireriAccessibleFactory();
    widget->setProperty(kDarireriRoleProperty, int(role));
    // An element Qt made before (a shown or named view while assistive technology listens) is made again.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    if (existing != nullptr && dynamic_cast<DarireriAccessibleView *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

QAccessible::Role role(const QWidget *widget)
{
    const QVariant stored = widget->property(kDarireriRoleProperty);
    return stored.isValid() ? QAccessible::Role(stored.toInt()) : QAccessible::NoRole;
}

void setValue(QWidget *widget, const QString &value)
{
    const bool changed = widget->property(kDarireriValueProperty).toString() != value;
    widget->setProperty(kDarireriValueProperty, value);
    if (!changed || !QAccessible::isActive())
        return;
    WorkbenchAccessibleValue::announce(widget);
    // A chosen segment's checked state follows its value: assistive technology hears of the change.
    if (role(widget) == QAccessible::PageTab || role(widget) == QAccessible::RadioButton) {
        QAccessible::State states;
        states.checked = true;
        states.selected = true;
        QAccessibleStateChangeEvent event(widget, states);
        QAccessible::updateAccessibility(&event);
    }
}

void setAlertText(QWidget *widget, const QString &text)
{
    if (role(widget) != QAccessible::AlertMessage)
        setRole(widget, QAccessible::AlertMessage);
    const bool replaced = widget->isVisible() && !text.isEmpty() && widget->accessibleName() != text;
    widget->setAccessibleName(text);
    // Showing is what makes a screen reader say an alert: words that take the place of others while it shows
    // are shown again.
    if (replaced && QAccessible::isActive()) {
        QAccessibleEvent shown(widget, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void setTextValue(QWidget *widget, const QString &value)
{
    widget->setProperty(kDarireriTextValueProperty, true);
    setValue(widget, value);
}

void setNumber(QWidget *widget, std::optional<double> current, double minimum, double maximum)
{
    const QVariant number = current ? QVariant(QVariantList{*current, minimum, maximum}) : QVariant();
    if (widget->property(kDarireriNumberProperty) == number)
        return;
    widget->setProperty(kDarireriNumberProperty, number);
    if (!QAccessible::isActive() || !current)
        return;
    QAccessibleValueChangeEvent event(widget, *current);
    QAccessible::updateAccessibility(&event);
}

QString value(const QWidget *widget)
{
    return widget->property(kDarireriValueProperty).toString();
}

void showOnlyChild(QWidget *view, QWidget *child)
{
    if (role(view) == QAccessible::NoRole)
        setRole(view, QAccessible::Grouping);
    view->setProperty(kDarireriOnlyChildProperty, QVariant::fromValue<QObject *>(child));
    if (child != nullptr) {
        QPointer<QWidget> viewAlive(view);
        // A question deleted without being dismissed leaves no pointer behind.
        QObject::connect(child, &QObject::destroyed, view, [viewAlive, child] {
            if (viewAlive && viewAlive->property(kDarireriOnlyChildProperty).value<QObject *>() == child)
                viewAlive->setProperty(kDarireriOnlyChildProperty, QVariant());
        });
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent event(view, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void setSelected(QWidget *widget, bool selected)
{
    const QVariant stored = widget->property(kDarireriSelectedProperty);
    widget->setProperty(kDarireriSelectedProperty, selected);
    if ((stored.isValid() && stored.toBool() == selected) || !QAccessible::isActive())
        return;
    QAccessible::State states;
    states.selected = true;
    QAccessibleStateChangeEvent event(widget, states);
    QAccessible::updateAccessibility(&event);
}

} // namespace QuorvelDarireri::DarireriAccessibility
