#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"
#include "ZazovoruVoda/Device/DeviceProcessOperation.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

class DeviceProcessRereading;

/// The rules between a quit or force-quit request and the system: which processes may be acted on at all, and the
/// planner that re-reads and re-checks every target before anything is sent.
namespace DeviceProcessActions {

/// Hands one confirmed target and its operation to the system; may throw to stop the remaining targets.
using Dispatch = std::function<void(const DeviceProcess &process, DeviceProcessOperation operation)>;

/// Executables below these folders are the system's own services and are never ended from here.
inline constexpr std::array<std::string_view, 3> protectedExecutablePrefixes{"/usr/sbin/", "/sbin/",
                                                                             "/usr/lib/systemd/"};

/// Whether `process` is this program or one of its helpers, for the program whose own executable (links resolved)
/// is `ownExecutable`: it runs that executable (the program re-runs itself for work it keeps out of its own
/// memory), or its owning application is the program's own (its entry starts that executable, or it is the entry
/// at that path), which takes in whatever the program started. Nothing is the program's own without the path.
bool belongsToOwnProgram(const DeviceProcess &process, const std::optional<std::string> &ownExecutable);

/// Whether `process` may be quit or force-quit by this program, which runs as `currentUID` with pid `currentPID`
/// from the executable at `currentApplicationPath`. Refused: pid 1 and lower, this program, processes whose
/// start time is unknown, processes of other users or whose owner is unknown, every process when this program
/// runs as root, processes without a readable executable (kernel threads), this program's own processes and
/// helpers (`belongsToOwnProgram`), and executables below `protectedExecutablePrefixes`.
bool isAllowed(const DeviceProcess &process, std::uint32_t currentUID, std::int32_t currentPID,
               const std::optional<std::string> &currentApplicationPath);

/// Order of the targets: a process that is not its application's main process comes before one that is, so that
/// an application's helpers are handled before the application itself is asked to quit.
bool mainProcessLast(const DeviceProcess &a, const DeviceProcess &b);

/// Plans the request and hands each target to `dispatch`, returning how many were handed over. Every target is
/// re-read through `reread` and re-checked (identity, owner, path, protection and, for a whole application, its
/// application) once for all targets before anything is dispatched, and again right before it is dispatched.
/// `dispatch` receives the process as re-read. Throws `DeviceProcessActionError` for a refusal; an exception from
/// `dispatch` stops at once and is passed on unchanged, leaving the targets already handed over in effect.
int perform(const DeviceProcessActionRequest &request, std::uint32_t currentUID, std::int32_t currentPID,
            const std::optional<std::string> &currentApplicationPath, DeviceProcessRereading &reread,
            const Dispatch &dispatch);

} // namespace DeviceProcessActions
} // namespace ZazovoruVoda
