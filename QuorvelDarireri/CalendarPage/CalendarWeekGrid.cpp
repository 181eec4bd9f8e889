/*
 * Draws a week as seven day columns: day headers, a capped all-day row and a scrolling hour area
 * with timed blocks. synchronize reads the model, sorts each day's entries into timed and all-day,
 * assigns lanes, and picks one hour range and one all-day row count for the whole week. It then
 * replaces the chips and calls layoutParts, which turns those hours and lanes into pixels. The
 * chip lists are flat and run day by day, so both methods must walk them in the same order. Clicks
 * only write a selection to the model; the headers show it after the next synchronize.
 */
#include "QuorvelDarireri/CalendarPage/CalendarWeekGrid.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageAgenda.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDayStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::Date;

namespace {

// Works on its own copy, so the widget's font stays as it was. A pixel size keeps the text in step
// with the row heights, which are pixel counts too.
QFont weekGridFont(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

// Elapsed hours with fractions, so 5400 seconds give 1.5. The result is negative when the second
// date is earlier, which is why callers clamp it.
double hoursBetween(Date from, Date to)
{
    return (to.secondsSinceReferenceDate - from.secondsSinceReferenceDate) / 3600.0;
}

} // namespace

// Gives the part of an entry that falls in the day, in hours from dayStart within 0 to 24. No
// value means the entry has no place on the hour scale, and synchronize then puts it in the
// all-day row. An event from 22:00 yesterday to 01:30 today yields 0 to 1.5 for today.
std::optional<CalendarWeekGrid::HourSpan> CalendarWeekGrid::hourSpan(const CalendarAgendaEntry &entry, Date dayStart,
                                                                     Date dayEnd)
{
    if (const auto *event = entry.eventItem()) {
        if (event->isAllDay)
            return std::nullopt;
        const double start = event->start <= dayStart ? 0 : std::clamp(hoursBetween(dayStart, event->start), 0.0, 24.0);
        double end = event->end >= dayEnd ? 24 : std::clamp(hoursBetween(dayStart, event->end), 0.0, 24.0);
        // An event takes up at least half an hour, so one that starts and ends at 10:00 spans 10
        // to 10.5. The day's end still wins: a start at 23:45 gives 23.75 to 24.
        end = std::min(24.0, std::max(end, start + 0.5));
        return HourSpan{start, end};
    }
    // An entry that is not an event is taken to be a reminder, so the pointer is dereferenced
    // unchecked here and in the other methods that split the two kinds.
    const auto &reminder = *entry.reminderItem();
    if (!reminder.due || !reminder.due->hasTime())
        return std::nullopt;
    const auto instant = reminder.due->date();
    if (!instant)
        return std::nullopt;
    // A reminder is a single instant, so it is given a nominal half hour: due at 14:00 it spans 14
    // to 14.5.
    const double start = std::clamp(hoursBetween(dayStart, *instant), 0.0, 24.0);
    return HourSpan{start, std::min(24.0, start + 0.5)};
}

// Serves both the time drawn in a block and the spoken label of each chip. It uses the event's own
// start, not the clipped one, so a block that begins at the top of the day because the event
// started yesterday at 22:00 still reads 22:00.
QString CalendarWeekGrid::timeText(const CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar)
{
    if (const auto *event = entry.eventItem())
        return event->isAllDay ? QStringLiteral("全天")
                               : calendarDateText(event->start, QStringLiteral("HH:mm"), calendar);
    const auto &reminder = *entry.reminderItem();
    if (!reminder.due)
        return QStringLiteral("待定");
    if (!reminder.due->hasTime())
        return QStringLiteral("全天");
    // A due value that has a time but yields no instant gets its own text. hourSpan gives no span
    // for the same case, so such a reminder stands in the all-day row.
    const auto instant = reminder.due->date();
    return instant ? calendarDateText(*instant, QStringLiteral("HH:mm"), calendar) : QStringLiteral("不可用");
}

CalendarWeekGrid::HourRange CalendarWeekGrid::hourRange(const std::vector<HourSpan> &spans)
{
    if (spans.empty())
        return {};
    double earliest = 24;
    double latest = 0;
    for (const auto &span : spans) {
        earliest = std::min(earliest, span.start);
        latest = std::max(latest, span.end);
    }
    return {std::clamp(int(std::floor(earliest)), 0, 8), std::clamp(int(std::ceil(latest)), 20, 24)};
}

// Places each span in the first lane whose last block has ended, and opens a new lane when none
// has. Spans 9–11, 10–12 and 11–12 get lanes 0, 1 and 0 with a count of 2, since a block may begin
// exactly where another ends. Blocks in one lane never overlap whatever the input order, but spans
// sorted by start need the fewest lanes. The lane list runs parallel to the input.
CalendarWeekGrid::Lanes CalendarWeekGrid::lanes(const std::vector<HourSpan> &spans)
{
    Lanes result;
    std::vector<double> laneEnds;
    for (const auto &span : spans) {
        auto free = std::find_if(laneEnds.begin(), laneEnds.end(), [&](double end) { return end <= span.start; });
        if (free == laneEnds.end()) {
            laneEnds.push_back(span.end);
            result.lane.push_back(int(laneEnds.size()) - 1);
        } else {
            *free = span.end;
            result.lane.push_back(int(free - laneEnds.begin()));
        }
    }
    // At least one lane even for a day without timed entries, because layoutParts divides the
    // column width by this count.
    result.count = std::max(1, int(laneEnds.size()));
    return result;
}

// The row keeps one line when no day has all-day entries and stops at three. A day with five
// entries shows three chips and leaves two to the "另有" line.
int CalendarWeekGrid::allDayRows(int largestCount)
{
    return std::clamp(largestCount, 1, 3);
}

// Subtracts what stands above the hour area: the header, a gap of 4, the all-day row and a gap of
// 6. layoutParts stacks the parts with the same gaps, so a change to one must be made in the
// other.
double CalendarWeekGrid::hourAreaHeight(double height, int allDayRows)
{
    return std::max(60.0, height - kHeaderHeight - 4 - allDayHeight(allDayRows) - 6);
}

// Stretches the hours to fill the area but keeps each at 20 pixels or more. In an area of 300, a
// 12-hour range gets 25 per hour; a 24-hour range gets 20 instead of 12.5, so its canvas is 480
// tall and has to scroll.
double CalendarWeekGrid::hourHeight(double areaHeight, const HourRange &range)
{
    return std::max(20.0, areaHeight / std::max(1, range.end - range.start));
}

/// A week-grid entry: the title (and, in a block of 34 points or more, the time) on the entry's tint at 0.14.
class CalendarWeekGrid::EntryChip final : public ClickableButton
{
public:
    // The parent decides where the chip lives: the grid itself for the all-day row, the canvas for
    // timed blocks, so that those scroll with the hours. All-day chips pass no time.
    EntryChip(CalendarWeekGrid *grid, CalendarAgendaEntry entry, std::optional<QString> time, QWidget *parent)
        : ClickableButton(parent), m_entry(std::move(entry)), m_time(std::move(time))
    {
        const QString title = QString::fromStdString(m_entry.title());
        setToolTip(title);
        const QString label = title + QStringLiteral("，") + timeText(m_entry, grid->m_model.calendar());
        setAccessibleName(label);
        setProperty("accessibleLabel", label);
        setObjectName(QStringLiteral("qz.calendar.week.entry.") + QString::fromStdString(m_entry.id()));
        // The click goes through the grid, which alone holds the model. The grid is also the
        // connection's context, so the connection ends with it.
        connect(this, &QAbstractButton::clicked, grid, [grid, this] { grid->openDetail(m_entry); });
    }

    const CalendarAgendaEntry &entry() const { return m_entry; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QColor tint = m_entry.eventItem() ? palette.info() : palette.accent();
        // Being pressed takes precedence over hovering, as the pointer is normally over the chip
        // in both cases.
        tint.setAlphaF(isDown() ? 0.24 : (underMouse() ? 0.2 : 0.14));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, tint);
        const QFont font = weekGridFont(this->font(), 11);
        const QFontMetricsF metrics(font);
        const QRectF inner = QRectF(rect()).adjusted(5, 2, -5, -2);
        painter.setFont(font);
        painter.setPen(palette.ink());
        const double line = std::ceil(metrics.height());
        painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), line), Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(QString::fromStdString(m_entry.title()), Qt::ElideRight, inner.width()));
        // With 40 pixels per hour, a one-hour block is 38 tall and shows its time, while a
        // half-hour block is 18 tall and shows only the title.
        if (m_time && height() >= 34) {
            painter.setPen(palette.text());
            painter.drawText(QRectF(inner.left(), inner.top() + line + 1, inner.width(), line),
                             Qt::AlignLeft | Qt::AlignTop, *m_time);
        }
    }

private:
    CalendarAgendaEntry m_entry;
    std::optional<QString> m_time;
};

/// One day's header: "周一 15" and the holiday badge, in the day style; a click selects the day.
class CalendarWeekGrid::DayHeader final : public ClickableButton
{
public:
    DayHeader(CalendarWeekGrid *grid, QWidget *parent) : ClickableButton(parent), m_grid(grid)
    {
        // Makes Qt repaint the header when the pointer enters or leaves, which paintEvent needs
        // because it reads underMouse.
        setAttribute(Qt::WA_Hover, true);
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::currentButton);
        // m_day is read when the click happens, so this one connection stays right as setDay moves
        // the header to other weeks.
        connect(this, &QAbstractButton::clicked, grid, [this] { m_grid->m_model.selectDay(m_day); });
    }

    // The seven headers outlive each redraw, unlike the chips, so every call must overwrite all
    // the state that depends on the day, including the object name and the accessible values.
    void setDay(Date day, bool selected, bool today, const ZazovoruVoda::Calendar &calendar, bool showsHolidays)
    {
        m_day = day;
        m_selected = selected;
        m_today = today;
        m_civil = WorkbenchCivilDay::make(day, calendar, showsHolidays);
        const auto fields = calendar.components(day);
        // If the calendar cannot supply the day number, the weekday stands alone.
        m_text = QString::fromStdString(ZazovoruVoda::WorkbenchDateText::weekday(day, calendar)) + QLatin1Char(' ') +
                 (fields && fields->day ? QString::number(*fields->day) : QString());
        QString label = QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDay(day, calendar));
        if (m_civil.namedLabel)
            label += QStringLiteral("，") + *m_civil.namedLabel;
        // Selection outranks today, so today's header reads "已选择" while it is selected.
        const QString value =
            selected ? QStringLiteral("已选择") : (today ? QStringLiteral("今天") : QStringLiteral("未选择"));
        setObjectName(QStringLiteral("qz.calendar.weekday.") +
                      calendarDateText(day, QStringLiteral("yyyy-MM-dd"), calendar));
        setAccessibleName(label);
        setProperty("accessibleLabel", label);
        setProperty("accessibleValue", value);
        setProperty("accessibleSelected", selected);
        WorkbenchAccessibleChoice::setChosen(this, selected);
        WorkbenchAccessibleChoice::setValue(this, value);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const WorkbenchCalendarDayStyle style{m_selected, m_today};
        const bool hovering = underMouse();
        const QRectF bounds = QRectF(rect()).adjusted(1, 0, -1, 0);
        style.paintBackground(painter, bounds, palette, true, isDown(), hovering);
        const QFont font = weekGridFont(this->font(), 11);
        const QFontMetricsF metrics(font);
        const QSizeF badge = WBHolidayBadge::badgeSize(m_civil, this->font());
        const double textWidth = metrics.horizontalAdvance(m_text);
        // Text and badge are centred as one unit, with a gap of 4 only when there is a badge. A
        // text of 40 and a badge of 12 make 56, so around a centre of 50 the text starts at 22.
        const double total = textWidth + (badge.isEmpty() ? 0 : 4 + badge.width());
        const double left = bounds.center().x() - total / 2;
        painter.setFont(font);
        painter.setPen(WorkbenchCalendarDayStyle::numberColor(m_selected, m_today, palette.text(), palette));
        painter.drawText(QRectF(left, bounds.top(), textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_text);
        if (!badge.isEmpty())
            WBHolidayBadge::paint(painter, QPointF(left + total, bounds.center().y() - badge.height() / 2), m_civil,
                                  palette, this->font());
        // Painted after the text and badge so that it lies over them; the background had to come
        // before.
        style.paintOverlay(painter, bounds, palette, true, isDown(), hovering);
    }

private:
    CalendarWeekGrid *m_grid;
    Date m_day;
    bool m_selected = false;
    bool m_today = false;
    WorkbenchCivilDay m_civil;
    QString m_text;
};

/// The hour area's content: the two-hour marks, the day separators, and the blocks placed over them.
class CalendarWeekGrid::HourCanvas final : public QWidget
{
public:
    // Keeps no layout state of its own: painting reads the range, hour height and time column
    // width from the grid, so layoutParts must have set them first.
    explicit HourCanvas(CalendarWeekGrid *grid) : m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const HourRange range = m_grid->m_range;
        const double hour = m_grid->m_hourHeight;
        const double timeWidth = m_grid->m_timeWidth;
        QFont font = weekGridFont(this->font(), 11);
        font.setStyleHint(QFont::Monospace);
        painter.setFont(font);
        // Marks step by two from the range's start, so a range from 7 to 20 is marked at 7, 9 and
        // on to 19. A mark that lands on the end gets a line but no label, since the text would
        // fall below the canvas.
        for (int mark = range.start; mark <= range.end; mark += 2) {
            const double y = (mark - range.start) * hour;
            painter.fillRect(QRectF(timeWidth, y, width() - timeWidth, 1), palette.separator());
            if (mark < range.end) {
                painter.setPen(palette.secondaryText());
                painter.drawText(QRectF(0, y + 2, timeWidth, 14), Qt::AlignLeft | Qt::AlignTop,
                                 QStringLiteral("%1:00").arg(mark, 2, 10, QLatin1Char('0')));
            }
        }
        // The same column formula as in layoutParts, which keeps the separators aligned with the
        // blocks.
        const double column = std::max(0.0, (width() - timeWidth) / 7);
        for (int index = 0; index < 7; ++index)
            painter.fillRect(QRectF(timeWidth + index * column, 0, 1, height()), palette.separator());
    }

private:
    CalendarWeekGrid *m_grid;
};

// The headers, canvas and hour area must exist before synchronize runs, because it fills, chains
// and places them.
CalendarWeekGrid::CalendarWeekGrid(CalendarModel &model, double height, double timeWidth, QWidget *parent)
    : QWidget(parent), m_model(model), m_height(height), m_timeWidth(timeWidth)
{
    setObjectName(QStringLiteral("qz.calendar.week"));
    for (int index = 0; index < 7; ++index) {
        auto *header = new DayHeader(this, this);
        m_headers.push_back(header);
    }
    m_canvas = new HourCanvas(this);
    m_hourArea = new WorkbenchScrollView(m_canvas, Qt::Vertical, true, this);
    // layoutParts sets the canvas size itself; a canvas fitted to the viewport could not grow
    // taller than the area and scroll.
    m_hourArea->setWidgetResizable(false);
    // A Tab stop of its own (the arrows scroll it when the hours do not fit): it says what it holds.
    m_hourArea->setAccessibleName(QStringLiteral("本周各时段的安排"));
    synchronize();
}

// Only the geometry depends on the height, so the entries, range and row count are kept and no
// chips are rebuilt.
void CalendarWeekGrid::setGridHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    layoutParts();
}

void CalendarWeekGrid::openDetail(const CalendarAgendaEntry &entry)
{
    if (const auto *event = entry.eventItem())
        m_model.setSelectedEvent(*event);
    else
        m_model.setSelectedReminder(*entry.reminderItem());
}

// Rebuilds everything from the model. The order matters: the range and row count come from all
// seven days, the row count decides how many chips are made, and the layout needs both along with
// the finished widget lists.
void CalendarWeekGrid::synchronize()
{
    const ZazovoruVoda::Calendar calendar = m_model.calendar();
    const std::vector<Date> days = m_model.weekDays();
    const auto lists = CalendarPageAgenda::weekDays(m_model);
    m_days.clear();
    std::vector<HourSpan> all;
    int largestAllDay = 0;
    for (std::size_t index = 0; index < days.size() && index < lists.size(); ++index) {
        DayColumn column;
        column.day = days[index];
        const auto bounds = calendar.dayInterval(days[index]);
        // Without an interval from the calendar, the day's own date serves as both bounds, so
        // hourSpan still has a zero point to measure from.
        const Date start = bounds ? bounds->start : days[index];
        const Date end = bounds ? bounds->end : start;
        // Filled in step with column.timed, because lanes returns one lane per span in this order
        // and layoutParts looks the lane up by the timed index.
        std::vector<HourSpan> spans;
        for (const auto &entry : lists[index]) {
            if (const auto span = hourSpan(entry, start, end)) {
                column.timed.emplace_back(entry, *span);
                spans.push_back(*span);
                // Collected across the whole week so that all columns share one hour scale.
                all.push_back(*span);
            } else {
                column.allDay.push_back(entry);
            }
        }
        column.lanes = lanes(spans);
        largestAllDay = std::max(largestAllDay, int(column.allDay.size()));
        m_days.push_back(std::move(column));
    }
    m_range = hourRange(all);
    m_allDayRows = allDayRows(largestAllDay);

    // The start of today by the model's own clock, so a fixed clock in checks and tests decides "today".
    const Date now = m_model.upcomingInterval().start;
    for (std::size_t index = 0; index < m_headers.size() && index < m_days.size(); ++index)
        m_headers[index]->setDay(m_days[index].day, calendar.isSameDay(m_days[index].day, m_model.selectedDay()),
                                 calendar.isSameDay(m_days[index].day, now), calendar, m_model.holidaysEnabled());

    // Old chips are hidden at once but deleted only when control returns to the event loop, so a
    // redraw set off by a chip's own click does not destroy it while its handler runs. Clearing
    // the lists keeps layoutParts from touching them.
    for (QWidget *widget : m_allDayWidgets) {
        widget->hide();
        widget->deleteLater();
    }
    m_allDayWidgets.clear();
    for (EntryChip *block : m_blocks) {
        block->hide();
        block->deleteLater();
    }
    m_blocks.clear();
    // Fixes the order layoutParts relies on: for each day its shown chips, then its "more" widget
    // if it has one, and separately its timed blocks.
    for (const auto &column : m_days) {
        for (std::size_t index = 0; index < column.allDay.size() && int(index) < m_allDayRows; ++index) {
            auto *chip = new EntryChip(this, column.allDay[index], std::nullopt, this);
            m_allDayWidgets.push_back(chip);
        }
        if (int(column.allDay.size()) > m_allDayRows) {
            // This widget paints nothing; the grid's paintEvent draws the visible text at the same
            // spot. It is there to carry the count and the accessible name, for instance 2 when
            // five entries meet three rows.
            auto *more = new QWidget(this);
            more->setProperty("moreCount", int(column.allDay.size()) - m_allDayRows);
            more->setObjectName(QStringLiteral("qz.calendar.week.more"));
            more->setAccessibleName(QStringLiteral("另有 %1 项").arg(int(column.allDay.size()) - m_allDayRows));
            m_allDayWidgets.push_back(more);
        }
        for (const auto &[entry, span] : column.timed) {
            auto *block = new EntryChip(this, entry, timeText(entry, calendar), m_canvas);
            m_blocks.push_back(block);
        }
    }
    // Tab goes as the grid reads: the day headers, the all-day row, then the hour area with its blocks. The chips
    // of each redraw are new widgets, which the toolkit would put after everything else.
    std::vector<QWidget *> order(m_headers.begin(), m_headers.end());
    order.insert(order.end(), m_allDayWidgets.begin(), m_allDayWidgets.end());
    order.push_back(m_hourArea);
    CalendarFocusOrder::chain(this, order);
    // A screen reader reads the grid's children in the toolkit's order, which puts the new chips after the hour
    // area: they go before it, where the all-day row stands.
    for (QWidget *widget : m_allDayWidgets)
        widget->stackUnder(m_hourArea);
    layoutParts();
    update();
}

void CalendarWeekGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Turns the stored days, range and row count into geometry without reading the model, so it can
// run on each resize. It also refreshes m_hourHeight, which the canvas reads when painting.
void CalendarWeekGrid::layoutParts()
{
    // Seven equal columns share what the time column leaves: a width of 760 with 60 for the times
    // gives 100 each. The floor of zero covers a grid narrower than the time column.
    const double column = std::max(0.0, (width() - m_timeWidth) / 7);
    for (std::size_t index = 0; index < m_headers.size(); ++index)
        m_headers[index]->setGeometry(int(m_timeWidth + index * column), 0, int(column), int(kHeaderHeight));

    const double allDayTop = kHeaderHeight + 4;
    const double allDay = allDayHeight(m_allDayRows);
    // Runs on across days, since the all-day widgets are one flat list; each day must consume
    // exactly the widgets synchronize made for it.
    std::size_t widget = 0;
    for (std::size_t day = 0; day < m_days.size(); ++day) {
        const double left = m_timeWidth + day * column + 2;
        double y = allDayTop + 4;
        const std::size_t shown = std::min<std::size_t>(m_days[day].allDay.size(), std::size_t(m_allDayRows));
        for (std::size_t index = 0; index < shown && widget < m_allDayWidgets.size(); ++index, ++widget) {
            m_allDayWidgets[widget]->setGeometry(int(left), int(y), int(std::max(0.0, column - 4)), 20);
            // Qt leaves a child hidden when it is added to a parent already on screen, so chips
            // made by a later redraw need an explicit show.
            m_allDayWidgets[widget]->show();
            y += 22;
        }
        if (int(m_days[day].allDay.size()) > m_allDayRows && widget < m_allDayWidgets.size()) {
            // After the full rows, y has reached the offset at which paintEvent draws the count,
            // so the widget covers that text.
            m_allDayWidgets[widget]->setGeometry(int(left), int(y), int(std::max(0.0, column - 4)), 14);
            m_allDayWidgets[widget]->show();
            ++widget;
        }
    }

    const double areaTop = allDayTop + allDay + 6;
    const double area = hourAreaHeight(m_height, m_allDayRows);
    m_hourHeight = hourHeight(area, m_range);
    m_hourArea->setGeometry(0, int(areaTop), width(), int(area));
    // The scrollers lie over the content, so the canvas is as wide as the grid (also before the area is shown).
    const int canvasWidth = width();
    m_canvas->resize(canvasWidth, int(std::ceil((m_range.end - m_range.start) * m_hourHeight)));
    const double canvasColumn = std::max(0.0, (canvasWidth - m_timeWidth) / 7);
    std::size_t block = 0;
    for (std::size_t day = 0; day < m_days.size(); ++day) {
        const auto &columnDay = m_days[day];
        const int count = columnDay.lanes.count;
        // Two pixels stay free on each side of the column and, when there are several lanes, two
        // more after each block. A column of 100 with two lanes gives lanes of 48 and blocks of
        // 46.
        const double laneWidth = std::max(0.0, (canvasColumn - 4) / count);
        const double blockWidth = count == 1 ? laneWidth : std::max(0.0, laneWidth - 2);
        for (std::size_t index = 0; index < columnDay.timed.size() && block < m_blocks.size(); ++index, ++block) {
            const HourSpan span = columnDay.timed[index].second;
            const int lane = columnDay.lanes.lane[index];
            const double x = m_timeWidth + day * canvasColumn + 2 + lane * laneWidth;
            // With a range from 8 and 25 pixels per hour, a one-hour event at 9:30 gets a y of
            // 38.5 and a height of 23. The pixel taken off at each end separates blocks that
            // follow on directly, and the minimum of 18 keeps room for a title.
            const double y = (span.start - m_range.start) * m_hourHeight + 1;
            const double height = std::max(18.0, (span.end - span.start) * m_hourHeight - 2);
            m_blocks[block]->setGeometry(QRectF(x, y, blockWidth, height).toRect());
            m_blocks[block]->show();
        }
    }
}

// Draws only what lies outside the hour area: the all-day row's lines, its label and the hidden
// counts. Chips and headers paint themselves.
void CalendarWeekGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double allDayTop = kHeaderHeight + 4;
    const double allDay = allDayHeight(m_allDayRows);
    painter.fillRect(QRectF(0, allDayTop, width(), 1), palette.separator());
    painter.fillRect(QRectF(0, allDayTop + allDay - 1, width(), 1), palette.separator());
    painter.setFont(weekGridFont(font(), 11));
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(0, allDayTop + 6, m_timeWidth, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("全天"));
    const double column = std::max(0.0, (width() - m_timeWidth) / 7);
    for (std::size_t day = 0; day < m_days.size(); ++day) {
        const double left = m_timeWidth + day * column;
        painter.fillRect(QRectF(left, allDayTop, 1, allDay), palette.separator());
        // The same subtraction as in synchronize, so the drawn number agrees with the accessible
        // one; zero or less means every entry has a chip.
        const int hidden = int(m_days[day].allDay.size()) - m_allDayRows;
        if (hidden > 0)
            painter.drawText(QRectF(left + 2, allDayTop + 4 + 22 * m_allDayRows, column - 4, 14),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("另有 %1 项").arg(hidden));
    }
}

} // namespace QuorvelDarireri
