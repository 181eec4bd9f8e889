#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionUsage.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class CancellationToken;
}

namespace QuorvelDarireri {

class LocalFileInspecting;
class ProcessSpawning;

/// One run of the trusted Claude Code client for one operation: its login kind, its membership quota (over the
/// client's line-based JSON control protocol), or a browser login or log-out. The run owns the child from start to
/// exit: three pipes, non-blocking reads, an output cap, a deadline, cancellation and a graceful then forced stop.
namespace ClaudeSubscriptionProcess {

enum class Operation { status, usage, login, logout };

/// The client's arguments for `operation`, exactly.
std::vector<std::string> arguments(Operation operation);

/// The control requests' identifiers.
inline constexpr const char *kInitializeRequestId = "quorvel-init";
inline constexpr const char *kUsageRequestId = "quorvel-usage";
/// Bytes read from the client in all (standard output and standard error together) before the run gives up.
inline constexpr std::size_t kOutputLimitBytes = 262144;

struct Result
{
    enum class Kind {
        /// `authentication` holds the login kind a `status` run reported.
        authentication,
        /// `reading` holds what the quota reply of a `usage` run gave.
        usage,
        /// `reading` says why the run gave nothing usable.
        failure,
        /// A `login` or `logout` run ended with status 0.
        completed,
    };
    Kind kind = Kind::failure;
    std::optional<ZazovoruVoda::ClaudeSubscriptionUsage::Authentication> authentication;
    std::optional<ZazovoruVoda::ClaudeSubscriptionReading> reading;

    static Result failure(ZazovoruVoda::ClaudeSubscriptionReading reading)
    {
        return {Kind::failure, std::nullopt, std::move(reading)};
    }

    friend bool operator==(const Result &, const Result &) = default;
};

/// The times a run keeps to, in seconds; tests shorten them.
struct Timing
{
    double deadlineSeconds = 30;
    double loginDeadlineSeconds = 180;
    /// After a result: SIGTERM this long later to a client still running, SIGKILL this long later.
    double terminateAfterSeconds = 0.5;
    double killAfterSeconds = 2;
    /// How long an exited client's pipes may stay open (held by a process it left behind).
    double closeGraceSeconds = 1;
};

/// What the run takes from the application's process: its environment (filtered before the client gets it) and
/// the home folder the client runs in.
struct Context
{
    std::map<std::string, std::string> environment;
    std::string homeFolder;
    Timing timing;

    /// This process's environment and home folder, with the designed times.
    static Context current(const LocalFileInspecting &files);
};

/// Runs the client at `executable` for `operation`, with `configurationDirectory` as its CLAUDE_CONFIG_DIR when
/// given. Blocks the calling thread for up to the deadline plus the stop times, so it runs on a thread of its own;
/// `cancellation` is looked at on every pass (about every 10 ms). Never throws.
Result run(ProcessSpawning &spawner, Operation operation, const std::string &executable,
           const std::optional<std::string> &configurationDirectory,
           const ZazovoruVoda::CancellationToken &cancellation, const Context &context);

} // namespace ClaudeSubscriptionProcess
} // namespace QuorvelDarireri
