#pragma once

#include "QuorvelDarireri/Platform/SystemClockChanges.h"

#include <QFileSystemWatcher>
#include <memory>

class QSocketNotifier;

namespace QuorvelDarireri {

/// Clock changes through a timerfd armed far in the future with `TFD_TIMER_CANCEL_ON_SET`, which the kernel cancels
/// whenever the real-time clock is set; zone changes through a watch on `/etc/localtime` (and its folder, since the
/// link is usually replaced rather than written).
class TimerfdClockChanges final : public SystemClockChanges
{
    Q_OBJECT

public:
    explicit TimerfdClockChanges(QObject *parent = nullptr);
    ~TimerfdClockChanges() override;

    /// False when the kernel offered no such timer; zone changes are still reported.
    bool watchesClock() const { return m_fd >= 0; }

private:
    void arm();
    void onReadable();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QFileSystemWatcher m_zoneWatcher;
};

} // namespace QuorvelDarireri
