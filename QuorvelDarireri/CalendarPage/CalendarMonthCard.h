#pragma once

#include <QWidget>
#include <vector>

namespace QuorvelDarireri {

class CalendarModel;
class CalendarWeekGrid;
class WBButton;
class WBSegmentedChoice;
class WorkbenchCalendarDayButton;

/// The month card of the calendar page: the month's title, the previous and next arrows, "今天" and the month/week
/// choice, over the weekday row and the grid of day buttons, or over the week grid in week mode. The page gives it
/// its width, height and row height; the card reads and changes the model only through its operations.
class CalendarMonthCard final : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarMonthCard(CalendarModel &model, QWidget *parent = nullptr);

    /// The row height of the month grid and the page width that picks the header spacing.
    void setMetrics(double rowHeight, double pageWidth);
    /// Rebuilds from the model.
    void synchronize();
    /// Week mode: the selected day moves by 7 × n days; otherwise the displayed month moves by n months.
    void step(int n);

    double rowHeight() const { return m_rowHeight; }
    const std::vector<WorkbenchCalendarDayButton *> &dayButtons() const { return m_days; }
    CalendarWeekGrid *weekGrid() const { return m_week; }
    WBButton *previousButton() const { return m_previous; }
    WBButton *nextButton() const { return m_next; }
    WBSegmentedChoice *modeChoice() const { return m_mode; }
    QString titleText() const { return m_title; }

    static constexpr double kPadding = 14;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /// The arrows move the focus over the month's days, which are one Tab stop.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();
    /// Gives the grid's one Tab stop to the day at `index`; the days of the months beside are never focused.
    void holdTabStop(std::size_t index);
    bool weekMode() const;

    CalendarModel &m_model;
    double m_rowHeight = 52;
    double m_pageWidth = 1000;
    QString m_title;
    WBButton *m_previous = nullptr;
    WBButton *m_today = nullptr;
    WBButton *m_next = nullptr;
    WBSegmentedChoice *m_mode = nullptr;
    std::vector<WorkbenchCalendarDayButton *> m_days;
    std::size_t m_shownDays = 0;
    CalendarWeekGrid *m_week = nullptr;
};

} // namespace QuorvelDarireri
