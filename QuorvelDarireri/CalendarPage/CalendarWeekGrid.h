#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class CalendarModel;
class WorkbenchScrollView;

/// The week view of the month card: the selected day's week, Monday first, with day headers, an all-day row and a
/// scrolling hour area in which timed entries are blocks; entries overlapping in time share their day in lanes.
/// Clicking a header selects its day, clicking an entry opens its details. Everything is read from the model.
class CalendarWeekGrid final : public QWidget
{
    Q_OBJECT

public:
    /// Hours since the start of a day, 0 to 24.
    struct HourSpan
    {
        double start = 0;
        double end = 0;

        friend bool operator==(const HourSpan &, const HourSpan &) = default;
    };
    struct HourRange
    {
        int start = 8;
        int end = 20;

        friend bool operator==(const HourRange &, const HourRange &) = default;
    };
    struct Lanes
    {
        /// The lane of each span, in the order given.
        std::vector<int> lane;
        /// At least 1.
        int count = 1;
    };

    static constexpr double kHeaderHeight = 30;

    CalendarWeekGrid(CalendarModel &model, double height, double timeWidth, QWidget *parent = nullptr);

    void setGridHeight(double height);
    /// Rebuilds from the model (called by the month card on every model change).
    void synchronize();

    /// The start and end hour of an entry within the day [dayStart, dayEnd); none for all-day entries, undated or
    /// date-only reminders and dues that form no instant.
    static std::optional<HourSpan> hourSpan(const ZazovoruVoda::CalendarAgendaEntry &entry, ZazovoruVoda::Date dayStart,
                                            ZazovoruVoda::Date dayEnd);
    /// "HH:mm", "全天", "待定" or "不可用".
    static QString timeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar);
    /// The week's hour range from every timed span of the week: 0 to 8 at the start, 20 to 24 at the end.
    static HourRange hourRange(const std::vector<HourSpan> &spans);
    /// First-fit lanes in the given order.
    static Lanes lanes(const std::vector<HourSpan> &spans);
    /// The largest count of all-day entries of one day, from 1 to 3.
    static int allDayRows(int largestCount);
    static double allDayHeight(int rows) { return 22.0 * rows + 8; }
    static double hourAreaHeight(double height, int allDayRows);
    static double hourHeight(double areaHeight, const HourRange &range);

    double gridHeight() const { return m_height; }
    HourRange shownRange() const { return m_range; }
    double shownHourHeight() const { return m_hourHeight; }
    WorkbenchScrollView *hourArea() const { return m_hourArea; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class HourCanvas;
    class DayHeader;
    class EntryChip;
    struct DayColumn
    {
        ZazovoruVoda::Date day;
        std::vector<ZazovoruVoda::CalendarAgendaEntry> allDay;
        std::vector<std::pair<ZazovoruVoda::CalendarAgendaEntry, HourSpan>> timed;
        Lanes lanes;
    };

    void layoutParts();
    void openDetail(const ZazovoruVoda::CalendarAgendaEntry &entry);

    CalendarModel &m_model;
    double m_height;
    double m_timeWidth;
    std::vector<DayColumn> m_days;
    HourRange m_range;
    int m_allDayRows = 1;
    double m_hourHeight = 20;
    std::vector<DayHeader *> m_headers;
    std::vector<QWidget *> m_allDayWidgets;
    WorkbenchScrollView *m_hourArea = nullptr;
    HourCanvas *m_canvas = nullptr;
    std::vector<EntryChip *> m_blocks;
};

} // namespace QuorvelDarireri
