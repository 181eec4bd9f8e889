#pragma once

#include <cstdint>
#include <string>

namespace QuorvelDarireri {

/// How an outside program run by `CommandRunner` ended.
struct CommandResult
{
    /// The exit code, or the number of the signal that ended the program (see `endedBySignal`).
    std::int32_t status = 0;
    /// True when a signal ended the program; `status` then holds the signal's number, not an exit code.
    bool endedBySignal = false;
    /// Standard output and standard error as written, at most `CommandRunner::kCaptureLimitBytes` bytes, decoded
    /// as UTF-8 with every invalid sequence replaced by U+FFFD.
    std::string output;
    /// True when the time-out expired while the program ran and it was asked to stop.
    bool timedOut = false;

    /// Exit status 0, no signal, no time-out.
    bool succeeded() const { return status == 0 && !endedBySignal && !timedOut; }

    friend bool operator==(const CommandResult &, const CommandResult &) = default;
};

} // namespace QuorvelDarireri
