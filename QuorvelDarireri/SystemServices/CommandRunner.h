#pragma once

#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/SystemServices/CommandResult.h"

#include "ZazovoruVoda/Foundation/ParallelExecutor.h"

#include <QFuture>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One run of an outside program.
struct Command
{
    /// Absolute path of the program.
    std::string executable;
    /// Passed as separate arguments, never through a shell.
    std::vector<std::string> arguments;
    /// The program's current folder; none keeps the launcher's own.
    std::optional<std::string> workingDirectory;
    double timeoutSeconds = 30;
};

/// Runs outside programs to completion on the workers it is handed, side by side, with no input, their standard output
/// and standard error captured together up to a fixed size, stopped (SIGTERM) when they outlive their time-out and
/// killed (SIGKILL) when they ignore that. The caller's thread is never blocked by `run`.
class CommandRunner
{
public:
    static constexpr double kDefaultTimeoutSeconds = 30;
    static constexpr std::size_t kCaptureLimitBytes = 262144;
    static constexpr std::size_t kReadSizeBytes = 8192;
    static constexpr std::chrono::microseconds kIdlePollInterval{10000};
    static constexpr std::chrono::seconds kKillGracePeriod{2};
    /// Every run holds its worker for as long as its program lives, so runs must not queue behind each other for
    /// long: the workers the program's root hands in, and those of a runner made without any, allow this many.
    static constexpr std::size_t kWorkerCount = 32;

    /// `workers` none: workers of the runner's own (a runner made outside the program's root).
    explicit CommandRunner(ProcessSpawning &spawner, std::shared_ptr<ZazovoruVoda::ParallelExecutor> workers = nullptr);
    CommandRunner(const CommandRunner &) = delete;
    CommandRunner &operator=(const CommandRunner &) = delete;
    /// Kills programs still running (their futures finish with the killed result) and waits for the workers.
    ~CommandRunner();

    /// Starts the run on a worker. The future holds the result, or the `ProcessStartError` when the
    /// program could not be started; a program that starts always gives a result, whatever its exit status.
    QFuture<CommandResult> run(Command command);

    /// The same run on the calling thread, which it blocks until the program has ended.
    CommandResult runAndWait(const Command &command) const;

private:
    ProcessSpawning &m_spawner;
    std::atomic<bool> m_shuttingDown{false};
    std::shared_ptr<ZazovoruVoda::ParallelExecutor> m_workers;
    /// Runs handed to the workers and not yet ended; the destructor waits for none to be left.
    std::mutex m_runsLock;
    std::condition_variable m_runsEnded;
    std::size_t m_runs = 0;
};

} // namespace QuorvelDarireri
