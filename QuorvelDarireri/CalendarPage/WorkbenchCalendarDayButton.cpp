/*
 * Draws one day cell of a month grid and keeps its tooltip, enabled state and accessible texts in
 * step with the day it was last given. `setDay` copies the day, derives the number, civil line and
 * today flag from it and schedules a repaint; `paintEvent` then works from those stored results
 * without asking the calendar again. Hover is kept separately, from enter, leave and enabled
 * changes, and counts only while the cell is enabled.
 */
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"

#include "QuorvelDarireri/DesignKit/EqualWidthDigits.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDayStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

namespace {

// Sizes are in pixels, so the text keeps to the 17 and 14 high boxes that `paintEvent` lays out,
// whatever size the widget's font has.
QFont dayButtonFont(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

WorkbenchCalendarDayButton::WorkbenchCalendarDayButton(const ZazovoruVoda::Calendar &calendar, QWidget *parent)
    : ClickableButton(parent), m_calendar(calendar)
{
    // A click on a day keeps the focus there (without a ring), so Tab goes on from the day clicked, not from the
    // window's first control.
    setFocusPolicy(Qt::StrongFocus);
    // Qt repaints a widget with this attribute when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover, true);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::currentButton);
}

void WorkbenchCalendarDayButton::setDay(const Day &day, const ZazovoruVoda::Calendar &calendar, ZazovoruVoda::Date now)
{
    m_calendar = calendar;
    m_day = day;
    m_today = calendar.isSameDay(day.date, now);
    const auto components = calendar.components(day.date);
    // Both the components and the day within them may be missing; the number is then empty and the
    // cell shows none.
    m_number = components && components->day ? QString::number(*components->day) : QString();
    m_civil = WorkbenchCivilDay::make(day.date, calendar, day.showsHolidays);
    // A month switch hands every button a day: what did not change is left alone, since each accessible-name and
    // property change is announced to the accessibility layer.
    if (isEnabled() != !day.outside)
        setEnabled(!day.outside);
    if (objectName() != day.identifier)
        setObjectName(day.identifier);
    // A day without a named label gives an empty tip, which also clears the tip left by the day
    // this button showed before.
    const QString tip = m_civil.namedLabel.value_or(QString());
    if (toolTip() != tip)
        setToolTip(tip);
    refreshAccessibility();
    // Repaints unconditionally: selection, markers or the today flag can change while the
    // properties compared above stay the same.
    update();
}

QString WorkbenchCalendarDayButton::accessibilityValue() const
{
    // The first match wins: a selected today reads "已选择", and today outside the displayed month
    // reads "今天".
    if (m_day.selected)
        return QStringLiteral("已选择");
    if (m_today)
        return QStringLiteral("今天");
    if (m_day.outside)
        return QStringLiteral("不在当前月份");
    return QStringLiteral("未选择");
}

void WorkbenchCalendarDayButton::refreshAccessibility()
{
    if (accessibleName() != m_day.label)
        setAccessibleName(m_day.label);
    // A property not set yet reads as an invalid QVariant, which equals no string or bool, so the
    // first call stores the value.
    const auto keep = [this](const char *name, const QVariant &value) {
        if (property(name) != value)
            setProperty(name, value);
    };
    keep("accessibleLabel", m_day.label);
    keep("accessibleValue", accessibilityValue());
    keep("accessibleSelected", m_day.selected);
    // What a screen reader hears: the value as the value, the selected day as the selected state.
    WorkbenchAccessibleChoice::setChosen(this, m_day.selected);
    WorkbenchAccessibleChoice::setValue(this, accessibilityValue());
}

void WorkbenchCalendarDayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const bool enabled = isEnabled();
    const bool pressed = enabled && isDown();
    const bool hovering = enabled && m_hovering;
    const WorkbenchCalendarDayStyle style{m_day.selected, m_today};
    if (!enabled)
        painter.setOpacity(0.5);

    const QRectF bounds = rect();
    style.paintBackground(painter, bounds, palette, enabled, pressed, hovering);

    // The column: 17 for the number, 1, 14 for the civil line, 1 + 2, 4 for the dots, centred in the padded cell.
    const QRectF content = bounds.adjusted(2, 3, -2, -3);
    // The sum is 39. In a cell 50 high the content is 44 high, so the column starts 2.5 below its
    // top; in a cell too low for it the offset stays 0 and the column runs over at the bottom.
    const double columnHeight = 17 + 1 + 14 + 1 + 2 + 4;
    const double top = content.top() + std::max(0.0, (content.height() - columnHeight) / 2);

    painter.setPen(WorkbenchCalendarDayStyle::numberColor(m_day.selected, m_today, palette.ink(), palette));
    EqualWidthDigits::draw(painter, QRectF(content.left(), top, content.width(), 17), m_number,
                           dayButtonFont(font(), 13), Qt::AlignHCenter);

    const QFont labelFont = dayButtonFont(font(), 11);
    painter.setFont(labelFont);
    painter.setPen(m_day.selected ? palette.surface() : WBHolidayBadge::tint(m_civil, palette));
    const QRectF labelRect(content.left(), top + 18, content.width(), 14);
    painter.drawText(labelRect, Qt::AlignCenter, elidedLabel(labelFont, labelRect.width()));

    const std::size_t dots = std::min<std::size_t>(3, m_day.eventMarkers.size());
    // Three dots take 3 * 4 + 2 * 3 = 18. Zero is handled apart because `dots - 1` is unsigned and
    // would wrap.
    const double dotsWidth = dots == 0 ? 0 : dots * 4 + (dots - 1) * 3;
    double x = content.center().x() - dotsWidth / 2;
    const double dotTop = top + 18 + 14 + 1 + 2;
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index < dots; ++index) {
        const QColor color =
            m_day.selected ? palette.surface() : (m_day.eventMarkers[index] ? palette.info() : palette.accent());
        painter.setBrush(color);
        painter.drawEllipse(QRectF(x, dotTop, 4, 4));
        x += 7;
    }

    WBHolidayBadge::paint(painter, QPointF(content.right() - 3, content.top() + 3), m_civil, palette, font());
    // Comes last so that it lies over the number, dots and badge.
    style.paintOverlay(painter, bounds, palette, enabled, pressed, hovering);
}

// The returned reference points into the cache and changes with the next refit.
const QString &WorkbenchCalendarDayButton::elidedLabel(const QFont &font, double width)
{
    // Shaped once per text, width and font rather than on every paint of the grid.
    if (m_elided.label != m_civil.label || m_elided.width != width || m_elided.font != font) {
        m_elided.label = m_civil.label;
        m_elided.width = width;
        m_elided.font = font;
        m_elided.text = QFontMetricsF(font).elidedText(m_civil.label, Qt::ElideRight, width);
    }
    return m_elided.text;
}

void WorkbenchCalendarDayButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovering = isEnabled();
    update();
}

void WorkbenchCalendarDayButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void WorkbenchCalendarDayButton::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    // A cell disabled under the pointer drops its hover look at once; enabling it again does not
    // restore it until the pointer next enters.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_hovering = false;
}

} // namespace QuorvelDarireri
