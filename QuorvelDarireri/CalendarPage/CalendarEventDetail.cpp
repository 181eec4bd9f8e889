/*
 * Shows one event, read only, from a copy taken at construction. The constructor fills the whole
 * body once, so a changed event needs a new dialog.
 */
#include "QuorvelDarireri/CalendarPage/CalendarEventDetail.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarClockText.h"
#include "QuorvelDarireri/CalendarPage/CalendarFact.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

// The base is built before the members, so `event.title` is read before `event` is moved into
// `m_event`. For the same reason the close action captures the `model` parameter, as `m_model` is
// not bound yet.
CalendarEventDetail::CalendarEventDetail(CalendarModel &model, ZazovoruVoda::CalendarEventItem event, QWidget *parent)
    : CalendarDialog(
          QString::fromStdString(event.title), [&model] { model.setSelectedEvent(std::nullopt); }, kDefaultWidth,
          parent),
      m_model(model), m_event(std::move(event))
{
    setObjectName(QStringLiteral("calendar-event-detail"));
    const ZazovoruVoda::Calendar calendar = m_model.calendar();
    // Adds the visible row and its plain text together, so `factLines()` matches the rows, for
    // example "时间=全天".
    const auto fact = [this](const QString &title, const QString &value) {
        m_facts << title + QLatin1Char('=') + value;
        addContent(new CalendarFact(title, value));
    };
    // Only the start gives the date: an event from 23:00 to 01:00 shows its first day.
    fact(QStringLiteral("日期"), calendarFullDateText(m_event.start, calendar));
    fact(QStringLiteral("时间"), timeText(m_event, calendar));
    fact(QStringLiteral("来源"), QStringLiteral("系统日历 · ") + QString::fromStdString(m_event.calendarName));
    if (!m_event.location.empty())
        fact(QStringLiteral("地点"), QString::fromStdString(m_event.location));
    if (!m_event.notes.empty()) {
        auto *notes = new WBText(QString::fromStdString(m_event.notes), 12, WBText::Role::text);
        notes->setSelectable(true);
        addContent(notes);
    }
    addContent(new WBText(QStringLiteral("要修改这条日程，请前往系统日历。"), 11, WBText::Role::secondary));

    addAction(nullptr);
    m_open = new WBButton(QStringLiteral("在日历中打开"), WBButtonStyle(true));
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_model.openSystemCalendarApp(); });
    addAction(m_open);
}

// 09:00 to 10:30 gives "09:00 — 10:30"; an end without a clock text gives "09:00 — --:--".
QString CalendarEventDetail::timeText(const ZazovoruVoda::CalendarEventItem &event,
                                      const ZazovoruVoda::Calendar &calendar)
{
    if (event.isAllDay)
        return QStringLiteral("全天");
    const QString unknown = QStringLiteral("--:--");
    return calendarClockText(event.start, calendar).value_or(unknown) + QStringLiteral(" — ") +
           calendarClockText(event.end, calendar).value_or(unknown);
}

} // namespace QuorvelDarireri
