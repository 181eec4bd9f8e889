/*
 * Runs the one-shot wait on a QTimer: start stores the callback and arms the timer, and the
 * timeout takes the callback out and calls it once.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"

#include <QTimer>

namespace QuorvelDarireri {

namespace {

class WorkbenchQtToastTimer final : public WorkbenchToastTimer
{
public:
    WorkbenchQtToastTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Taken out first: the callback may start the next wait.
            const std::function<void()> expired = std::exchange(m_expired, nullptr);
            if (expired)
                expired();
        });
    }

    void start(std::chrono::milliseconds duration, std::function<void()> expired) override
    {
        // The new callback replaces the old one first; starting a running QTimer restarts it, so
        // the earlier wait never fires.
        m_expired = std::move(expired);
        m_timer.start(duration);
    }
    void stop() override
    {
        m_timer.stop();
        // Also releases whatever the callback had captured.
        m_expired = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_expired;
};

} // namespace

std::unique_ptr<WorkbenchToastTimer> WorkbenchToastTimer::makeDefault()
{
    return std::make_unique<WorkbenchQtToastTimer>();
}

} // namespace QuorvelDarireri
