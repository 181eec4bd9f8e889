/*
 * Draws one switcher segment and passes its clicks on. A click reaches the stored callback through
 * invoke. Painting starts in paintEvent, which hands paintSegment either the widget itself or,
 * while disabled, an off-screen image that is then drawn faded. The layout comes from row, which
 * measures with the same selection-dependent font that paintSegment draws with. Enter and leave
 * events set the hover flag and ask for a repaint.
 */
#include "QuorvelDarireri/NativeViews/DarireriSegmentButton.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

// Used for measuring in row and for drawing in paintSegment: a font changed in only one of them
// would put the title off centre.
QFont segmentTitleFont(bool selected)
{
    return darireriFont(12, selected ? QFont::Medium : QFont::Normal);
}

// The keyboard icon drawn by hand in its 15 × 10 rectangle: an outlined body, two rows of five keys and a bar.
void paintSegmentKeyboard(QPainter &painter, const QRectF &k, const QColor &color)
{
    QPainterPath body;
    // The half-point inset keeps the 1-point outline, which straddles its path, inside `k`.
    body.addRoundedRect(k.adjusted(0.5, 0.5, -0.5, -0.5), 1.6, 1.6);
    painter.strokePath(body, QPen(color, 1));
    QPainterPath keys;
    for (const qreal y : {2.3, 4.5}) {
        // The last key ends at 2.3 + 9.0 + 1.35 = 12.65 of 15, which leaves 2.35 on the right,
        // about the 2.3 on the left.
        for (const qreal x : {0.0, 2.25, 4.5, 6.75, 9.0})
            keys.addRoundedRect(QRectF(k.x() + 2.3 + x, k.y() + y, 1.35, 1.25), 0.3, 0.3);
    }
    keys.addRoundedRect(QRectF(k.x() + 4.5, k.y() + 6.8, 6, 1), 0.4, 0.4);
    painter.fillPath(keys, color);
}

} // namespace

DarireriSegmentButton::DarireriSegmentButton(const QString &title, const QString &symbol, bool selectedSegment,
                                             std::function<void()> activate, QWidget *parent)
    : ClickableButton(title, parent), m_selectedSegment(selectedSegment), m_symbol(symbol),
      m_activate(std::move(activate))
{
    setFlat(true);
    setAutoDefault(false);
    // Tab can focus the segment but a click cannot, so pressing it with the mouse does not bring
    // up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    // The role before any name: Qt keeps the first interface it makes for a widget.
    DarireriAccessibility::setRole(this, QAccessible::PageTab);
    setAccessibleName(title);
    DarireriAccessibility::setValue(this, selectedSegment ? QStringLiteral("1") : QStringLiteral("0"));
    connect(this, &QPushButton::clicked, this, &DarireriSegmentButton::invoke);
}

void DarireriSegmentButton::invoke()
{
    if (m_activate) {
        // The callback may lead to the header being rebuilt and this button destroyed; the local
        // copy keeps the callable alive until it returns, and no member is touched afterwards.
        const auto activate = m_activate;
        activate();
    }
}

qreal DarireriSegmentButton::iconWidth(const QString &symbol)
{
    return symbol == QLatin1String("keyboard") ? 15 : 12;
}

DarireriSegmentButton::Row DarireriSegmentButton::row() const
{
    const qreal icon = iconWidth(m_symbol);
    const QFontMetricsF metrics(segmentTitleFont(m_selectedSegment));
    const qreal titleWidth = metrics.horizontalAdvance(text());
    // With a 12-point icon and a 24-point title in a width of 100, the row is 41 wide, so the icon
    // starts at 29.5 and the title at 46.5. A row wider than the button gives a negative start and
    // overhangs both sides equally.
    const qreal start = (width() - (icon + 5 + titleWidth)) / 2;
    const qreal iconHeight = m_symbol == QLatin1String("keyboard") ? 10 : 12;
    Row result;
    result.icon = QRectF(start, (height() - iconHeight) / 2, icon, iconHeight);
    // The extra point widens the drawing rectangle only; it is not part of the centred sum.
    result.title = QRectF(start + icon + 5, 0, titleWidth + 1, height());
    return result;
}

void DarireriSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isEnabled()) {
        paintSegment(painter);
        return;
    }
    // A view the settings turned off stays in the switcher, faded as one piece (strokes that cross would darken
    // where they meet), so the user sees it exists and is off.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: at a ratio of 1.5, 100 × 28 points become 150 × 42 pixels. The ratio
    // set on the image lets paintSegment go on working in widget points.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels until it is filled.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn.
        QPainter layerPainter(&layer);
        paintSegment(layerPainter);
    }
    painter.setOpacity(0.38);
    painter.drawImage(QPointF(0, 0), layer);
}

void DarireriSegmentButton::paintSegment(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_hovered || isDown() || hasFocus()) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        // Pressed wins over hover and focus; focus alone gets the same faint fill as hover, plus
        // the ring.
        painter.fillPath(capsule, Palette::contrast(isDown() ? 0.12 : 0.045));
        if (hasFocus())
            painter.strokePath(capsule, QPen(Palette::focusRing(), 1.5));
    }
    const QColor color = m_selectedSegment ? Palette::ink() : Palette::text();
    const Row layout = row();
    if (m_symbol == QLatin1String("keyboard"))
        paintSegmentKeyboard(painter, layout.icon, color);
    else
        drawSymbol(painter, m_symbol, layout.icon, color);
    painter.setFont(segmentTitleFont(m_selectedSegment));
    painter.setPen(color);
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void DarireriSegmentButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void DarireriSegmentButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

} // namespace QuorvelDarireri
