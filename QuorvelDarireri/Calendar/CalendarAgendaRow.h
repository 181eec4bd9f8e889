#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <QWidget>

namespace QuorvelDarireri {

class CalendarModel;
class ClickableButton;

/// The line of one agenda entry in every calendar list: a completion circle for a to-do (or a calendar symbol for
/// an event), the title, and either the trailing time (`showTime`, 36 high) or a details line (52 high). Clicking
/// the circle toggles completion through the model; clicking the rest selects the entry, which opens its details.
class CalendarAgendaRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTimeRowHeight = 36;
    static constexpr int kDetailRowHeight = 52;

    CalendarAgendaRow(CalendarModel &model, ZazovoruVoda::CalendarAgendaEntry entry, bool showTime, bool last,
                      QWidget *parent = nullptr);

    /// Shows another entry in this row, as a new row made with these values would (a scrolling list keeps its row
    /// widgets and hands them the entries that come into view instead of building new ones).
    void bind(ZazovoruVoda::CalendarAgendaEntry entry, bool showTime, bool last);

    const ZazovoruVoda::CalendarAgendaEntry &entry() const { return m_entry; }
    bool showTime() const { return m_showTime; }
    bool isLast() const { return m_last; }
    bool hovering() const { return m_hovering; }
    /// The completion control of a to-do; none for an event.
    ClickableButton *completionButton() const;
    static int rowHeight(bool showTime) { return showTime ? kTimeRowHeight : kDetailRowHeight; }

    /// The trailing time of the one-line layout ("全天", "09:00–10:30", "无期限", "当天截止", "18:00 截止").
    static QString timeText(const ZazovoruVoda::CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar);
    /// The details line of the two-line layout, parts joined by " · ".
    static QString detailText(const ZazovoruVoda::CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar);
    /// An event's length: days for an all-day event (from its start day to its exclusive end day, at least 1),
    /// otherwise hours and minutes.
    static QString durationText(const ZazovoruVoda::CalendarEventItem &event, const ZazovoruVoda::Calendar &calendar);
    /// "完成待办：" or "恢复待办：" and the title.
    static QString completionLabel(const ZazovoruVoda::ReminderItem &reminder);
    /// The due clock of a timed reminder in `calendar`, or "不可用".
    static QString dueClock(const ZazovoruVoda::ReminderItem &reminder, const ZazovoruVoda::Calendar &calendar);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class MainArea;
    class CompletionMark;

    void refreshEnabled();
    void bindCompletion();
    void layoutChildren();
    /// The texts of the entry in the model's calendar, formatted once per binding rather than on every paint.
    void prepareTexts();

    CalendarModel &m_model;
    ZazovoruVoda::CalendarAgendaEntry m_entry;
    ZazovoruVoda::Calendar m_calendar;
    bool m_showTime;
    bool m_last;
    bool m_hovering = false;
    CompletionMark *m_completion = nullptr;
    MainArea *m_main = nullptr;
    QString m_title;
    QString m_timeText;
    QString m_detailText;
};

} // namespace QuorvelDarireri
