// Connecting the Claude subscription on a temporary folder with a stepped clock and a client answered by hand:
// what each answer records, the refusals and cancellations that record nothing (the dialog's "取消连接" among
// them), and how a connection shares the model's one Claude fetch.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Fakes/FakeClaudeSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeClaudeSubscription;
using ZazovoruVodaTests::TemporaryFolder;
using Result = AISubscriptionConnectionResult;
using Kind = AISubscriptionConnectionResult::Kind;

namespace AIUsageModelClaudeConnectionTestCases {

namespace {

// Readings, reset times and manual entries are all placed relative to this moment, which makes
// their ages exact and independent of the day the tests run.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
// Nothing moves this clock, and the models of all tests here share it. A reading with age 30 is
// therefore always observed at 23:59:30 of the day before.
const ZazovoruVoda::FakeWallClock kWallClock{kNow};
constexpr const char *kEnableFirst = "请先启用该来源，再读取或验证连接。";
constexpr const char *kConnected = "Claude 订阅额度已连接。";

/// A reading of Claude's own client observed `age` seconds ago, its window resetting in an hour.
AIQuotaSnapshot clientReading(double age = 30)
{
    // With the clock standing still, two calls with the same age give equal snapshots, so a test
    // can compare a stored reading with a freshly built one.
    AIQuotaSnapshot made;
    made.provider = AIProvider::claude;
    made.source = AIQuotaSource::claudeCLI;
    made.observedAt = kNow.addingSeconds(-age);
    made.shortWindow = AIQuotaWindow::make(40, AIQuotaWindow::kFiveHourDurationMinutes, kNow.addingSeconds(3600));
    return made;
}

class AIUsageModelClaudeConnectionTest : public ::testing::Test
{
public:
    std::filesystem::path dataFolder() const { return folder.path() / "AI/AIUsage"; }

    // Gives a test or a row a clean start. The old model goes first because it holds a plain
    // pointer to the client; the new client starts without earlier requests; then the folder is
    // emptied, so no saved source settings carry over. `answers` is not touched, so a test with
    // several rows clears it itself.
    AIUsageModel &makeModel()
    {
        model.reset();
        client = std::make_unique<FakeClaudeSubscription>();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.clock = &kWallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.claudeSubscription = client.get();
        environment.fetchesClaudeSubscription = true;
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        return *model;
    }

    /// Starts a connection; its answer lands in `answers`.
    void connect(ClaudeConnectionAction action = ClaudeConnectionAction::check)
    {
        model->connections().connectClaudeSubscription(action, [this](Result result) { answers.push_back(result); });
    }

    /// Answers the oldest request and lets the model apply it.
    void answer(const ClaudeSubscriptionReading &reading, std::size_t expectedAnswers = 1)
    {
        // The fake reports false when no request is left to answer, so this also checks that the
        // model really asked the client.
        ASSERT_TRUE(client->answer(reading));
        // Both conditions are needed: the caller's answer and the end of the fetch are separate
        // effects, and the checks that follow read both. `expectedAnswers` is the total since
        // `answers` was last cleared, not the number of new ones. A failed wait leaves this helper
        // alone, which is why callers check the size again.
        ASSERT_TRUE(CheckWait::until(
            [&] { return answers.size() >= expectedAnswers && !model->connections().isRefreshingClaudeSubscription(); },
            std::chrono::seconds(10)));
    }

    bool idle()
    {
        return CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20));
    }

    TemporaryFolder folder;
    std::unique_ptr<FakeClaudeSubscription> client;
    // Declared after the folder and the client, so it is destroyed before them; it works in the
    // one and points to the other.
    std::unique_ptr<AIUsageModel> model;
    std::vector<Result> answers;
};

} // namespace

TEST_F(AIUsageModelClaudeConnectionTest, EachAnswerOfTheClientIsRecordedWithItsMessage)
{
    struct Case
    {
        const char *name;
        ClaudeSubscriptionReading reading;
        Result expected;
        /// A hand-entered reading stored before; a live reading replaces it, nothing else touches it.
        bool manualRemoved;
    };
    // The second row is 960 seconds, or 16 minutes, old. It counts as the client's own valid
    // reading and so replaces the manual one, yet the connection is reported as failed because the
    // reading is out of date. The last three rows bring no reading and leave the manual one alone.
    const std::vector<Case> cases{
        {"a live reading of the client", ClaudeSubscriptionReading::ready(clientReading()), Result::ready(kConnected),
         true},
        {"a valid reading already 16 minutes old", ClaudeSubscriptionReading::ready(clientReading(960)),
         Result::failed("Claude 返回的额度读数已过期，请稍后重新检测。"), true},
        {"a login is needed", ClaudeSubscriptionReading::loginRequired("尚未登录", ClaudeLoginRemedy::signIn),
         Result::failed("尚未登录"), false},
        {"the client failed", ClaudeSubscriptionReading::failed("读取失败"), Result::failed("读取失败"), false},
        {"no client and no live status-line reading", ClaudeSubscriptionReading::unavailable("未安装 Claude"),
         Result::failed("未安装 Claude"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        AIUsageModel &m = makeModel();
        // Stores 10 percent as seen two hours before the clock (7200 seconds), older than either
        // client reading used in the rows.
        ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::claude, "10", "", kNow.addingSeconds(-7200),
                                                  kNow.addingSeconds(-7200), kNow.addingSeconds(-7200), "手记", false));
        // Lets the work started by the manual entry end first, so that the state checked below
        // comes from the connection.
        ASSERT_TRUE(idle());
        connect();
        // The client answers by hand, so the connection is certain to be still open here and its
        // running state can be checked.
        EXPECT_EQ(m.connections().connectingSubscriptions().count(AIProvider::claude), 1u);
        answer(c.reading);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_EQ(m.connections().subscriptionConnectionResults().at(AIProvider::claude), c.expected);
        EXPECT_EQ(m.connections().claudeQuotaSyncMessage(), std::optional<std::string>(c.expected.message));
        // A failed result is also shown as the model's error; a ready one must leave no error
        // behind.
        EXPECT_EQ(m.errorMessage(),
                  c.expected.kind == Kind::failed ? std::optional<std::string>(c.expected.message) : std::nullopt);
        EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualSnapshot.has_value(), !c.manualRemoved);
        EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualNote.has_value(), !c.manualRemoved);
        // Failing to connect does not switch the source off.
        EXPECT_TRUE(m.sources().configuration(AIProvider::claude).enabled);
        EXPECT_TRUE(m.connections().connectingSubscriptions().empty());
        EXPECT_FALSE(m.connections().isConnectingClaudeSubscriptionAccount());
        ASSERT_TRUE(idle());
    }
}

TEST_F(AIUsageModelClaudeConnectionTest, ARefusedOrCancelledConnectionRecordsNothing)
{
    const Result cancelled = Result::failed(AIUsageModel::kClaudeConnectionCancelled);
    struct Case
    {
        const char *name;
        /// Brings the model to the state the row is about, then starts the connection(s).
        std::function<void(AIUsageModelClaudeConnectionTest &)> run;
        Result expected;
        // Counts the requests still unanswered at the client. A cancelled request stays in that
        // list until it is answered, so the cancelled rows expect 1 here and its name in
        // `cancelledRequests` as well.
        std::size_t requests;
        std::optional<std::string> syncMessage;
        std::optional<std::string> error;
        /// The requests the model gave up, which the reader must stop.
        std::vector<std::string> cancelledRequests;
    };
    const std::vector<Case> cases{
        {"the source is off",
         [](auto &t) {
             // The refusal comes before the client is asked, hence no request, and the hint to
             // enable the source first becomes the model's error.
             ASSERT_TRUE(t.model->connections().setEnabled(false, AIProvider::claude));
             t.connect(ClaudeConnectionAction::signIn);
         },
         Result::failed(kEnableFirst),
         0,
         std::nullopt,
         kEnableFirst,
         {}},
        {"a second connection while one runs",
         [](auto &t) {
             // The first connection gets an empty callback, so the one entry in `answers` belongs
             // to the second. That one is told to wait and adds no request of its own.
             t.model->connections().connectClaudeSubscription(ClaudeConnectionAction::check, {});
             t.connect(ClaudeConnectionAction::signIn);
         },
         Result::waiting(AIUsageModel::kClaudeAlreadyConnecting),
         1,
         std::nullopt,
         std::nullopt,
         {}},
        {"the member login is cancelled",
         [](auto &t) {
             t.connect(ClaudeConnectionAction::signInSeparately);
             EXPECT_TRUE(t.model->connections().isConnectingClaudeSubscriptionAccount());
             // Cancelling through the login's own cancel call leaves a sync message. The other
             // ways to end a connection in this table leave none.
             t.model->connections().cancelClaudeSubscriptionLogin();
         },
         cancelled,
         1,
         AIUsageModel::kClaudeLoginCancelled,
         std::nullopt,
         {"signInSeparately"}},
        {"the program prepares to quit",
         [](auto &t) {
             t.connect(ClaudeConnectionAction::signIn);
             t.model->prepareForQuit({});
         },
         cancelled,
         1,
         std::nullopt,
         std::nullopt,
         {"signIn"}},
        {"the caller gives the check up",
         [](auto &t) {
             // The client sees a check as "refresh", while the model's own background fetch
             // appears as "reading".
             t.connect(ClaudeConnectionAction::check);
             t.model->connections().cancelLocalSubscriptionConnection(AIProvider::claude);
         },
         cancelled,
         1,
         std::nullopt,
         std::nullopt,
         {"refresh"}},
        {"the source is switched off while the check waits",
         [](auto &t) {
             t.connect(ClaudeConnectionAction::check);
             ASSERT_TRUE(t.model->connections().setEnabled(false, AIProvider::claude));
         },
         cancelled,
         1,
         std::nullopt,
         std::nullopt,
         {"refresh"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        AIUsageModel &m = makeModel();
        c.run(*this);
        // The test runs no event loop after starting the row, so refusals and cancellations must
        // be answered within the calls themselves.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_EQ(client->pending.size(), c.requests);
        EXPECT_EQ(client->cancelled, c.cancelledRequests);
        EXPECT_FALSE(m.connections().isConnectingClaudeSubscriptionAccount());
        EXPECT_EQ(m.connections().claudeQuotaSyncMessage(), c.syncMessage);
        EXPECT_EQ(m.errorMessage(), c.error);
        EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::claude), 0u);
        // A late answer of the stopped request changes nothing.
        const bool running = c.expected.kind == Kind::waiting;
        // In the waiting row the first connection is still valid and its answer would rightly be
        // applied, so it is left alone. In the other rows the loop answers until nothing is
        // pending, running the event loop each time so that a wrongly kept callback would get its
        // chance.
        if (!running)
            while (client->answer(ClaudeSubscriptionReading::ready(clientReading())))
                QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!running) {
            EXPECT_EQ(m.quotas().claudeSubscriptionReading(), std::nullopt);
            // The caller has had its cancelled result already; a second call for the same
            // connection would be an error.
            EXPECT_EQ(answers.size(), 1u);
        }
        EXPECT_EQ(m.quotas().lastClaudeSubscriptionSnapshot(), std::nullopt);
        idle();
    }
}

TEST_F(AIUsageModelClaudeConnectionTest, ACheckJoinsTheRunningFetchAndALoginReplacesIt)
{
    AIUsageModel &m = makeModel();
    // The refresh's own reading runs; a check waits for that same request.
    m.connections().startClaudeSubscriptionTask(std::nullopt);
    connect(ClaudeConnectionAction::check);
    // One request for two askers: the check did not start a run of its own.
    ASSERT_EQ(client->pending.size(), 1u);
    EXPECT_EQ(client->pending[0].first, "reading");
    answer(ClaudeSubscriptionReading::ready(clientReading()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Result::ready(kConnected));
    ASSERT_TRUE(idle());

    // A login stops the running reading and asks the client anew; the stopped reading's answer is dropped.
    m.connections().startClaudeSubscriptionTask(std::nullopt);
    connect(ClaudeConnectionAction::signIn);
    // The stopped reading is still listed, in front of the login, because the fake keeps requests
    // until they are answered.
    ASSERT_EQ(client->pending.size(), 2u);
    EXPECT_EQ(client->pending[1].first, "signIn");
    EXPECT_EQ(client->cancelled, std::vector<std::string>{"reading"}) << "the replaced reading is stopped";
    EXPECT_TRUE(m.connections().isConnectingClaudeSubscriptionAccount());
    // Answers go to the oldest request first, so this one reaches the stopped reading and not the
    // login.
    ASSERT_TRUE(client->answer(ClaudeSubscriptionReading::failed("旧的读取")));
    QCoreApplication::processEvents();
    // The one entry is still the check's result from the first part; the login goes on waiting.
    EXPECT_EQ(answers.size(), 1u);
    answer(ClaudeSubscriptionReading::loginRequired("请在浏览器中完成登录", ClaudeLoginRemedy::signIn), 2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], Result::failed("请在浏览器中完成登录"));
    EXPECT_FALSE(m.connections().isConnectingClaudeSubscriptionAccount());
    EXPECT_EQ(m.quotas().claudeLoginRemedy(), std::optional<ClaudeLoginRemedy>(ClaudeLoginRemedy::signIn));
    EXPECT_EQ(m.quotas().lastClaudeSubscriptionSnapshot(), clientReading()) << "the earlier reading stays";

    // "取消连接" acts on a login only: a check goes on.
    connect(ClaudeConnectionAction::check);
    m.connections().cancelClaudeSubscriptionLogin();
    EXPECT_EQ(m.connections().connectingSubscriptions().count(AIProvider::claude), 1u)
        << "no login runs: nothing is cancelled";
    // The expected total is 3: the first check, the login and this check.
    answer(ClaudeSubscriptionReading::ready(clientReading(10)), 3);
    EXPECT_EQ(answers[2], Result::ready(kConnected));
    EXPECT_EQ(client->cancelled, std::vector<std::string>{"reading"}) << "nothing answered is cancelled";
    ASSERT_TRUE(idle());
}

TEST_F(AIUsageModelClaudeConnectionTest, ALiveReadingWhoseSourceCannotBeSavedIsNotRecorded)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.connections().setEnabled(true, AIProvider::claude));
    // The model has to be at rest before its document is swapped, or a save still under way could
    // recreate the file.
    ASSERT_TRUE(idle());
    // A folder where the sources document goes: the save that drops the manual reading fails.
    std::filesystem::remove(dataFolder() / "sources.json");
    // The inner folder keeps "sources.json" from being empty, so a plain remove cannot clear the
    // way for a new file either.
    std::filesystem::create_directories(dataFolder() / "sources.json/inside");
    connect();
    answer(ClaudeSubscriptionReading::ready(clientReading()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, Kind::failed);
    ASSERT_TRUE(m.errorMessage().has_value());
    // The text depends on how the save failed, so the two places are compared with each other
    // instead of with a fixed message.
    EXPECT_EQ(answers[0].message, *m.errorMessage());
    // Unlike a failure reported by the client, which is stored as the provider's result, this one
    // goes to the caller and the error message alone.
    EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::claude), 0u);
    EXPECT_TRUE(m.connections().connectingSubscriptions().empty());
}

} // namespace AIUsageModelClaudeConnectionTestCases
