#pragma once

#include <QObject>

namespace QuorvelDarireri {

/// Reports that the wall clock was set or the machine's time zone changed, so that what waits for a wall-clock
/// instant (reminder notifications, the midnight refresh) can wait anew.
class SystemClockChanges : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SystemClockChanges() override = default;

Q_SIGNALS:
    /// The wall clock jumped (set by hand or by time synchronisation).
    void clockChanged();
    /// The machine's time zone changed.
    void timeZoneChanged();
};

} // namespace QuorvelDarireri
