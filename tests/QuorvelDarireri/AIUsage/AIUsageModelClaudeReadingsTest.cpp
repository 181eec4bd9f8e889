// The end of a Claude subscription reading on a temporary folder with a stepped clock and a client answered by
// hand: which answers are refused as invalid, what a valid reading and a login request publish, a late answer of a
// superseded fetch, and readings that repeat.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Fakes/FakeClaudeSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeClaudeSubscription;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelClaudeReadingsTestCases {

namespace {

// Fixes the moment that offsets are counted from, so a limit can be tested to the second.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
const ZazovoruVoda::FakeWallClock kWallClock{kNow};
// The one message for every refused row, whatever made its reading invalid.
constexpr const char *kInvalid = "Claude 返回的额度数据无效，已保留最后读数。";

// The offset is signed: the default of -30 means observed half a minute ago, a positive one means
// observed ahead of the clock. The other defaults make a reading that is valid for the Claude
// provider with the `claudeCLI` source.
AIQuotaSnapshot reading(AIProvider provider, AIQuotaSource source, double offset = -30, double percent = 40)
{
    AIQuotaSnapshot made;
    made.provider = provider;
    made.source = source;
    made.observedAt = kNow.addingSeconds(offset);
    made.shortWindow = AIQuotaWindow::make(percent, AIQuotaWindow::kFiveHourDurationMinutes, kNow.addingSeconds(3600));
    return made;
}

// Works on its own copy, so the snapshot passed in keeps its window.
AIQuotaSnapshot withoutWindows(AIQuotaSnapshot snapshot)
{
    snapshot.shortWindow.reset();
    return snapshot;
}

class AIUsageModelClaudeReadingsTest : public ::testing::Test
{
protected:
    AIUsageModel &makeModel()
    {
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.clock = &kWallClock;
        environment.homeDirectory = folder / "home";
        environment.claudeConfigVariable = std::string();
        environment.claudeSubscription = &client;
        environment.fetchesClaudeSubscription = true;
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder / "AI", std::move(environment));
        return *model;
    }

    /// Connects the Claude subscription and answers its request with `answer`; waits for the outcome.
    std::optional<AISubscriptionConnectionResult> connected(const ClaudeSubscriptionReading &answer)
    {
        // Stays empty if the answer never reaches the caller. The wait below does not report a
        // timeout itself, so callers have to check the returned value before they use it.
        std::optional<AISubscriptionConnectionResult> result;
        model->connections().connectClaudeSubscription(ClaudeConnectionAction::check,
                                                       [&](AISubscriptionConnectionResult r) { result = r; });
        // The client is answered by hand, so the request must exist before this line. EXPECT is
        // used because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(client.answer(answer));
        // Waits for the end of the fetch as well as for the result, so the next connection starts
        // a request of its own instead of joining this one.
        CheckWait::until([&] { return result.has_value() && !model->connections().isRefreshingClaudeSubscription(); },
                         std::chrono::seconds(10));
        return result;
    }

    TemporaryFolder folder;
    FakeClaudeSubscription client;
    // Declared after the client it points to, so it is destroyed first.
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

TEST_F(AIUsageModelClaudeReadingsTest, AReadyAnswerThatIsNotClaudesOwnValidReadingIsPublishedAsInvalid)
{
    struct Case
    {
        const char *name;
        AIQuotaSnapshot snapshot;
    };
    // Each row spoils one property of an otherwise valid reading: its source, its provider, its
    // time or its window. The offset of 301 puts the observation at 00:05:01, one second more than
    // five minutes ahead of the clock.
    const std::vector<Case> cases{
        {"status-line source", reading(AIProvider::claude, AIQuotaSource::claudeStatusLine)},
        {"imported source", reading(AIProvider::claude, AIQuotaSource::imported)},
        {"another provider", reading(AIProvider::codex, AIQuotaSource::claudeCLI)},
        {"observed 301 s ahead", reading(AIProvider::claude, AIQuotaSource::claudeCLI, 301)},
        {"no window", withoutWindows(reading(AIProvider::claude, AIQuotaSource::claudeCLI))},
    };
    // One model serves all rows, so a refused reading that slipped into the history would also be
    // carried into the rows after it.
    AIUsageModel &m = makeModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // `auto` without a reference makes copies, so these keep the state from before the
        // connection and the comparisons below are not made with the live values themselves.
        const auto history = m.quotas().quotaHistory();
        const auto last = m.quotas().lastClaudeSubscriptionSnapshot();
        const auto result = connected(ClaudeSubscriptionReading::ready(c.snapshot));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, AISubscriptionConnectionResult::Kind::failed);
        ASSERT_TRUE(m.quotas().claudeSubscriptionReading());
        // The client answered with a ready reading; what the model publishes is a failed one in
        // its place, with its own message.
        EXPECT_EQ(m.quotas().claudeSubscriptionReading()->kind(), ClaudeSubscriptionReading::Kind::failed);
        EXPECT_EQ(m.quotas().claudeSubscriptionReading()->message(), kInvalid);
        EXPECT_EQ(m.quotas().quotaHistory(), history);
        EXPECT_EQ(m.quotas().lastClaudeSubscriptionSnapshot(), last);
        EXPECT_FALSE(m.connections().isRefreshingClaudeSubscription());
    }
}

// The steps build on each other: a login request with no reading yet, a valid reading, the same
// one again, then a login request that must leave the stored reading in place.
TEST_F(AIUsageModelClaudeReadingsTest, AValidReadingJoinsTheHistoryOnceAndALoginRequestKeepsTheLastReading)
{
    AIUsageModel &m = makeModel();
    const AIQuotaSnapshot valid = reading(AIProvider::claude, AIQuotaSource::claudeCLI);
    ASSERT_TRUE(connected(ClaudeSubscriptionReading::loginRequired("需要登录", ClaudeLoginRemedy::signIn)));
    EXPECT_FALSE(m.quotas().claudeUsesSeparateLogin());
    EXPECT_EQ(m.quotas().claudeLoginRemedy(), std::optional<ClaudeLoginRemedy>(ClaudeLoginRemedy::signIn));

    const auto result = connected(ClaudeSubscriptionReading::ready(valid));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, AISubscriptionConnectionResult::Kind::ready);
    // A valid reading withdraws the login hint published just before.
    EXPECT_EQ(m.quotas().claudeLoginRemedy(), std::nullopt);
    EXPECT_EQ(m.quotas().lastClaudeSubscriptionSnapshot(), valid);
    // The two iterators come from separate calls, so quotaHistory() has to hand out the same
    // container both times.
    EXPECT_EQ(std::count(m.quotas().quotaHistory().begin(), m.quotas().quotaHistory().end(), valid), 1);
    // The same reading again is the same entry.
    ASSERT_TRUE(connected(ClaudeSubscriptionReading::ready(valid)));
    EXPECT_EQ(std::count(m.quotas().quotaHistory().begin(), m.quotas().quotaHistory().end(), valid), 1);
    // One entry after three answers: the repeated reading was merged, and the login request added
    // none.
    EXPECT_EQ(m.quotas().quotaHistory().size(), 1u);

    // Set before connecting, so that the client's login state and the remedy in its answer agree
    // when the model takes them in.
    client.separateLogin = true;
    ASSERT_TRUE(connected(ClaudeSubscriptionReading::loginRequired("需要登录", ClaudeLoginRemedy::separateLogin)));
    EXPECT_TRUE(m.quotas().claudeUsesSeparateLogin());
    EXPECT_EQ(m.quotas().claudeLoginRemedy(), std::optional<ClaudeLoginRemedy>(ClaudeLoginRemedy::separateLogin));
    EXPECT_EQ(m.quotas().lastClaudeSubscriptionSnapshot(), valid);
}

TEST_F(AIUsageModelClaudeReadingsTest, TheAnswerOfASupersededFetchChangesNothing)
{
    AIUsageModel &m = makeModel();
    // Starts the fetch directly, without a connection and so without a caller's callback. The
    // outcome is therefore read from the model's state alone.
    m.connections().startClaudeSubscriptionTask(std::nullopt);
    m.connections().startClaudeSubscriptionTask(ClaudeConnectionAction::signIn);
    ASSERT_EQ(client.pending.size(), 2u);
    EXPECT_EQ(client.pending[1].first, "signIn");
    // This goes to the older, replaced request. The reading is a valid one on purpose: were it not
    // dropped, it would be published and join the history.
    ASSERT_TRUE(client.answer(ClaudeSubscriptionReading::ready(reading(AIProvider::claude, AIQuotaSource::claudeCLI))));
    QCoreApplication::processEvents();
    EXPECT_EQ(m.quotas().claudeSubscriptionReading(), std::nullopt);
    // The late answer must not end the newer fetch either, which is still waiting for its own.
    EXPECT_TRUE(m.connections().isRefreshingClaudeSubscription());
    ASSERT_TRUE(client.answer(ClaudeSubscriptionReading::unavailable("未安装")));
    ASSERT_TRUE(
        CheckWait::until([&] { return !m.connections().isRefreshingClaudeSubscription(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(m.quotas().claudeSubscriptionReading());
    EXPECT_EQ(m.quotas().claudeSubscriptionReading()->kind(), ClaudeSubscriptionReading::Kind::unavailable);
    // The dropped reading left no entry, and an unavailable client brings none.
    EXPECT_TRUE(m.quotas().quotaHistory().empty());
}

} // namespace AIUsageModelClaudeReadingsTestCases
