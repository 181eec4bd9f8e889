#include "QuorvelDarireri/Updates/UpdateSchedule.h"

#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;
using ZazovoruVoda::UpdateRetryRecord;

namespace {

std::optional<Date> dateValue(const UserDefaults &defaults, const char *key)
{
    const auto value = defaults.value(key);
    if (!value || value->type != PropertyListValue::Type::date || !value->json.is_number())
        return std::nullopt;
    return Date{value->json.get<double>()};
}

bool booleanValue(const UserDefaults &defaults, const char *key)
{
    const auto value = defaults.value(key);
    return value && value->type == PropertyListValue::Type::boolean && value->json.is_boolean() &&
           value->json.get<bool>();
}

std::int64_t integerValue(const UserDefaults &defaults, const char *key)
{
    const auto value = defaults.value(key);
    if (!value || value->type != PropertyListValue::Type::integer || !value->json.is_number_integer())
        return 0;
    return value->json.get<std::int64_t>();
}

} // namespace

UpdateSchedule::UpdateSchedule(UserDefaults &defaults, UpdateMode fallback, bool monitorsNetwork,
                               const ZazovoruVoda::WallClock *clock, Sources sources, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_monitorsNetwork(monitorsNetwork),
      m_online(!monitorsNetwork), m_sources(std::move(sources)), m_mode(fallback)
{
    if (const auto stored = m_defaults.string(kModeKey))
        if (const auto mode = ZazovoruVoda::UpdateModes::parse(*stored)) {
            m_mode = *mode;
            m_confirmed = true;
        }
    m_timer.setInterval(kTimerMilliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &UpdateSchedule::timerFired);
}

UpdateSchedule::~UpdateSchedule() = default;

void UpdateSchedule::setMode(UpdateMode mode)
{
    m_mode = mode;
    m_confirmed = true;
    m_defaults.setValue(kModeKey, PropertyListValue::string(std::string(ZazovoruVoda::UpdateModes::rawValue(mode))));
}

std::optional<Date> UpdateSchedule::lastSuccess() const
{
    return dateValue(m_defaults, kLastSuccessKey);
}

UpdateRetryRecord UpdateSchedule::record() const
{
    UpdateRetryRecord out;
    out.lastSuccess = lastSuccess();
    out.retryAfter = dateValue(m_defaults, kRetryAfterKey);
    out.retryCount = integerValue(m_defaults, kRetryCountKey);
    out.retryOnReconnect = booleanValue(m_defaults, kRetryOnReconnectKey);
    out.reconnectUsed = booleanValue(m_defaults, kReconnectUsedKey);
    return out;
}

bool UpdateSchedule::isDue(bool reconnect)
{
    const auto answer = ZazovoruVoda::UpdateScheduleRules::isDue(m_confirmed, m_mode, m_online, record(),
                                                                 ZazovoruVoda::nowOn(m_clock), reconnect);
    if (answer.spendsReconnect)
        m_defaults.setValue(kReconnectUsedKey, PropertyListValue::boolean(true));
    return answer.due;
}

void UpdateSchedule::recordSuccess()
{
    m_defaults.setValue(kLastSuccessKey, PropertyListValue::date(ZazovoruVoda::nowOn(m_clock)));
    for (const char *key : {kRetryCountKey, kRetryAfterKey, kRetryOnReconnectKey, kReconnectUsedKey})
        m_defaults.removeValue(key);
}

void UpdateSchedule::recordFailure(bool retryOnReconnect)
{
    const auto after =
        ZazovoruVoda::UpdateScheduleRules::afterFailure(record(), ZazovoruVoda::nowOn(m_clock), retryOnReconnect);
    m_defaults.setValue(kRetryCountKey, PropertyListValue::integer(after.retryCount));
    m_defaults.setValue(kRetryAfterKey, PropertyListValue::date(*after.retryAfter));
    m_defaults.setValue(kRetryOnReconnectKey, PropertyListValue::boolean(after.retryOnReconnect));
}

void UpdateSchedule::start(Trigger trigger)
{
    if (!m_monitorsNetwork || m_trigger || !trigger)
        return;
    m_trigger = std::move(trigger);
    m_timer.start();
    if (m_sources.session) {
        connect(m_sources.session, &SessionEvents::willSleep, this, &UpdateSchedule::willSleep);
        connect(m_sources.session, &SessionEvents::didWake, this, &UpdateSchedule::didWake);
    }
    if (m_sources.activations)
        m_sources.activations(this, [this] { applicationBecameActive(); });
    restartPathMonitor(false);
}

void UpdateSchedule::applicationBecameActive()
{
    if (m_trigger)
        m_trigger(false);
}

void UpdateSchedule::timerFired()
{
    if (m_trigger)
        m_trigger(false);
}

void UpdateSchedule::willSleep()
{
    m_online = false;
    m_monitor.reset();
}

void UpdateSchedule::didWake()
{
    restartPathMonitor(true);
}

void UpdateSchedule::restartPathMonitor(bool reconnecting)
{
    m_online = false;
    m_monitor.reset();
    if (m_sources.monitors == nullptr)
        return;
    m_monitor = m_sources.monitors->makeNetworkPathMonitor();
    if (!m_monitor)
        return;
    m_armed = reconnecting;
    NetworkPathMonitoring *monitor = m_monitor.get();
    connect(monitor, &NetworkPathMonitoring::pathChanged, this,
            [this, monitor](bool satisfied) { pathChanged(monitor, satisfied); });
    monitor->start();
}

void UpdateSchedule::pathChanged(NetworkPathMonitoring *monitor, bool satisfied)
{
    // A report of a monitor that has since been replaced changes nothing.
    if (monitor != m_monitor.get())
        return;
    const bool wasOnline = m_online;
    m_online = satisfied;
    if (satisfied && m_trigger)
        m_trigger(!wasOnline && m_armed);
    m_armed = true;
}

} // namespace QuorvelDarireri
