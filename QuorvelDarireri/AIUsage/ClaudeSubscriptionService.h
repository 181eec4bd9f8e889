#pragma once

#include "QuorvelDarireri/AIUsage/ClaudeOfficialExecutable.h"
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionProcess.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class LocalFileInspecting;
class ProcessSpawning;

/// Reads the Claude membership quota through the trusted Claude Code client and signs that client in, with its
/// machine-wide login or a login kept in the AI data folder. An actor: its state lives on its own executor. It keeps
/// the last reading and spaces failing attempts out (60 s doubling to 900 s), lets every reader share one running
/// query and runs one sign-in at a time; a sign-in cancels a running query, and a caller's cancellation reaches the
/// run of the client it waits on. The queries run one after another on an executor of their own and the sign-ins on
/// another, which their runs of the client block, so that a sign-in never waits for the query it cancelled to stop
/// and a query or sign-in started after a cancellation waits only for the cancelled run of its own kind. Every
/// answer is a reading; nothing throws.
class ClaudeSubscriptionService final : public ZazovoruVoda::ClaudeSubscriptionProviding
{
public:
    /// What the service takes from outside besides the spawner, the file checks and the folder; tests replace
    /// them. Without `discover` or `processContext` the client is found, and run, as the file checks see this user.
    struct Dependencies
    {
        std::function<ClaudeOfficialExecutable::Discovery()> discover;
        /// The time of the back-off and the readings (read on the service's executors); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        std::optional<ClaudeSubscriptionProcess::Context> processContext;
    };

    static constexpr double kReadyWaitSeconds = 60;
    static constexpr double kLongestWaitSeconds = 900;
    static constexpr int kMostCountedFailures = 5;
    /// `refresh` within this long of the last query answers from the cache.
    static constexpr double kCheckIntervalSeconds = 5;

    /// Does no work: the first reading starts the first query. `makeExecutor` makes the three executors (the state's,
    /// the queries' and the sign-ins'); none: executors of the service's own.
    ClaudeSubscriptionService(ProcessSpawning &spawner, const LocalFileInspecting &files,
                              std::filesystem::path dataDirectory, const ExecutorMaker &makeExecutor = {},
                              const ZazovoruVoda::WallClock *clock = nullptr);
    ClaudeSubscriptionService(ProcessSpawning &spawner, const LocalFileInspecting &files,
                              std::filesystem::path dataDirectory, Dependencies dependencies,
                              const ExecutorMaker &makeExecutor = {});
    /// Cancels what runs and waits until no job of the service is left on its executors (a run stops its client
    /// within about two seconds).
    ~ClaudeSubscriptionService() override;

    RequestId reading(ReadingCompletion completion) override;
    /// The explicit check: ignores the back-off, except within 5 s of the last query and while a rate-limited
    /// reading waits for its retry time.
    RequestId refresh(ReadingCompletion completion) override;
    RequestId signIn(ReadingCompletion completion) override;
    RequestId signInSeparately(ReadingCompletion completion) override;
    RequestId useLocalLogin(ReadingCompletion completion) override;
    void usesSeparateLogin(FlagCompletion completion) override;
    void cancel(RequestId request) override;

    /// The wait after `failures` consecutive readings other than ready: 60, 120, 240, 480, then 900 seconds.
    static double waitSeconds(int failures);

private:
    /// `dependencies` with what is missing taken from `files`.
    static Dependencies completed(Dependencies dependencies, const LocalFileInspecting &files);
    struct Flight
    {
        std::uint64_t id = 0;
        ZazovoruVoda::CancellationToken cancellation;
        std::vector<ReadingCompletion> waiters;
        /// The requests whose cancellation cancels this flight: a query's starter, every caller of a sign-in.
        std::vector<RequestId> cancellers;
    };
    using Operation = std::function<ZazovoruVoda::ClaudeSubscriptionReading(const ZazovoruVoda::CancellationToken &)>;

    // Executor jobs.
    void startOrJoinQuery(RequestId request, ReadingCompletion completion);
    void runLoginFlight(RequestId request, Operation operation, ReadingCompletion completion);
    /// Ends the flight `id` wherever it is kept: the current query, the current sign-in or a cancelled one.
    void finishFlight(std::uint64_t id, ZazovoruVoda::ClaudeSubscriptionReading reading);
    void cancelRequest(RequestId request);
    /// Cancels `flight` and keeps it apart until its run stops, so that its waiters still get its reading.
    void setAside(std::optional<Flight> &flight);
    void record(const ZazovoruVoda::ClaudeSubscriptionReading &reading);
    /// Runs `operation` on `runs` and hands its reading to `finish` on the state's executor.
    void launch(ZazovoruVoda::SerialExecutor &runs, Operation operation, ZazovoruVoda::CancellationToken cancellation,
                std::function<void(ZazovoruVoda::ClaudeSubscriptionReading)> finish);

    // Without state, on the executors of the queries and sign-ins.
    ZazovoruVoda::ClaudeSubscriptionReading query(std::optional<bool> dedicated,
                                                  const ZazovoruVoda::CancellationToken &cancellation) const;
    ZazovoruVoda::ClaudeSubscriptionReading signInOperation(const ZazovoruVoda::CancellationToken &cancellation) const;
    ZazovoruVoda::ClaudeSubscriptionReading
    signInSeparatelyOperation(const ZazovoruVoda::CancellationToken &cancellation) const;
    ZazovoruVoda::ClaudeSubscriptionReading
    useLocalLoginOperation(const ZazovoruVoda::CancellationToken &cancellation) const;
    ClaudeSubscriptionProcess::Result runClient(ClaudeSubscriptionProcess::Operation operation,
                                                const std::string &executable,
                                                const std::optional<std::filesystem::path> &configuration,
                                                const ZazovoruVoda::CancellationToken &cancellation) const;

    ProcessSpawning &m_spawner;
    const LocalFileInspecting &m_files;
    const std::filesystem::path m_dataDirectory;
    const Dependencies m_dependencies;

    // Executor state.
    std::optional<ZazovoruVoda::ClaudeSubscriptionReading> m_cached;
    std::optional<ZazovoruVoda::Date> m_nextAttempt;
    std::optional<ZazovoruVoda::Date> m_lastAttempt;
    int m_failures = 0;
    std::optional<Flight> m_flight;
    std::optional<Flight> m_loginFlight;
    /// Cancelled queries and sign-ins whose runs have not stopped yet: their waiters still get the reading each
    /// ends with.
    std::vector<Flight> m_replaced;
    std::uint64_t m_nextFlightId = 1;
    /// Handed out on the caller's thread.
    std::atomic<RequestId> m_nextRequestId{1};

    /// The state's executor, and those the queries and the sign-ins block.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_queryRuns;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_signInRuns;
};

} // namespace QuorvelDarireri
