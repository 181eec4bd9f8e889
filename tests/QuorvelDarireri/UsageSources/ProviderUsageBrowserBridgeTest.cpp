#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"
#include "Support/WithoutFileAccessOverride.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QThread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace ProviderUsageBrowserBridgeTestCases {

namespace {

ProviderUsageConfiguration order(ProviderUsageKind kind = ProviderUsageKind::iproyal)
{
    ProviderUsageConfiguration source;
    source.id = *Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2");
    source.kind = kind;
    source.name = "住宅代理";
    source.resourceID = "1234567";
    source.refreshPolicy = ProviderUsageRefreshPolicy{500'000'000, 3600, 86400};
    return source;
}

/// The real program in its native-messaging host mode on the mailbox, driven as the extension drives it.
class ExtensionSide
{
public:
    /// `exitCode`: how the host is to end, 0 unless a row makes its mailbox fail on purpose.
    explicit ExtensionSide(const std::filesystem::path &mailbox, int exitCode = 0) : m_exitCode(exitCode)
    {
        m_host.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()),
                     {"--provider-usage-browser-host", "--provider-usage-browser-directory",
                      QString::fromStdString(mailbox.string()),
                      QString::fromLatin1(ProviderUsageBrowserProtocol::allowedOrigin.data(),
                                          qsizetype(ProviderUsageBrowserProtocol::allowedOrigin.size()))});
        EXPECT_TRUE(m_host.waitForStarted(10000));
    }

    ~ExtensionSide()
    {
        m_host.closeWriteChannel();
        if (!m_host.waitForFinished(10000))
            m_host.kill();
        EXPECT_EQ(m_host.exitCode(), m_exitCode) << m_host.readAllStandardError().toStdString();
    }

    Json exchange(const Json &message)
    {
        const std::string body = message.dump();
        std::string frame(4, '\0');
        const auto length = std::uint32_t(body.size());
        std::memcpy(frame.data(), &length, 4);
        frame += body;
        m_host.write(frame.data(), qint64(frame.size()));
        m_host.waitForBytesWritten(5000);
        while (m_host.bytesAvailable() < 4 && m_host.waitForReadyRead(5000)) {
        }
        std::uint32_t replyLength = 0;
        if (m_host.read(reinterpret_cast<char *>(&replyLength), 4) != 4)
            return Json();
        while (m_host.bytesAvailable() < qint64(replyLength) && m_host.waitForReadyRead(5000)) {
        }
        return Json::parse(m_host.read(replyLength).toStdString());
    }

    Json poll() { return exchange({{"version", 1}, {"type", "poll"}}); }

    /// Polls until the bridge's request is handed over.
    std::optional<ProviderUsageBrowserRequestMessage> awaitRequest()
    {
        for (int attempt = 0; attempt < 500; ++attempt) {
            const Json reply = poll();
            if (reply.value("type", "") == "request")
                return ProviderUsageBrowserRequestMessage::fromJson(reply["request"], "request");
            QThread::msleep(10);
        }
        return std::nullopt;
    }

    void answer(const ProviderUsageBrowserResultMessage &result)
    {
        EXPECT_EQ(exchange({{"version", 1}, {"type", "result"}, {"result", result.toJson()}}).value("type", ""),
                  "idle");
    }

private:
    QProcess m_host;
    int m_exitCode;
};

/// How a request ended: "ok", the failure's text, "cancelled", or "mailbox".
std::string endingOf(std::exception_ptr failure)
{
    if (!failure)
        return "ok";
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderUsageFailure &error) {
        return error.kind() == ProviderUsageFailure::Kind::invalidConfiguration ? "invalidConfiguration"
                                                                                : error.message();
    } catch (const CancellationError &) {
        return "cancelled";
    } catch (...) {
        return "mailbox";
    }
}

struct Answer
{
    std::optional<ProviderUsageSnapshot> snapshot;
    std::string ending;
};

std::future<Answer> requestOn(ProviderUsageBrowserBridge &bridge, const ProviderUsageConfiguration &source,
                              const CancellationToken &cancellation = {})
{
    auto promise = std::make_shared<std::promise<Answer>>();
    bridge.request(source, cancellation,
                   [promise](std::optional<ProviderUsageSnapshot> snapshot, std::exception_ptr e) {
                       promise->set_value(Answer{std::move(snapshot), endingOf(e)});
                   });
    return promise->get_future();
}

std::vector<std::string> filesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The bridge and the host as two processes on one mailbox: each result the extension gives ends the request in its
// reading or failure, and leaves only the heartbeat behind.
TEST(ProviderUsageBrowserBridgeTest, ResultsThroughTheHostProcess)
{
    TemporaryFolder folder;
    const auto mailbox = folder / "Workbench/ProviderUsage/BrowserBridge";
    // A shorter poll than the program's 0.3 s keeps the rows quick; the benchmark times the real one.
    ProviderUsageBrowserBridge::Options options;
    options.pollInterval = std::chrono::milliseconds(30);
    ProviderUsageBrowserBridge bridge(mailbox, options);
    ExtensionSide extension(mailbox);
    ASSERT_EQ(extension.poll().value("type", ""), "idle");
    ASSERT_TRUE(bridge.hasFreshHeartbeat());

    using Status = ProviderUsageBrowserResultStatus;
    const struct
    {
        const char *name;
        Status status;
        std::optional<double> balance;
        std::string ending;
    } rows[] = {
        {"success", Status::success, 87.5, "ok"},

        {"the extension timed out", Status::timeout, std::nullopt, ProviderUsageBrowserBridge::kNoReadingMessage},
        {"signed out", Status::authentication, std::nullopt, "认证已失效，请重新连接此来源。"},
    };
    for (const auto &row : rows) {
        std::future<Answer> answer = requestOn(bridge, order());
        const auto request = extension.awaitRequest();
        ASSERT_TRUE(request) << row.name;
        EXPECT_EQ(request->orderID, "1234567");
        EXPECT_DOUBLE_EQ(request->expiresAt - request->createdAt, 180);
        const bool success = row.status == Status::success;
        extension.answer(ProviderUsageBrowserResultMessage(
            *request, row.status, Date::now(), success ? std::optional<std::string>("dashboard") : std::nullopt,
            success ? std::optional(Uuid::random()) : std::nullopt, success ? std::optional(100.0) : std::nullopt,
            success ? std::optional(12.5) : std::nullopt, row.balance, std::nullopt));
        const Answer ended = answer.get();
        EXPECT_EQ(ended.ending, row.ending) << row.name;
        if (row.ending == "ok") {
            ASSERT_TRUE(ended.snapshot);
            EXPECT_EQ(ended.snapshot->usedBytes, 12'500'000'000ULL);
            EXPECT_EQ(ended.snapshot->limitBytes, 100'000'000'000ULL);
            EXPECT_EQ(ended.snapshot->remainingBytes, 87'500'000'000ULL);
            EXPECT_EQ(ended.snapshot->displayUnit, ProviderUsageDisplayUnit::decimalGB);
            EXPECT_EQ(ended.snapshot->sourceDescription, "IPRoyal 控制台 · Chrome 网页助手");
            EXPECT_FALSE(ended.snapshot->resetDateText);
        }
        EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"}) << row.name;
    }
}

TEST(ProviderUsageBrowserBridgeTest, ResultFiguresBecomeBytes)
{
    ProviderUsageBrowserRequestMessage request(Uuid::random(), order().id, "1234567", Date::now(), 180);
    const auto result = [&](std::optional<double> limit, std::optional<double> used, std::optional<double> balance) {
        return ProviderUsageBrowserResultMessage(request, ProviderUsageBrowserResultStatus::success, Date::now(),
                                                 "dashboard", Uuid::random(), limit, used, balance, "2026-12-01");
    };
    const ProviderUsageSnapshot reading =
        ProviderUsageBrowserBridge::snapshot(result(0.0000000015, 0.0000000025, 1e-9), order(), Date::now());
    EXPECT_EQ(reading.limitBytes, 2u) << "1.5 bytes round half away from zero";
    EXPECT_EQ(reading.usedBytes, 3u);
    EXPECT_EQ(reading.remainingBytes, 1u);
    EXPECT_EQ(reading.resetDateText, "2026-12-01");
    const struct
    {
        const char *name;
        std::optional<double> limit, used, balance;
    } refused[] = {
        {"no balance", 100.0, 12.5, std::nullopt},
        {"no limit", std::nullopt, 12.5, 87.5},
        {"a limit of 0", 0.0, 0.0, 0.0},
    };
    for (const auto &row : refused) {
        try {
            ProviderUsageBrowserBridge::snapshot(result(row.limit, row.used, row.balance), order(), Date::now());
            ADD_FAILURE() << row.name << " gave a reading";
        } catch (const ProviderUsageFailure &failure) {
            EXPECT_EQ(failure.kind(), ProviderUsageFailure::Kind::invalidResponse) << row.name;
        }
    }
}

// Whatever stands at the heartbeat's name, the bridge never takes it for a connector, never waits on it and leaves
// it as it is; the host's next poll puts a real heartbeat in its place, and the connector counts again.
TEST(ProviderUsageBrowserBridgeTest, ADamagedHeartbeatIsNoConnectorUntilTheHostPollsAgain)
{
    namespace fs = std::filesystem;
    const auto text = [](std::string bytes) {
        return [bytes](const fs::path &file) {
            std::ofstream(file, std::ios::binary) << bytes;
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        };
    };
    const std::string fresh = R"({"observedAt":)" + std::to_string(Date::now().unixSeconds()) + R"(,"version":1})";
    const struct
    {
        const char *name;
        std::function<void(const fs::path &)> place;
        /// Root passes over permission bits: such a file refuses only a thread without that power.
        bool withoutAccessOverride = false;
        /// The host's write cannot replace a folder: its poll fails and the connector stays absent.
        bool hostReplacesIt = true;
    } rows[] = {
        {"empty", text("")},
        {"cut short", text(fresh.substr(0, fresh.size() / 2))},
        {"binary", text(std::string("\x00\xff\xfe\x89PNG\r\n", 8))},
        {"huge and sparse",
         [&](const fs::path &file) {
             text(fresh)(file);
             fs::resize_file(file, std::uintmax_t{3} << 30);
         }},
        {"nested too deep",
         text(R"({"deep":)" + std::string(600, '[') + std::string(600, ']') + "," + fresh.substr(1))},
        {"the time as text",
         text(R"({"observedAt":")" + std::to_string(Date::now().unixSeconds()) + R"(","version":1})")},
        {"a named pipe", [](const fs::path &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to a fresh heartbeat",
         [&](const fs::path &file) {
             const fs::path elsewhere = file.parent_path().parent_path() / "heartbeat-elsewhere.json";
             text(fresh)(elsewhere);
             fs::create_symlink(elsewhere, file);
         }},
        {"a folder", [](const fs::path &file) { fs::create_directory(file, file.parent_path()); }, false, false},
        {"no permission",
         [&](const fs::path &file) {
             text(fresh)(file);
             fs::permissions(file, fs::perms::none);
         },
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const auto mailbox = folder / "Workbench/ProviderUsage/BrowserBridge";
        const ProviderUsageBrowserMailbox box(mailbox);
        box.writeHeartbeat(Date::now());
        const fs::path heartbeat = mailbox / "heartbeat.json";
        fs::remove(heartbeat);
        ASSERT_NO_FATAL_FAILURE(row.place(heartbeat));
        const auto type = fs::symlink_status(heartbeat).type();
        const bool small = type == fs::file_type::regular && fs::file_size(heartbeat) < 4096;
        const std::string before = small ? TemporaryFolder::read(heartbeat) : std::string();

        ProviderUsageBrowserBridge::Options options;
        options.pollInterval = std::chrono::milliseconds(30);
        ProviderUsageBrowserBridge bridge(mailbox, options);
        if (row.withoutAccessOverride) {
            ZazovoruVodaTests::withoutFileAccessOverride([&] { EXPECT_FALSE(bridge.hasFreshHeartbeat()); });
        } else {
            EXPECT_FALSE(bridge.hasFreshHeartbeat());
            EXPECT_EQ(requestOn(bridge, order()).get().ending, ProviderUsageBrowserBridge::kNoConnectorMessage);
            EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"}) << "no request without a connector";
        }
        EXPECT_EQ(fs::symlink_status(heartbeat).type(), type) << "the bridge replaced what it found";
        if (small) {
            fs::permissions(heartbeat, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(TemporaryFolder::read(heartbeat), before);
            if (row.withoutAccessOverride)
                fs::permissions(heartbeat, fs::perms::none);
        }

        {
            // A folder cannot be replaced: the host ends its connection on the failed write, as on any other.
            ExtensionSide extension(mailbox, row.hostReplacesIt ? 0 : 1);
            extension.poll();
        }
        if (row.hostReplacesIt) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(heartbeat)));
            EXPECT_TRUE(bridge.hasFreshHeartbeat());
        } else {
            EXPECT_EQ(fs::symlink_status(heartbeat).type(), type);
            EXPECT_FALSE(bridge.hasFreshHeartbeat());
        }
    }
}

TEST(ProviderUsageBrowserBridgeTest, RefusalsExpiryAndCancellation)
{
    TemporaryFolder folder;
    const auto mailbox = folder / "BrowserBridge";
    ProviderUsageBrowserBridge::Options options;
    options.lifetimeSeconds = 0.5;
    options.pollInterval = std::chrono::milliseconds(50);
    ProviderUsageBrowserBridge bridge(mailbox, options);

    EXPECT_EQ(requestOn(bridge, order()).get().ending, ProviderUsageBrowserBridge::kNoConnectorMessage)
        << "no heartbeat yet";
    EXPECT_TRUE(!std::filesystem::exists(mailbox) || filesIn(mailbox).empty())
        << "no request is written without a connector";
    EXPECT_EQ(requestOn(bridge, order(ProviderUsageKind::bandwagon)).get().ending, "invalidConfiguration");

    const ProviderUsageBrowserMailbox box(mailbox);
    box.writeHeartbeat(Date::now().addingSeconds(-21));
    EXPECT_EQ(requestOn(bridge, order()).get().ending, ProviderUsageBrowserBridge::kNoConnectorMessage)
        << "a heartbeat 21 s old";
    EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"});

    box.writeHeartbeat(Date::now().addingSeconds(-19));
    EXPECT_EQ(requestOn(bridge, order()).get().ending, ProviderUsageBrowserBridge::kTimedOutMessage)
        << "a heartbeat 19 s old is taken, and nobody answers";
    EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"}) << "the lapsed request's file is gone";

    box.writeHeartbeat(Date::now());
    ProviderUsageBrowserBridge patient(mailbox);
    CancellationToken cancellation;
    std::future<Answer> waiting = requestOn(patient, order(), cancellation);
    for (int i = 0; i < 500 && filesIn(mailbox).size() < 2; ++i)
        QThread::msleep(5);
    ASSERT_EQ(filesIn(mailbox).size(), 2u) << "the request is in the mailbox";
    cancellation.cancel();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiting.get().ending, "cancelled");
    EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"});

    for (int i = 0; i < 16; ++i)
        box.enqueue(ProviderUsageBrowserRequestMessage(Uuid::random(), order().id, "1234567", Date::now(), 60),
                    Date::now());
    EXPECT_EQ(requestOn(bridge, order()).get().ending, ProviderUsageBrowserBridge::kBusyMessage)
        << "16 requests already wait";
}

// The waits share the bridge's one executor without holding each other up, and the bridge's end answers every wait
// still under way before it returns, leaving nothing of it on the executor.
TEST(ProviderUsageBrowserBridgeTest, WaitsShareTheHandedInExecutorAndEndWithTheBridge)
{
    TemporaryFolder folder;
    const auto mailbox = folder / "BrowserBridge";
    const ProviderUsageBrowserMailbox box(mailbox);
    box.writeHeartbeat(Date::now());
    auto executor = std::make_shared<SerialExecutor>();
    auto bridge = std::make_unique<ProviderUsageBrowserBridge>(mailbox, executor);

    auto onExecutor = std::make_shared<std::promise<bool>>();
    auto waiting = std::make_shared<std::promise<Answer>>();
    bridge->request(
        order(), {},
        [executor, onExecutor, waiting](std::optional<ProviderUsageSnapshot> snapshot, std::exception_ptr e) {
            onExecutor->set_value(executor->isRunningJob());
            waiting->set_value(Answer{std::move(snapshot), endingOf(e)});
        });
    std::future<Answer> answer = waiting->get_future();
    for (int i = 0; i < 500 && filesIn(mailbox).size() < 2; ++i)
        QThread::msleep(5);
    ASSERT_EQ(filesIn(mailbox).size(), 2u) << "the first request waits in the mailbox";
    EXPECT_EQ(requestOn(*bridge, order(ProviderUsageKind::bandwagon)).get().ending, "invalidConfiguration")
        << "a second request is answered while the first still waits";
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    bridge.reset();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the bridge's end answered the wait before it returned";
    EXPECT_EQ(answer.get().ending, "cancelled");
    EXPECT_TRUE(onExecutor->get_future().get()) << "the completion runs on the handed-in executor";
    EXPECT_EQ(filesIn(mailbox), std::vector<std::string>{"heartbeat.json"});
    EXPECT_EQ(executor->pendingCount(), 0u) << "no poll is left behind";
}

} // namespace ProviderUsageBrowserBridgeTestCases
