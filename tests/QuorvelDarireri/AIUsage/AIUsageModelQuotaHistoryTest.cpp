// The AI usage model's quota history on a temporary folder with a stepped clock and a Claude client answered by
// hand: a stored history at its 8,000-reading cap and one past it, the oldest reading giving way when a new one
// joins a full history, and a reading dropped once it is more than 31 days old.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Fakes/FakeClaudeSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeClaudeSubscription;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelQuotaHistoryTestCases {

namespace {

// Every reading time is an offset from this fixed instant, and the fake clock starts on it, so
// ages come out the same on any day the tests run. The parse result is dereferenced unchecked, so
// the text has to stay valid ISO 8601.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
// 31 * 86400 is 2,678,400 seconds, the greatest age a reading may have and still be kept.
constexpr double kThirtyOneDays = 31 * 86400.0;

/// A Codex reading of the local sessions observed at `observedAt`.
AIQuotaSnapshot codexReading(Date observedAt)
{
    AIQuotaSnapshot made;
    made.provider = AIProvider::codex;
    made.source = AIQuotaSource::localSession;
    made.observedAt = observedAt;
    made.shortWindow = AIQuotaWindow::make(20, AIQuotaWindow::kFiveHourDurationMinutes);
    return made;
}

/// A reading of Claude's own client observed at `observedAt`, its window resetting an hour after.
AIQuotaSnapshot clientReading(Date observedAt)
{
    AIQuotaSnapshot made;
    made.provider = AIProvider::claude;
    made.source = AIQuotaSource::claudeCLI;
    made.observedAt = observedAt;
    made.shortWindow = AIQuotaWindow::make(40, AIQuotaWindow::kFiveHourDurationMinutes, observedAt.addingSeconds(3600));
    return made;
}

// Binary mode keeps line ends untouched, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string contents(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream read;
    read << stream.rdbuf();
    return read.str();
}

// Members are destroyed in reverse order, so the model, declared last, goes before the client and
// clock it holds pointers to and before its folder is deleted.
class AIUsageModelQuotaHistoryTest : public ::testing::Test
{
protected:
    std::filesystem::path historyFile() const { return folder.path() / "AI/AIUsage/quota-history.json"; }

    AIUsageModel &makeModel()
    {
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.claudeSubscription = &client;
        environment.fetchesClaudeSubscription = true;
        environment.scanWorkers = 1;
        // The new model is built before the assignment destroys the one it replaces. A test that
        // needs the old one gone first resets `model` itself.
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        return *model;
    }

    /// A Claude check answered with `reading`, once the model has stored what it merged.
    void deliver(const AIQuotaSnapshot &reading)
    {
        // The callback fills this in, so the wait below ends when the connection has reported its
        // result, whatever that result is.
        std::optional<AISubscriptionConnectionResult> result;
        model->connections().connectClaudeSubscription(ClaudeConnectionAction::check,
                                                       [&](AISubscriptionConnectionResult r) { result = r; });
        // The fake does not answer by itself: the check has to be asked for first, and this line
        // then plays the client's reply.
        ASSERT_TRUE(client.answer(ClaudeSubscriptionReading::ready(reading)));
        ASSERT_TRUE(CheckWait::until([&] { return result.has_value(); }, std::chrono::seconds(20)));
        // The connection's result does not say that the file is written. Waiting for the save
        // callback and for the refresh to end lets the caller compare the disk with the model
        // straight away.
        bool saved = false;
        model->whenHistoriesSaved([&] { saved = true; });
        ASSERT_TRUE(CheckWait::until([&] { return saved && !model->isRefreshing(); }, std::chrono::seconds(20)));
    }

    TemporaryFolder folder;
    FakeClaudeSubscription client;
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

TEST_F(AIUsageModelQuotaHistoryTest, AStoredHistoryAtItsCapLoadsAndOnePastItIsKeptAsItWas)
{
    struct Case
    {
        const char *name;
        std::size_t readings;
        bool loads;
    };
    const Case cases[] = {
        {"8,000 readings", AIUsageHistoryState::kMaximumQuotaReadings, true},
        {"8,001 readings", AIUsageHistoryState::kMaximumQuotaReadings + 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's model goes before its folder is removed, so the second case starts
        // from nothing but the file written below.
        model.reset();
        std::filesystem::remove_all(folder.path() / "AI");
        // One reading every five minutes, the newest an hour ago: all within 31 days.
        std::vector<AIQuotaSnapshot> stored;
        // Oldest first: the last index lands at -3600 seconds and each earlier one 300 seconds
        // before. With 8,000 readings index 0 is 3600 + 300 * 7999 = 2,403,300 seconds old, about
        // 27.8 days, so age drops none of them and the count alone decides.
        for (std::size_t i = 0; i < c.readings; ++i)
            stored.push_back(codexReading(kNow.addingSeconds(-3600.0 - 300.0 * double(c.readings - 1 - i))));
        const std::string bytes = AIUsageHistoryState::encodeQuotaHistory(stored);
        folder.write("AI/AIUsage/quota-history.json", bytes);
        AIUsageModel &m = makeModel();
        // The document is listed as unreadable exactly when it is over the cap.
        EXPECT_EQ(m.sources().storageReadErrors().contains("quota-history.json"), !c.loads);
        // One reading too many refuses the whole file: the model starts with an empty history and
        // does not cut 8,001 down to 8,000.
        EXPECT_EQ(m.quotas().quotaHistory().size(), c.loads ? c.readings : 0u);
        EXPECT_EQ(m.errorMessage(),
                  c.loads ? std::nullopt : std::optional<std::string>(AIUsageSourcesModel::kStorageMessage))
            << "one message";

        // Thirty seconds old, this is newer than the newest stored reading, which is an hour old,
        // so it belongs at the end of the history.
        deliver(clientReading(kNow.addingSeconds(-30)));
        if (c.loads) {
            // The new reading joins a full history: the oldest goes, in the model and on disk alike.
            ASSERT_EQ(m.quotas().quotaHistory().size(), AIUsageHistoryState::kMaximumQuotaReadings);
            // `stored[0]` was the oldest, so the history now begins with what was second.
            EXPECT_EQ(m.quotas().quotaHistory().front(), stored[1]);
            EXPECT_EQ(m.quotas().quotaHistory().back(), clientReading(kNow.addingSeconds(-30)));
            const auto reread = AIUsageDocuments::loadQuotaHistory(historyFile(), wallClock.now());
            ASSERT_TRUE(reread.values);
            EXPECT_EQ(*reread.values, m.quotas().quotaHistory());
        } else {
            EXPECT_EQ(contents(historyFile()), bytes) << "a file the model could not take stays byte for byte";
            EXPECT_EQ(m.quotas().quotaHistory().size(), 1u) << "the reading is shown, never written over the file";
        }
    }
}

TEST_F(AIUsageModelQuotaHistoryTest, AReadingGoesOnceItIsMoreThan31DaysOld)
{
    // The three readings straddle the limit: one exactly 2,678,400 seconds old, one a second
    // older, and one of a minute ago that no step brings near it.
    const AIQuotaSnapshot boundary = codexReading(kNow.addingSeconds(-kThirtyOneDays));
    const AIQuotaSnapshot older = codexReading(kNow.addingSeconds(-kThirtyOneDays - 1));
    const AIQuotaSnapshot recent = codexReading(kNow.addingSeconds(-60));
    folder.write("AI/AIUsage/quota-history.json", AIUsageHistoryState::encodeQuotaHistory({older, boundary, recent}));
    AIUsageModel &m = makeModel();
    // An over-age reading is not damage: the file loads without an error although one of its
    // readings is past the limit.
    ASSERT_TRUE(m.sources().storageReadErrors().empty());

    struct Step
    {
        const char *name;
        double clockStep;
        std::vector<AIQuotaSnapshot> kept;
    };
    // Both dates are fixed against kNow and not against the stepped clock, so they can be compared
    // with what the file holds after the clock has moved.
    const AIQuotaSnapshot first = clientReading(kNow.addingSeconds(-10));
    const AIQuotaSnapshot second = clientReading(kNow.addingSeconds(-9));
    const Step steps[] = {
        {"exactly 31 days old stays, a second more goes", 0, {boundary, recent, first}},
        {"a second later the boundary reading goes too", 1, {recent, first, second}},
    };
    // The steps build on each other in one model. In the second the clock is one second on, so the
    // boundary reading is 2,678,401 seconds old and goes, while `first` stays from the step
    // before.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        wallClock.advance(step.clockStep);
        // The last entry of `kept` is the reading this step delivers. Its arrival makes the model
        // merge and save, so the ages are judged against the clock just moved.
        deliver(step.kept.back());
        EXPECT_EQ(m.quotas().quotaHistory(), step.kept);
        const auto reread = AIUsageDocuments::loadQuotaHistory(historyFile(), wallClock.now());
        ASSERT_TRUE(reread.values);
        EXPECT_EQ(*reread.values, step.kept);
    }
}

} // namespace AIUsageModelQuotaHistoryTestCases
