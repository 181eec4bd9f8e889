/*
 * Answers weather and city-search requests from memory, a persisted cache and a provider. While
 * the service lives, its mutable state is used on `m_executor`; blocking work goes to the runner,
 * and weather results return through `post`. A weather request is checked, waits for the single
 * cache load, and is then answered from memory, held off by the attempt interval, or parked as a
 * waiter on the flight for its key. A successful flight updates memory, writes the cache and only
 * then wakes its waiters; a failed one wakes them after `classifyFailure`. Searches share only the
 * executor and the runner with this path.
 */
#include "ZazovoruVoda/Context/WeatherService.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace ZazovoruVoda {

namespace {

const std::string kNoCity = "选择城市后查看天气。";
const std::string kRefreshCancelled = "天气刷新已取消。";
const std::string kServiceEnded = "天气服务已结束。";
const std::string kSuperseded = "较早的天气请求已失效。";
const std::string kProviderCancelled = "天气来源已取消本次请求。";
const std::string kProviderUnavailable = "天气来源暂不可用。";
const std::string kSourceOutdated = "来源资料已过期。";
const std::string kCacheReadFailed = "天气缓存读取失败，已有有效读数继续保留。";
const std::string kCacheWriteFailed = "新天气已读取，缓存保存失败；上次磁盘缓存仍保留。";

class ThreadPerJobRunner final : public WeatherBackgroundRunner
{
public:
    // Nothing joins these threads, so a job must own what it uses. The jobs started below capture
    // shared pointers to the provider, the cache or the post box, not the service itself.
    void start(std::function<void()> job) override { std::thread(std::move(job)).detach(); }
};

/// The sentence a failure shows: the core's own errors carry it; anything else gets the provider's general one.
std::string sentence(const std::exception_ptr &error)
{
    // An `exception_ptr` can be inspected only by rethrowing it.
    try {
        std::rethrow_exception(error);
    } catch (const Error &known) {
        return known.message();
    } catch (...) {
        return kProviderUnavailable;
    }
}

bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
        return false;
    }
}

/// True when `now` lies at least `interval` seconds after `earlier`; an earlier `now` never does.
bool hasElapsed(Date earlier, Date now, double interval)
{
    // With an interval of 10 and `earlier` at 100, 109 is too soon and 110 is enough. After a
    // clock is set back, the difference stays negative until the old time is reached again.
    return now.secondsSinceReferenceDate - earlier.secondsSinceReferenceDate >= interval;
}

WeatherPresentation presentation(WeatherFreshness freshness, std::optional<WeatherSnapshot> snapshot,
                                 std::optional<std::string> issue, std::optional<std::string> persistenceIssue)
{
    return WeatherPresentation{freshness, std::move(snapshot), std::move(issue), std::move(persistenceIssue)};
}

} // namespace

std::shared_ptr<WeatherBackgroundRunner> WeatherBackgroundRunner::threads()
{
    return std::make_shared<ThreadPerJobRunner>();
}

std::size_t WeatherService::RequestKeyHash::operator()(const RequestKey &key) const
{
    const std::size_t provider = std::hash<std::string>()(key.providerID);
    // The city part follows city equality, where canonically equivalent texts count as the same;
    // the provider part depends on the exact bytes. Mixing in shifted copies of the provider hash
    // makes the two parts play different roles, so a plain XOR cannot cancel them out.
    return provider ^ (hashValue(key.city) + 0x9e3779b97f4a7c15ULL + (provider << 6) + (provider >> 2));
}

std::shared_ptr<WeatherService> WeatherService::make(std::shared_ptr<WeatherProviding> provider,
                                                     std::shared_ptr<WeatherCachePersisting> cache,
                                                     const WallClock *clock, std::unique_ptr<SerialExecutor> executor,
                                                     std::shared_ptr<WeatherBackgroundRunner> runner)
{
    return std::shared_ptr<WeatherService>(
        new WeatherService(std::move(provider), std::move(cache), clock, std::move(executor), std::move(runner)));
}

// A null runner means one thread per job, and a null executor means a new one of the service's
// own.
WeatherService::WeatherService(std::shared_ptr<WeatherProviding> provider,
                               std::shared_ptr<WeatherCachePersisting> cache, const WallClock *clock,
                               std::unique_ptr<SerialExecutor> executor,
                               std::shared_ptr<WeatherBackgroundRunner> runner)
    : m_provider(std::move(provider)), m_cache(std::move(cache)), m_clock(clock),
      m_runner(runner ? std::move(runner) : WeatherBackgroundRunner::threads()),
      m_executor(executor ? std::move(executor) : std::make_unique<SerialExecutor>())
{
    // Background jobs reach the service only through this pointer, which the destructor clears
    // under the box's mutex.
    m_postBox->service = this;
}

WeatherService::~WeatherService()
{
    // Background work finishing from now on finds the box closed: none of it can run a job on a service going away,
    // and none ever held the service, so this runs on the thread that released it.
    {
        std::lock_guard lock(m_postBox->mutex);
        m_postBox->service = nullptr;
    }
    // The queued jobs still see the whole state; background work finishing later finds the service gone.
    m_executor.reset();
    // This tells provider calls still running to stop. Whatever they deliver afterwards is dropped
    // by `post`, because the box is closed.
    for (auto &[token, cancellation] : m_flightCancellations)
        cancellation.cancel();
    const Completion ended{std::nullopt, kServiceEnded, std::nullopt, true};
    // Requests still waiting get an answer here, so no handler is left uncalled and no future
    // unfulfilled. The completion is marked as cancelled, so each waiter reports `cancelled` with
    // whatever reading it had when it was parked.
    auto flights = std::move(m_inFlight);
    for (auto &[key, flight] : flights)
        for (auto &waiter : flight.waiters)
            waiter(ended);
    auto cacheWaiters = std::move(m_cacheWaiters);
    // The `true` tells the waiter that the service has ended; it must answer at once and not go on
    // to the members being torn down.
    for (auto &waiter : cacheWaiters)
        waiter(std::nullopt, true);
}

void WeatherService::post(const std::shared_ptr<PostBox> &box, std::function<void(WeatherService &)> job)
{
    // The box stays locked while the job is queued: the destructor cannot pass its closing step before then, and its
    // executor runs every queued job before the state goes.
    std::lock_guard lock(box->mutex);
    // With the box closed, the job is dropped silently. The destructor answers the waiters that
    // job would have served.
    if (WeatherService *service = box->service)
        service->m_executor->submit([service, job = std::move(job)](const CancellationToken &) { job(*service); });
}

// MARK: Weather

void WeatherService::weather(std::optional<WeatherCity> city, bool force, std::optional<Date> now,
                             CancellationToken cancellation, PresentationHandler done)
{
    // The time is fixed in the caller's thread, so a delay in the queue does not change the
    // freshness and interval checks.
    const Date at = now.value_or(nowOn(m_clock));
    m_executor->submit([this, city = std::move(city), force, at, cancellation = std::move(cancellation),
                        done = std::move(done)](const CancellationToken &) mutable {
        weatherOnExecutor(std::move(city), force, at, std::move(cancellation), std::move(done));
    });
}

std::future<WeatherPresentation> WeatherService::weather(std::optional<WeatherCity> city, bool force,
                                                         std::optional<Date> now, CancellationToken cancellation)
{
    // The handler shares ownership of the promise, which keeps it alive after this function has
    // returned.
    auto promise = std::make_shared<std::promise<WeatherPresentation>>();
    std::future<WeatherPresentation> future = promise->get_future();
    weather(std::move(city), force, now, std::move(cancellation),
            [promise](WeatherPresentation result) { promise->set_value(std::move(result)); });
    return future;
}

void WeatherService::weatherOnExecutor(std::optional<WeatherCity> city, bool force, Date now,
                                       CancellationToken cancellation, PresentationHandler done)
{
    if (!city) {
        done(presentation(WeatherFreshness::noCity, std::nullopt, kNoCity, std::nullopt));
        return;
    }
    // The check comes before the key is built, so an invalid city never reaches the maps or the
    // provider.
    try {
        (void)city->validated();
    } catch (...) {
        done(presentation(WeatherFreshness::unavailable, std::nullopt, sentence(std::current_exception()),
                          std::nullopt));
        return;
    }
    RequestKey key{m_provider->providerID(), std::move(*city)};
    // A request that is already cancelled does not trigger the cache load. Before the first load
    // it may therefore carry no reading, even if the file holds one.
    if (cancellation.isCancelled()) {
        done(presentation(WeatherFreshness::cancelled, memoryReading(key), kRefreshCancelled, std::nullopt));
        return;
    }
    // The continuation runs either on the executor or from the destructor. In the second case
    // `serviceEnded` is true, and the early return keeps it away from `this`.
    loadCacheIfNeeded([this, key = std::move(key), force, now, cancellation,
                       done = std::move(done)](std::optional<std::string> cacheIssue, bool serviceEnded) mutable {
        if (serviceEnded) {
            done(presentation(WeatherFreshness::cancelled, std::nullopt, kServiceEnded, std::nullopt));
            return;
        }
        continueAfterCache(std::move(key), force, now, std::move(cancellation), std::move(cacheIssue), std::move(done));
    });
}

std::optional<WeatherSnapshot> WeatherService::memoryReading(const RequestKey &key) const
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

void WeatherService::continueAfterCache(RequestKey key, bool force, Date now, CancellationToken cancellation,
                                        std::optional<std::string> cacheIssue, PresentationHandler done)
{
    std::optional<WeatherSnapshot> memory = memoryReading(key);
    // Cancellation is tested a second time because the cache load may have taken a while. This
    // time the answer can include a reading merged from the file.
    if (cancellation.isCancelled()) {
        done(presentation(WeatherFreshness::cancelled, std::move(memory), kRefreshCancelled, std::move(cacheIssue)));
        return;
    }
    // This test precedes the ones for freshness and `force`. A forced request therefore joins the
    // running flight instead of starting a second one, and an unforced request waits for the new
    // reading even when memory holds a fresh one.
    if (m_inFlight.contains(key)) {
        fallbackPresentation(key, std::move(memory), now, std::move(cacheIssue), std::move(cancellation),
                             std::move(done));
        return;
    }
    if (!force && memory && memory->isFresh(now, kFreshSeconds)) {
        done(presentation(WeatherFreshness::cached, std::move(memory), std::nullopt, std::move(cacheIssue)));
        return;
    }
    // The interval holds for forced requests too and is counted per key, so asking for one city
    // does not delay another.
    if (const auto attempt = m_lastAttempts.find(key);
        attempt != m_lastAttempts.end() && !hasElapsed(attempt->second, now, kAttemptIntervalSeconds)) {
        const std::string limited = WeatherServiceError::rateLimited().message();
        if (!memory) {
            done(presentation(WeatherFreshness::unavailable, std::nullopt, limited, std::move(cacheIssue)));
        } else {
            // `cached` comes up here only for forced requests, since an unforced one with a fresh
            // reading has already been answered above.
            const WeatherFreshness freshness =
                memory->isFresh(now, kFreshSeconds) ? WeatherFreshness::cached : WeatherFreshness::stale;
            done(presentation(freshness, std::move(memory), limited, std::move(cacheIssue)));
        }
        return;
    }
    // The flight must exist before the waiter is added, because `fallbackPresentation` looks it up
    // with `at`, which throws for a missing key. The result cannot overtake the waiter: it is
    // queued on the executor behind the job now running.
    startFlight(key, now);
    fallbackPresentation(key, std::move(memory), now, std::move(cacheIssue), std::move(cancellation), std::move(done));
}

// MARK: Cache read

void WeatherService::loadCacheIfNeeded(std::function<void(std::optional<std::string>, bool)> then)
{
    // Once loaded, the continuation runs immediately, within this call.
    if (m_loaded) {
        then(m_cacheLoadIssue, false);
        return;
    }
    // The first caller starts the load; callers arriving meanwhile only join the list, so the file
    // is read once.
    m_cacheWaiters.push_back(std::move(then));
    if (m_cacheLoading)
        return;
    m_cacheLoading = true;
    m_runner->start([service = m_postBox, cache = m_cache] {
        std::vector<WeatherSnapshot> snapshots;
        bool failed = false;
        // The failure becomes a flag here, because an exception leaving a thread's function would
        // end the process.
        try {
            snapshots = cache->load();
        } catch (...) {
            failed = true;
        }
        post(service, [snapshots = std::move(snapshots), failed](WeatherService &self) mutable {
            self.finishCacheLoad(std::move(snapshots), failed);
        });
    });
}

void WeatherService::finishCacheLoad(std::vector<WeatherSnapshot> snapshots, bool failed)
{
    if (!m_loaded) {
        // This is set after a failed read as well, so the file is not read again by this service.
        // The issue then accompanies later answers until a cache write succeeds.
        m_loaded = true;
        m_cacheLoading = false;
        if (failed) {
            m_cacheLoadIssue = kCacheReadFailed;
        } else {
            // One reading that fails its rules means the file cannot be trusted: none of it is merged.
            bool allValid = true;
            for (const WeatherSnapshot &snapshot : snapshots) {
                try {
                    (void)snapshot.validated();
                } catch (...) {
                    allValid = false;
                    break;
                }
            }
            if (!allValid) {
                m_cacheLoadIssue = kCacheReadFailed;
            } else {
                const std::string providerID = m_provider->providerID();
                for (WeatherSnapshot &snapshot : snapshots) {
                    // Requests look up keys with the current provider's identifier, so other
                    // providers' readings would never be found. As the saved list is built from
                    // `m_entries`, the next save also drops them from the file.
                    if (snapshot.providerID != providerID)
                        continue;
                    RequestKey key{snapshot.providerID, snapshot.city};
                    const auto held = m_entries.find(key);
                    // A strictly newer reading in memory wins; at equal times the one from the
                    // file replaces it.
                    if (held != m_entries.end() && held->second.receivedAt > snapshot.receivedAt)
                        continue;
                    m_entries.insert_or_assign(std::move(key), std::move(snapshot));
                }
            }
        }
    }
    // The list is moved out before any waiter runs, so a continuation that changes the member
    // cannot disturb the loop. Waiters run in order of arrival: of two requests for the same city,
    // the first may start a flight, and the second then finds it and joins.
    auto waiters = std::move(m_cacheWaiters);
    m_cacheWaiters.clear();
    for (auto &waiter : waiters)
        waiter(m_cacheLoadIssue, false);
}

// MARK: Flights

void WeatherService::startFlight(const RequestKey &key, Date now)
{
    // The token tells this flight apart from a later one under the same key, so a late result can
    // be recognised as outdated.
    const Uuid token = Uuid::random();
    // The attempt is recorded before the provider is asked, so a failed attempt counts towards the
    // interval too; only a cancelled one is taken back, in `classifyFailure`.
    m_lastAttempts.insert_or_assign(key, now);
    m_inFlight.insert_or_assign(key, Flight{token, {}});
    CancellationToken cancellation;
    // The destructor uses this entry to cancel the call. A single request's own token is not
    // passed to the provider, because several requests may share the flight.
    m_flightCancellations.insert_or_assign(token, cancellation);
    m_runner->start([service = m_postBox, provider = m_provider, key, now, token, cancellation] {
        try {
            WeatherSnapshot reading = provider->currentWeather(key.city, now, cancellation).validated();
            // The reading is later filed under its own city and provider. One that names a
            // different city or provider would land under a key nobody asked for, so it counts as
            // a failure.
            if (!(reading.city == key.city) || reading.providerID != key.providerID)
                throw WeatherServiceError::invalidResponse();
            post(service, [reading = std::move(reading), key, token](WeatherService &self) mutable {
                self.fetchAndStore(std::move(reading), key, token);
            });
        } catch (...) {
            // The exception is only captured here and is classified on the executor, because that
            // step reads the flights and may erase an attempt.
            post(service, [error = std::current_exception(), key, token](WeatherService &self) {
                Completion completion = self.classifyFailure(error, key, token);
                self.finishFlight(key, token, completion);
            });
        }
    });
}

bool WeatherService::isCurrentFlight(const RequestKey &key, const Uuid &token) const
{
    // Finding the key is not enough: a newer flight may have taken its place, and then only the
    // token differs.
    const auto flight = m_inFlight.find(key);
    return flight != m_inFlight.end() && flight->second.token == token;
}

void WeatherService::fetchAndStore(WeatherSnapshot snapshot, RequestKey key, Uuid token)
{
    if (!isCurrentFlight(key, token)) {
        m_flightCancellations.erase(token);
        return; // superseded: nobody waits on it and nothing is stored
    }
    // Memory is updated before the file is written. The flight stays registered until
    // `finishWrite`, so requests for this key that arrive during the write join it and also learn
    // whether saving worked.
    m_entries.insert_or_assign(key, snapshot);

    std::vector<WeatherSnapshot> kept;
    kept.reserve(m_entries.size());
    for (auto &[entryKey, reading] : m_entries)
        kept.push_back(reading);
    // Latest first, so that cutting the list to the limit removes the oldest readings.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const WeatherSnapshot &a, const WeatherSnapshot &b) { return a.receivedAt > b.receivedAt; });
    if (kept.size() > kMaximumEntries)
        kept.resize(kMaximumEntries);
    // The map is rebuilt from the shortened list, so memory and the file hold the same readings.
    m_entries.clear();
    for (const WeatherSnapshot &reading : kept)
        m_entries.try_emplace(RequestKey{reading.providerID, reading.city}, reading);

    // Each write waits for the one before it, so the file always ends with the latest list.
    const Uuid writeToken = Uuid::random();
    auto written = std::make_shared<std::promise<void>>();
    // Each job keeps its predecessor's future and offers its own to the next. With writes A, B and
    // C, B waits for A and C waits for B; the first has an invalid future and starts at once.
    std::shared_future<void> previous = m_cacheWriting;
    m_cacheWriting = written->get_future().share();
    m_cacheWriteToken = writeToken;
    m_runner->start([service = m_postBox, cache = m_cache, kept = std::move(kept), previous, written,
                     snapshot = std::move(snapshot), key = std::move(key), token, writeToken]() mutable {
        if (previous.valid())
            previous.wait();
        bool saved = true;
        try {
            cache->save(kept);
        } catch (...) {
            saved = false;
        }
        // The promise is fulfilled after a failed save too, so the next write in the chain is
        // released either way.
        written->set_value();
        post(service, [saved, snapshot = std::move(snapshot), key = std::move(key), token,
                       writeToken](WeatherService &self) mutable {
            self.finishWrite(saved, std::move(snapshot), key, token, writeToken);
        });
    });
}

void WeatherService::finishWrite(bool saved, WeatherSnapshot snapshot, const RequestKey &key, const Uuid &token,
                                 const Uuid &writeToken)
{
    // A successful save has replaced the unreadable file, so the earlier read failure no longer
    // needs reporting.
    if (saved)
        m_cacheLoadIssue.reset();
    // The stored future is cleared only if it still belongs to this write. When A finishes while B
    // is already queued, the token is B's, and the next write must still find B's future.
    if (m_cacheWriteToken == writeToken) {
        m_cacheWriting = {};
        m_cacheWriteToken.reset();
    }
    // A failed save does not hold back the reading: the waiters receive it along with the note
    // about the cache.
    finishFlight(key, token,
                 Completion{std::move(snapshot), std::nullopt,
                            saved ? std::nullopt : std::optional<std::string>(kCacheWriteFailed), false});
}

WeatherService::Completion WeatherService::classifyFailure(std::exception_ptr error, const RequestKey &key,
                                                           const Uuid &token)
{
    // This comes first so that a late failure of a replaced flight cannot erase the attempt time
    // its successor recorded.
    if (!isCurrentFlight(key, token))
        return Completion{std::nullopt, kSuperseded, std::nullopt, true};
    if (isCancellation(error)) {
        // A cancelled attempt asked nothing of the source: the next request may ask at once.
        m_lastAttempts.erase(key);
        return Completion{std::nullopt, kProviderCancelled, std::nullopt, true};
    }
    return Completion{std::nullopt, sentence(error), std::nullopt, false};
}

void WeatherService::finishFlight(const RequestKey &key, const Uuid &token, const Completion &completion)
{
    // The cancellation entry goes even when the flight has been replaced; otherwise it would stay
    // until the service ends.
    m_flightCancellations.erase(token);
    const auto flight = m_inFlight.find(key);
    if (flight == m_inFlight.end() || flight->second.token != token)
        return;
    // The flight is removed before its waiters are called, so by the time a handler runs, the key
    // is free for a new flight.
    auto waiters = std::move(flight->second.waiters);
    m_inFlight.erase(flight);
    // The waiters share one completion, which is why they copy from it and do not move its
    // contents out.
    for (auto &waiter : waiters)
        waiter(completion);
}

void WeatherService::fallbackPresentation(const RequestKey &key, std::optional<WeatherSnapshot> memory, Date now,
                                          std::optional<std::string> cacheIssue, CancellationToken cancellation,
                                          PresentationHandler done)
{
    // The waiter keeps the memory reading and the time of its own request. Two requests on one
    // flight can therefore get different freshness for the same reading.
    m_inFlight.at(key).waiters.push_back([memory = std::move(memory), now, cacheIssue = std::move(cacheIssue),
                                          cancellation = std::move(cancellation),
                                          done = std::move(done)](const Completion &completion) {
        // A failed write from this flight takes precedence over an older read failure.
        std::optional<std::string> persistence = completion.persistenceIssue ? completion.persistenceIssue : cacheIssue;
        // A cancelled request is noticed only when the flight ends. The flight itself goes on for
        // the others, and its reading is still stored.
        if (cancellation.isCancelled()) {
            done(presentation(WeatherFreshness::cancelled, memory, kRefreshCancelled, std::move(persistence)));
        } else if (completion.cancelled) {
            done(presentation(WeatherFreshness::cancelled, memory, completion.issue, std::move(persistence)));
        } else if (!completion.snapshot) {
            // Without a new reading the answer falls back to the one in memory, if there is one,
            // together with the reason for the failure.
            std::string issue = completion.issue.value_or(kProviderUnavailable);
            if (!memory) {
                done(presentation(WeatherFreshness::unavailable, std::nullopt, std::move(issue),
                                  std::move(persistence)));
            } else {
                const WeatherFreshness freshness =
                    memory->isFresh(now, kFreshSeconds) ? WeatherFreshness::cached : WeatherFreshness::stale;
                done(presentation(freshness, memory, std::move(issue), std::move(persistence)));
            }
        } else if (completion.snapshot->isFresh(now, kFreshSeconds)) {
            done(presentation(WeatherFreshness::current, completion.snapshot, std::nullopt, std::move(persistence)));
        } else {
            // A reading that has only just arrived can already be too old for this request's time;
            // it is still shown, but as `stale`.
            done(presentation(WeatherFreshness::stale, completion.snapshot, kSourceOutdated, std::move(persistence)));
        }
    });
}

// MARK: Search

void WeatherService::searchCities(std::string query, std::string language, std::optional<Date> now,
                                  CancellationToken cancellation, SearchHandler done)
{
    const Date at = now.value_or(nowOn(m_clock));
    m_executor->submit([this, query = std::move(query), language = std::move(language), at,
                        cancellation = std::move(cancellation),
                        done = std::move(done)](const CancellationToken &) mutable {
        // `done` is captured by reference, so this may be called only before `done` is moved into
        // the background job below.
        const auto fail = [&done](std::exception_ptr error) {
            WeatherSearchOutcome outcome;
            outcome.errorDescription = sentence(error);
            outcome.error = std::move(error);
            done(std::move(outcome));
        };
        std::string trimmed = Text::trimmed(query);
        const std::size_t characters = Text::characterCount(trimmed);
        // Both limits are inclusive and apply to the trimmed text, so surrounding spaces do not
        // help a one-letter query through.
        if (characters < 2 || characters > 100) {
            fail(std::make_exception_ptr(WeatherServiceError::invalidQuery()));
            return;
        }
        // One interval covers all searches, whatever their text or language.
        if (m_lastSearch && !hasElapsed(*m_lastSearch, at, kSearchIntervalSeconds)) {
            fail(std::make_exception_ptr(WeatherServiceError::rateLimited()));
            return;
        }
        // Queries refused above leave the time unchanged. A search that starts uses up the
        // interval even if it later fails or is cancelled.
        m_lastSearch = at;
        // The job does not hold the service, so it can finish after the service is gone. Its
        // handler runs on the runner's thread, whereas the refusals above are reported on the
        // executor.
        m_runner->start([provider = m_provider, trimmed = std::move(trimmed), language = std::move(language),
                         cancellation = std::move(cancellation), done = std::move(done)]() mutable {
            WeatherSearchOutcome outcome;
            try {
                outcome.cities = provider->searchCities(trimmed, language, cancellation);
            } catch (...) {
                // On failure the city list stays empty, since the exception arrives before the
                // assignment.
                outcome.error = std::current_exception();
                outcome.errorDescription = sentence(outcome.error);
            }
            done(std::move(outcome));
        });
    });
}

std::future<WeatherSearchOutcome> WeatherService::searchCities(std::string query, std::string language,
                                                               std::optional<Date> now, CancellationToken cancellation)
{
    auto promise = std::make_shared<std::promise<WeatherSearchOutcome>>();
    std::future<WeatherSearchOutcome> future = promise->get_future();
    searchCities(std::move(query), std::move(language), now, std::move(cancellation),
                 [promise](WeatherSearchOutcome outcome) { promise->set_value(std::move(outcome)); });
    return future;
}

// MARK: Inspection

std::future<std::vector<WeatherSnapshot>> WeatherService::memoryReadings()
{
    auto promise = std::make_shared<std::promise<std::vector<WeatherSnapshot>>>();
    std::future<std::vector<WeatherSnapshot>> future = promise->get_future();
    // Going through the executor makes a lock on `m_entries` unnecessary. This does not start the
    // cache load, so the list is empty until a weather request has brought readings in.
    m_executor->submit([this, promise](const CancellationToken &) {
        std::vector<WeatherSnapshot> readings;
        for (const auto &[key, reading] : m_entries)
            readings.push_back(reading);
        std::stable_sort(readings.begin(), readings.end(), [](const WeatherSnapshot &a, const WeatherSnapshot &b) {
            return a.receivedAt > b.receivedAt;
        });
        promise->set_value(std::move(readings));
    });
    return future;
}

std::future<bool> WeatherService::hasFlight(RequestKey key)
{
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> future = promise->get_future();
    m_executor->submit([this, promise, key = std::move(key)](const CancellationToken &) {
        // The answer describes the moment the job runs, not the moment of the call. It is still
        // true while a fetched reading is being written to the cache.
        promise->set_value(m_inFlight.contains(key));
    });
    return future;
}

} // namespace ZazovoruVoda
