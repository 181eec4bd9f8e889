#pragma once

#include "QuorvelDarireri/WorkbenchContext/WorkbenchZoneReading.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"
#include "ZazovoruVoda/Context/WeatherPresentation.h"
#include "ZazovoruVoda/Context/WorkbenchContextPreferences.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

class WorkbenchContextModel;

/// What the home, the Mini and the island show of the workbench context: the saved choices, the weather, the
/// zone the clocks follow and the texts made of them.
struct WorkbenchContextGlance
{
    ZazovoruVoda::WorkbenchContextPreferences settings;
    std::optional<ZazovoruVoda::WeatherPresentation> weather;
    /// The city's zone, or the system's without a city.
    std::string timeZoneIdentifier;
    /// The display context of `timeZoneIdentifier`, or of "UTC" when that is no valid display zone.
    ZazovoruVoda::WorkbenchDateContext timeZone{"UTC"};
    /// The city's name, or "系统时间".
    std::string locationTitle;
    /// The weather's condition, or what stands in for it while it loads, fails or has no city.
    std::string weatherSummary;

    ZazovoruVoda::WeatherTemperatureUnit temperatureUnit() const { return settings.temperatureUnit; }
    /// `at` on the clock of the chosen format, in `timeZone`.
    std::string clockText(ZazovoruVoda::Date at, bool seconds) const;
    std::string temperatureText(std::optional<double> celsius) const;
    /// "<location> · UTC±h" at `now`.
    std::string headerText(ZazovoruVoda::Date now) const;
    static std::string utcOffsetText(std::string_view identifier, ZazovoruVoda::Date at);
};

/// The context module's glance. The value is taken afresh on the first read after the model published (a zone
/// change publishes too, so the texts follow it); `changed` comes with every publishing.
class WorkbenchContextGlanceSource final : public WorkbenchZoneReading
{
    Q_OBJECT

public:
    explicit WorkbenchContextGlanceSource(WorkbenchContextModel &model, QObject *parent = nullptr);

    const WorkbenchContextGlance &glance() const;
    std::string timeZoneIdentifier() const override { return glance().timeZoneIdentifier; }
    std::string locationTitle() const override { return glance().locationTitle; }
    /// The context's clock: the instant its texts and requests are made at.
    ZazovoruVoda::Date now() const;

    /// Opens the clock or the weather dialog.
    void setShowClock(bool show);
    void setShowWeather(bool show);
    /// Whether a consumer outside the workbench shows the context (the open island's weather).
    void setVisible(bool visible);

private:
    WorkbenchContextModel &m_model;
    mutable WorkbenchContextGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
