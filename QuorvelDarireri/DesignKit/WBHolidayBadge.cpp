/*
 * Shows a day's holiday badge, either as a widget or drawn straight onto another painter. The
 * static functions hold the font, measuring, tint and drawing, and the widget's size hint and
 * paint event pass its stored day through them, so both uses look the same. Changing the day
 * updates visibility, layout and pixels together.
 */
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QFont holidayBadgeFont(QFont font)
{
    font.setPixelSize(8);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

WBHolidayBadge::WBHolidayBadge(QWidget *parent) : QWidget(parent)
{
    // Clicks and hover go to whatever lies beneath the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void WBHolidayBadge::setDay(const WorkbenchCivilDay &day)
{
    // An equal day returns before any relayout or repaint, and leaves visibility as it was.
    if (day == m_day)
        return;
    m_day = day;
    setVisible(day.badge.has_value());
    setProperty("accessibleLabel", day.namedLabel.value_or(QString()));
    updateGeometry();
    update();
}

QColor WBHolidayBadge::tint(const WorkbenchCivilDay &day, const ThemePalette &palette)
{
    if (!day.holidayKind)
        return palette.secondaryText();
    return *day.holidayKind == ZazovoruVoda::WorkbenchHolidayKind::holiday ? palette.success() : palette.danger();
}

QSizeF WBHolidayBadge::badgeSize(const WorkbenchCivilDay &day, const QFont &base)
{
    if (!day.badge)
        return {};
    const QFontMetricsF metrics(holidayBadgeFont(base));
    // A text 7.3 wide is rounded up to 8 and becomes a badge 12 wide, so the glyphs are never
    // squeezed.
    return {std::ceil(metrics.horizontalAdvance(*day.badge)) + 4, 11};
}

void WBHolidayBadge::paint(QPainter &painter, const QPointF &topRight, const WorkbenchCivilDay &day,
                           const ThemePalette &palette, const QFont &base)
{
    if (!day.badge)
        return;
    const QSizeF size = badgeSize(day, base);
    // The right edge is fixed and a wider text grows to the left.
    const QRectF rect(topRight.x() - size.width(), topRight.y(), size.width(), size.height());
    QColor color = tint(day, palette);
    QColor wash = color;
    wash.setAlphaF(0.08);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(rect, 3, 3);
    painter.fillPath(shape, wash);
    painter.setFont(holidayBadgeFont(base));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, *day.badge);
    painter.restore();
}

QSize WBHolidayBadge::sizeHint() const
{
    // Without a badge the result is an invalid size, which Qt layouts take as no preferred size.
    return badgeSize(m_day, font()).toSize();
}

void WBHolidayBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPointF(width(), 0), m_day, WorkbenchEnvironment::paletteOf(this), font());
}

} // namespace QuorvelDarireri
