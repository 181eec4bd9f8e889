#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionProcess.h"

#include "QuorvelDarireri/Platform/LocalFileInspecting.h"
#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <chrono>
#include <cstdlib>
#include <memory>

extern char **environ;

namespace QuorvelDarireri::ClaudeSubscriptionProcess {
namespace {

using ZazovoruVoda::ClaudeLoginRemedy;
using ZazovoruVoda::ClaudeSubscriptionReading;
using ZazovoruVoda::Json;
namespace Usage = ZazovoruVoda::ClaudeSubscriptionUsage;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunkBytes = 8192;
constexpr int kPassMilliseconds = 10;

Result failed(const char *message)
{
    return Result::failure(ClaudeSubscriptionReading::failed(message));
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The request line of the control protocol: one compact JSON object and a line feed.
std::string controlRequest(const char *id, Json request)
{
    Json line = Json::object();
    line["type"] = "control_request";
    line["request_id"] = id;
    line["request"] = std::move(request);
    return line.dump() + "\n";
}

/// One run's state: what was read, what was sent, and the result once known.
class Run
{
public:
    Run(Operation operation, PipedProcess &process, const Timing &timing)
        : m_operation(operation), m_process(process), m_timing(timing)
    {
    }

    Result execute(const ZazovoruVoda::CancellationToken &cancellation)
    {
        m_start = Clock::now();
        const double deadline =
            m_operation == Operation::login ? m_timing.loginDeadlineSeconds : m_timing.deadlineSeconds;
        if (m_operation == Operation::usage) {
            Json initialize = Json::object();
            initialize["subtype"] = "initialize";
            if (!m_process.writeInput(controlRequest(kInitializeRequestId, std::move(initialize))))
                setResult(failed("Claude 控制通道不可用，请更新官方客户端后重试。"));
        } else {
            closeInput();
        }

        char buffer[kReadChunkBytes];
        while (true) {
            if (!m_result && cancellation.isCancelled())
                setResult(failed("Claude 操作已取消。"));
            if (!m_result && secondsSince(m_start) > deadline) {
                if (m_operation == Operation::login)
                    setResult(Result::failure(ClaudeSubscriptionReading::loginRequired(
                        "Claude 网页授权尚未完成，请重新登录并在浏览器中完成授权。", ClaudeLoginRemedy::signIn)));
                else
                    setResult(failed("Claude 额度读取超时，请检查网络后稍后重试。"));
            }
            drain(PipedProcess::Stream::output, m_outputEnded, buffer);
            drain(PipedProcess::Stream::error, m_errorEnded, buffer);
            if (m_result)
                stopClient();
            if (m_process.isRunning()) {
                m_process.waitForOutput(kPassMilliseconds);
                continue;
            }
            if (m_outputEnded && m_errorEnded)
                break;
            // The client has gone but something it started still holds a pipe open.
            if (!m_exitedWithPipeOpen)
                m_exitedWithPipeOpen = Clock::now();
            if (secondsSince(*m_exitedWithPipeOpen) > m_timing.closeGraceSeconds) {
                if (!m_result)
                    setResult(failed("Claude 未完整关闭输出，请稍后重试。"));
                break;
            }
            m_process.waitForOutput(kPassMilliseconds);
        }

        const ProcessTermination termination = m_process.waitForExit();
        if (m_result)
            return *m_result;
        const bool exitedZero = termination.reason == ProcessTermination::Reason::exited && termination.code == 0;
        switch (m_operation) {
        case Operation::login:
        case Operation::logout:
            if (exitedZero)
                return {Result::Kind::completed, std::nullopt, std::nullopt};
            return Result::failure(Usage::readingFromFailureOutput(m_diagnostics));
        case Operation::status:
            // The exit status is not consulted: a client may report its login on standard output and still fail.
            if (const auto authentication = Usage::authentication(m_output))
                return {Result::Kind::authentication, *authentication, std::nullopt};
            return Result::failure(Usage::readingFromFailureOutput(m_diagnostics));
        case Operation::usage:
            break;
        }
        return Result::failure(Usage::readingFromFailureOutput(m_diagnostics));
    }

private:
    void setResult(Result result)
    {
        if (!m_result)
            m_result = std::move(result);
    }

    void closeInput()
    {
        if (!m_inputClosed) {
            m_process.closeInput();
            m_inputClosed = true;
        }
    }

    void stopClient()
    {
        closeInput();
        if (!m_stopRequested)
            m_stopRequested = Clock::now();
        const double waited = secondsSince(*m_stopRequested);
        if (waited > m_timing.terminateAfterSeconds && !m_terminateSent && m_process.isRunning()) {
            m_process.requestStop();
            m_terminateSent = true;
        }
        if (waited > m_timing.killAfterSeconds && m_process.isRunning())
            m_process.kill();
    }

    void drain(PipedProcess::Stream stream, bool &ended, char *buffer)
    {
        while (!ended) {
            const PipeRead read = m_process.read(stream, buffer, kReadChunkBytes);
            if (read.status == PipeRead::Status::wouldBlock)
                return;
            if (read.status == PipeRead::Status::endOfFile) {
                ended = true;
                return;
            }
            if (read.status == PipeRead::Status::failed) {
                ended = true;
                setResult(failed("Claude 输出读取失败，请重试。"));
                return;
            }
            m_total += read.size;
            if (m_total > kOutputLimitBytes) {
                setResult(failed("Claude 返回的数据超出读取上限，请更新官方客户端后重试。"));
                return;
            }
            const std::string_view chunk(buffer, read.size);
            const bool toOutput = stream == PipedProcess::Stream::output &&
                                  (m_operation == Operation::status || m_operation == Operation::usage);
            if (!toOutput) {
                m_diagnostics.append(chunk);
                continue;
            }
            m_output.append(chunk);
            if (m_operation == Operation::usage)
                handleLines();
        }
    }

    void handleLines()
    {
        std::size_t lineFeed;
        while ((lineFeed = m_output.find('\n')) != std::string::npos) {
            const std::string line = m_output.substr(0, lineFeed);
            m_output.erase(0, lineFeed + 1);
            if (!m_result)
                handleLine(line);
        }
    }

    void handleLine(const std::string &line)
    {
        const Json message = Json::parse(line, nullptr, false);
        if (message.is_discarded() || !message.is_object())
            return;
        const auto type = message.find("type");
        const auto response = message.find("response");
        if (type == message.end() || *type != "control_response" || response == message.end() || !response->is_object())
            return;
        const auto id = response->find("request_id");
        if (id == response->end() || !id->is_string())
            return;
        const std::string &requestId = id->get_ref<const std::string &>();
        if (requestId != kInitializeRequestId && requestId != kUsageRequestId)
            return;
        const auto subtype = response->find("subtype");
        if (subtype == response->end() || *subtype != "success") {
            const auto error = response->find("error");
            const std::string text = error != response->end() && error->is_string() ? error->get<std::string>() : "";
            setResult(Result::failure(Usage::readingFromFailureOutput(text)));
            return;
        }
        if (requestId == kInitializeRequestId) {
            if (m_usageRequested)
                return;
            m_usageRequested = true;
            Json request = Json::object();
            request["subtype"] = "get_usage";
            request["skip_behaviors"] = true;
            if (!m_process.writeInput(controlRequest(kUsageRequestId, std::move(request))))
                setResult(failed("Claude 控制通道已断开，请重试。"));
            return;
        }
        if (!m_usageRequested)
            return;
        const auto reply = response->find("response");
        if (reply == response->end() || !reply->is_object()) {
            setResult(failed("Claude 额度响应不完整，请更新官方客户端后重试。"));
            return;
        }
        setResult(
            {Result::Kind::usage, std::nullopt, Usage::readingFromUsage(reply->dump(), ZazovoruVoda::Date::now())});
    }

    const Operation m_operation;
    PipedProcess &m_process;
    const Timing m_timing;
    Clock::time_point m_start;
    std::optional<Result> m_result;
    std::size_t m_total = 0;
    std::string m_output;
    std::string m_diagnostics;
    bool m_outputEnded = false;
    bool m_errorEnded = false;
    bool m_inputClosed = false;
    bool m_usageRequested = false;
    bool m_terminateSent = false;
    std::optional<Clock::time_point> m_stopRequested;
    std::optional<Clock::time_point> m_exitedWithPipeOpen;
};

} // namespace

std::vector<std::string> arguments(Operation operation)
{
    switch (operation) {
    case Operation::status:
        return {"--safe-mode", "auth", "status", "--json"};
    case Operation::usage:
        return {"-p",
                "--input-format",
                "stream-json",
                "--output-format",
                "stream-json",
                "--verbose",
                "--no-session-persistence",
                "--safe-mode",
                "--strict-mcp-config",
                "--mcp-config",
                R"({"mcpServers":{}})",
                "--tools",
                ""};
    case Operation::login:
        return {"--safe-mode", "auth", "login", "--claudeai"};
    case Operation::logout:
        return {"--safe-mode", "auth", "logout"};
    }
    return {};
}

Context Context::current(const LocalFileInspecting &files)
{
    Context context;
    context.environment = files.environment();
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        context.homeFolder = home;
    else
        context.homeFolder = files.accountHomeFolder();
    return context;
}

Result run(ProcessSpawning &spawner, Operation operation, const std::string &executable,
           const std::optional<std::string> &configurationDirectory,
           const ZazovoruVoda::CancellationToken &cancellation, const Context &context)
{
    if (cancellation.isCancelled())
        return failed("Claude 操作已取消。");
    ProcessLaunch launch{executable, arguments(operation),
                         context.homeFolder.empty() ? std::nullopt : std::optional<std::string>(context.homeFolder),
                         Usage::environment(context.environment, configurationDirectory)};
    std::unique_ptr<PipedProcess> process;
    try {
        process = spawner.startPiped(launch);
    } catch (const ProcessStartError &) {
        return failed("无法启动官方 Claude Code，请检查安装后重试。");
    }
    Result result = Run(operation, *process, context.timing).execute(cancellation);
    process->closePipes();
    return result;
}

} // namespace QuorvelDarireri::ClaudeSubscriptionProcess
