#pragma once

#include "QuorvelDarireri/Platform/UpdateInstalling.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The last step of an update, run by the old program tree's `--finish-update` mode after the program quit: it
/// waits for the old process to end, exchanges the trees, starts the new program and keeps the old tree until the
/// new one answers on the single-instance channel; a new program that does not answer in time is stopped, the old
/// tree is put back and started again, told that the update failed.
class UpdateFinisher
{
public:
    /// The switch of the mode: `quorvel --finish-update <prefix> <pid>`.
    static constexpr const char *kSwitch = "--finish-update";
    /// The switch the old program is started again with after a failed update.
    static constexpr const char *kFailedSwitch = "--update-failed";
    static constexpr double kOldProgramSeconds = 60;
    static constexpr double kAcceptSeconds = 10;

    /// What the finisher does to processes and the single-instance channel.
    struct Operations
    {
        /// True once `pid` has ended, false when it still runs after `seconds`.
        std::function<bool(std::int32_t pid, double seconds)> waitForExit;
        /// Starts `program` detached with `arguments`; none when it could not start.
        std::function<std::optional<std::int32_t>(const std::filesystem::path &program,
                                                  const std::vector<std::string> &arguments)>
            start;
        /// True once the started program `pid` answers on the single-instance channel within `seconds`; false as
        /// soon as it has ended, since a program that died never answers.
        std::function<bool(std::int32_t pid, double seconds)> accepted;
        /// Ends the process that did not answer.
        std::function<void(std::int32_t pid)> stop;
        /// Told just before each installer step: "swap", "start" (the new program), "accept"; none: nothing.
        std::function<void(std::string_view step)> beforeStep;
    };

    enum class Outcome {
        /// The new tree is live and its program runs; the old tree is gone.
        installed,
        /// The new program did not answer: the old tree is live again and runs, told of the failure.
        rolledBack,
        /// Nothing was staged, or the exchange failed: the old tree stayed live and runs again.
        notInstalled,
        /// The old program did not end: nothing was touched.
        oldProgramStillRunning,
    };

    static Outcome run(UpdateInstalling &installer, std::int32_t oldPid, const Operations &operations);
};

} // namespace QuorvelDarireri
