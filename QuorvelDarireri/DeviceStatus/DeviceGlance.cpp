/*
 * Keeps one cached copy of the device model's values for views outside the device pages. The
 * model's changed signal only marks the copy stale and is passed on; the first glance() after it
 * copies everything again. The visibility and sampling requests go straight to the model.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

namespace QuorvelDarireri {

DeviceGlanceSource &DeviceStatusModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new DeviceGlanceSource(*this, this);
    return *m_glance;
}

DeviceGlanceSource::DeviceGlanceSource(DeviceStatusModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&model, &DeviceStatusModel::changed, this, [this] {
        // Marked before the signal goes out, so a slot that calls glance() at once already gets
        // the new values.
        m_stale = true;
        Q_EMIT changed();
    });
}

const DeviceGlance &DeviceGlanceSource::glance() const
{
    if (m_stale) {
        m_glance.snapshot = m_model.snapshot();
        m_glance.history = m_model.history();
        m_glance.trafficSummary = m_model.currentTrafficSummary();
        m_glance.dayTrafficSummary =
            m_model.trafficSummary(ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all);
        m_glance.budget = m_model.budget();
        m_glance.temperatureRule = m_model.temperatureRule();
        m_stale = false;
    }
    // The reference is to the cache itself: a later refresh changes what a caller still holding it
    // sees.
    return m_glance;
}

void DeviceGlanceSource::setQuickSummaryVisible(bool visible)
{
    m_model.setQuickSummaryVisible(visible);
}

void DeviceGlanceSource::requestSample()
{
    m_model.requestSample();
}

void DeviceGlanceSource::setWidgetConsumersVisible(bool visible)
{
    m_model.setWidgetConsumersVisible(visible);
}

} // namespace QuorvelDarireri
