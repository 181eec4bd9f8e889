/*
 * Keeps a repeating refresh and the process's idea of the system time zone. Construction detects
 * the zone, then sets up an inotify watch and a D-Bus subscription. Events from either source end
 * in `redetectZone`, which compares the fresh identifier with `m_zone` and emits only on a
 * difference. The refresh is separate: the timer's tick is passed on as `refreshDue`. Both rely on
 * notifiers, so an event loop must run.
 */
#include "QuorvelDarireri/Platform/Linux/BoottimeContextSystemClock.h"

#include <sys/inotify.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace QuorvelDarireri {

namespace {

const QString kTimedateInterface = QStringLiteral("org.freedesktop.timedate1");

/// Makes the C library and ICU read the system zone again and answers its identifier.
QString detectSystemZone()
{
    ::tzset();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone)
        return {};
    icu::UnicodeString identifier;
    zone->getID(identifier);
    std::string utf8;
    identifier.toUTF8String(utf8);
    // ICU keeps its default zone cached, so the new one has to be installed. `adoptDefault` takes
    // ownership, hence `release`, and the identifier is read beforehand.
    icu::TimeZone::adoptDefault(zone.release());
    return QString::fromStdString(utf8);
}

} // namespace

BoottimeContextSystemClock::BoottimeContextSystemClock(const QDBusConnection &systemBus, QString localtimePath,
                                                       QObject *parent)
    : ContextSystemClock(parent), m_systemBus(systemBus), m_localtimePath(std::move(localtimePath))
{
    // Detected before the watches start, so the first event has a zone to be compared with.
    m_zone = detectSystemZone();
    watchZoneFile();
    if (m_systemBus.isConnected()) {
        // Naming the service makes the bus deliver only what its current owner sends.
        m_systemBus.connect(timedateService, timedatePath, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("PropertiesChanged"), this,
                            SLOT(onTimedatePropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

BoottimeContextSystemClock::~BoottimeContextSystemClock()
{
    // The notifier goes before its descriptor is closed, so Qt never polls a closed or reused
    // number.
    m_inotifyNotifier.reset();
    if (m_inotifyDescriptor >= 0)
        ::close(m_inotifyDescriptor);
}

void BoottimeContextSystemClock::startRefresh(std::chrono::seconds interval)
{
    // The boot-time clock keeps running while the machine sleeps, so a refresh due during sleep fires at wake.
    m_refresh.setInterval(interval);
    m_refresh.start([this] { Q_EMIT refreshDue(); });
    // Taken from the timer, since arming can fail; `isRefreshing` then stays false.
    m_refreshing = m_refresh.isActive();
}

void BoottimeContextSystemClock::stopRefresh()
{
    m_refresh.stop();
    m_refreshing = false;
}

void BoottimeContextSystemClock::watchZoneFile()
{
    m_inotifyDescriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotifyDescriptor < 0)
        return;
    // The zone file is a link that tools replace by renaming, so the folder is watched, not the file.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_localtimePath).absolutePath());
    m_watchDescriptor = ::inotify_add_watch(m_inotifyDescriptor, folder.constData(),
                                            IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ATTRIB);
    if (m_watchDescriptor < 0) {
        ::close(m_inotifyDescriptor);
        // Reset to -1 so the destructor does not close it a second time.
        m_inotifyDescriptor = -1;
        return;
    }
    m_inotifyNotifier = std::make_unique<QSocketNotifier>(m_inotifyDescriptor, QSocketNotifier::Read);
    connect(m_inotifyNotifier.get(), &QSocketNotifier::activated, this, &BoottimeContextSystemClock::onZoneFileEvent);
}

void BoottimeContextSystemClock::onZoneFileEvent()
{
    const QByteArray name = QFile::encodeName(QFileInfo(m_localtimePath).fileName());
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    // The descriptor is non-blocking, so reading goes on until the queue is empty and `read`
    // returns -1.
    for (;;) {
        const ssize_t length = ::read(m_inotifyDescriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if (event->len > 0 && name == QByteArray(event->name))
                touched = true;
            // Records vary in length: a 16-byte header with `len` 16 (the padded name "localtime")
            // puts the next record 32 bytes on.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    // However many events were read, the zone is detected once.
    if (touched)
        redetectZone();
}

void BoottimeContextSystemClock::onTimedatePropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                                             const QStringList &invalidated)
{
    if (interfaceName != kTimedateInterface)
        return;
    const QString timezone = QStringLiteral("Timezone");
    // The signal may carry the new value or just name the property as invalidated. Either will do,
    // because the value itself is not used.
    if (changed.contains(timezone) || invalidated.contains(timezone))
        redetectZone();
}

void BoottimeContextSystemClock::redetectZone()
{
    const QString zone = detectSystemZone();
    if (zone == m_zone)
        return;
    // Stored before the signal, so a slot that calls `detectedZone` gets the new zone.
    m_zone = zone;
    Q_EMIT systemTimeZoneChanged();
}

} // namespace QuorvelDarireri
