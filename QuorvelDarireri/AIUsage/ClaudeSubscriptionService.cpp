#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionService.h"

#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"

#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::CancellationToken;
using ZazovoruVoda::ClaudeLoginRemedy;
using ZazovoruVoda::ClaudeSubscriptionReading;
using ProcessResult = ClaudeSubscriptionProcess::Result;
using ClientOperation = ClaudeSubscriptionProcess::Operation;
namespace Usage = ZazovoruVoda::ClaudeSubscriptionUsage;
namespace Selection = ClaudeSubscriptionSelection;

// The two texts that name the trust rule: a client that fails it is never run.
constexpr const char *kUntrustedQueryMessage =
    "本机 Claude Code 未通过安全检查：程序及其所在文件夹须归你或 root 所有，且其他用户不可写入。";
constexpr const char *kUntrustedSignInMessage =
    "Claude Code 未通过安全检查，请检查程序及其文件夹的所有者与写入权限后重试。";
constexpr const char *kUnusableFolderMessage =
    "Quorvel 单独保存的 Claude 登录目录不可用，请在「高级连接方式」中改回本机登录后重试。";
constexpr const char *kUnknownLoginMessage = "无法确认 Claude Code 的登录方式，请更新官方客户端后重试。";
constexpr const char *kSignInCancelledMessage = "Claude 会员登录已取消。";

bool isRateLimited(const ClaudeSubscriptionReading &reading)
{
    return reading.kind() == ClaudeSubscriptionReading::Kind::unavailable &&
           reading.message() == Usage::rateLimitedMessage;
}

/// The reading a failed run carries; a run always carries one when it failed.
ClaudeSubscriptionReading readingOf(const ProcessResult &result)
{
    return result.reading.value_or(ClaudeSubscriptionReading::failed(kUnknownLoginMessage));
}

} // namespace

ClaudeSubscriptionService::ClaudeSubscriptionService(ProcessSpawning &spawner, const LocalFileInspecting &files,
                                                     std::filesystem::path dataDirectory,
                                                     const ExecutorMaker &makeExecutor,
                                                     const ZazovoruVoda::WallClock *clock)
    : ClaudeSubscriptionService(spawner, files, std::move(dataDirectory), Dependencies{{}, clock, {}}, makeExecutor)
{
}

ClaudeSubscriptionService::ClaudeSubscriptionService(ProcessSpawning &spawner, const LocalFileInspecting &files,
                                                     std::filesystem::path dataDirectory, Dependencies dependencies,
                                                     const ExecutorMaker &makeExecutor)
    : m_spawner(spawner), m_files(files), m_dataDirectory(std::move(dataDirectory)),
      m_dependencies(completed(std::move(dependencies), files)), m_executor(ModelWork::newExecutor(makeExecutor)),
      m_queryRuns(ModelWork::newExecutor(makeExecutor)), m_signInRuns(ModelWork::newExecutor(makeExecutor))
{
}

ClaudeSubscriptionService::Dependencies ClaudeSubscriptionService::completed(Dependencies dependencies,
                                                                             const LocalFileInspecting &files)
{
    if (!dependencies.discover)
        dependencies.discover = [&files] { return ClaudeOfficialExecutable::discover(files); };
    if (!dependencies.processContext)
        dependencies.processContext = ClaudeSubscriptionProcess::Context::current(files);
    return dependencies;
}

ClaudeSubscriptionService::~ClaudeSubscriptionService()
{
    const auto idle = [](const CancellationToken &) {};
    // Every flight is cancelled where the flights live; a job queued before this one may still start one, which is
    // cancelled with them.
    m_executor
        ->submit([this](const CancellationToken &) {
            for (std::optional<Flight> *flight : {&m_flight, &m_loginFlight})
                if (*flight)
                    (*flight)->cancellation.cancel();
            for (const Flight &flight : m_replaced)
                flight.cancellation.cancel();
        })
        .wait();
    // Each run ends by queueing its reading on the state's executor; once the runs are over, the state's last job
    // is the one below, and no job of the service is left anywhere.
    m_queryRuns->submit(idle).wait();
    m_signInRuns->submit(idle).wait();
    m_executor->submit(idle).wait();
}

double ClaudeSubscriptionService::waitSeconds(int failures)
{
    if (failures <= 0)
        return kReadyWaitSeconds;
    return std::min(kReadyWaitSeconds * std::pow(2.0, failures - 1), kLongestWaitSeconds);
}

ClaudeSubscriptionService::RequestId ClaudeSubscriptionService::reading(ReadingCompletion completion)
{
    const RequestId request = m_nextRequestId++;
    m_executor->submit([this, request, completion = std::move(completion)](const CancellationToken &) mutable {
        startOrJoinQuery(request, std::move(completion));
    });
    return request;
}

ClaudeSubscriptionService::RequestId ClaudeSubscriptionService::refresh(ReadingCompletion completion)
{
    const RequestId request = m_nextRequestId++;
    m_executor->submit([this, request, completion = std::move(completion)](const CancellationToken &) mutable {
        if (!m_loginFlight && !m_flight && m_cached) {
            const ZazovoruVoda::Date now = ZazovoruVoda::nowOn(m_dependencies.clock);
            const bool recentlyAsked =
                m_lastAttempt &&
                now.secondsSinceReferenceDate - m_lastAttempt->secondsSinceReferenceDate < kCheckIntervalSeconds;
            const bool rateLimitHolds = isRateLimited(*m_cached) && m_nextAttempt && now < *m_nextAttempt;
            if (recentlyAsked || rateLimitHolds) {
                completion(*m_cached);
                return;
            }
        }
        if (!m_loginFlight && !m_flight) {
            m_cached.reset();
            m_nextAttempt.reset();
            m_failures = 0;
        }
        startOrJoinQuery(request, std::move(completion));
    });
    return request;
}

ClaudeSubscriptionService::RequestId ClaudeSubscriptionService::signIn(ReadingCompletion completion)
{
    const RequestId request = m_nextRequestId++;
    m_executor->submit([this, request, completion = std::move(completion)](const CancellationToken &) mutable {
        runLoginFlight(
            request, [this](const CancellationToken &token) { return signInOperation(token); }, std::move(completion));
    });
    return request;
}

ClaudeSubscriptionService::RequestId ClaudeSubscriptionService::signInSeparately(ReadingCompletion completion)
{
    const RequestId request = m_nextRequestId++;
    m_executor->submit([this, request, completion = std::move(completion)](const CancellationToken &) mutable {
        runLoginFlight(
            request, [this](const CancellationToken &token) { return signInSeparatelyOperation(token); },
            std::move(completion));
    });
    return request;
}

ClaudeSubscriptionService::RequestId ClaudeSubscriptionService::useLocalLogin(ReadingCompletion completion)
{
    const RequestId request = m_nextRequestId++;
    m_executor->submit([this, request, completion = std::move(completion)](const CancellationToken &) mutable {
        runLoginFlight(
            request, [this](const CancellationToken &token) { return useLocalLoginOperation(token); },
            std::move(completion));
    });
    return request;
}

void ClaudeSubscriptionService::usesSeparateLogin(FlagCompletion completion)
{
    m_executor->submit([this, completion = std::move(completion)](const CancellationToken &) {
        bool separate = false;
        try {
            separate = Selection::readSelection(m_files, m_dataDirectory);
        } catch (const std::exception &) {
            // Wherever only a yes or no is needed, a selection file that cannot be read is the machine-wide login.
        }
        completion(separate);
    });
}

void ClaudeSubscriptionService::cancel(RequestId request)
{
    // Behind the request's own job on the same executor, so the request has reached its flight by then.
    m_executor->submit([this, request](const CancellationToken &) { cancelRequest(request); });
}

void ClaudeSubscriptionService::cancelRequest(RequestId request)
{
    for (std::optional<Flight> *flight : {&m_flight, &m_loginFlight}) {
        if (*flight && std::find((*flight)->cancellers.begin(), (*flight)->cancellers.end(), request) !=
                           (*flight)->cancellers.end())
            setAside(*flight);
    }
}

void ClaudeSubscriptionService::setAside(std::optional<Flight> &flight)
{
    flight->cancellation.cancel();
    m_replaced.push_back(std::move(*flight));
    flight.reset();
}

void ClaudeSubscriptionService::startOrJoinQuery(RequestId request, ReadingCompletion completion)
{
    // Joining callers wait for the flight's reading whatever becomes of their own request.
    if (m_loginFlight) {
        m_loginFlight->waiters.push_back(std::move(completion));
        return;
    }
    if (m_flight) {
        m_flight->waiters.push_back(std::move(completion));
        return;
    }
    const ZazovoruVoda::Date now = ZazovoruVoda::nowOn(m_dependencies.clock);
    if (m_cached && m_nextAttempt && now < *m_nextAttempt) {
        completion(*m_cached);
        return;
    }
    m_lastAttempt = now;
    Flight flight;
    flight.id = m_nextFlightId++;
    flight.waiters.push_back(std::move(completion));
    flight.cancellers.push_back(request);
    const std::uint64_t id = flight.id;
    const CancellationToken cancellation = flight.cancellation;
    m_flight = std::move(flight);
    launch(
        *m_queryRuns, [this](const CancellationToken &token) { return query(std::nullopt, token); }, cancellation,
        [this, id](ClaudeSubscriptionReading reading) { finishFlight(id, std::move(reading)); });
}

void ClaudeSubscriptionService::runLoginFlight(RequestId request, Operation operation, ReadingCompletion completion)
{
    if (m_loginFlight) {
        m_loginFlight->waiters.push_back(std::move(completion));
        m_loginFlight->cancellers.push_back(request);
        return;
    }
    // The cancelled query still answers its waiters when it stops, without being recorded.
    if (m_flight)
        setAside(m_flight);
    Flight flight;
    flight.id = m_nextFlightId++;
    flight.waiters.push_back(std::move(completion));
    flight.cancellers.push_back(request);
    const std::uint64_t id = flight.id;
    const CancellationToken cancellation = flight.cancellation;
    m_loginFlight = std::move(flight);
    launch(*m_signInRuns, std::move(operation), cancellation,
           [this, id](ClaudeSubscriptionReading reading) { finishFlight(id, std::move(reading)); });
}

void ClaudeSubscriptionService::finishFlight(std::uint64_t id, ClaudeSubscriptionReading reading)
{
    std::optional<Flight> ended;
    for (std::optional<Flight> *current : {&m_flight, &m_loginFlight}) {
        if (*current && (*current)->id == id) {
            ended = std::move(**current);
            current->reset();
        }
    }
    if (!ended) {
        const auto replaced =
            std::find_if(m_replaced.begin(), m_replaced.end(), [id](const Flight &flight) { return flight.id == id; });
        if (replaced == m_replaced.end())
            return;
        ended = std::move(*replaced);
        m_replaced.erase(replaced);
    }
    // A cancelled flight (every one set aside is) answers its waiters but leaves the cache and the back-off alone.
    if (!ended->cancellation.isCancelled())
        record(reading);
    for (auto &waiter : ended->waiters)
        waiter(reading);
}

void ClaudeSubscriptionService::record(const ClaudeSubscriptionReading &reading)
{
    m_cached = reading;
    if (reading.kind() == ClaudeSubscriptionReading::Kind::ready)
        m_failures = 0;
    else
        m_failures = std::min(m_failures + 1, kMostCountedFailures);
    m_nextAttempt = ZazovoruVoda::nowOn(m_dependencies.clock).addingSeconds(waitSeconds(m_failures));
}

void ClaudeSubscriptionService::launch(ZazovoruVoda::SerialExecutor &runs, Operation operation,
                                       CancellationToken cancellation,
                                       std::function<void(ClaudeSubscriptionReading)> finish)
{
    // The flight's own token, not the job's: the executor sets its job's only when the executor itself ends.
    runs.submit([this, operation = std::move(operation), cancellation = std::move(cancellation),
                 finish = std::move(finish)](const CancellationToken &) {
        ClaudeSubscriptionReading reading = operation(cancellation);
        m_executor->submit([finish, reading = std::move(reading)](const CancellationToken &) { finish(reading); });
    });
}

ClaudeSubscriptionProcess::Result
ClaudeSubscriptionService::runClient(ClientOperation operation, const std::string &executable,
                                     const std::optional<std::filesystem::path> &configuration,
                                     const CancellationToken &cancellation) const
{
    const std::optional<std::string> folder =
        configuration ? std::optional<std::string>(configuration->string()) : std::nullopt;
    return ClaudeSubscriptionProcess::run(m_spawner, operation, executable, folder, cancellation,
                                          *m_dependencies.processContext);
}

ClaudeSubscriptionReading ClaudeSubscriptionService::query(std::optional<bool> dedicated,
                                                           const CancellationToken &cancellation) const
{
    constexpr const char *kCancelled = "Claude 额度读取已取消。";
    if (cancellation.isCancelled())
        return ClaudeSubscriptionReading::failed(kCancelled);
    const auto discovery = m_dependencies.discover();
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::missing)
        return ClaudeSubscriptionReading::unavailable("未找到官方 Claude Code。请安装官方客户端后登录会员。");
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::untrusted)
        return ClaudeSubscriptionReading::unavailable(kUntrustedQueryMessage);
    std::optional<std::filesystem::path> configuration;
    try {
        configuration = Selection::configurationDirectory(m_files, m_dataDirectory, dedicated);
    } catch (const std::exception &) {
        return ClaudeSubscriptionReading::failed(kUnusableFolderMessage);
    }
    const ProcessResult status = runClient(ClientOperation::status, discovery.executable, configuration, cancellation);
    if (status.kind == ProcessResult::Kind::failure)
        return readingOf(status);
    if (status.kind != ProcessResult::Kind::authentication || !status.authentication)
        return ClaudeSubscriptionReading::failed(kUnknownLoginMessage);
    if (*status.authentication == Usage::Authentication::signedOut && configuration)
        return ClaudeSubscriptionReading::loginRequired(
            "Quorvel 单独保存的 Claude 会员登录已退出或失效，请重新登录 Claude 会员。", ClaudeLoginRemedy::signIn);
    if (auto explained = Usage::loginReading(*status.authentication))
        return *explained;
    if (cancellation.isCancelled())
        return ClaudeSubscriptionReading::failed(kCancelled);
    const ProcessResult usage = runClient(ClientOperation::usage, discovery.executable, configuration, cancellation);
    if ((usage.kind == ProcessResult::Kind::usage || usage.kind == ProcessResult::Kind::failure) && usage.reading)
        return *usage.reading;
    return ClaudeSubscriptionReading::failed("Claude 未返回额度，请更新官方客户端后重试。");
}

ClaudeSubscriptionReading ClaudeSubscriptionService::signInOperation(const CancellationToken &cancellation) const
{
    const auto discovery = m_dependencies.discover();
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::missing)
        return ClaudeSubscriptionReading::unavailable("未找到官方 Claude Code。请先安装官方客户端。");
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::untrusted)
        return ClaudeSubscriptionReading::unavailable(kUntrustedSignInMessage);
    std::optional<std::filesystem::path> configuration;
    try {
        if (Selection::readSelection(m_files, m_dataDirectory)) {
            configuration = m_dataDirectory / Selection::kDedicatedFolderName;
            Selection::prepareDedicatedDirectory(m_files, *configuration, false);
        }
    } catch (const std::exception &) {
        return ClaudeSubscriptionReading::failed(kUnusableFolderMessage);
    }
    const ProcessResult status = runClient(ClientOperation::status, discovery.executable, configuration, cancellation);
    if (status.kind == ProcessResult::Kind::failure)
        return readingOf(status);
    if (status.kind != ProcessResult::Kind::authentication || !status.authentication)
        return ClaudeSubscriptionReading::failed(kUnknownLoginMessage);
    if (*status.authentication != Usage::Authentication::subscription &&
        *status.authentication != Usage::Authentication::signedOut) {
        // No login is started: the reading's remedy tells the user what to change.
        return Usage::loginReading(*status.authentication)
            .value_or(ClaudeSubscriptionReading::failed(kUnknownLoginMessage));
    }
    if (cancellation.isCancelled())
        return ClaudeSubscriptionReading::failed(kSignInCancelledMessage);
    const ProcessResult login = runClient(ClientOperation::login, discovery.executable, configuration, cancellation);
    if (login.kind == ProcessResult::Kind::completed) {
        if (cancellation.isCancelled())
            return ClaudeSubscriptionReading::failed(kSignInCancelledMessage);
        return query(configuration.has_value(), cancellation);
    }
    if (login.kind == ProcessResult::Kind::failure)
        return readingOf(login);
    return ClaudeSubscriptionReading::loginRequired("Claude 会员授权尚未完成，请重新登录并在浏览器中完成授权。",
                                                    ClaudeLoginRemedy::signIn);
}

ClaudeSubscriptionReading
ClaudeSubscriptionService::signInSeparatelyOperation(const CancellationToken &cancellation) const
{
    const auto discovery = m_dependencies.discover();
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::missing)
        return ClaudeSubscriptionReading::unavailable("未找到官方 Claude Code。请先安装官方客户端。");
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::untrusted)
        return ClaudeSubscriptionReading::unavailable(kUntrustedSignInMessage);
    const auto dedicated = m_dataDirectory / Selection::kDedicatedFolderName;
    try {
        Selection::prepareDedicatedDirectory(m_files, m_dataDirectory, true);
        Selection::prepareDedicatedDirectory(m_files, dedicated, true);
    } catch (const std::exception &) {
        return ClaudeSubscriptionReading::failed("无法建立 Quorvel 单独登录所需的目录，本机 Claude Code 登录未更改。");
    }
    const ProcessResult login = runClient(ClientOperation::login, discovery.executable, dedicated, cancellation);
    if (login.kind == ProcessResult::Kind::failure) {
        const ClaudeSubscriptionReading reading = readingOf(login);
        if (reading.kind() == ClaudeSubscriptionReading::Kind::loginRequired)
            return ClaudeSubscriptionReading::loginRequired(reading.message(), ClaudeLoginRemedy::separateLogin);
        return reading;
    }
    if (login.kind != ProcessResult::Kind::completed)
        return ClaudeSubscriptionReading::loginRequired("Claude 会员授权尚未完成，请重新登录并完成官方网页授权。",
                                                        ClaudeLoginRemedy::separateLogin);
    if (cancellation.isCancelled())
        return ClaudeSubscriptionReading::failed(kSignInCancelledMessage);
    const ProcessResult status = runClient(ClientOperation::status, discovery.executable, dedicated, cancellation);
    if (status.kind != ProcessResult::Kind::authentication ||
        status.authentication != Usage::Authentication::subscription)
        return ClaudeSubscriptionReading::loginRequired("尚未确认 Claude 会员登录，请重新登录并选择 Claude 订阅账号。",
                                                        ClaudeLoginRemedy::separateLogin);
    try {
        const auto file = m_dataDirectory / Selection::kSelectionFileName;
        Selection::validateSelectionFile(m_files, file);
        ZazovoruVoda::ProtectedAtomicFile::write(Selection::kDedicatedSelectionText, file);
    } catch (const std::exception &) {
        return ClaudeSubscriptionReading::failed("会员已完成官方登录，但无法保存连接选择，请重试。");
    }
    return query(true, cancellation);
}

ClaudeSubscriptionReading ClaudeSubscriptionService::useLocalLoginOperation(const CancellationToken &cancellation) const
{
    const auto discovery = m_dependencies.discover();
    if (discovery.kind == ClaudeOfficialExecutable::Discovery::Kind::found) {
        const auto dedicated = m_dataDirectory / Selection::kDedicatedFolderName;
        bool usable = true;
        try {
            Selection::prepareDedicatedDirectory(m_files, dedicated, false);
        } catch (const std::exception &) {
            usable = false;
        }
        // Only the dedicated login is ever logged out, never the machine-wide one; the outcome does not matter.
        if (usable)
            (void)runClient(ClientOperation::logout, discovery.executable, dedicated, cancellation);
    }
    try {
        const auto file = m_dataDirectory / Selection::kSelectionFileName;
        Selection::validateSelectionFile(m_files, file);
        std::error_code missing;
        if (!std::filesystem::remove(file, missing) && missing)
            throw std::filesystem::filesystem_error("remove", file, missing);
    } catch (const std::exception &) {
        return ClaudeSubscriptionReading::failed("无法改回本机 Claude Code 登录，请稍后重试。");
    }
    if (cancellation.isCancelled())
        return ClaudeSubscriptionReading::failed("已改回本机登录，额度读取已取消。");
    return query(false, cancellation);
}

} // namespace QuorvelDarireri
