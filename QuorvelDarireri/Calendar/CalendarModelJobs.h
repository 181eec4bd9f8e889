#pragma once

#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <string>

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
};

template <class Job, class Then> void CalendarModel::onWorker(Job job, Then then)
{
    // The continuation is posted to the application object, which outlives every model, and only dereferences the
    // model on the main thread, where it can be gone by then.
    QPointer<CalendarModel> self(this);
    m_executor->submit([job = std::move(job), then = std::move(then), self](
                           const ZazovoruVoda::CancellationToken &) mutable {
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
