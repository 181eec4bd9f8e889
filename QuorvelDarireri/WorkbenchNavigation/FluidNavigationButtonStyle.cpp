/*
 * Turns Qt's button events into state that subclasses paint. The pressed and released signals, and
 * a loss of focus, meet in followPress, which drives a single transition between 0 and 1; hover,
 * focus and environment changes go through interactionChanged instead. The accessible value is
 * kept in a dynamic property of the widget, where the accessibility interface reads it back. The
 * factory for that interface is registered when the first button is constructed.
 */
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ButtonKeys.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace QuorvelDarireri {

namespace {

constexpr const char *kFluidButtonValueProperty = "fluidNavigationAccessibleValue";

// Qt's own button interface has no value text; the bars' buttons report the page they stand for as their value
// and the selected trait as the checked state.
class FluidNavigationAccessibleButton final : public QAccessibleWidget
{
public:
    explicit FluidNavigationAccessibleButton(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button)
    {
        // Objects connected to clicked are reported to assistive technology as controlled by this
        // button.
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString value = widget()->property(kFluidButtonValueProperty).toString();
        if (kind == QAccessible::Value)
            return value;
        // The bus carries no value text: the value follows the name ("首页，当前页面").
        if (kind == QAccessible::Name)
            return WorkbenchAccessibleValue::spokenName(QAccessibleWidget::text(kind), value, role());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        const auto *button = static_cast<const QAbstractButton *>(widget());
        result.pressed = button->isDown();
        result.selected = button->isChecked();
        result.selectable = true;
        return result;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    // click() emits pressed, released and clicked in turn, so an assistive press takes the same
    // path through followPress as a pointer press.
    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton *>(widget())->click();
    }
};

// Matches by cast rather than by class name, so subclasses get this interface too; null leaves
// other objects to the remaining factories.
QAccessibleInterface *fluidNavigationAccessibleFactory(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<FluidNavigationButton *>(object))
        return new FluidNavigationAccessibleButton(button);
    return nullptr;
}

void installFluidNavigationAccessibleFactory()
{
    // The initializer of a function-local static runs once, so later buttons skip the
    // registration.
    static const bool installed = [] {
        QAccessible::installFactory(fluidNavigationAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

FluidNavigationButton::FluidNavigationButton(FluidNavigationButtonStyle style, QWidget *parent)
    : QAbstractButton(parent), m_style(style),
      m_press(WorkbenchFluidNavigationMetrics::pressCurve(), WorkbenchFluidNavigationMetrics::kPressAnimationMs,
              [this] { update(); })
{
    installFluidNavigationAccessibleFactory();
    // setChecked is ignored on a button that is not checkable, so the selected trait depends on
    // this.
    setCheckable(true);
    // Tab reaches the button but a pointer press does not give it focus, which keeps focused()
    // tied to the keyboard.
    setFocusPolicy(Qt::TabFocus);
    // The bar's buttons are capsules and circles: the keyboard ring follows their round ends.
    setProperty(WorkbenchFocusRing::radiusProperty, 1000.0);
    setAttribute(Qt::WA_Hover);
    if (m_style.managesCursor)
        applyClickableCursor(this);
    connect(this, &QAbstractButton::pressed, this, &FluidNavigationButton::followPress);
    connect(this, &QAbstractButton::released, this, &FluidNavigationButton::followPress);
}

void FluidNavigationButton::setButtonStyle(FluidNavigationButtonStyle style)
{
    if (style == m_style)
        return;
    // The old style is still in m_style here, so the cursor helper is applied only when management
    // turns on. When the new style does not manage the cursor, a missing child gives null and the
    // delete does nothing.
    if (style.managesCursor && !m_style.managesCursor)
        applyClickableCursor(this);
    else if (!style.managesCursor)
        delete findChild<ClickableCursorView *>(QString(), Qt::FindDirectChildrenOnly);
    m_style = style;
    update();
}

void FluidNavigationButton::setSelectedTrait(bool selected)
{
    if (isChecked() != selected)
        setChecked(selected);
}

QString FluidNavigationButton::accessibleValue() const
{
    return property(kFluidButtonValueProperty).toString();
}

void FluidNavigationButton::setAccessibleValue(const QString &value)
{
    // An unchanged value returns early, so it is not announced again.
    if (accessibleValue() == value)
        return;
    setProperty(kFluidButtonValueProperty, value);
    WorkbenchAccessibleValue::announce(this);
}

double FluidNavigationButton::pressOpacity() const
{
    // With a pressed opacity of 0.82, a press halfway through its animation gives 1 - 0.18 * 0.5 =
    // 0.91.
    return 1.0 - (1.0 - WorkbenchFluidNavigationMetrics::kPressedOpacity) * m_press.value();
}

bool FluidNavigationButton::reducesMotion() const
{
    return m_style.suppressMotion || WorkbenchEnvironment::of(this).reducesMotion();
}

// Reads isDown() rather than trusting which signal came, so it can be called at any time; a
// repeated target returns early and leaves a running transition alone. A hidden button jumps
// straight to the target, as it does with reduced motion.
void FluidNavigationButton::followPress()
{
    const double target = isDown() ? 1.0 : 0.0;
    if (target == m_pressTarget)
        return;
    m_pressTarget = target;
    m_press.setTarget(target, reducesMotion() || !isVisible());
}

void FluidNavigationButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!m_hovered) {
        m_hovered = true;
        interactionChanged();
    }
}

void FluidNavigationButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_hovered) {
        m_hovered = false;
        interactionChanged();
    }
}

void FluidNavigationButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    if (!m_focused) {
        m_focused = true;
        interactionChanged();
    }
}

void FluidNavigationButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (m_focused) {
        m_focused = false;
        interactionChanged();
    }
    // The press can end without a released signal when focus leaves mid-press.
    followPress();
}

void FluidNavigationButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Disabling ends the hover even with the pointer still over the button. A later leave finds
    // the flag clear and reports nothing, and hover returns only with the next enter event.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_hovered) {
        m_hovered = false;
        interactionChanged();
    }
}

void FluidNavigationButton::keyPressEvent(QKeyEvent *event)
{
    // A key that takeReturn accepts stops here; the others, Space among them, go to the base
    // class.
    if (ButtonKeys::takeReturn(*this, *event))
        return;
    QAbstractButton::keyPressEvent(event);
}

bool FluidNavigationButton::event(QEvent *event)
{
    // The event still goes on to the base class after the repaint.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        interactionChanged();
    return QAbstractButton::event(event);
}

// The hover and focus handlers update their flag before calling this, so an override can read
// hovered() and focused() as the new state. An override that does not call this version has to
// request its own repaint.
void FluidNavigationButton::interactionChanged()
{
    update();
}

} // namespace QuorvelDarireri
