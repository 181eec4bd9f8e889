// The Codex connection over the real AI usage model on a temporary home folder: a source that is off, a session
// folder that is missing or a regular file, the folder asked for and tried again, a cancelled choice.
#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeFileChooser;
using QuorvelDarireriTests::FakeFileChoosers;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageSubscriptionConnectorTestCases {

namespace {

using Kind = AISubscriptionConnectionResult::Kind;

// Spelled out here, while the other two expected messages come from constants of the connector: a
// changed wording of this one fails the two rows that expect it.
const std::string kMissing =
    "未找到 Codex 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。";

// Tests build the model with makeModel and drive the connector through run or through the shared
// chooser state. Members are destroyed in reverse order, so the model goes before the
// notifications and the Claude reader it was given pointers to, and the folder goes last.
class AIUsageSubscriptionConnectorTest : public ::testing::Test
{
protected:
    // Each call replaces the model, so a reference from an earlier call dangles. The new model is
    // built before the old one is destroyed.
    AIUsageModel &makeModel()
    {
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.homeDirectory = folder / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        // A connection answers at once with what its first refresh found, instead of waiting seconds for more.
        environment.connectionWaitSeconds = 0;
        model = std::make_unique<AIUsageModel>(folder / "Workbench/AI", std::move(environment));
        return *model;
    }

    // Runs one connection to its answer. The result stays empty when the turns run out or when a
    // file chooser opens, since nobody answers a chooser here; a caller must check it first.
    std::optional<AISubscriptionConnectionResult>
    run(const std::function<void(UsageSubscriptionConnecting::Completion)> &start)
    {
        std::optional<AISubscriptionConnectionResult> result;
        start([&](AISubscriptionConnectionResult answer) { result = std::move(answer); });
        for (int turn = 0; turn < 2000 && !result && !chooser->isOpen(); ++turn)
            QCoreApplication::processEvents();
        return result;
    }

    TemporaryFolder folder;
    FakeAIQuotaNotifications notifications;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> model;
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();
    // Built from the state above and so declared after it: the test reads requests and gives
    // answers through the same object these choosers were given.
    FakeFileChoosers choosers{chooser};
};

} // namespace

TEST_F(AIUsageSubscriptionConnectorTest, TheSessionFolderDecidesBeforeTheSourceIsTouched)
{
    struct Case
    {
        const char *name;
        bool enabled;
        const char *sessions; // "folder", "file" or "none"
        Kind kind;
        std::string message;
    };
    // The source that is off gets a proper session folder, so its failure can come only from the
    // switch.
    const Case cases[] = {
        {"a source that is off", false, "folder", Kind::failed, AIUsageSubscriptionConnector::kDisabledMessage},
        {"no session folder", true, "none", Kind::authorizationRequired, kMissing},
        {"a regular file where the folder goes", true, "file", Kind::authorizationRequired, kMissing},
        {"an empty folder waits for the first reading", true, "folder", Kind::waiting,
         AIUsageSubscriptionConnector::kWaitingMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees go, so no session path or stored setting of an earlier row reaches the next;
        // remove_all accepts a path that does not exist yet.
        std::filesystem::remove_all(folder / "home");
        std::filesystem::remove_all(folder / "Workbench");
        if (std::string(c.sessions) == "folder")
            std::filesystem::create_directories(folder / "home/.codex/sessions");
        // Something exists at the path but is not a directory, so a mere check for existence would
        // not pass this row.
        if (std::string(c.sessions) == "file")
            folder.write("home/.codex/sessions", "not a folder");
        AIUsageModel &m = makeModel();
        ASSERT_TRUE(m.connections().setSourceEnabled(AIProvider::codex, c.enabled));
        AIUsageSubscriptionConnector connector(m.statisticsSource(), nullptr);
        const auto result =
            run([&](auto done) { connector.connectLocalSubscription(AIProvider::codex, std::move(done)); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, c.kind);
        EXPECT_EQ(result->message, c.message);
        // No outcome may flip the switch: connecting turns a source neither on nor off.
        EXPECT_EQ(m.sources().configuration(AIProvider::codex).enabled, c.enabled);
        EXPECT_EQ(m.connections().subscriptionConnectionResults().contains(AIProvider::codex), c.enabled)
            << "a source that is off records nothing";
    }
}

TEST_F(AIUsageSubscriptionConnectorTest, AFolderAskedForIsTakenAndTriedOnce)
{
    AIUsageModel &m = makeModel();
    AIUsageSubscriptionConnector connector(m.statisticsSource(), &choosers);
    // This folder is created and the one under home is not, so only the chosen path can lead to a
    // waiting result.
    const auto chosen = folder / "elsewhere/sessions";
    std::filesystem::create_directories(chosen);
    struct Case
    {
        const char *name;
        std::optional<QStringList> answer;
        Kind kind;
        std::string sessions;
    };
    const std::string original = (folder / "home/.codex/sessions").string();
    // The order of the rows matters. Both expect the chooser to start in the original folder,
    // which holds for the second only because the cancelled first row left the stored path alone.
    const Case cases[] = {
        {"cancelled: the first outcome", std::nullopt, Kind::authorizationRequired, original},
        {"a folder chosen: taken and tried again", QStringList{QString::fromStdString(chosen.string())}, Kind::waiting,
         chosen.string()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AISubscriptionConnectionResult> result;
        connector.connectChoosingFolder(AIProvider::codex, [&](AISubscriptionConnectionResult r) { result = r; });
        // Checked before any event is processed: the chooser has to be open when the call returns.
        ASSERT_TRUE(chooser->isOpen());
        const FileChooser::Request &request = chooser->requests.back();
        EXPECT_EQ(request.title, "选择 Codex 本机会话目录");
        EXPECT_EQ(request.prompt, "允许读取并连接");
        EXPECT_TRUE(request.message.endsWith("仅读取用量元数据，不保存对话正文。"));
        EXPECT_TRUE(request.showsHiddenFiles);
        EXPECT_EQ(request.mode, FileChooser::Mode::directory);
        EXPECT_EQ(request.startDirectory.toStdString(), original);
        chooser->answer(c.answer);
        for (int turn = 0; turn < 2000 && !result; ++turn)
            QCoreApplication::processEvents();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, c.kind);
        EXPECT_EQ(m.sources().configuration(AIProvider::codex).sessionsPath, c.sessions);
    }
    EXPECT_EQ(chooser->requests.size(), 2u) << "one question per connection";
}

} // namespace AIUsageSubscriptionConnectorTestCases
