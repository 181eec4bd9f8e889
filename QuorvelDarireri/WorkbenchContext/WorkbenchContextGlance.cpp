/*
 * Gives other views a cached copy of the context model's values and the texts made from them. The
 * model's `changed` only marks the copy stale and is passed on; the next glance() call refills it.
 * Setters go straight to the model, and their effect returns through that same signal.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

WorkbenchContextGlanceSource &WorkbenchContextModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new WorkbenchContextGlanceSource(*this, this);
    return *m_glance;
}

std::string WorkbenchContextGlance::clockText(Date at, bool seconds) const
{
    // Takes the zone from the display context, not from `timeZoneIdentifier`, so an identifier
    // that cannot form a context is shown as UTC time.
    return WorkbenchContextClock::format(WorkbenchContextClock::clockPattern(settings.twelveHour, seconds),
                                         timeZone.timeZoneIdentifier(), at);
}

std::string WorkbenchContextGlance::temperatureText(std::optional<double> celsius) const
{
    return ZazovoruVoda::formatTemperature(settings.temperatureUnit, celsius);
}

std::string WorkbenchContextGlance::headerText(Date now) const
{
    return locationTitle + " · " + utcOffsetText(timeZoneIdentifier, now);
}

std::string WorkbenchContextGlance::utcOffsetText(std::string_view identifier, Date at)
{
    return WorkbenchContextModel::utcOffsetText(identifier, at);
}

WorkbenchContextGlanceSource::WorkbenchContextGlanceSource(WorkbenchContextModel &model, QObject *parent)
    : WorkbenchZoneReading(parent), m_model(model)
{
    connect(&model, &WorkbenchContextModel::changed, this, [this] {
        // Set before the signal goes out, so a listener that calls glance() from its slot reads
        // the new values. Several publishings without a read cost one refill.
        m_stale = true;
        Q_EMIT changed();
    });
}

// The returned reference is to the member that a later refill overwrites; copy it to keep a value
// across publishings.
const WorkbenchContextGlance &WorkbenchContextGlanceSource::glance() const
{
    if (m_stale) {
        m_glance.settings = m_model.settings();
        m_glance.weather = m_model.weather();
        m_glance.timeZoneIdentifier = m_model.timeZoneIdentifier();
        m_glance.timeZone = m_model.timeZone();
        m_glance.locationTitle = m_model.locationTitle();
        m_glance.weatherSummary = m_model.weatherSummary();
        m_stale = false;
    }
    return m_glance;
}

Date WorkbenchContextGlanceSource::now() const
{
    return m_model.now();
}

void WorkbenchContextGlanceSource::setShowClock(bool show)
{
    m_model.setShowClock(show);
}

void WorkbenchContextGlanceSource::setShowWeather(bool show)
{
    m_model.setShowWeather(show);
}

void WorkbenchContextGlanceSource::setVisible(bool visible)
{
    m_model.setVisible(visible);
}

} // namespace QuorvelDarireri
