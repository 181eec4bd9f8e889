#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"

#include "QuorvelDarireri/Platform/ApplicationWindowClosing.h"
#include "QuorvelDarireri/Platform/ProcessSignalling.h"

#include "ZazovoruVoda/Device/DeviceProcessActionError.h"
#include "ZazovoruVoda/Device/DeviceProcessActions.h"
#include "ZazovoruVoda/Device/DeviceProcessRereading.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcessActionError;
using ZazovoruVoda::DeviceProcessOperation;

DeviceProcessActionIdentity DeviceProcessActionIdentity::of(const ProcessSignalling &process)
{
    DeviceProcessActionIdentity identity;
    identity.userID = process.userID();
    identity.processID = process.processID();
    identity.applicationPath = process.executablePath();
    return identity;
}

DeviceProcessActionService::DeviceProcessActionService(ZazovoruVoda::DeviceProcessRereading &reader,
                                                       ApplicationWindowClosing &windows,
                                                       DeviceProcessActionIdentity identity, SignalSender sendSignal)
    : m_reader(reader), m_windows(windows), m_identity(std::move(identity)), m_sendSignal(std::move(sendSignal))
{
    // Without a way to signal, every request is refused instead of calling an empty sender.
    if (!m_sendSignal)
        m_sendSignal = [](std::int32_t, int) {
            errno = EPERM;
            return -1;
        };
}

void DeviceProcessActionService::execute(const ZazovoruVoda::DeviceProcess &process, DeviceProcessOperation operation)
{
    const auto sendSignal = [this, &process](int signal) {
        if (process.pid <= 1)
            throw DeviceProcessActionError::failed("结束请求未成功：" + std::string(std::strerror(ESRCH)));
        if (m_sendSignal(process.pid, signal) != 0) {
            const int error = errno;
            throw DeviceProcessActionError::failed("结束请求未成功：" + std::string(std::strerror(error)));
        }
    };
    switch (operation) {
    case DeviceProcessOperation::terminate:
        sendSignal(SIGTERM);
        return;
    case DeviceProcessOperation::forceTerminate:
        sendSignal(SIGKILL);
        return;
    case DeviceProcessOperation::quitApplication:
        quitApplication(process);
        return;
    }
}

namespace {

/// The same application file on both sides once links are resolved; a process without an application matches only
/// one that still has none.
bool sameApplication(const std::optional<ZazovoruVoda::DeviceProcessApplication> &running,
                     const std::optional<ZazovoruVoda::DeviceProcessApplication> &confirmed)
{
    if (!running || !confirmed)
        return !running && !confirmed;
    const auto resolved = [](const std::string &path) {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::path(path).lexically_normal() : canonical;
    };
    return resolved(running->bundlePath) == resolved(confirmed->bundlePath);
}

} // namespace

void DeviceProcessActionService::quitApplication(const ZazovoruVoda::DeviceProcess &process)
{
    const auto refused = [] {
        return DeviceProcessActionError::failed(
            "应用未接受退出请求。可能正在等待保存确认；如仍无响应，可单独选择强制结束。");
    };
    // The application is asked only while the pid still runs the application that was confirmed: gone, reused
    // or now of another application, the request is refused, never sent to whatever holds the pid.
    if (process.pid <= 1)
        throw refused();
    const std::optional<ZazovoruVoda::DeviceProcess> running = m_reader.reread(process.pid);
    if (!running || running->identity() != process.identity() ||
        !sameApplication(running->application, process.application))
        throw refused();
    // Closing its windows lets the application ask about unsaved work; one that shows none is asked by SIGTERM,
    // the request every desktop application is expected to answer by quitting. A SIGTERM the system will not
    // deliver is the application declining at once.
    if (m_windows.closeWindows(process.pid) > 0)
        return;
    if (m_sendSignal(process.pid, SIGTERM) != 0)
        throw refused();
}

DeviceProcessActionResult DeviceProcessActionService::perform(const ZazovoruVoda::DeviceProcessActionRequest &request)
{
    try {
        const int count = ZazovoruVoda::DeviceProcessActions::perform(
            request, m_identity.userID, m_identity.processID, m_identity.applicationPath, m_reader,
            [this](const ZazovoruVoda::DeviceProcess &process, DeviceProcessOperation operation) {
                execute(process, operation);
            });
        if (request.mode == ZazovoruVoda::DeviceProcessActionMode::force)
            return {QStringLiteral("已向 ") + QString::number(count) +
                        QStringLiteral(" 个已确认进程发送强制结束请求。"),
                    false};
        return {QStringLiteral("已发送退出请求，等待进程结束或应用的保存确认。"), false};
    } catch (const DeviceProcessActionError &error) {
        return {QString::fromUtf8(error.what()), true};
    }
}

} // namespace QuorvelDarireri
