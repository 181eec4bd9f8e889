#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"
#include "ZazovoruVoda/Device/DeviceProcessOperation.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {
class DeviceProcessRereading;
}

namespace QuorvelDarireri {

class ApplicationWindowClosing;
class ProcessSignalling;

/// Who acts: the program's real user, its pid and its own application path. Processes of this identity's own
/// program are never acted on.
struct DeviceProcessActionIdentity
{
    std::uint32_t userID = 0;
    std::int32_t processID = 0;
    std::optional<std::string> applicationPath;

    /// The real user, the pid and the running executable (links resolved) that `process` tells.
    static DeviceProcessActionIdentity of(const ProcessSignalling &process);
};

/// The outcome shown by the process explorer: a success text, or an error text marked as an error.
struct DeviceProcessActionResult
{
    QString text;
    bool isError = false;

    friend bool operator==(const DeviceProcessActionResult &, const DeviceProcessActionResult &) = default;
};

/// Carries out a confirmed quit or force-quit: every target is re-read and re-checked by the planner, then ended
/// by SIGTERM or SIGKILL, or, for an application's main process, asked to close its windows.
class DeviceProcessActionService
{
public:
    /// Sends a signal; 0 or -1 with errno set, as kill(2). An empty one refuses every signal.
    using SignalSender = std::function<int(std::int32_t pid, int signal)>;

    DeviceProcessActionService(ZazovoruVoda::DeviceProcessRereading &reader, ApplicationWindowClosing &windows,
                               DeviceProcessActionIdentity identity, SignalSender sendSignal);

    /// Who the service acts as; the explorer offers actions by the same identity.
    const DeviceProcessActionIdentity &identity() const { return m_identity; }

    /// Never throws.
    DeviceProcessActionResult perform(const ZazovoruVoda::DeviceProcessActionRequest &request);
    /// Throws `DeviceProcessActionError::failed` when the operation could not be sent.
    void execute(const ZazovoruVoda::DeviceProcess &process, ZazovoruVoda::DeviceProcessOperation operation);

private:
    /// Asks the application whose main process this is to quit, after finding that the pid still runs it; throws
    /// the refusal otherwise or when the application declines at once.
    void quitApplication(const ZazovoruVoda::DeviceProcess &process);

    ZazovoruVoda::DeviceProcessRereading &m_reader;
    ApplicationWindowClosing &m_windows;
    DeviceProcessActionIdentity m_identity;
    SignalSender m_sendSignal;
};

} // namespace QuorvelDarireri
