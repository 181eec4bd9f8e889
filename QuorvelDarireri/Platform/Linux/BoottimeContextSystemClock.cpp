#include "QuorvelDarireri/Platform/Linux/BoottimeContextSystemClock.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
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
    icu::TimeZone::adoptDefault(zone.release());
    return QString::fromStdString(utf8);
}

} // namespace

BoottimeContextSystemClock::BoottimeContextSystemClock(const QDBusConnection &systemBus, QString localtimePath,
                                                       QObject *parent)
    : ContextSystemClock(parent), m_systemBus(systemBus), m_localtimePath(std::move(localtimePath))
{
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
    m_timerNotifier.reset();
    m_inotifyNotifier.reset();
    if (m_timerDescriptor >= 0)
        ::close(m_timerDescriptor);
    if (m_inotifyDescriptor >= 0)
        ::close(m_inotifyDescriptor);
}

void BoottimeContextSystemClock::startRefresh(std::chrono::seconds interval)
{
    if (m_timerDescriptor < 0) {
        // The boot-time clock keeps running while the machine sleeps, so a refresh due during sleep fires at wake.
        m_timerDescriptor = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timerDescriptor < 0)
            m_timerDescriptor = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timerDescriptor < 0)
            return;
        m_timerNotifier = std::make_unique<QSocketNotifier>(m_timerDescriptor, QSocketNotifier::Read);
        connect(m_timerNotifier.get(), &QSocketNotifier::activated, this, &BoottimeContextSystemClock::onTimerReadable);
    }
    const std::chrono::seconds period = interval.count() > 0 ? interval : std::chrono::seconds(1);
    itimerspec schedule{};
    schedule.it_value.tv_sec = period.count();
    schedule.it_interval.tv_sec = period.count();
    if (::timerfd_settime(m_timerDescriptor, 0, &schedule, nullptr) != 0)
        return;
    m_refreshing = true;
}

void BoottimeContextSystemClock::stopRefresh()
{
    if (m_timerDescriptor >= 0) {
        itimerspec disarmed{};
        ::timerfd_settime(m_timerDescriptor, 0, &disarmed, nullptr);
        std::uint64_t expirations = 0;
        (void)!::read(m_timerDescriptor, &expirations, sizeof expirations); // drop an expiry not yet read
    }
    m_refreshing = false;
}

void BoottimeContextSystemClock::onTimerReadable()
{
    std::uint64_t expirations = 0;
    if (::read(m_timerDescriptor, &expirations, sizeof expirations) != sizeof expirations || expirations == 0)
        return;
    // Several intervals passed asleep still make one refresh.
    if (m_refreshing)
        Q_EMIT refreshDue();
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
    for (;;) {
        const ssize_t length = ::read(m_inotifyDescriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if (event->len > 0 && name == QByteArray(event->name))
                touched = true;
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (touched)
        redetectZone();
}

void BoottimeContextSystemClock::onTimedatePropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                                             const QStringList &invalidated)
{
    if (interfaceName != kTimedateInterface)
        return;
    const QString timezone = QStringLiteral("Timezone");
    if (changed.contains(timezone) || invalidated.contains(timezone))
        redetectZone();
}

void BoottimeContextSystemClock::redetectZone()
{
    const QString zone = detectSystemZone();
    if (zone == m_zone)
        return;
    m_zone = zone;
    Q_EMIT systemTimeZoneChanged();
}

} // namespace QuorvelDarireri
