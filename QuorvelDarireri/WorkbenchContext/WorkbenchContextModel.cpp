/*
 * Holds the saved context settings, the current weather and the dialog flags, and announces each
 * change through `changed`. Edits pass through save(), which replaces the settings only once the
 * store has accepted them; the city actions then close their dialog and may call refreshWeather().
 * Each refresh cancels the request before it and takes a new generation, and its answer is queued
 * to the main thread, where it is checked before publishing. Visibility drives the periodic
 * refresh, run by the system clock object if there is one and by a plain timer otherwise.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/Platform/ContextSystemClock.h"

#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WeatherPresentation;
using ZazovoruVoda::WorkbenchContextPreferences;

namespace {

constexpr std::string_view kContextLoadingWeatherText = "正在读取天气";
constexpr std::string_view kContextWeatherUnavailableText = "天气暂不可用";
constexpr std::string_view kContextChooseCityText = "选择城市查看天气";
constexpr std::string_view kContextSystemTimeTitle = "系统时间";

// Two missing cities count as the same, so clearing an already empty choice is no change.
bool contextSameCity(const std::optional<WeatherCity> &a, const std::optional<WeatherCity> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

std::optional<WeatherCity> contextPresentationCity(const std::optional<WeatherPresentation> &presentation)
{
    if (!presentation || !presentation->snapshot)
        return std::nullopt;
    return presentation->snapshot->city;
}

} // namespace

std::shared_ptr<ZazovoruVoda::WeatherProviding>
WorkbenchContextModel::openMeteoWeatherProvider(std::shared_ptr<ZazovoruVoda::WeatherHTTPTransport> transport)
{
    return std::make_shared<ZazovoruVoda::OpenMeteoWeatherProvider>(ZazovoruVoda::OpenMeteoAccess::nonCommercial(),
                                                                    std::move(transport));
}

WorkbenchContextModel::WorkbenchContextModel(std::filesystem::path directory,
                                             std::shared_ptr<ZazovoruVoda::WeatherProviding> provider, QObject *parent)
    : WorkbenchContextModel(std::move(directory), std::move(provider), Environment{}, parent)
{
}

// `m_store` is built from the member because the parameter has been moved from by then; this
// relies on `m_directory` being declared before `m_store`.
WorkbenchContextModel::WorkbenchContextModel(std::filesystem::path directory,
                                             std::shared_ptr<ZazovoruVoda::WeatherProviding> provider,
                                             Environment environment, QObject *parent)
    : QObject(parent), m_directory(std::move(directory)), m_store(m_directory), m_clock(environment.clock),
      m_systemClock(environment.systemClock), m_self(std::make_shared<QPointer<WorkbenchContextModel>>(this))
{
    auto cache = std::make_shared<ZazovoruVoda::WeatherJSONFileCache>(m_directory / "weather-cache.json");
    // The service gets the same raw clock pointer that now() reads, so the clock must outlive both
    // users.
    m_service = ZazovoruVoda::WeatherService::make(std::move(provider), std::move(cache), m_clock,
                                                   std::move(environment.executor), std::move(environment.runner));

    // A load problem arrives as a message beside usable preferences, so construction goes on and
    // the reason can be read from error().
    ZazovoruVoda::WorkbenchContextStore::Loaded loaded = m_store.load();
    m_settings = loaded.preferences;
    m_error = loaded.message;

    if (m_systemClock) {
        connect(m_systemClock, &ContextSystemClock::refreshDue, this, [this] {
            // A tick that arrives while nothing shows the context starts no request.
            if (m_visible)
                refreshWeather(false);
        });
        connect(m_systemClock, &ContextSystemClock::systemTimeZoneChanged, this,
                &WorkbenchContextModel::systemTimeZoneChanged);
    }
    m_fallbackTimer.setSingleShot(false);
    m_fallbackTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_fallbackTimer, &QTimer::timeout, this, [this] {
        if (m_visible)
            refreshWeather(false);
    });
}

// Clears the shared pointer so an answer delivered later finds no model. The answer's own
// shared_ptr keeps that pointer object readable after the model is gone.
WorkbenchContextModel::~WorkbenchContextModel()
{
    *m_self = nullptr;
    cancelRequest();
    // The system clock is not owned here and may live on, so its refresh has to be stopped
    // explicitly.
    stopRefreshLoop();
}

Date WorkbenchContextModel::now() const
{
    return ZazovoruVoda::nowOn(m_clock);
}

void WorkbenchContextModel::setShowClock(bool show)
{
    setDialogFlags(show, m_showWeather);
}

void WorkbenchContextModel::setShowWeather(bool show)
{
    setDialogFlags(m_showClock, show);
}

// The one place where the flags change. An unchanged pair returns silently, which ends the round
// trip when closing the dialog calls dismissDialogs() again. Both flags are stored before either
// signal, so listeners see the finished pair.
void WorkbenchContextModel::setDialogFlags(bool clock, bool weather)
{
    if (clock == m_showClock && weather == m_showWeather)
        return;
    m_showClock = clock;
    m_showWeather = weather;
    Q_EMIT dialogRequestChanged();
    Q_EMIT changed();
}

// Only the city decides; the zone identifier stored in the preferences is not consulted.
std::string WorkbenchContextModel::timeZoneIdentifier() const
{
    if (m_settings.city)
        return m_settings.city->timeZoneIdentifier;
    return WorkbenchContextClock::systemTimeZoneIdentifier();
}

ZazovoruVoda::WorkbenchDateContext WorkbenchContextModel::timeZone() const
{
    try {
        return ZazovoruVoda::WorkbenchDateContext(timeZoneIdentifier());
    } catch (const std::exception &) {
        // An identifier the context rejects with an exception must not break every clock text, so
        // UTC stands in.
        return ZazovoruVoda::WorkbenchDateContext("UTC");
    }
}

std::string WorkbenchContextModel::locationTitle() const
{
    return m_settings.city ? m_settings.city->name : std::string(kContextSystemTimeTitle);
}

std::string WorkbenchContextModel::headerText() const
{
    return locationTitle() + " · " + utcOffsetText(timeZoneIdentifier(), now());
}

std::string WorkbenchContextModel::clockText(Date at, bool seconds) const
{
    return WorkbenchContextClock::format(WorkbenchContextClock::clockPattern(m_settings.twelveHour, seconds),
                                         timeZone().timeZoneIdentifier(), at);
}

std::string WorkbenchContextModel::temperatureText(std::optional<double> celsius) const
{
    return ZazovoruVoda::formatTemperature(m_settings.temperatureUnit, celsius);
}

// The order matters: a refresh for the same city keeps its snapshot, so the old condition stays up
// while loading. The loading text appears only when there is no snapshot, for example just after
// the city changed.
std::string WorkbenchContextModel::weatherSummary() const
{
    const bool hasSnapshot = m_weather && m_weather->snapshot;
    if (m_loadingWeather && !hasSnapshot)
        return std::string(kContextLoadingWeatherText);
    if (hasSnapshot)
        return std::string(m_weather->snapshot->conditionText());
    if (m_settings.city)
        return std::string(kContextWeatherUnavailableText);
    return std::string(kContextChooseCityText);
}

std::string WorkbenchContextModel::utcOffsetText(std::string_view identifier, Date at)
{
    return WorkbenchContextClock::utcOffsetText(identifier, at);
}

std::string WorkbenchContextModel::timeZoneLabel(std::string_view identifier, Date at)
{
    return WorkbenchContextClock::timeZoneLabel(identifier, at);
}

void WorkbenchContextModel::cancelRequest()
{
    if (m_request)
        m_request->cancel();
}

// Reads the city from `m_settings`, so callers must save a new city first. The old request is
// cancelled and the generation replaced before anything is announced. With no city the service is
// still asked, but the loading flag stays false.
void WorkbenchContextModel::refreshWeather(bool force)
{
    cancelRequest();
    m_generation = QUuid::createUuid();
    m_loadingWeather = m_settings.city.has_value();
    // Another city's reading never stays on screen while the new city's is awaited.
    if (!contextSameCity(contextPresentationCity(m_weather), m_settings.city))
        m_weather.reset();
    // Copies go to `m_request`, the service and the answer, so cancelRequest() can still stop an
    // answer that is already queued.
    const ZazovoruVoda::CancellationToken token;
    m_request = token;
    const QUuid generation = m_generation;
    const std::shared_ptr<QPointer<WorkbenchContextModel>> self = m_self;
    Q_EMIT changed();
    // The call is queued on the application object, not on the model, because the model may be
    // gone when the answer comes. The service's thread only passes the shared pointer along; it is
    // first read on the main thread.
    m_service->weather(m_settings.city, force, now(), token,
                       [self, generation, token](WeatherPresentation presentation) {
                           // The service answers on its own thread; the model is only touched on the main thread.
                           QMetaObject::invokeMethod(
                               QCoreApplication::instance(),
                               [self, generation, token, presentation = std::move(presentation)]() mutable {
                                   WorkbenchContextModel *model = self->data();
                                   // Drops the answer if the model was destroyed, the request
                                   // cancelled or a newer one started. Hiding the context cancels
                                   // without changing the generation, so the token check is needed
                                   // beside the generation check.
                                   if (model == nullptr || token.isCancelled() || model->m_generation != generation)
                                       return;
                                   model->publishWeather(generation, std::move(presentation));
                               },
                               Qt::QueuedConnection);
                       });
}

// A presentation without a snapshot is published too: it ends the loading state, and
// weatherSummary() then reports the weather as unavailable if a city is set.
void WorkbenchContextModel::publishWeather(const QUuid &generation, WeatherPresentation presentation)
{
    if (generation != m_generation)
        return;
    m_weather = std::move(presentation);
    m_loadingWeather = false;
    Q_EMIT changed();
}

bool WorkbenchContextModel::save(const WorkbenchContextPreferences &preferences)
{
    try {
        // Keeps what the store returns, not the argument. If the store throws, the assignment does
        // not happen and the previous settings stay in force.
        m_settings = m_store.save(preferences);
    } catch (const std::exception &failure) {
        // The store's sentence already says what to show: the protected refusal, or "设置未能保存：" and why.
        m_error = failure.what();
        Q_EMIT changed();
        return false;
    }
    m_error.reset();
    Q_EMIT changed();
    return true;
}

// The zone argument is only validated; the stored mode follows the city. With a city chosen and
// zone "system", the mode saved is still `city`. An unknown identifier is refused before anything
// is written.
bool WorkbenchContextModel::apply(std::optional<WeatherCity> city, std::string_view zone, bool twelveHour,
                                  ZazovoruVoda::WeatherTemperatureUnit unit)
{
    if (zone != kZoneFollowsCity && zone != kZoneFollowsSystem && !WorkbenchContextClock::isKnownZone(zone)) {
        m_error = std::string(kInvalidZoneMessage);
        Q_EMIT changed();
        return false;
    }
    // Must be worked out before `city` is moved from and before save() replaces `m_settings`;
    // afterwards the comparison would mean nothing.
    const bool cityChanged = !contextSameCity(city, m_settings.city);
    WorkbenchContextPreferences next = m_settings;
    next.city = std::move(city);
    next.twelveHour = twelveHour;
    next.temperatureUnit = unit;
    next.timeZoneIdentifier.reset();
    next.timeZoneMode = next.city ? ZazovoruVoda::WorkbenchContextTimeZoneMode::city
                                  : ZazovoruVoda::WorkbenchContextTimeZoneMode::system;
    // A failed save returns here with the flags untouched, so the dialog stays open and the error
    // can be shown.
    if (!save(next))
        return false;
    setDialogFlags(false, false);
    // Changing only the clock format or unit while weather is present needs no request, since
    // texts are converted on read.
    if (cityChanged || !m_weather)
        refreshWeather(false);
    return true;
}

bool WorkbenchContextModel::applyClock(std::optional<std::string> identifier, bool twelveHour)
{
    if (identifier && !WorkbenchContextClock::isKnownZone(*identifier)) {
        m_error = std::string(kInvalidZoneMessage);
        Q_EMIT changed();
        return false;
    }
    WorkbenchContextPreferences next = m_settings;
    next.twelveHour = twelveHour;
    if (!save(next))
        return false;
    // Clears only the clock flag; if the weather flag is set as well, dialogRequested() stays true
    // and the shared dialog remains open.
    setDialogFlags(false, m_showWeather);
    return true;
}

bool WorkbenchContextModel::selectCity(std::optional<WeatherCity> city)
{
    WorkbenchContextPreferences next = m_settings;
    next.city = std::move(city);
    if (!save(next))
        return false;
    setDialogFlags(m_showClock, false);
    // Unlike apply(), this refreshes even when the same city is picked again.
    refreshWeather(false);
    return true;
}

void WorkbenchContextModel::dismissDialogs()
{
    setDialogFlags(false, false);
}

// Holds one flag, not a count of viewers, so a single false hides the context for every consumer.
// The last weather is kept while hidden.
void WorkbenchContextModel::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    stopRefreshLoop();
    if (!visible) {
        cancelRequest();
        // The cancelled answer will be dropped and cannot clear this flag itself, so it would
        // otherwise stay set.
        m_loadingWeather = false;
        Q_EMIT changed();
        return;
    }
    refreshWeather(false);
    startRefreshLoop();
}

// Settings and weather are kept. Because `m_visible` is reset, a later setVisible(true) counts as
// a change and starts refreshing again.
void WorkbenchContextModel::stop()
{
    stopRefreshLoop();
    cancelRequest();
    m_request.reset();
    // A new generation makes any answer still on its way one of an earlier request.
    m_generation = QUuid::createUuid();
    m_visible = false;
    m_loadingWeather = false;
    Q_EMIT changed();
}

void WorkbenchContextModel::systemTimeZoneChanged()
{
    Q_EMIT changed();
}

// The plain timer takes milliseconds, so the 1800-second interval becomes 1,800,000.
void WorkbenchContextModel::startRefreshLoop()
{
    if (m_systemClock)
        m_systemClock->startRefresh(kRefreshInterval);
    else
        m_fallbackTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(kRefreshInterval));
}

// Stops both sources, because the guarded system clock pointer may have become null since the loop
// started.
void WorkbenchContextModel::stopRefreshLoop()
{
    if (m_systemClock)
        m_systemClock->stopRefresh();
    m_fallbackTimer.stop();
}

bool WorkbenchContextModel::isRefreshLoopRunning() const
{
    return m_systemClock ? m_systemClock->isRefreshing() : m_fallbackTimer.isActive();
}

} // namespace QuorvelDarireri
