/*
 * Decides which of quit and force quit a process row may offer, and words the explanation when
 * something is withheld. Every process is tested with isAllowed, and a refused one goes through
 * reasonFor, which finds the sentence that fits. Force quit needs all processes to pass, while
 * quitting a whole application depends on its main process alone. The collected reasons and the
 * two flags then select badge and guidance. Nothing is kept between calls and no process is
 * touched.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"

#include "ZazovoruVoda/Device/DeviceProcessActions.h"

#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;

namespace {

constexpr const char *kOwnProgram = "Quorvel 及其辅助进程由应用自身管理。";
constexpr const char *kSystemService = "系统服务受保护，避免影响系统的正常运行。";
constexpr const char *kOtherUser = "此进程属于其他用户，不能在此结束。";
constexpr const char *kUnverifiable = "当前无法完整核验进程身份，暂不允许结束。";
constexpr const char *kVanished = "此进程已不在当前读数中，请重新选择。";
constexpr const char *kMissingMain = "暂未读到应用主进程，无法请求整个应用正常退出；可展开后查看各进程。";

// A process without a known path gives false here, so it is not called a system service on that
// ground and gets a later reason.
bool underProtectedFolder(const DeviceProcess &process)
{
    if (!process.executablePath)
        return false;
    const std::string_view path = *process.executablePath;
    return std::any_of(ZazovoruVoda::DeviceProcessActions::protectedExecutablePrefixes.begin(),
                       ZazovoruVoda::DeviceProcessActions::protectedExecutablePrefixes.end(),
                       [&](std::string_view prefix) { return path.starts_with(prefix); });
}

// The first reason that explains a refusal, in the order a person would look for it.
const char *reasonFor(const DeviceProcess &process, std::uint32_t userID, std::int32_t ownPID,
                      const std::optional<std::string> &ownBundlePath)
{
    // Own processes are tested first, so one that also lies in a protected folder is still
    // explained as the program's own.
    if (process.pid == ownPID)
        return kOwnProgram;
    if (ZazovoruVoda::DeviceProcessActions::belongsToOwnProgram(process, ownBundlePath))
        return kOwnProgram;
    // Process ids 0 and 1 count as system services whatever their path.
    if (process.pid < 2 || underProtectedFolder(process))
        return kSystemService;
    // An unknown owner is not reported as another user; it falls through to the identity that
    // could not be verified.
    if (process.ownerUID && *process.ownerUID != userID)
        return kOtherUser;
    return kUnverifiable;
}

} // namespace

DeviceProcessActionAvailability DeviceProcessActionAvailability::decide(const std::string &name,
                                                                        const std::vector<DeviceProcess> &processes,
                                                                        bool wholeApplication, std::uint32_t userID,
                                                                        std::int32_t ownPID,
                                                                        const std::optional<std::string> &ownBundlePath)
{
    DeviceProcessActionAvailability availability;
    std::vector<std::string> reasons;
    // Keeps each reason once, in the order found: three processes of another user give one line,
    // not three.
    const auto addReason = [&reasons](const std::string &reason) {
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(reason);
    };

    // An empty row leaves both flags false and so ends with the read-only badge.
    if (processes.empty()) {
        addReason(kVanished);
    } else {
        bool allPass = true;
        for (const DeviceProcess &process : processes) {
            // The loop goes on after a refusal, because the remaining processes may add other
            // reasons.
            if (ZazovoruVoda::DeviceProcessActions::isAllowed(process, userID, ownPID, ownBundlePath))
                continue;
            allPass = false;
            addReason(reasonFor(process, userID, ownPID, ownBundlePath));
        }
        availability.canForce = allPass;
        if (!wholeApplication) {
            availability.canQuit = allPass;
        } else {
            // Quitting asks the main process only. If it passes and a helper is refused, canQuit
            // is true while canForce stays false.
            const auto main = std::find_if(processes.begin(), processes.end(),
                                           [](const DeviceProcess &process) { return process.isApplicationMain(); });
            if (main == processes.end())
                addReason(kMissingMain);
            else
                availability.canQuit =
                    ZazovoruVoda::DeviceProcessActions::isAllowed(*main, userID, ownPID, ownBundlePath);
        }
    }

    // No reason means that both actions are allowed, so the row carries no protection.
    if (reasons.empty())
        return availability;
    DeviceProcessProtectionInfo protection;
    protection.name = name;
    // Puts a line break before every reason but the first, so none trails at the end.
    for (std::size_t index = 0; index < reasons.size(); ++index)
        protection.reason += (index == 0 ? "" : "\n") + reasons[index];
    // With a reason present, this happens only for a whole application whose main process passes
    // while another process is refused.
    if (availability.canQuit) {
        protection.badge = "受限";
        protection.guidance = "仍可请求已核验的应用主进程正常退出；整组强制结束不可用。所有操作均需另行确认。";
    } else if (!availability.canForce) {
        protection.badge = "只读";
        protection.guidance = "你仍可查看进程详情；此处不会执行退出或强制结束。";
    } else {
        // Reached when all processes pass but no main process was found: force quit is offered and
        // quit is not.
        protection.badge = "受限";
        protection.guidance = "仍可查看详情。强制结束需要单独确认，不会自动作为正常退出的替代操作。";
    }
    availability.protection = std::move(protection);
    return availability;
}

} // namespace QuorvelDarireri
