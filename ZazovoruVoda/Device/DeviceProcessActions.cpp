#include "ZazovoruVoda/Device/DeviceProcessActions.h"

#include "ZazovoruVoda/Device/DeviceProcessActionError.h"
#include "ZazovoruVoda/Device/DeviceProcessRereading.h"

#include <algorithm>
#include <vector>

namespace ZazovoruVoda::DeviceProcessActions {
namespace {

struct Caller
{
    std::uint32_t uid;
    std::int32_t pid;
    const std::optional<std::string> &applicationPath;
};

std::vector<DeviceProcess> inMainProcessLastOrder(std::vector<DeviceProcess> processes)
{
    std::stable_sort(processes.begin(), processes.end(), mainProcessLast);
    return processes;
}

std::vector<DeviceProcess> targetsOf(const DeviceProcessActionRequest &request)
{
    if (request.processes.empty())
        throw DeviceProcessActionError::staleProcess();
    if (!request.wholeApplication)
        return inMainProcessLastOrder(request.processes);

    const std::optional<DeviceProcessApplication> &application = request.processes.front().application;
    if (!application)
        throw DeviceProcessActionError::invalidGroup();
    for (const DeviceProcess &process : request.processes)
        if (process.application != application)
            throw DeviceProcessActionError::invalidGroup();

    if (request.mode == DeviceProcessActionMode::force)
        return inMainProcessLastOrder(request.processes);
    // Quitting an application is a request to its main process; its helpers are never terminated in its place.
    const auto main = std::find_if(request.processes.begin(), request.processes.end(),
                                   [](const DeviceProcess &process) { return process.isApplicationMain(); });
    if (main == request.processes.end())
        throw DeviceProcessActionError::missingApplicationMain();
    return {*main};
}

// Re-reads the target and returns it as it is now, or throws when it may no longer be acted on: the pid may have
// been reused, the process may have changed owner or executable, or its application may have changed.
DeviceProcess confirmed(const DeviceProcess &target, bool wholeApplication, const Caller &caller,
                        DeviceProcessRereading &reread)
{
    if (!isAllowed(target, caller.uid, caller.pid, caller.applicationPath))
        throw DeviceProcessActionError::protectedProcess();
    std::optional<DeviceProcess> current = reread.reread(target.pid);
    if (!current)
        throw DeviceProcessActionError::staleProcess();
    if (current->identity() != target.identity() || current->ownerUID != target.ownerUID ||
        current->executablePath != target.executablePath)
        throw DeviceProcessActionError::staleProcess();
    if (!isAllowed(*current, caller.uid, caller.pid, caller.applicationPath))
        throw DeviceProcessActionError::protectedProcess();
    if (wholeApplication && current->application != target.application)
        throw DeviceProcessActionError::invalidGroup();
    return *std::move(current);
}

} // namespace

bool belongsToOwnProgram(const DeviceProcess &process, const std::optional<std::string> &ownExecutable)
{
    if (!ownExecutable || ownExecutable->empty())
        return false;
    if (process.executablePath == *ownExecutable)
        return true;
    return process.application &&
           (process.application->executablePath == *ownExecutable || process.application->bundlePath == *ownExecutable);
}

bool isAllowed(const DeviceProcess &process, std::uint32_t currentUID, std::int32_t currentPID,
               const std::optional<std::string> &currentApplicationPath)
{
    if (process.pid <= 1 || process.pid == currentPID)
        return false;
    // Without a start time the pid cannot be told apart from a later process that reuses it.
    if (process.startedMicroseconds == 0)
        return false;
    // Running as root, every process would pass the owner test; nothing is ended from a root session at all.
    if (!process.ownerUID || currentUID == 0 || *process.ownerUID != currentUID)
        return false;
    // Kernel threads have no executable to read, so they end here.
    if (!process.executablePath || process.executablePath->empty())
        return false;
    if (belongsToOwnProgram(process, currentApplicationPath))
        return false;
    const std::string_view path = *process.executablePath;
    return std::none_of(protectedExecutablePrefixes.begin(), protectedExecutablePrefixes.end(),
                        [&](std::string_view prefix) { return path.starts_with(prefix); });
}

bool mainProcessLast(const DeviceProcess &a, const DeviceProcess &b)
{
    return !a.isApplicationMain() && b.isApplicationMain();
}

int perform(const DeviceProcessActionRequest &request, std::uint32_t currentUID, std::int32_t currentPID,
            const std::optional<std::string> &currentApplicationPath, DeviceProcessRereading &reread,
            const Dispatch &dispatch)
{
    const Caller caller{currentUID, currentPID, currentApplicationPath};
    const std::vector<DeviceProcess> targets = targetsOf(request);

    // Every target is checked before the first is handed over, so a refused request changes nothing.
    for (const DeviceProcess &target : targets)
        confirmed(target, request.wholeApplication, caller, reread);

    // Checked again right before each hand-over: time passes between the targets, and a pid can be reused.
    for (const DeviceProcess &target : targets) {
        const DeviceProcess current = confirmed(target, request.wholeApplication, caller, reread);
        DeviceProcessOperation operation = DeviceProcessOperation::forceTerminate;
        if (request.mode == DeviceProcessActionMode::quit)
            operation = current.isApplicationMain() ? DeviceProcessOperation::quitApplication
                                                    : DeviceProcessOperation::terminate;
        dispatch(current, operation);
    }
    return static_cast<int>(targets.size());
}

} // namespace ZazovoruVoda::DeviceProcessActions
