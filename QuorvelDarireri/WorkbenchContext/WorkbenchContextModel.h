#pragma once

#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"
#include "ZazovoruVoda/Context/WeatherPresentation.h"
#include "ZazovoruVoda/Context/WeatherProviding.h"
#include "ZazovoruVoda/Context/WeatherService.h"
#include "ZazovoruVoda/Context/WorkbenchContextPreferences.h"
#include "ZazovoruVoda/Context/WorkbenchContextStore.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {
class WeatherHTTPTransport;
}

namespace QuorvelDarireri {

class ContextSystemClock;
class WorkbenchContextGlanceSource;

/// The one observable object behind the workbench's clock, time zone, city and weather. It owns the saved
/// preferences (`context.json`), one weather service with its file cache (`weather-cache.json` beside it), the
/// presentation of the newest weather request, a 30-minute refresh while some consumer shows the context, and the
/// two flags that open the city, weather and time dialog. Main thread only; weather answers come back to it as
/// queued calls and are published only while their generation is the newest.
class WorkbenchContextModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::string_view kInvalidZoneMessage = "时间设置包含无效时区，尚未保存。";
    static constexpr std::chrono::seconds kRefreshInterval{1800};
    static constexpr std::string_view kZoneFollowsCity = "city";
    static constexpr std::string_view kZoneFollowsSystem = "system";

    /// What the model takes from its surroundings besides the folder and the weather source. Tests hand a stepped
    /// executor, a queued background runner, a fixed clock and a fake system clock.
    struct Environment
    {
        /// The periodic refresh (counting suspend) and zone-change notices; none uses a plain timer and hears of no
        /// zone change.
        ContextSystemClock *systemClock = nullptr;
        /// The time of requests and texts (the root's, read on the weather service's thread too); the system's when
        /// none.
        const ZazovoruVoda::WallClock *clock = nullptr;
        std::unique_ptr<ZazovoruVoda::SerialExecutor> executor;
        std::shared_ptr<ZazovoruVoda::WeatherBackgroundRunner> runner;
    };

    /// The Open-Meteo source with non-commercial access over `transport` (the platform's HTTP transport).
    static std::shared_ptr<ZazovoruVoda::WeatherProviding>
    openMeteoWeatherProvider(std::shared_ptr<ZazovoruVoda::WeatherHTTPTransport> transport);

    /// Reads `context.json` in `directory` (an unreadable one protects the model) and makes the weather service
    /// over `provider` and the file cache. Makes no weather request. Never fails.
    WorkbenchContextModel(std::filesystem::path directory, std::shared_ptr<ZazovoruVoda::WeatherProviding> provider,
                          QObject *parent = nullptr);
    WorkbenchContextModel(std::filesystem::path directory, std::shared_ptr<ZazovoruVoda::WeatherProviding> provider,
                          Environment environment, QObject *parent = nullptr);
    ~WorkbenchContextModel() override;

    /// What the other pages and windows show of the context, made on first use (WorkbenchContextGlance.cpp).
    WorkbenchContextGlanceSource &glanceSource();

    // ----- published -----
    const ZazovoruVoda::WorkbenchContextPreferences &settings() const { return m_settings; }
    const std::optional<ZazovoruVoda::WeatherPresentation> &weather() const { return m_weather; }
    bool loadingWeather() const { return m_loadingWeather; }
    const std::optional<std::string> &error() const { return m_error; }
    bool showClock() const { return m_showClock; }
    bool showWeather() const { return m_showWeather; }
    void setShowClock(bool show);
    void setShowWeather(bool show);
    /// The dialog is shown while either flag is set.
    bool dialogRequested() const { return m_showClock || m_showWeather; }

    // ----- computed on every read -----
    /// The saved city's zone, else the system's.
    std::string timeZoneIdentifier() const;
    /// The display context of `timeZoneIdentifier`, or of "UTC" when that is no valid display zone.
    ZazovoruVoda::WorkbenchDateContext timeZone() const;
    ZazovoruVoda::WeatherTemperatureUnit temperatureUnit() const { return m_settings.temperatureUnit; }
    /// The saved city's name, else "系统时间".
    std::string locationTitle() const;
    /// "北京 · UTC+8": the title and the offset of the display zone now.
    std::string headerText() const;
    /// The time of `at` in the display zone: "a h:mm" or "HH:mm", with ":ss" when `seconds`.
    std::string clockText(ZazovoruVoda::Date at, bool seconds) const;
    /// The Celsius value in the saved unit ("63°F"); "—" when missing.
    std::string temperatureText(std::optional<double> celsius) const;
    /// "正在读取天气", the reading's condition, "天气暂不可用" or "选择城市查看天气".
    std::string weatherSummary() const;

    static std::string utcOffsetText(std::string_view identifier, ZazovoruVoda::Date at);
    static std::string timeZoneLabel(std::string_view identifier, ZazovoruVoda::Date at);

    // ----- actions -----
    /// Starts a weather request for the saved city; an older request's answer is dropped.
    void refreshWeather(bool force = false);
    /// Validates and writes the preferences; false (the reason in `error`) when refused or failed.
    bool save(const ZazovoruVoda::WorkbenchContextPreferences &preferences);
    /// The dialog's one save: city, zone ("city", "system" or an identifier that is checked and not kept), clock
    /// format and unit. Closes the dialog and refreshes when the city changed or no weather is shown.
    bool apply(std::optional<ZazovoruVoda::WeatherCity> city, std::string_view zone, bool twelveHour,
               ZazovoruVoda::WeatherTemperatureUnit unit);
    /// Saves the clock format; an identifier is only checked. Closes the clock dialog.
    bool applyClock(std::optional<std::string> timeZoneIdentifier, bool twelveHour);
    /// Saves the city (none clears it), closes the weather dialog and refreshes.
    bool selectCity(std::optional<ZazovoruVoda::WeatherCity> city);
    void dismissDialogs();
    /// Whether any consumer shows the context: a refresh at once and then every 30 minutes while true.
    void setVisible(bool visible);
    /// Cancels the loop and the request; a late answer changes nothing.
    void stop();
    /// The system zone changed: texts recompute, no request starts.
    void systemTimeZoneChanged();

    // ----- inspection -----
    const std::shared_ptr<ZazovoruVoda::WeatherService> &service() const { return m_service; }
    bool isProtected() const { return m_store.isProtected(); }
    bool isVisible() const { return m_visible; }
    bool isRefreshLoopRunning() const;
    const std::filesystem::path &directory() const { return m_directory; }
    std::filesystem::path fileURL() const { return m_store.fileURL(); }
    ZazovoruVoda::Date now() const;

Q_SIGNALS:
    /// Any published value changed, or the texts must be recomputed (a zone change).
    void changed();
    /// Either dialog flag changed.
    void dialogRequestChanged();

private:
    void startRefreshLoop();
    void stopRefreshLoop();
    void cancelRequest();
    void publishWeather(const QUuid &generation, ZazovoruVoda::WeatherPresentation presentation);
    void setDialogFlags(bool clock, bool weather);

    WorkbenchContextGlanceSource *m_glance = nullptr;
    std::filesystem::path m_directory;
    ZazovoruVoda::WorkbenchContextStore m_store;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    std::shared_ptr<ZazovoruVoda::WeatherService> m_service;
    QPointer<ContextSystemClock> m_systemClock;
    QTimer m_fallbackTimer;

    ZazovoruVoda::WorkbenchContextPreferences m_settings;
    std::optional<ZazovoruVoda::WeatherPresentation> m_weather;
    bool m_loadingWeather = false;
    std::optional<std::string> m_error;
    bool m_showClock = false;
    bool m_showWeather = false;

    bool m_visible = false;
    QUuid m_generation = QUuid::createUuid();
    std::optional<ZazovoruVoda::CancellationToken> m_request;
    /// Shared with queued answers: they check it on the main thread before touching the model.
    std::shared_ptr<QPointer<WorkbenchContextModel>> m_self;
};

} // namespace QuorvelDarireri
