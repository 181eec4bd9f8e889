/*
 * Draws one dot of a page indicator as a flat push button and runs the caller's callback when it
 * is clicked. The constructor does the set-up that stays the same and leaves the rest to `bind`,
 * which can run again to turn the same button into another page's dot. Painting derives the dot's
 * width and opacity from what `bind` and the hover handlers stored.
 */
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

PageIndicatorButton::PageIndicatorButton(int page, int count, bool selected, std::function<void()> activate,
                                         const QRect &frame, QWidget *parent)
    : ClickableButton(parent)
{
    setText(QString());
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    DarireriAccessibility::setRole(this, QAccessible::Button);
    // The click goes through `selectPage`, so a later `bind` swaps the callback without connecting
    // again.
    connect(this, &QPushButton::clicked, this, &PageIndicatorButton::selectPage);
    bind(page, count, selected, std::move(activate), frame);
}

void PageIndicatorButton::bind(int page, int count, bool selected, std::function<void()> activate, const QRect &frame)
{
    // Taken on every call, even for the same page: two callbacks cannot be compared, and the new
    // one may capture something else.
    m_activate = std::move(activate);
    if (geometry() != frame)
        setGeometry(frame);
    // Pages count from 0 here and from 1 in the texts: page 2 of 5 is named "第 3 页，共 5 页".
    if (page != m_page || count != m_count) {
        const QString number = QString::number(page + 1);
        setAccessibleName(QStringLiteral("第 ") + number + QStringLiteral(" 页，共 ") + QString::number(count) +
                          QStringLiteral(" 页"));
        setToolTip(QStringLiteral("第 ") + number + QStringLiteral(" 页"));
        setObjectName(QStringLiteral("page-indicator-") + number);
    }
    // The shown page's dot is the selected one, with the value "当前页"; never a description.
    DarireriAccessibility::setValue(this, selected ? QStringLiteral("当前页") : QString());
    DarireriAccessibility::setSelected(this, selected);
    // Compared before the fields below take the new values; `update` only schedules the paint,
    // which then sees them.
    if (selected != m_selectedPage)
        update();
    m_page = page;
    m_count = count;
    m_selectedPage = selected;
}

void PageIndicatorButton::selectPage()
{
    // Calling an empty `std::function` would throw.
    if (m_activate)
        m_activate();
}

QRectF PageIndicatorButton::dotRect() const
{
    const double width = m_selectedPage ? kSelectedDotWidth : kDotWidth;
    return {(this->width() - width) / 2.0, (height() - kDotHeight) / 2.0, width, kDotHeight};
}

double PageIndicatorButton::dotAlpha() const
{
    // Hover brightens only a button that can be pressed.
    const bool hover = m_hovered && isEnabled();
    // Selection is tested before the press, so a selected dot held down under the pointer stays at
    // 0.94, while an unselected one goes to 0.6.
    if (m_selectedPage)
        return hover ? 0.94 : 0.82;
    if (isDown())
        return 0.6;
    return hover ? 0.44 : 0.28;
}

bool PageIndicatorButton::showsFocusRing() const
{
    // The window remembers its focus widget while inactive, so the ring stays where `hasFocus()`
    // would drop it.
    return window() != nullptr && window()->focusWidget() == this;
}

void PageIndicatorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = Palette::ink();
    ink.setAlphaF(float(dotAlpha()));
    // The cache key must carry everything the drawing depends on, here rectangle and colour.
    const QRectF dotFrame = dotRect();
    // From a layer: a row of fifty dots is repainted at every keystroke.
    PaintLayerCache::draw(painter, dotFrame,
                          QStringLiteral("page-dot:") + PaintLayerCache::rectKey(dotFrame) + QLatin1Char(':') +
                              PaintLayerCache::colourKey(ink),
                          [&](QPainter &target) {
                              QPainterPath dot;
                              dot.addRoundedRect(dotFrame, 3, 3);
                              target.fillPath(dot, ink);
                          });
    if (showsFocusRing()) {
        // White at 0.4 on the dark glass; on the light glass white vanishes, so the ring takes the ink there and
        // stands out as much.
        QColor ring = Palette::light() ? Palette::ink() : QColor(Qt::white);
        ring.setAlphaF(Palette::light() ? 0.6f : 0.4f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        // The half pixels centre the one-pixel pen on whole pixels: a 24 by 20 button gets a ring
        // from 1.5 to 22.5 across and 5.5 to 14.5 down.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 5.5, -1.5, -5.5), 7, 7);
    }
}

void PageIndicatorButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void PageIndicatorButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void PageIndicatorButton::focusInEvent(QFocusEvent *event)
{
    ClickableButton::focusInEvent(event);
    update();
}

void PageIndicatorButton::focusOutEvent(QFocusEvent *event)
{
    ClickableButton::focusOutEvent(event);
    update();
}

} // namespace QuorvelDarireri
