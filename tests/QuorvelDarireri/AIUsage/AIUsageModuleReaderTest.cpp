// Which Claude reader the AI module gives its model, on a temporary folder: the caller's, read on every refresh
// also when the module does not start by itself, or else the reader of a machine without the official client, read
// only when asked. A model given no reader at all is refused rather than making one of its own.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fakes/FakeClaudeSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeClaudeSubscription;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModuleReaderTestCases {

namespace {

class AIUsageModuleReaderTest : public ::testing::Test
{
protected:
    /// The Claude source on with folders inside the temporary folder, Codex off: nothing of the machine is read.
    void writeSources()
    {
        const std::vector<AIUsageSourceConfiguration> sources{
            {AIProvider::codex, false, (folder / "codex").string(), {}, {}, {}, {}},
            {AIProvider::claude, true, (folder / "claude").string(), {}, {}, {}, {}}};
        ProtectedAtomicFile::write(AIUsageDocuments::encodeConfigurations(sources),
                                   folder / "AI" / "AIUsage" / AIUsageDocuments::kSourcesFileName);
    }

    std::unique_ptr<AIUsageModule> makeModule(ClaudeSubscriptionProviding *reader)
    {
        writeSources();
        AIUsageModule::Platform platform;
        platform.automaticStart = false;
        platform.claudeSettingsDirectory = folder / "claude-settings";
        platform.claudeSubscription = reader;
        return std::make_unique<AIUsageModule>(folder / "AI", std::move(platform));
    }

    /// Connects Claude through the module's model, answering the fake's request when one waits.
    std::optional<AISubscriptionConnectionResult> connect(AIUsageModel &model, const std::string &fakeAnswer)
    {
        std::optional<AISubscriptionConnectionResult> result;
        model.connections().connectClaudeSubscription(ClaudeConnectionAction::check,
                                                      [&](AISubscriptionConnectionResult r) { result = r; });
        while (!fake.pending.empty())
            fake.answer(ClaudeSubscriptionReading::unavailable(fakeAnswer));
        CheckWait::until([&] { return result.has_value(); }, std::chrono::seconds(10));
        return result;
    }

    TemporaryFolder folder;
    FakeClaudeSubscription fake;
};

} // namespace

TEST_F(AIUsageModuleReaderTest, AModelGivenNoClaudeReaderIsRefusedAndWritesNothing)
{
    AIUsageModel::Environment environment;
    environment.automaticStart = false;
    environment.homeDirectory = folder / "home";
    environment.claudeConfigVariable = std::string();
    EXPECT_THROW(AIUsageModel(folder / "AI", std::move(environment)), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(folder / "AI" / "AIUsage"));
}

TEST_F(AIUsageModuleReaderTest, TheModuleGivesTheCallersReaderOrTheOneOfAMachineWithoutTheClient)
{
    struct Case
    {
        const char *name;
        bool givesReader;
        /// A refresh reads the Claude membership by itself.
        bool refreshReadsClaude;
        /// The outcome of connecting Claude: the fake's answer, or the missing client's.
        std::string outcome;
    };
    const Case cases[] = {
        {"the caller's reader", true, true, "来自测试读取器的回答"},
        {"no reader and no way to start the client", false, false, ClaudeClientMissingSubscription::kQueryMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake.pending.clear();
        std::unique_ptr<AIUsageModule> module = makeModule(c.givesReader ? &fake : nullptr);
        AIUsageModel &model = module->model();
        EXPECT_EQ(model.connections().automaticallyFetchesClaudeSubscription(), c.refreshReadsClaude);

        model.refresh();
        EXPECT_EQ(model.connections().isRefreshingClaudeSubscription(), c.refreshReadsClaude);
        EXPECT_EQ(!fake.pending.empty() && fake.pending.front().first == "reading", c.refreshReadsClaude);
        while (!fake.pending.empty())
            fake.answer(ClaudeSubscriptionReading::unavailable(c.outcome));
        CheckWait::until([&] { return !model.isRefreshing() && !model.connections().isRefreshingClaudeSubscription(); },
                         std::chrono::seconds(10));

        const auto result = connect(model, c.outcome);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, AISubscriptionConnectionResult::Kind::failed);
        EXPECT_EQ(result->message, c.outcome);
        ASSERT_TRUE(model.quotas().claudeSubscriptionReading());
        EXPECT_EQ(model.quotas().claudeSubscriptionReading()->message(), c.outcome);
        module.reset();
        std::filesystem::remove_all(folder / "AI");
    }
}

} // namespace AIUsageModuleReaderTestCases
