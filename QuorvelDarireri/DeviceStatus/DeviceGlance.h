#pragma once

#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include <QObject>
#include <vector>

namespace QuorvelDarireri {

class DeviceStatusModel;

/// What the home, the Mini and the desktop cards show of the device: the last reading, the network curve's points,
/// the traffic counted so far and the rules it is judged by.
struct DeviceGlance
{
    ZazovoruVoda::DeviceSnapshot snapshot;
    std::vector<ZazovoruVoda::DeviceHistoryPoint> history;
    /// The traffic of the budget's current period.
    ZazovoruVoda::DeviceTrafficSummary trafficSummary;
    /// Today's traffic over every interface.
    ZazovoruVoda::DeviceTrafficSummary dayTrafficSummary;
    ZazovoruVoda::DeviceTrafficBudget budget;
    ZazovoruVoda::DeviceTemperatureRule temperatureRule;
};

/// The device module's glance for the pages and windows that show it beside their own things. The value is taken
/// afresh on the first read after the device model published, so a glance nobody reads costs nothing.
class DeviceGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit DeviceGlanceSource(DeviceStatusModel &model, QObject *parent = nullptr);

    const DeviceGlance &glance() const;

    /// A quick summary (the open island's) wants readings even while no page of the device shows.
    void setQuickSummaryVisible(bool visible);
    /// One reading now, for a summary that has just come on screen.
    void requestSample();
    /// A desktop card of the device is on screen.
    void setWidgetConsumersVisible(bool visible);

Q_SIGNALS:
    void changed();

private:
    DeviceStatusModel &m_model;
    mutable DeviceGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
