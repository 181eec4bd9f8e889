#pragma once

#include "ZazovoruVoda/Foundation/ParallelExecutor.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace QuorvelDarireri {

/// Makes a serial executor with a worker thread of its own, which whoever asked for it owns alone: the executor ends
/// (its queue run out, its thread joined) when that owner lets it go. The root hands one to each module.
using ExecutorMaker = std::function<std::shared_ptr<ZazovoruVoda::SerialExecutor>()>;

/// A model's long work: run off the GUI thread on the model's `SerialExecutor`, one job at a time, and answered back
/// on the GUI thread only while the model lives.
///
/// An operation `begin`s: the model is busy and a new generation starts. Its answer goes to `then` only while that
/// generation is still the current one; an operation begun since, or a `drop` (a lock, a cancel), makes it late, and
/// a late answer goes to `late` instead, so it never overwrites newer state. An answer that finds its model destroyed
/// goes nowhere. The jobs never see the model: they get their inputs by value and hand back a result.
///
/// Owned by its model as a member and used on the GUI thread only; `post` may be called from any thread.
class ModelWork
{
public:
    using Generation = std::int64_t;

    /// `executor` none: a threaded executor of this work's own, joined when the model goes.
    explicit ModelWork(QObject &model, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = nullptr);
    ModelWork(const ModelWork &) = delete;
    ModelWork &operator=(const ModelWork &) = delete;

    /// The executor `maker` makes, or a threaded one of the caller's own when there is no maker (a part built
    /// outside the program's root, as tests and checks build them). Every worker thread of the application starts
    /// here or at the root, so that one place decides how work leaves the GUI thread.
    static std::shared_ptr<ZazovoruVoda::SerialExecutor> newExecutor(const ExecutorMaker &maker = {});
    /// `given`, or, when none was handed in, workers of the caller's own, at most `maximumWorkers` at once, for a
    /// part built outside the program's root whose jobs must run side by side.
    static std::shared_ptr<ZazovoruVoda::ParallelExecutor>
    newWorkers(std::shared_ptr<ZazovoruVoda::ParallelExecutor> given, std::size_t maximumWorkers);

    bool busy() const { return m_busy; }
    Generation generation() const { return m_generation; }
    bool isCurrent(Generation generation) const { return generation == m_generation; }
    ZazovoruVoda::SerialExecutor &executor() const { return *m_executor; }

    /// Marks the model busy and starts a new generation; answers of the earlier ones are late from now on.
    Generation begin();
    /// The current operation is over: the model is no longer busy. Answers on their way stay current.
    void finish() { m_busy = false; }
    /// Makes every answer on its way late and the model idle.
    void drop();

    /// Runs `job()` on the executor; its result goes to `then(result)` on the GUI thread while `generation` is
    /// current, and to `late()` once a newer generation has started. Neither runs once the model is destroyed.
    template <class Job, class Then, class Late> void run(Generation generation, Job job, Then then, Late late)
    {
        QPointer<QObject> model(m_model);
        const ModelWork *self = this;
        m_executor->submit([model, self, generation, job = std::move(job), then = std::move(then),
                            late = std::move(late)](const ZazovoruVoda::CancellationToken &) mutable {
            // Shared, so that the answer's closure stays copyable whatever the result holds (a key, a vault). The
            // closures move on with it: a copy of `then` would copy everything it holds (a refresh's results).
            auto result = std::make_shared<decltype(job())>(job());
            post(model, [self, generation, result, then = std::move(then), late = std::move(late)](QObject &) mutable {
                // The work is the model's member, so a living model means a living work.
                if (self->isCurrent(generation))
                    then(std::move(*result));
                else
                    late();
            });
        });
    }

    /// Runs `work(model)` on the GUI thread on a later turn of its event loop, unless `model` is gone by then. Safe
    /// from any thread: the guard is made by the caller on the GUI thread and read only there.
    template <class Model, class Work> static void post(QPointer<Model> model, Work work)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, work = std::move(work)]() mutable {
                if (model)
                    work(*model);
            },
            Qt::QueuedConnection);
    }

private:
    QObject *m_model;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;
    bool m_busy = false;
    Generation m_generation = 0;
};

} // namespace QuorvelDarireri
