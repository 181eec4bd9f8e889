#pragma once

#include "ZazovoruVoda/Context/WeatherCachePersisting.h"
#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherPresentation.h"
#include "ZazovoruVoda/Context/WeatherProviding.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {

/// Runs the work the weather service does outside its executor: provider requests, the one cache read and the cache
/// writes. Each job blocks for as long as its work takes, so the production runner gives every job a thread of its
/// own; tests queue the jobs and run them one by one.
class WeatherBackgroundRunner
{
public:
    virtual ~WeatherBackgroundRunner() = default;

    /// Starts `job` (it never throws) and returns at once.
    virtual void start(std::function<void()> job) = 0;

    /// A runner that starts a detached thread per job.
    static std::shared_ptr<WeatherBackgroundRunner> threads();
};

/// The result of a city search: the cities in the provider's order, or the failure.
struct WeatherSearchOutcome
{
    std::vector<WeatherCity> cities;
    /// Set when the search failed (`WeatherServiceError::invalidQuery`, `rateLimited`, or the provider's failure).
    std::exception_ptr error;
    /// The failure's sentence for the user; empty on success.
    std::string errorDescription;

    bool succeeded() const { return !error; }
    /// The cities, or the failure rethrown.
    std::vector<WeatherCity> value() const
    {
        if (error)
            std::rethrow_exception(error);
        return cities;
    }
};

/// The one place where weather is fetched, kept and judged. Given a city it hands back a `WeatherPresentation`:
/// readings younger than 30 minutes come from memory; the snapshot file cache is read once, at the first request
/// for a valid city; concurrent requests for one provider and city share one provider request (a flight); the
/// provider is asked at most once per 60 seconds per provider and city; a city search is accepted at most once per
/// second. The 20 newest readings are kept and written to the cache after every new reading, one write after another.
///
/// An actor: its state lives on its own `SerialExecutor` and every operation is a job there. Provider calls and
/// cache reads and writes run on the background runner and hand their results back to the executor, so a slow
/// source never holds up other requests. Weather handlers run on the executor's thread (or on the thread that
/// releases the service, for requests still waiting then), search handlers on the runner's thread after the
/// provider answered; a handler must neither block on the service nor release the last reference to it.
///
/// Create it with `make` and keep the `shared_ptr`. Background work reaches the service only through a post box
/// that the service closes as its destruction begins, so it never holds the service: releasing the last reference
/// ends the service on the releasing thread at once, never delayed by a slow provider, and requests still waiting
/// then complete with "天气服务已结束。".
class WeatherService : public std::enable_shared_from_this<WeatherService>
{
public:
    using PresentationHandler = std::function<void(WeatherPresentation)>;
    using SearchHandler = std::function<void(WeatherSearchOutcome)>;

    /// Readings younger than this are fresh.
    static constexpr double kFreshSeconds = 1800;
    /// The shortest time between two provider requests for one provider and city.
    static constexpr double kAttemptIntervalSeconds = 60;
    /// The shortest time between two accepted city searches.
    static constexpr double kSearchIntervalSeconds = 1;
    /// The most readings kept in memory and in the cache.
    static constexpr std::size_t kMaximumEntries = 20;

    /// The identity of the readings of one provider and city: equal only when the provider identifiers and all seven
    /// fields of the cities are equal.
    struct RequestKey
    {
        std::string providerID;
        WeatherCity city;

        friend bool operator==(const RequestKey &, const RequestKey &) = default;
    };
    struct RequestKeyHash
    {
        std::size_t operator()(const RequestKey &key) const;
    };

    /// The outcome of one flight, shared by every request that waited on it.
    struct Completion
    {
        std::optional<WeatherSnapshot> snapshot;
        std::optional<std::string> issue;
        std::optional<std::string> persistenceIssue;
        bool cancelled = false;

        friend bool operator==(const Completion &, const Completion &) = default;
    };

    /// A service over the provider and the cache; touches neither. `clock` (the system's when none) gives the time of
    /// requests made without one; `executor` (a manually stepped one in tests) and `runner` default to a thread of its
    /// own and a thread per background job.
    static std::shared_ptr<WeatherService> make(std::shared_ptr<WeatherProviding> provider,
                                                std::shared_ptr<WeatherCachePersisting> cache,
                                                const WallClock *clock = nullptr,
                                                std::unique_ptr<SerialExecutor> executor = nullptr,
                                                std::shared_ptr<WeatherBackgroundRunner> runner = nullptr);
    /// Waits for the jobs queued on the executor; requests still waiting on a flight complete with
    /// "天气服务已结束。".
    ~WeatherService();
    WeatherService(const WeatherService &) = delete;
    WeatherService &operator=(const WeatherService &) = delete;

    /// The weather of `city` at `now` (the clock's time when none). Never fails: every failure is a presentation.
    /// `force` skips the memory shortcut, never the 60-second rule. `cancellation` is the caller's: once set, the
    /// request answers `cancelled` (after the flight it waits on has ended; the flight itself is never cancelled).
    void weather(std::optional<WeatherCity> city, bool force, std::optional<Date> now, CancellationToken cancellation,
                 PresentationHandler done);
    /// The same, as a future (for callers that may block: tests and self-checks on a threaded executor).
    std::future<WeatherPresentation> weather(std::optional<WeatherCity> city, bool force,
                                             std::optional<Date> now = std::nullopt,
                                             CancellationToken cancellation = {});

    /// Cities matching `query` (trimmed; 2 to 100 user-perceived characters) in the provider's order; `language` is
    /// handed to the provider (the workbench passes "zh"). A search less than a second after the last accepted one
    /// fails with `rateLimited` and does not move that time.
    void searchCities(std::string query, std::string language, std::optional<Date> now, CancellationToken cancellation,
                      SearchHandler done);
    std::future<WeatherSearchOutcome> searchCities(std::string query, std::string language,
                                                   std::optional<Date> now = std::nullopt,
                                                   CancellationToken cancellation = {});

    const std::shared_ptr<WeatherProviding> &provider() const { return m_provider; }
    SerialExecutor &executor() { return *m_executor; }
    /// The clock's time.
    Date now() const { return nowOn(m_clock); }

    /// Inspection for tests and self-checks, answered on the executor: the readings in memory, latest first.
    std::future<std::vector<WeatherSnapshot>> memoryReadings();
    /// Inspection: whether a flight for the key is under way.
    std::future<bool> hasFlight(RequestKey key);

private:
    struct Flight
    {
        Uuid token;
        std::vector<std::function<void(const Completion &)>> waiters;
    };

    WeatherService(std::shared_ptr<WeatherProviding> provider, std::shared_ptr<WeatherCachePersisting> cache,
                   const WallClock *clock, std::unique_ptr<SerialExecutor> executor,
                   std::shared_ptr<WeatherBackgroundRunner> runner);

    // Everything below runs on the executor.
    void weatherOnExecutor(std::optional<WeatherCity> city, bool force, Date now, CancellationToken cancellation,
                           PresentationHandler done);
    void continueAfterCache(RequestKey key, bool force, Date now, CancellationToken cancellation,
                            std::optional<std::string> cacheIssue, PresentationHandler done);
    /// Hands `then` the cache sentence once the one cache read has ended (`serviceEnded` when the service went
    /// first).
    void loadCacheIfNeeded(std::function<void(std::optional<std::string>, bool serviceEnded)> then);
    void finishCacheLoad(std::vector<WeatherSnapshot> snapshots, bool failed);
    void startFlight(const RequestKey &key, Date now);
    void fetchAndStore(WeatherSnapshot snapshot, RequestKey key, Uuid token);
    void finishWrite(bool saved, WeatherSnapshot snapshot, const RequestKey &key, const Uuid &token,
                     const Uuid &writeToken);
    bool isCurrentFlight(const RequestKey &key, const Uuid &token) const;
    std::optional<WeatherSnapshot> memoryReading(const RequestKey &key) const;
    Completion classifyFailure(std::exception_ptr error, const RequestKey &key, const Uuid &token);
    void fallbackPresentation(const RequestKey &key, std::optional<WeatherSnapshot> memory, Date now,
                              std::optional<std::string> cacheIssue, CancellationToken cancellation,
                              PresentationHandler done);
    /// Ends the key's flight when its token matches and hands the completion to its waiters.
    void finishFlight(const RequestKey &key, const Uuid &token, const Completion &completion);
    /// Where background work hands its results back: the service while it exists, none once it is ending.
    struct PostBox
    {
        std::mutex mutex;
        WeatherService *service = nullptr;
    };
    /// Runs `job` on the executor if the service still exists.
    static void post(const std::shared_ptr<PostBox> &box, std::function<void(WeatherService &)> job);

    std::shared_ptr<WeatherProviding> m_provider;
    std::shared_ptr<WeatherCachePersisting> m_cache;
    const WallClock *m_clock = nullptr;
    std::shared_ptr<WeatherBackgroundRunner> m_runner;
    std::shared_ptr<PostBox> m_postBox = std::make_shared<PostBox>();

    std::unordered_map<RequestKey, WeatherSnapshot, RequestKeyHash> m_entries;
    bool m_loaded = false;
    bool m_cacheLoading = false;
    std::vector<std::function<void(std::optional<std::string>, bool)>> m_cacheWaiters;
    std::optional<std::string> m_cacheLoadIssue;
    /// The latest cache write started: its token and the future of its end, which the next write waits for.
    std::optional<Uuid> m_cacheWriteToken;
    std::shared_future<void> m_cacheWriting;
    std::unordered_map<RequestKey, Date, RequestKeyHash> m_lastAttempts;
    std::unordered_map<RequestKey, Flight, RequestKeyHash> m_inFlight;
    /// Each running flight's cancellation, set only when the service is released, so that its request stops early.
    std::map<Uuid, CancellationToken> m_flightCancellations;
    std::optional<Date> m_lastSearch;

    // Last, so that it is destroyed first: its remaining jobs still see the state above.
    std::unique_ptr<SerialExecutor> m_executor;
};

} // namespace ZazovoruVoda
