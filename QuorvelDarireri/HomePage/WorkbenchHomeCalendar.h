#pragma once

#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"

#include <QRectF>
#include <QWidget>
#include <limits>
#include <vector>

namespace QuorvelDarireri {

class HomeAccessibleRegion;
class HomeCalendarAgendaRow;
class HomeTextButton;
class WorkbenchOverviewModel;

/// The home page's calendar card: the month header with its navigation, the weekday row, six weeks of days marking
/// today, the chosen day, entries and holidays, and, once a day is chosen, that day's agenda in as many rows as
/// the card's height allows.
class WorkbenchHomeCalendar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int monthBlockHeight = 296;
    static constexpr int detailsHeaderHeight = 31;
    static constexpr int agendaRowHeight = 36;

    explicit WorkbenchHomeCalendar(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    void setMaximumCardHeight(double height);
    double maximumCardHeight() const { return m_maximumHeight; }
    /// The card's own height: the month block, and the day details with their rows while open.
    int cardHeight() const;
    QSize sizeHint() const override { return {280, cardHeight()}; }
    QSize minimumSizeHint() const override { return {0, cardHeight()}; }

    const std::vector<HomeTextButton *> &dayButtons() const { return m_days; }
    const std::vector<HomeCalendarAgendaRow *> &agendaRows() const { return m_rows; }
    /// "5 项 · 另有 2 项"; empty without entries.
    QString countText() const;
    QString detailsTitle() const;
    /// The line shown in place of rows on a day without entries.
    QString emptyText() const;
    HomeTextButton *previousButton() const { return m_previous; }
    HomeTextButton *todayButton() const { return m_today; }
    HomeTextButton *nextButton() const { return m_next; }
    HomeTextButton *viewButton() const { return m_view; }
    HomeTextButton *addButton() const { return m_add; }

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    /// The arrows move the focus over the grid of days, which is one Tab stop.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Gives the grid's one Tab stop to `index`: the only day the focus chain holds.
    void holdTabStop(std::size_t index);
    void refresh();
    void layoutChildren();
    /// Where the details header draws its title, and the count after it (empty without a count).
    QRectF titlePlace() const;
    QRectF countPlace() const;

    WorkbenchOverviewModel &m_model;
    double m_maximumHeight = std::numeric_limits<double>::infinity();
    HomeTextButton *m_previous = nullptr;
    HomeTextButton *m_today = nullptr;
    HomeTextButton *m_next = nullptr;
    std::vector<HomeTextButton *> m_days;
    QWidget *m_details = nullptr;
    HomeAccessibleRegion *m_count = nullptr;
    HomeTextButton *m_view = nullptr;
    HomeTextButton *m_add = nullptr;
    std::vector<HomeCalendarAgendaRow *> m_rows;
    HomeRowPlace m_place;
    int m_lastHeight = 0;
};

} // namespace QuorvelDarireri
