/*
 * Shows a day's name as one line of text on a rounded wash; setDay() stores the day and the
 * visibility, and paintEvent() draws from the stored day alone.
 */
#include "QuorvelDarireri/CalendarPage/CalendarNamedDayLabel.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

CalendarNamedDayLabel::CalendarNamedDayLabel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qz.calendar.selected.named-day"));
    // Matches the insets of 5 used when painting, which leave 14 pixels for the 11-pixel text.
    setFixedHeight(5 + 14 + 5);
}

void CalendarNamedDayLabel::setDay(const WorkbenchCivilDay &day)
{
    m_day = day;
    setAccessibleName(day.namedLabel.value_or(QString()));
    setVisible(day.namedLabel.has_value());
    update();
}

void CalendarNamedDayLabel::paintEvent(QPaintEvent *)
{
    // The name is optional and is dereferenced below.
    if (!m_day.namedLabel)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor tint = WBHolidayBadge::tint(m_day, palette);
    QColor wash = m_day.holidayKind ? tint : palette.accentWash();
    // Only the wash is thinned; `tint` stays as it is for the text. The accent wash is used with
    // its own alpha.
    if (m_day.holidayKind)
        wash.setAlphaF(0.08);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, wash);
    QFont font = this->font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(tint);
    painter.drawText(QRectF(rect()).adjusted(7, 5, -7, -5), Qt::AlignLeft | Qt::AlignVCenter, *m_day.namedLabel);
}

} // namespace QuorvelDarireri
