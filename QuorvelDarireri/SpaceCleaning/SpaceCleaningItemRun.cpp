#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemRun.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

SpaceCleaningItemRun::SpaceCleaningItemRun(ZazovoruVoda::SerialExecutor &executor, Steps steps)
    : m_executor(executor), m_steps(std::move(steps))
{
}

void SpaceCleaningItemRun::start(ZazovoruVoda::SerialExecutor &executor, Steps steps)
{
    std::shared_ptr<SpaceCleaningItemRun> run(new SpaceCleaningItemRun(executor, std::move(steps)));
    run->next();
}

void SpaceCleaningItemRun::next()
{
    if (m_position >= m_steps.count || (m_steps.mayStart && !m_steps.mayStart(m_position))) {
        if (m_steps.ended)
            m_steps.ended();
        return;
    }
    const std::size_t index = m_position;
    if (m_steps.willStart)
        m_steps.willStart(index);
    auto self = shared_from_this();
    // The job never looks at its cancellation token: an item once started is never interrupted.
    m_executor.submit([self, index](const ZazovoruVoda::CancellationToken &) {
        // The transactions never throw; anything else that fails here ends the run rather than leaving it (and a
        // quit waiting for it) hanging.
        std::optional<ZazovoruVoda::SpaceCleaningRecord> record;
        try {
            record = self->m_steps.work(index);
        } catch (const std::exception &) {
        }
        // Posted to the application object, which outlives every model; the run keeps itself alive meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, index, record = std::move(record)] {
                const bool goOn = record && (!self->m_steps.finished || self->m_steps.finished(index, *record));
                ++self->m_position;
                if (goOn) {
                    self->next();
                } else if (self->m_steps.ended) {
                    self->m_steps.ended();
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace QuorvelDarireri
