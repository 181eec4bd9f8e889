#include "QuorvelDarireri/DesignKit/WBButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kHoverDurationMs = 180;
constexpr int kPressDurationMs = 120;

template <class Visitor> decltype(auto) visitStyle(const WBAnyButtonStyle &style, Visitor &&visitor)
{
    return std::visit(std::forward<Visitor>(visitor), style);
}

// The corner radius of the focus ring the styles without their own ring get: their hit shape's.
double focusRadius(const WBAnyButtonStyle &style)
{
    if (std::holds_alternative<WBIconButtonStyle>(style))
        return WBIconButtonStyle::kCornerRadius;
    if (const auto *selectable = std::get_if<WBSelectableButtonStyle>(&style))
        return selectable->cornerRadius;
    return 3.0;
}

} // namespace

WBButton::WBButton(const QString &text, WBAnyButtonStyle style, QWidget *parent, ButtonCursorPolicy *policy)
    : ClickableButton(text, parent, policy), m_style(std::move(style))
{
    m_label.text = text;
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Its styles draw the keyboard ring themselves, in the colour each one asks for.
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    for (auto *animation : {&m_hoverAnimation, &m_pressAnimation}) {
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(0.0);
        animation->setEndValue(0.0);
    }
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toDouble();
        update();
    });
    connect(&m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_pressAmount = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, &WBButton::pressedChanged);
    connect(this, &QAbstractButton::released, this, &WBButton::pressedChanged);
}

WBButton *WBButton::icon(const QString &symbol, WBIconButtonStyle style, QWidget *parent, ButtonCursorPolicy *policy)
{
    auto *button = new WBButton(QString(), style, parent, policy);
    WBButtonLabel label;
    label.symbol = symbol;
    button->setLabel(label);
    return button;
}

void WBButton::setButtonStyle(const WBAnyButtonStyle &style)
{
    // Pages set their buttons' style and label again on every change of their model; the same one is not drawn again.
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

void WBButton::setLabel(const WBButtonLabel &label)
{
    setText(label.text);
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

void WBButton::setSelected(bool selected)
{
    if (auto *selectable = std::get_if<WBSelectableButtonStyle>(&m_style);
        selectable && selectable->selected != selected) {
        selectable->selected = selected;
        update();
    }
}

WBButtonStyleContext WBButton::styleContext() const
{
    WBButtonStyleContext context;
    context.environment = WorkbenchEnvironment::of(this);
    context.enabled = isEnabled();
    context.hovering = m_hovering;
    context.pressed = isDown();
    context.focused = WorkbenchFocusRing::showsRing(this);
    context.hoverAmount = m_hoverAmount;
    context.pressAmount = m_pressAmount;
    context.baseFont = font();
    return context;
}

bool WBButton::isAnimating() const
{
    return m_hoverAnimation.state() == QAbstractAnimation::Running ||
           m_pressAnimation.state() == QAbstractAnimation::Running;
}

bool WBButton::reducesMotion() const
{
    // The button styles honour the system's Reduce Motion only, not the application's own switch.
    const bool animates = visitStyle(m_style, [](const auto &style) { return style.animatesFeedback(); });
    return !animates || WorkbenchEnvironment::of(this).systemReduceMotion;
}

void WBButton::animateTo(QVariantAnimation &animation, double &amount, double target, int durationMs)
{
    animation.stop();
    if (reducesMotion() || !isVisible()) {
        amount = target;
        update();
        return;
    }
    if (amount == target)
        return;
    animation.setStartValue(amount);
    animation.setEndValue(target);
    animation.setDuration(durationMs);
    animation.start();
}

void WBButton::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    animateTo(m_hoverAnimation, m_hoverAmount, hovering ? 1.0 : 0.0, kHoverDurationMs);
}

void WBButton::pressedChanged()
{
    const double target = isDown() ? 1.0 : 0.0;
    if (target == m_pressTarget)
        return;
    m_pressTarget = target;
    animateTo(m_pressAnimation, m_pressAmount, target, kPressDurationMs);
}

QSize WBButton::sizeHint() const
{
    WBButtonLabel label = m_label;
    label.text = text();
    const WBButtonStyleContext context = styleContext();
    const QSizeF size = visitStyle(m_style, [&](const auto &style) { return style.sizeFor(label, context); });
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize WBButton::minimumSizeHint() const
{
    return sizeHint();
}

void WBButton::paintEvent(QPaintEvent *)
{
    // The press can end without a released signal (dragged out of the button); follow the flag itself.
    if ((isDown() ? 1.0 : 0.0) != m_pressTarget)
        pressedChanged();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WBButtonLabel label = m_label;
    label.text = text();
    const WBButtonStyleContext context = styleContext();
    const QRectF bounds(rect());
    visitStyle(m_style, [&](const auto &style) { style.paint(painter, bounds, label, context); });
    const bool ownRing = visitStyle(m_style, [](const auto &style) { return style.drawsOwnFocusRing(); });
    if (!ownRing && context.focused) {
        // The styles without a ring of their own keep a plain accent ring as the keyboard focus effect.
        WBKeyboardFocusRing{focusRadius(m_style), context.environment.palette().accent()}.paint(painter, bounds, true);
    }
}

bool WBButton::hitButton(const QPoint &position) const
{
    const QPainterPath shape =
        visitStyle(m_style, [this](const auto &style) { return style.hitShape(QRectF(rect())); });
    return shape.contains(QPointF(position) + QPointF(0.5, 0.5));
}

bool WBButton::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        update();
    } else if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // A disabled button shows no feedback; it starts afresh when enabled again.
        m_hoverAnimation.stop();
        m_pressAnimation.stop();
        m_hoverAmount = m_hovering ? 1.0 : 0.0;
        m_pressAmount = 0;
        m_pressTarget = 0;
    }
    return ClickableButton::event(event);
}

void WBButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    setHovering(true);
}

void WBButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    setHovering(false);
}

void WBButton::focusInEvent(QFocusEvent *event)
{
    ClickableButton::focusInEvent(event);
    // The kit's one rule says whether the ring shows: only while the keyboard is in use, whatever placed the focus.
    update();
}

void WBButton::focusOutEvent(QFocusEvent *event)
{
    ClickableButton::focusOutEvent(event);
    update();
}

} // namespace QuorvelDarireri
