// Stopping the model's Claude fetch on the real subscription reader over the scripted client (on the system's clock:
// the client's readings are taken at the time of day): the stopped query or sign-in must stop its run of the
// client, so that what the user finishes afterwards in the browser switches no login, and a later check gets a
// reading of its own instead of the stopped one's.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionService.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
using Result = AISubscriptionConnectionResult;

namespace AIUsageModelClaudeCancellationTestCases {
namespace {

using namespace std::chrono_literals;

class AIUsageModelClaudeCancellationTest : public ::testing::Test
{
public:
    /// The reader over the scripted client running `scenario`, and the model reading through it.
    void make(const std::string &scenario)
    {
        ClaudeSubscriptionService::Dependencies dependencies;
        dependencies.discover = [] {
            return ClaudeOfficialExecutable::Discovery{ClaudeOfficialExecutable::Discovery::Kind::found,
                                                       ZazovoruVodaTests::TestPaths::fakeClaudeClient()};
        };
        auto &context = dependencies.processContext.emplace();
        context.environment = {{"PATH", "/usr/bin:/bin"},
                               {"FAKE_CLAUDE_SCENARIO", scenario},
                               {"FAKE_CLAUDE_REPORT", report().string()},
                               {"FAKE_CLAUDE_LIVE", "1"}};
        context.homeFolder = folder.path().string();
        context.timing.terminateAfterSeconds = 0.05;
        context.timing.killAfterSeconds = 0.3;
        reader = std::make_unique<ClaudeSubscriptionService>(spawner, files, folder / "AI" / "AIUsage",
                                                             std::move(dependencies));
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.fetchesClaudeSubscription = false;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.claudeSubscription = reader.get();
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
    }

    std::filesystem::path report() const { return folder / "report.txt"; }

    /// Waits until the scripted client has left `marker` beside its report: the run it holds open has started.
    bool started(const std::string &marker)
    {
        const auto file = report().string() + marker;
        return CheckWait::until([&] { return std::filesystem::exists(file); }, 20s);
    }

    /// Returns once the reader has taken every request sent to it before (the cancellation among them).
    void settle()
    {
        bool answered = false;
        reader->usesSeparateLogin([&answered](bool) { answered = true; });
        ASSERT_TRUE(CheckWait::until([&] { return answered; }, 20s));
    }

    void connect(ClaudeConnectionAction action)
    {
        model->connections().connectClaudeSubscription(action, [this](Result result) { answers.push_back(result); });
    }

    void TearDown() override
    {
        // The model goes before the reader it reads through; the reader waits for its runs to stop.
        model.reset();
        reader.reset();
    }

    TemporaryFolder folder;
    PosixProcessSpawner spawner;
    PosixLocalFileInspection files;
    std::unique_ptr<ClaudeSubscriptionService> reader;
    std::unique_ptr<AIUsageModel> model;
    std::vector<Result> answers;
};

} // namespace

TEST_F(AIUsageModelClaudeCancellationTest, AStoppedFetchStopsItsRunAndTheNextCheckReadsAnew)
{
    const struct
    {
        const char *name;
        const char *scenario;
        /// Starts the fetch that is then stopped; the marker of the run that holds it open.
        std::function<void(AIUsageModelClaudeCancellationTest &)> begin;
        const char *marker;
        std::function<void(AIUsageModel &)> stop;
    } rows[] = {
        {"取消连接 during a separate sign-in the user then completes", "usage-login-waits",
         [](auto &t) { t.connect(ClaudeConnectionAction::signInSeparately); }, ".login",
         [](AIUsageModel &m) { m.connections().cancelClaudeSubscriptionLogin(); }},
        // The client hangs in its first run only: a check that waited for the stopped reading would never end.
        {"the automatic reading stopped by switching the source off and on", "hang-once",
         [](auto &t) { t.model->connections().startClaudeSubscriptionTask(std::nullopt); }, ".once",
         [](AIUsageModel &m) {
             ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::claude));
             ASSERT_TRUE(m.connections().setEnabled(true, AIProvider::claude));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        answers.clear();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        make(row.scenario);
        row.begin(*this);
        ASSERT_TRUE(started(row.marker));
        row.stop(*model);
        settle();
        // What held the stopped run open now finishes (the browser authorisation is completed).
        std::ofstream(report().string() + ".release") << "1";

        connect(ClaudeConnectionAction::check);
        const std::size_t expected = answers.size() + 1;
        ASSERT_TRUE(CheckWait::until([&] { return answers.size() >= expected; }, 20s));
        EXPECT_EQ(answers.back(), Result::ready("Claude 订阅额度已连接。")) << answers.back().message;
        EXPECT_FALSE(std::filesystem::exists(folder / "AI/AIUsage" / ClaudeSubscriptionSelection::kSelectionFileName))
            << "the stopped sign-in switched the login";
        EXPECT_FALSE(model->quotas().claudeUsesSeparateLogin());
        // Once the reader has ended every run, still nothing was switched.
        TearDown();
        EXPECT_FALSE(std::filesystem::exists(folder / "AI/AIUsage" / ClaudeSubscriptionSelection::kSelectionFileName));
    }
}

} // namespace AIUsageModelClaudeCancellationTestCases
