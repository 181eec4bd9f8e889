#pragma once

#include "ZazovoruVoda/ServiceUsage/APIBalanceQuerying.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageQuerying.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the scripted usage fakes share: a query answers at once, or, while `holds` is set, only at `releaseHeld`
/// (a request that hangs until then, unless it is never released).
class FakeHeldQueries
{
public:
    /// Answers the queries held so far, oldest first; answers how many there were.
    int releaseHeld()
    {
        std::vector<std::function<void()>> held;
        {
            std::lock_guard lock(m_mutex);
            held.swap(m_held);
        }
        for (auto &answer : held)
            answer();
        return static_cast<int>(held.size());
    }

    /// Set before the first query.
    bool holds = false;

protected:
    void answerOrHold(std::function<void()> answer)
    {
        if (!holds)
            return answer();
        std::lock_guard lock(m_mutex);
        m_held.push_back(std::move(answer));
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_held;
};

/// The one scripted balance source of the tests, the self-checks and the benchmarks: every query answers `reply`
/// at once on the calling thread (a failure thrown there is the query's failure); without one, a CNY balance of
/// "110.00" = "10.00" + "100.00" for the asked source. A cancelled query answers `cancelled`. Queries are counted;
/// keys are never kept.
class FakeAPIBalanceQuerying final : public APIBalanceQuerying, public FakeHeldQueries
{
public:
    using Reply = std::function<APIBalanceSnapshot(const APIBalanceConfiguration &)>;

    void balance(const APIBalanceConfiguration &configuration, const std::string &,
                 const CancellationToken &cancellation, BalanceCompletion completion) override
    {
        ++calls;
        auto answer = [this, configuration, cancellation, completion = std::move(completion)] {
            if (cancellation.isCancelled())
                return completion(std::nullopt, APIBalanceFailure::cancelled());
            try {
                completion(reply ? reply(configuration) : reading(configuration), std::nullopt);
            } catch (const APIBalanceFailure &failure) {
                completion(std::nullopt, failure);
            }
        };
        answerOrHold(std::move(answer));
    }

    static APIBalanceSnapshot reading(const APIBalanceConfiguration &configuration)
    {
        return APIBalanceSnapshot{configuration.id(), Date::now(), true, {{"CNY", "110.00", "10.00", "100.00"}}};
    }

    /// Set before the first query.
    Reply reply;
    std::atomic<int> calls{0};
};

/// The one scripted service-usage API of the tests, the self-checks and the benchmarks: every query answers
/// `reply` at once on the calling thread (a failure thrown there is the query's failure); without one, 1.5 GiB of
/// 1,000 GiB for the asked source. A cancelled query answers `cancelled`. Queries are counted; keys are never kept.
class FakeProviderUsageQuerying final : public ProviderUsageQuerying, public FakeHeldQueries
{
public:
    using Reply = std::function<ProviderUsageSnapshot(const ProviderUsageConfiguration &)>;

    void usage(const ProviderUsageConfiguration &configuration, const std::string &,
               const CancellationToken &cancellation, UsageCompletion completion) override
    {
        ++calls;
        auto answer = [this, configuration, cancellation, completion = std::move(completion)] {
            if (cancellation.isCancelled())
                return completion(std::nullopt, ProviderUsageFailure::cancelled());
            try {
                completion(reply ? reply(configuration) : reading(configuration), std::nullopt);
            } catch (const ProviderUsageFailure &failure) {
                completion(std::nullopt, failure);
            }
        };
        answerOrHold(std::move(answer));
    }

    static ProviderUsageSnapshot reading(const ProviderUsageConfiguration &configuration)
    {
        ProviderUsageSnapshot snapshot;
        snapshot.sourceID = configuration.id;
        snapshot.observedAt = Date::now();
        snapshot.usedBytes = 1610612736;
        snapshot.limitBytes = 1073741824000;
        snapshot.displayUnit = ProviderUsageDisplayUnit::binaryGB;
        snapshot.sourceDescription = "搬瓦工 KiWi API";
        return snapshot;
    }

    /// Set before the first query.
    Reply reply;
    std::atomic<int> calls{0};
};

} // namespace ZazovoruVoda
