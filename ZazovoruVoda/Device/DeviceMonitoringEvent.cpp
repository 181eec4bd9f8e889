#include "ZazovoruVoda/Device/DeviceMonitoringEvent.h"

#include <utility>

namespace ZazovoruVoda {

DeviceMonitoringEvent DeviceMonitoringEvent::budgetWarning(std::int64_t percent)
{
    DeviceMonitoringEvent event(Kind::budgetWarning);
    event.m_percent = percent;
    return event;
}

DeviceMonitoringEvent DeviceMonitoringEvent::temperature(std::string sensor, double value)
{
    DeviceMonitoringEvent event(Kind::temperature);
    event.m_sensor = std::move(sensor);
    event.m_value = value;
    return event;
}

DeviceMonitoringEvent DeviceMonitoringEvent::budgetExceeded()
{
    return DeviceMonitoringEvent(Kind::budgetExceeded);
}

} // namespace ZazovoruVoda
