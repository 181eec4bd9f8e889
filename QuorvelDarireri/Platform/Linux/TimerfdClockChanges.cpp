#include "QuorvelDarireri/Platform/Linux/TimerfdClockChanges.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace QuorvelDarireri {

namespace {

const QString kLocaltime = QStringLiteral("/etc/localtime");

} // namespace

TimerfdClockChanges::TimerfdClockChanges(QObject *parent) : SystemClockChanges(parent)
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        arm();
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
    }
    m_zoneWatcher.addPath(QStringLiteral("/etc"));
    m_zoneWatcher.addPath(kLocaltime);
    connect(&m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // A replaced link drops out of the watch; it is taken up again.
        m_zoneWatcher.addPath(kLocaltime);
        Q_EMIT timeZoneChanged();
    });
    connect(&m_zoneWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_zoneWatcher.files().contains(kLocaltime)) {
            m_zoneWatcher.addPath(kLocaltime);
            Q_EMIT timeZoneChanged();
        }
    });
}

TimerfdClockChanges::~TimerfdClockChanges()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void TimerfdClockChanges::arm()
{
    // An absolute expiry a century away: it never fires by itself, and setting the clock cancels it.
    itimerspec schedule{};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    schedule.it_value.tv_sec = now.tv_sec + std::time_t(100) * 365 * 24 * 3600;
    ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &schedule, nullptr);
}

void TimerfdClockChanges::onReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        arm();
        Q_EMIT clockChanged();
        return;
    }
    arm();
}

} // namespace QuorvelDarireri
