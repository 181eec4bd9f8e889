#pragma once

#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"
#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// What a worker job produced: its value, or the sentence of the error it threw.
template <class T> struct CalendarModel::Outcome
{
    std::optional<T> value;
    std::string error;

    bool ok() const { return value.has_value(); }

    template <class F> static Outcome capture(F &&body)
    {
        Outcome outcome;
        try {
            outcome.value = body();
        } catch (const std::exception &error) {
            outcome.error = CalendarModel::describe(error);
        }
        return outcome;
    }
};

/// The one seven-day read under way and the callers waiting for it.
struct CalendarModel::MiniReadFlight
{
    ZazovoruVoda::Uuid id;
    MiniReadKey key;
    std::int64_t version = 0;
    ZazovoruVoda::DateInterval interval;
    std::vector<MiniReadWaiter> waiters;
    /// A full refresh was under way when the flight started: the flight's version locks out its answer, which holds
    /// the displayed month, today and the sources as well, so it is read again once the flight is done.
    bool supersedesRefresh = false;
};

/// The prepared entries behind the derived views and the month agenda, each with what it was built from. `publish()`
/// drops the pieces whose inputs changed; a read builds what is missing. Month switches and repaints therefore reuse
/// the reminders' keys, and only a change of the reminders (or the zone) prepares them again.
struct CalendarModel::DerivedViews
{
    std::string timeZone;
    std::shared_ptr<const ZazovoruVoda::CalendarAgendaIndex> reminders;
    /// The reminders' index before their last change, in the same zone: its unchanged entries are taken over
    /// rather than prepared again (completing one of 50,000 reminders re-resolves one due, not all).
    std::shared_ptr<const ZazovoruVoda::CalendarAgendaIndex> earlierReminders;

    /// The visible events of one list, with the hidden sources they were filtered by.
    struct Events
    {
        std::set<std::string> hiddenSources;
        std::shared_ptr<const ZazovoruVoda::CalendarAgendaIndex> visible;
    };
    std::optional<Events> events;
    std::optional<Events> todayEvents;
    std::optional<Events> overviewEvents;

    struct AgendaKey
    {
        ZazovoruVoda::Date displayedMonth;
        ZazovoruVoda::Date selectedDay;
        ZazovoruVoda::DateInterval upcomingInterval;

        friend bool operator==(const AgendaKey &, const AgendaKey &) = default;
    };
    std::optional<AgendaKey> agendaKey;
    std::shared_ptr<const ZazovoruVoda::CalendarMonthAgenda> agenda;
};

template <class Job, class Then> void CalendarModel::onWorker(Job job, Then then)
{
    // The continuation is posted to the application object, which outlives every model, and only dereferences the
    // model on the main thread, where it can be gone by then.
    QPointer<CalendarModel> self(this);
    m_executor->submit(
        [job = std::move(job), then = std::move(then), self](const ZazovoruVoda::CancellationToken &) mutable {
            auto result = job();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, then = std::move(then), result = std::move(result)]() mutable {
                    if (self)
                        then(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

} // namespace QuorvelDarireri
