/*
 * Paints a push button by hand from a few stored settings and turns mouse and keyboard activation
 * into one callback. The setters store a value and request a repaint; paintEvent then reads the
 * settings, the hover flag and the enabled, pressed and focus states afresh, and takes its
 * rectangles from contentLayout, so layout and drawing stay in step. Clicks and Return both end in
 * the clicked signal, which leads to invoke.
 */
#include "QuorvelDarireri/NativeViews/ActionButton.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

// The kit's overlay alphas over a primary button's accent.
constexpr double kActionButtonHoverOverlay = 0.06;
constexpr double kActionButtonPressedOverlay = 0.12;

QColor actionButtonWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

ActionButton::ActionButton(const QString &title, const QString &symbol, const QRect &frame,
                           std::function<void()> action, QWidget *parent)
    : ClickableButton(title, parent), m_actionBlock(std::move(action)), m_symbol(symbol)
{
    setGeometry(frame);
    setFlat(true);
    setAutoDefault(false);
    // Tab reaches the button but a mouse click does not move the focus to it, so an input being
    // edited keeps the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    connect(this, &QPushButton::clicked, this, &ActionButton::invoke);
}

void ActionButton::invoke()
{
    if (m_actionBlock) {
        const std::function<void()> action = m_actionBlock;
        action();
    }
}

void ActionButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void ActionButton::setPrimary(bool primary)
{
    m_primary = primary;
    update();
}

void ActionButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ActionButton::setBorder(bool border)
{
    m_border = border;
    update();
}

void ActionButton::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void ActionButton::setFontSize(qreal size)
{
    m_fontSize = size;
    update();
}

void ActionButton::setTextColor(const std::optional<QColor> &color)
{
    m_textColor = color;
    update();
}

bool ActionButton::focused() const
{
    const QWidget *top = window();
    // A window remembers its focus widget even while it is inactive; hasFocus also requires that
    // the keyboard is really here, so the ring goes when the window loses activation.
    return top != nullptr && top->focusWidget() == this && hasFocus();
}

ActionButton::ContentLayout ActionButton::contentLayout() const
{
    ContentLayout layout;
    const QString title = text();
    const qreal w = width();
    const qreal h = height();
    layout.compact = w < 80 && !title.isEmpty();
    layout.titleSize = m_fontSize;
    if (m_symbol.isEmpty()) {
        // The weight must follow the same condition as the one paintEvent uses for a title without
        // a symbol, or the centred line height would belong to another font.
        const qreal textHeight = textLineHeight(m_fontSize, (m_primary && isEnabled()) ? QFont::Medium : QFont::Normal);
        layout.titleRect = QRectF(0, (h - textHeight) / 2, w, textHeight);
        return layout;
    }
    const qreal side = layout.compact ? 12 : 16;
    // A symbol alone is centred. With a title it sits at a fixed left inset: a 70-wide button puts
    // a 12-point symbol at x 7, a 100-wide one a 16-point symbol at x 10.
    const qreal symbolX = title.isEmpty() ? (w - side) / 2 : (layout.compact ? 7 : 10);
    layout.symbolRect = QRectF(symbolX, (h - side) / 2, side, side);
    if (!title.isEmpty()) {
        // Compact caps the title at 11 points; a smaller font size stays as set.
        layout.titleSize = layout.compact ? std::min<qreal>(m_fontSize, 11) : m_fontSize;
        const qreal titleX = layout.compact ? 24 : 32;
        const qreal textHeight = textLineHeight(layout.titleSize, QFont::Medium);
        // The title keeps 4 points free on the right: 70 wide gives 70 - 4 - 24 = 42. Below 28
        // wide the difference would turn negative, hence the floor of 0.
        layout.titleRect = QRectF(titleX, (h - textHeight) / 2, std::max<qreal>(0, w - 4 - titleX), textHeight);
    }
    return layout;
}

void ActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = Palette::current();
    const bool enabled = isEnabled();
    const bool highlighted = isDown();
    const bool isFocused = focused();

    QPainterPath shape;
    // Half a point of inset keeps a 1-point stroke, which is centred on the path, inside the
    // widget instead of clipped at its edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);

    if (m_primary) {
        painter.fillPath(shape, enabled ? palette.accent() : palette.controlFill());
        if (enabled && (m_hovered || highlighted))
            painter.fillPath(
                shape, QColor::fromRgbF(0, 0, 0,
                                        float(highlighted ? kActionButtonPressedOverlay : kActionButtonHoverOverlay)));
    } else if (m_selected || m_hovered || highlighted || isFocused || m_border) {
        // The strongest state wins rather than adding up: pressed, then selected, then hovered. A
        // selected button under the pointer therefore stays at 0.1, and 0.035 is left for one that
        // is only focused or bordered.
        const double alpha = highlighted ? 0.2 : m_selected ? 0.1 : m_hovered ? 0.08 : 0.035;
        painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(alpha)));
    }

    if (m_primary && !enabled)
        painter.strokePath(shape, QPen(palette.border(), 1));
    else if (m_border)
        painter.strokePath(shape, QPen(Palette::contrast(0.14), 1));
    // The faint fill alone left a focused button looking unchanged on the light glass.
    if (isFocused) {
        QPainterPath ring;
        // The ring lies 1 point in, so its 1.5-point pen stays within the bounds; its radius
        // shrinks with it and stops at 0 for square buttons.
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), std::max<qreal>(0, m_radius - 0.5),
                            std::max<qreal>(0, m_radius - 0.5));
        painter.strokePath(ring, QPen(Palette::focusRing(), 1.5));
    }

    QColor content;
    if (m_textColor)
        content = *m_textColor;
    else if (m_primary)
        content = enabled ? palette.surface() : palette.secondaryText();
    else
        content = m_selected ? Palette::ink() : Palette::text();
    // This replaces the colour's alpha, so transparency in a custom text colour is not kept. A
    // disabled primary button is not faded, as its colour and fill already differ.
    content = actionButtonWithAlpha(content, (!enabled && !m_primary) ? 0.35 : 1.0);

    const ContentLayout layout = contentLayout();
    if (!m_symbol.isEmpty()) {
        drawSymbol(painter, m_symbol, layout.symbolRect, content);
        if (!text().isEmpty())
            drawText(painter, text(), layout.titleRect, content, Qt::AlignLeft, layout.titleSize, QFont::Medium);
        return;
    }
    const QFont::Weight weight = (m_primary && enabled) ? QFont::Medium : QFont::Normal;
    drawText(painter, text(), layout.titleRect, content, Qt::AlignHCenter, m_fontSize, weight);
}

void ActionButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = isEnabled();
    update();
}

void ActionButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void ActionButton::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The pointer may still be inside when the button is disabled, so the hover is cleared
        // here without waiting for a leave event.
        if (!isEnabled())
            m_hovered = false;
        update();
    }
}

void ActionButton::keyPressEvent(QKeyEvent *event)
{
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A held key acts once, because its auto-repeats go to the base class, as do all other keys.
    // Going through click emits clicked, so the callback runs by the same path as for the mouse.
    if (confirm && isEnabled() && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    ClickableButton::keyPressEvent(event);
}

} // namespace QuorvelDarireri
