// The AI usage model's source switches and local connections on a temporary folder, with a stepped clock and
// hand-ticked timers: refusals as a table, the wait for a live reading of each kind of source, switching off while
// a connection waits, the two-minute follow-up, the sessions folder, and the connection previews of folders and
// quota files.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageFileChoices.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeFileChooser;
using ZazovoruVodaTests::TemporaryFolder;
using Result = AISubscriptionConnectionResult;

namespace AIUsageModelConnectionsTestCases {

namespace {

// Every age and file time in the tests is counted from this one instant, so no result depends on
// the day the tests run. The optional is dereferenced without a check, so the literal must stay a
// date the parser accepts.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
// These texts are compared in full, both as a connection's answer and as the model's error
// message, so a changed wording in the model needs the same change here.
constexpr const char *kEnableFirst = "请先启用该来源，再读取或验证连接。";
constexpr const char *kWaiting = "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。";
constexpr const char *kCancelled = "来源连接已取消。";
constexpr const char *kNotFound =
    "未找到 Codex 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。";
constexpr const char *kReady = "Codex 订阅额度已连接。";

/// One Codex rate-limit line observed `age` seconds before now, its windows resetting in the future.
std::string codexLine(double age, double percent = 8)
{
    // The age goes into the line's own timestamp: codexLine(901) is stamped 901 s before midnight,
    // at 23:44:59 on the day before. The closing newline lets several calls be joined into one
    // log, as the preview test does.
    return R"({"timestamp":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-age)) +
           R"(","type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"primary":{"used_percent":)" +
           std::to_string(percent) +
           R"(,"window_minutes":300,"resets_in_seconds":17000},"secondary":{"used_percent":30.0,"window_minutes":10080,"resets_in_seconds":500000}}}})" +
           "\n";
}

void setModified(const std::filesystem::path &file, Date date)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second. The no-follow flag would change a link itself rather than its target.
    const timespec times[2] = {{static_cast<time_t>(date.unixSeconds()), 0},
                               {static_cast<time_t>(date.unixSeconds()), 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Holds the world around one model: a folder, a clock and timers that move when a test moves them.
// The members are public because the rows' lambdas reach them through a reference to this base
// class, which protected access would not allow from inside a test's derived class.
class AIUsageModelConnectionsTest : public ::testing::Test
{
public:
    // The model is given the folder "AI" and keeps its documents one level below it, so tests look
    // for sources.json here.
    std::filesystem::path dataFolder() const { return folder.path() / "AI/AIUsage"; }
    // Lies under the home directory handed to the model, so the sessions of the person running the
    // tests are not what is read. It does not exist until a test creates it, which is how the
    // missing-folder row works.
    std::filesystem::path sessions() const { return folder.path() / "home/.codex/sessions"; }

    /// A Codex session log under the default sessions folder.
    void writeCodexLog(const std::string &lines, const std::string &name = "2026/12/16/rollout-a.jsonl")
    {
        // The file time is set by hand because a freshly written log would carry the machine's
        // real time, which has no relation to the stepped clock. It stays 60 s before now whatever
        // ages the lines have.
        const auto log = folder.write("home/.codex/sessions/" + name, lines);
        setModified(log, kNow.addingSeconds(-60));
    }

    // `wait` is how many seconds of stepped time a connection may wait for a reading. With 0 it
    // ends inside the connecting call, which the follow-up tests use to get a watch running at
    // once. `follows` decides whether a connection that ends waiting leaves such a watch behind.
    AIUsageModel &makeModel(double wait = 4, bool follows = true)
    {
        AIUsageModel::Environment environment;
        // The model gets plain pointers to this fixture's fakes, so each of them has to live
        // longer than the model.
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        environment.deliveryTimeoutMilliseconds = 50;
        environment.connectionWaitSeconds = wait;
        environment.followsSubscriptionConnections = follows;
        // With these timers no pass or tick happens by itself; a test fires each one, so it can
        // check the state between two ticks.
        environment.retryTimers = &timers;
        // The new model is built before the assignment destroys the previous one. A test that
        // calls this twice without fresh() therefore hands the second model the same data folder,
        // with whatever the first one stored.
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        return *model;
    }

    /// Starts a connection and keeps its answer.
    void connect(AIProvider provider = AIProvider::codex)
    {
        // Answers are appended rather than overwritten, so the size of the list shows both whether
        // a connection has ended and that it answered once. The callback holds this fixture, not a
        // copy of the list.
        model->connections().connectLocalSubscription(provider, [this](Result result) { answers.push_back(result); });
    }

    /// An empty folder and no model, for the next row of a table.
    void fresh()
    {
        // The model goes first so that it no longer works on files while they are removed. The
        // temporary folder itself stays, since its path is used again, and the clock returns to
        // kNow because passes have moved it. The timers are not cleared.
        model.reset();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        answers.clear();
        wallClock.set(kNow);
    }

    // Returns false if a refresh is still running after 20 s. It neither steps the clock nor fires
    // a fake timer, so a waiting connection gets no pass from it. Tests whose next check depends
    // on the finished refresh assert the result.
    bool idle()
    {
        return CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20));
    }

    /// The wait's next pass, 0.1 s later on the stepped clock.
    void pass()
    {
        // The clock moves before the timer fires, so the pass already sees the later time. With
        // the default wait of 4 s, about 40 calls use it up.
        wallClock.advance(0.1);
        FakeRetryTimer::fire(passTimer());
    }

    // Members are destroyed in reverse order, so the model, declared after the folder, the clock
    // and the other fakes it points to, is gone before any of them. Keep new fakes above the
    // model.
    TemporaryFolder folder;
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    FakeAIQuotaNotifications notifications;
    /// The connections' ticks: the wait's 0.1 s passes and the follow-up's 1 s ticks.
    FakeRetryTimers timers;
    // The two kinds of timer are told apart by their interval alone, 100 ms against 1000 ms. The
    // newest is taken because timers of earlier models or connections may still be in the list.
    FakeRetryTimer::State &passTimer() { return timers.newest(std::chrono::milliseconds(100)); }
    FakeRetryTimer::State &followupTimer() { return timers.newest(std::chrono::milliseconds(1000)); }
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> model;
    // Answers of every connection a test starts, in the order they arrive, which need not be the
    // order of the calls.
    std::vector<Result> answers;
};

} // namespace

// Each row makes a connection fail before it can begin to wait, then checks that the
// configurations are the same as before and that nothing is left running.
TEST_F(AIUsageModelConnectionsTest, RefusedConnectionsAnswerAtOnceAndChangeNoSetting)
{
    struct Case
    {
        const char *name;
        // Runs after the model is made and before the state is noted, so a change made here, such
        // as switching the source off, counts as part of the starting state.
        std::function<void(AIUsageModelConnectionsTest &)> arrange;
        Result expected;
        // True if the refusal is also kept as the provider's connection result. If false, the
        // whole map of results must be unchanged.
        bool recorded;
    };
    const std::vector<Case> cases{
        {"source off",
         [](AIUsageModelConnectionsTest &t) {
             // A failed ASSERT leaves just this lambda, not the test, so the row would still go on
             // to its own checks.
             ASSERT_TRUE(t.model->connections().setEnabled(false, AIProvider::codex));
         },
         Result::failed(kEnableFirst), false},
        {"folder missing", [](AIUsageModelConnectionsTest &) {}, Result::authorizationRequired(kNotFound), true},
        {"a file where the folder belongs",
         [](AIUsageModelConnectionsTest &t) { t.folder.write("home/.codex/sessions", "not a folder"); },
         Result::authorizationRequired(kNotFound), true},
        {"sources.json cannot be written",
         [](AIUsageModelConnectionsTest &t) {
             // A readable log gets the connection past the folder checks, so that saving the
             // settings is the step that fails.
             t.writeCodexLog(codexLine(60));
             // A folder in the document's place makes the atomic rename fail.
             t.folder.write("AI/AIUsage/sources.json/blocker", "");
         },
         Result::failed("来源设置保存失败，已保留原设置。"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        makeModel();
        c.arrange(*this);
        // Plain `auto` makes copies here. With references, the comparisons after the connection
        // would compare the model's state with itself.
        const auto before = model->sources().configurations();
        const auto results = model->connections().subscriptionConnectionResults();
        connect();
        // No pass and no waiting lies between the call and this check, so the answer must have
        // come before connect() returned.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_EQ(model->errorMessage(), std::optional<std::string>(c.expected.message));
        if (c.recorded)
            EXPECT_EQ(model->connections().subscriptionConnectionResults().at(AIProvider::codex), c.expected);
        else
            EXPECT_EQ(model->connections().subscriptionConnectionResults(), results);
        EXPECT_EQ(model->sources().configurations(), before);
        EXPECT_TRUE(model->connections().connectingSubscriptions().empty());
        EXPECT_FALSE(model->connections().hasSubscriptionFollowup(AIProvider::codex));
        // Lets a refresh that is still running end before the next row removes the model and its
        // files.
        idle();
    }
}

TEST_F(AIUsageModelConnectionsTest, AnUnreadableFolderAsksForAuthorization)
{
    // Permission bits do not keep the superuser out, so taking them away below would not make the
    // folder unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    writeCodexLog(codexLine(60));
    std::filesystem::permissions(sessions(), std::filesystem::perms::none);
    makeModel();
    connect();
    // The rights come back before the first assertion, because a failed ASSERT returns at once and
    // would leave a folder that cannot be emptied during clean-up. This works because the refusal
    // is given inside connect().
    std::filesystem::permissions(sessions(), std::filesystem::perms::owner_all);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              Result::authorizationRequired("无法读取 Codex 本机来源。请在系统文件选择窗口中授权实际会话目录后重试。"));
}

TEST_F(AIUsageModelConnectionsTest, OnlyAFreshReadingOfTheLocalSessionsMakesTheConnectionReady)
{
    // The rows differ in what the model can find while it waits, and the same steps then lead to
    // ready or waiting.
    struct Case
    {
        const char *name;
        // Empty means that no log is written. The sessions folder still exists, so the connection
        // waits instead of being refused.
        std::string log;
        /// A manual reading stored before the connection (which removes it) or after it.
        bool manualAfter;
        Result expected;
    };
    // The first two logs have the same file time, 60 s before now, and differ in the timestamp
    // inside the line. So it is the age of the reading, not of the file, that turns 901 s into
    // waiting.
    const std::vector<Case> cases{
        {"fresh local reading", codexLine(60), false, Result::ready(kReady)},
        {"local reading 901 s old", codexLine(901), false, Result::waiting(kWaiting)},
        {"no reading at all", "", false, Result::waiting(kWaiting)},
        {"only a fresh manual reading", "", true, Result::waiting(kWaiting)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::filesystem::create_directories(sessions());
        if (!c.log.empty())
            writeCodexLog(c.log);
        // A short wait keeps the passes few, and without follow-ups the end of the wait is the end
        // of all watching.
        makeModel(0.5, false);
        connect();
        // Even with a fresh log on disk the answer does not come inside the call. Meanwhile the
        // provider already shows the waiting entry and is listed as connecting.
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(model->connections().subscriptionConnectionResults().at(AIProvider::codex),
                  Result::waiting(kWaiting));
        EXPECT_EQ(model->connections().connectingSubscriptions(), std::set<AIProvider>{AIProvider::codex});
        ASSERT_TRUE(idle());
        // Stored only now, because the connection removes a manual reading that was there before
        // it. The row shows that a hand-entered 40 percent, though fresh, does not count as a live
        // reading.
        if (c.manualAfter) {
            ASSERT_TRUE(model->dialogs().recordManualQuota(AIProvider::codex, "40", "", wallClock.now(),
                                                           wallClock.now(), wallClock.now(), "", false));
        }
        ASSERT_TRUE(idle());
        // Ten passes are 1 s of stepped time, twice the 0.5 s wait. The limit makes a connection
        // that never ends fail the size check below instead of looping for ever.
        for (int passes = 0; answers.empty() && passes < 10; ++passes) {
            pass();
            idle();
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_EQ(model->connections().subscriptionConnectionResults().at(AIProvider::codex), c.expected);
        EXPECT_TRUE(model->connections().connectingSubscriptions().empty());
        EXPECT_FALSE(passTimer().active);
        // Without follow-ups a waiting end leaves nothing watching.
        EXPECT_FALSE(model->connections().hasSubscriptionFollowup(AIProvider::codex));
    }
}

// The connection starts from a source that has a quota file, a manual reading, a note and a
// declared plan, and must drop the first three and keep the plan.
TEST_F(AIUsageModelConnectionsTest, AConnectionDropsTheQuotaFileAndManualReadingAndASecondOneWaits)
{
    // The folder is there but empty, so the first connection is accepted and finds no reading,
    // which keeps it waiting while the second is tried.
    std::filesystem::create_directories(sessions());
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::codex, "40", "", wallClock.now(), wallClock.now(),
                                              wallClock.now(), "记一下", false));
    ASSERT_TRUE(m.sources().updateConfiguration(AIProvider::codex, [this](AIUsageSourceConfiguration &codex) {
        codex.quotaPath = (folder.path() / "quota.json").string();
        codex.declaredPlan = AIAccountPlan::pro;
    }));
    idle();
    connect();
    connect();
    // The single answer belongs to the second call, which is turned away at once; the first is
    // still waiting and has not answered.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Result::waiting("正在检查本机来源，请稍候。"));
    const auto &codex = m.sources().configuration(AIProvider::codex);
    EXPECT_TRUE(codex.enabled);
    EXPECT_EQ(codex.quotaPath, std::nullopt);
    EXPECT_EQ(codex.manualSnapshot, std::nullopt);
    EXPECT_EQ(codex.manualNote, std::nullopt);
    EXPECT_EQ(codex.declaredPlan, std::optional<AIAccountPlan>(AIAccountPlan::pro));
    // Reading the document back shows that the change reached the disk and not just the model's
    // memory.
    const auto stored = AIUsageDocuments::loadConfigurations(dataFolder() / "sources.json", wallClock.now());
    ASSERT_TRUE(stored.values);
    EXPECT_EQ(*stored.values, m.sources().configurations());
    // The first connection goes on to its own end.
    idle();
    // Sixty passes are 6 s of stepped time, enough to go beyond the default wait of 4 s. The first
    // connection's answer is the second in the list.
    for (int passes = 0; answers.size() < 2 && passes < 60; ++passes)
        pass();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], Result::waiting(kWaiting));
    EXPECT_TRUE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
}

TEST_F(AIUsageModelConnectionsTest, SwitchingTheSourceOffEndsAWaitingConnectionAtItsNextPass)
{
    std::filesystem::create_directories(sessions());
    AIUsageModel &m = makeModel();
    connect();
    idle();
    // One pass without an answer shows that the connection is really waiting, so the later answer
    // comes from the switch-off and not from the wait running out.
    pass();
    ASSERT_TRUE(answers.empty());
    ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::codex));
    // The recorded entry goes with the switch-off itself, before the pass that ends the connection
    // and answers its caller.
    EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::codex), 0u);
    pass();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Result::failed(kCancelled));
    // Nothing recorded: the switch-off removed the entry and it stays removed.
    EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::codex), 0u);
    EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
    idle();
}

TEST_F(AIUsageModelConnectionsTest, ACallerThatCancelsEndsTheWaitWithoutRecordingAndAFreshConnectionMayStart)
{
    std::filesystem::create_directories(sessions());
    AIUsageModel &m = makeModel();
    connect();
    idle();
    // Unlike switching the source off, this leaves the source on and its waiting entry in place.
    // The caller alone is told, on the next pass, and no error message is shown.
    m.connections().cancelLocalSubscriptionConnection(AIProvider::codex);
    pass();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Result::failed(kCancelled));
    EXPECT_EQ(m.connections().subscriptionConnectionResults().at(AIProvider::codex), Result::waiting(kWaiting));
    EXPECT_EQ(m.errorMessage(), std::nullopt);
    EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
    // The provider is free again: the next connection runs instead of answering that one is running.
    connect();
    // The count stays at one because the new connection has begun to wait. Had the cancelled one
    // still held the provider, a second answer would have come at once, saying that a check is
    // running.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(m.connections().connectingSubscriptions(), std::set<AIProvider>{AIProvider::codex});
    idle();
}

TEST_F(AIUsageModelConnectionsTest, AQuitEndsTheWaitAsCancelledAndStopsTheFollowup)
{
    std::filesystem::create_directories(sessions());
    AIUsageModel &m = makeModel();
    // A watch can be started without a connection. Using the other provider here gives the quit
    // both a follow-up and a waiting connection to end.
    m.connections().startSubscriptionFollowup(AIProvider::claude);
    EXPECT_TRUE(m.connections().hasSubscriptionFollowup(AIProvider::claude));
    connect();
    bool quit = false;
    m.prepareForQuit([&] { quit = true; });
    // The watch is gone as soon as the call returns, while the quit callback may come later and is
    // waited for below.
    EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::claude));
    // The connection still needs a pass to notice the quit. Only 0.1 s of its 4 s has gone by
    // then, so the cancelled answer cannot be a wait that ran out.
    pass();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Result::failed(kCancelled));
    // A cancelled connection records nothing: the waiting entry stays.
    EXPECT_EQ(m.connections().subscriptionConnectionResults().at(AIProvider::codex), Result::waiting(kWaiting));
    EXPECT_TRUE(CheckWait::until([&] { return quit; }, std::chrono::seconds(20)));
    // No follow-up starts while a quit is prepared.
    m.connections().startSubscriptionFollowup(AIProvider::codex);
    EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
}

TEST_F(AIUsageModelConnectionsTest, TheFollowupRefreshesEveryFifthSecondForTwoMinutesThenStops)
{
    std::filesystem::create_directories(sessions());
    // With no waiting time the connection ends as waiting inside connect(), and its follow-up is
    // already running on the next line.
    AIUsageModel &m = makeModel(0);
    connect();
    ASSERT_TRUE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
    ASSERT_TRUE(idle());
    std::vector<int> refreshedAt;
    // Goes one second beyond the two minutes to show that no refresh comes at second 121. Firing a
    // timer that has stopped returns false and ends the loop.
    for (int second = 1; second <= 121; ++second) {
        wallClock.advance(1);
        if (!FakeRetryTimer::fire(followupTimer()))
            break;
        if (m.isRefreshing()) {
            refreshedAt.push_back(second);
            // Each refresh must end before the next tick; otherwise the same one would still be
            // running a second later and be noted twice.
            ASSERT_TRUE(idle());
        }
    }
    std::vector<int> expected;
    // The first tick refreshes at once and every fifth after it: 1, 6, 11 and so on to 116, which
    // makes 24 refreshes. The next would fall on 121, after the watch has ended.
    for (int second = 1; second <= 116; second += 5)
        expected.push_back(second);
    EXPECT_EQ(refreshedAt, expected);
    EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
}

TEST_F(AIUsageModelConnectionsTest, TheFollowupEndsOnceTheLiveReadingShowsOrTheSourceGoesOff)
{
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "reading arrives");
        fresh();
        std::filesystem::create_directories(sessions());
        AIUsageModel &m = makeModel(0);
        connect();
        ASSERT_TRUE(idle());
        ASSERT_TRUE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
        if (switchOff) {
            ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::codex));
        } else {
            // The line is stamped kNow and the clock then moves on 1 s, so the reading is one
            // second old when the first tick, which starts a refresh, looks for it.
            writeCodexLog(codexLine(0));
            wallClock.advance(1);
            FakeRetryTimer::fire(followupTimer());
            ASSERT_TRUE(idle());
            // The refresh that found the reading turned the waiting entry ready and ended the watch.
            EXPECT_EQ(m.connections().subscriptionConnectionResults().at(AIProvider::codex), Result::ready(kReady));
        }
        EXPECT_FALSE(m.connections().hasSubscriptionFollowup(AIProvider::codex));
        idle();
    }
}

TEST_F(AIUsageModelConnectionsTest, SwitchingOnWritesAndRefreshesEvenWhenAlreadyOnAndSwitchingClaudeOffDropsItsReading)
{
    AIUsageModel &m = makeModel();
    // Making a model writes no document, so the file found after the next call was written by that
    // call, although the source was already on.
    ASSERT_FALSE(std::filesystem::exists(dataFolder() / "sources.json"));
    ASSERT_TRUE(m.connections().setEnabled(true, AIProvider::codex));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "sources.json"));
    EXPECT_TRUE(m.isRefreshing());
    idle();

    std::optional<Result> claude;
    m.connections().connectLocalSubscription(AIProvider::claude, [&](Result result) { claude = result; });
    // This connection is not driven by pass(); its answer comes while the test waits.
    ASSERT_TRUE(CheckWait::until([&] { return claude.has_value(); }, std::chrono::seconds(5)));
    // Even on a machine without the client the reader gives a reading. It has to be present here,
    // or the checks after the switch-off would prove nothing.
    ASSERT_TRUE(m.quotas().claudeSubscriptionReading().has_value());
    EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::claude), 1u);
    // Switching off clears all that the subscription source left behind: the reading, the login
    // remedy, a running refresh and the connection result.
    ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::claude));
    EXPECT_FALSE(m.quotas().claudeSubscriptionReading().has_value());
    EXPECT_FALSE(m.quotas().claudeLoginRemedy().has_value());
    EXPECT_FALSE(m.connections().isRefreshingClaudeSubscription());
    EXPECT_EQ(m.connections().subscriptionConnectionResults().count(AIProvider::claude), 0u);
    idle();

    // Enabling the subscription source also drops the hand-entered reading.
    ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::claude, "40", "", wallClock.now(), wallClock.now(),
                                              wallClock.now(), "手记", false));
    // The source was switched off above, so this call both turns it on again and removes the
    // manual reading and its note.
    ASSERT_TRUE(m.connections().enableClaudeSubscriptionSource());
    EXPECT_TRUE(m.sources().configuration(AIProvider::claude).enabled);
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualSnapshot, std::nullopt);
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualNote, std::nullopt);
    idle();
}

// Each refused choice must name the right provider, leave the stored document as it was byte for
// byte and return false.
TEST_F(AIUsageModelConnectionsTest, TheSessionsFolderMustBeAReadableFolderOfAnEnabledSource)
{
    folder.write("picked/file.jsonl", "");
    std::filesystem::create_directories(folder.path() / "picked/logs");
    const QString base = QString::fromStdString(folder.path().string());
    struct Case
    {
        const char *name;
        QUrl url;
        AIProvider provider;
        const char *message;
    };
    // The three rows fail for different reasons: a path that is no folder, a path that does not
    // exist, and a URL for which QUrl gives no local path.
    const std::vector<Case> cases{
        {"a file", QUrl::fromLocalFile(base + "/picked/file.jsonl"), AIProvider::codex,
         "请选择可读取的 Codex 会话文件夹。"},
        {"missing", QUrl::fromLocalFile(base + "/picked/gone"), AIProvider::claude,
         "请选择可读取的 Claude 会话文件夹。"},
        {"not a file URL", QUrl("https://example.org/logs"), AIProvider::codex, "请选择可读取的 Codex 会话文件夹。"},
    };
    AIUsageModel &m = makeModel();
    // Switching the source on writes sources.json, so there is a document to compare with after
    // each refused choice.
    ASSERT_TRUE(m.connections().setEnabled(true, AIProvider::codex));
    idle();
    const std::string before = TemporaryFolder::read(dataFolder() / "sources.json");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m.connections().chooseSessionsFolder(c.url, c.provider));
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(c.message));
        EXPECT_EQ(TemporaryFolder::read(dataFolder() / "sources.json"), before);
    }
    // "gone" does not exist, so the system could not follow "gone/..". The path must be tidied as
    // text before it is looked up, which gives "picked/logs", the form that is stored. Success
    // also clears the last error message.
    ASSERT_TRUE(
        m.connections().chooseSessionsFolder(QUrl::fromLocalFile(base + "/picked/./gone/../logs"), AIProvider::codex));
    EXPECT_EQ(m.sources().configuration(AIProvider::codex).sessionsPath, (folder.path() / "picked/logs").string());
    EXPECT_EQ(m.errorMessage(), std::nullopt);
    idle();
    // The folder just accepted is now refused, so the check of the source's switch applies to a
    // good folder too.
    ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::codex));
    EXPECT_FALSE(m.connections().chooseSessionsFolder(QUrl::fromLocalFile(base + "/picked/logs"), AIProvider::codex));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>(kEnableFirst));
    idle();
}

// ----- previews -----

TEST_F(AIUsageModelConnectionsTest, PreviewsShowWhatAFolderOrQuotaFileHoldsAndWhetherItCanConnect)
{
    // Three readings in one log: 10 percent at 120 s, then 20 and 30 percent, both at 60 s. The
    // age rules out the first and the tie goes to the earlier line, so the preview must show 20.
    folder.write("picked/2026/a.jsonl", codexLine(120, 10) + codexLine(60, 20) + codexLine(60, 30));
    setModified(folder.path() / "picked/2026/a.jsonl", kNow.addingSeconds(-60));
    const std::string observed = *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30));
    folder.write("quota/with-window.json", R"({"observedAt":")" + observed +
                                               R"(","rate_limits":{"five_hour":{"used_percentage":42,"resets_at":)" +
                                               std::to_string(kNow.unixSeconds() + 3600) + "}}}");
    folder.write("quota/no-window.json", R"({"observedAt":")" + observed + R"(","rate_limits":{}})");
    // `windows` is the number of limits the preview must list, and `shortPercent` the use of the
    // first of them, left empty where there is none to check.
    struct Case
    {
        const char *name;
        std::filesystem::path path;
        bool quotaFile;
        bool canConnect;
        std::size_t windows;
        std::optional<double> shortPercent;
    };
    // A Codex line carries a primary and a secondary limit, hence two windows, while the quota
    // file has just the five-hour one. A file that can be read but holds no window cannot be
    // connected.
    const std::vector<Case> cases{
        // Of the two newest lines the first in the file wins.
        {"sessions folder", folder.path() / "picked", false, true, 2, 20},
        {"missing folder", folder.path() / "nothing-here", false, false, 0, std::nullopt},
        {"quota file", folder.path() / "quota/with-window.json", true, true, 1, 42},
        {"quota file without a window", folder.path() / "quota/no-window.json", true, false, 0, std::nullopt},
    };
    AIUsageModel &m = makeModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quotaFile)
            m.previews().previewQuotaFile(c.path, AIProvider::claude);
        else
            m.previews().previewSessionsFolder(c.path, AIProvider::codex);
        // The dialog opens at once in a loading state, before the scan has delivered anything.
        EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::connectionPreview()));
        EXPECT_TRUE(m.previews().connectionPreviewLoading());
        ASSERT_TRUE(
            CheckWait::until([&] { return !m.previews().connectionPreviewLoading(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(m.previews().connectionPreview());
        const AIUsageConnectionPreview &preview = *m.previews().connectionPreview();
        EXPECT_EQ(preview.path, c.path.string());
        EXPECT_EQ(preview.quotaFile, c.quotaFile);
        EXPECT_EQ(preview.canConnect, c.canConnect);
        EXPECT_FALSE(preview.singleImport);
        // This has to stop the test on a mismatch, because the next check reads the first window
        // by index.
        ASSERT_EQ(preview.windows.size(), c.windows);
        if (c.shortPercent) {
            EXPECT_DOUBLE_EQ(preview.windows[0].usedPercent, *c.shortPercent);
        }
        if (!c.quotaFile) {
            EXPECT_EQ(preview.files, c.canConnect ? 1 : 0);
        }
        // Cancelling closes the dialog and drops the pending connection, so the next row starts
        // clean. The `preview` reference must not be used after this.
        m.previews().cancelConnectionPreview();
        EXPECT_EQ(m.dialogs().dialog(), std::nullopt);
        EXPECT_EQ(m.previews().pendingConnection(), std::nullopt);
    }
    idle();
}

TEST_F(AIUsageModelConnectionsTest, ASecondChoiceWhileTheFirstIsScannedShowsOnlyTheSecond)
{
    // Both folders hold the same log, so the path is what tells the two previews apart.
    for (const char *name : {"first", "second"}) {
        folder.write(std::string("picked/") + name + "/a.jsonl", codexLine(60));
        setModified(folder.path() / "picked" / name / "a.jsonl", kNow.addingSeconds(-60));
    }
    AIUsageModel &m = makeModel();
    m.previews().previewSessionsFolder(folder.path() / "picked/first", AIProvider::codex);
    // Chosen without waiting in between, so the first scan's answer may still be on its way when
    // the second begins.
    m.previews().previewSessionsFolder(folder.path() / "picked/second", AIProvider::codex);
    ASSERT_TRUE(CheckWait::until([&] { return !m.previews().connectionPreviewLoading(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(m.previews().connectionPreview());
    EXPECT_EQ(m.previews().connectionPreview()->path, (folder.path() / "picked/second").string());
    // A late answer of the first scan changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.previews().connectionPreview()->path, (folder.path() / "picked/second").string());
    EXPECT_EQ(m.previews().pendingConnection()->sessionsPath, (folder.path() / "picked/second").string());
}

TEST_F(AIUsageModelConnectionsTest, ConfirmingAQuotaFileStoresItAndReturnsToTheDialogItCameFrom)
{
    const std::string observed = *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30));
    const auto quota =
        folder.write("quota.json", R"({"observedAt":")" + observed +
                                       R"(","rate_limits":{"five_hour":{"used_percentage":42,"resets_at":)" +
                                       std::to_string(kNow.unixSeconds() + 3600) + "}}}");
    // fresh() is not used here, because it would delete quota.json. The second model therefore
    // starts on the data folder of the first, and the manual reading is entered again so that
    // there is one to remove.
    for (const bool fromClaudeDialog : {true, false}) {
        SCOPED_TRACE(fromClaudeDialog ? "from the Claude dialog" : "from the page");
        AIUsageModel &m = makeModel();
        ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::claude, "40", "", wallClock.now(), wallClock.now(),
                                                  wallClock.now(), "手记", false));
        idle();
        if (fromClaudeDialog)
            m.dialogs().presentDialog(AIUsageDialog::claudeConnect());
        // The preview takes the place of the open dialog, so the model has to remember which one
        // it came from. From the page there was none, and after the confirmation none may be open.
        m.previews().previewQuotaFile(quota, AIProvider::claude);
        ASSERT_TRUE(
            CheckWait::until([&] { return !m.previews().connectionPreviewLoading(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(m.previews().confirmConnectionPreview());
        const auto &claude = m.sources().configuration(AIProvider::claude);
        EXPECT_TRUE(claude.enabled);
        EXPECT_EQ(claude.quotaPath, std::optional<std::string>(quota.string()));
        EXPECT_EQ(claude.manualSnapshot, std::nullopt);
        EXPECT_EQ(claude.manualNote, std::nullopt);
        EXPECT_EQ(m.dialogs().dialog(),
                  fromClaudeDialog ? std::optional<AIUsageDialog>(AIUsageDialog::claudeConnect()) : std::nullopt);
        EXPECT_EQ(m.previews().connectionPreview(), std::nullopt);
        idle();
    }
}

TEST_F(AIUsageModelConnectionsTest, ChoosingForASwitchedOffSourceOpensNoDialog)
{
    FakeFileChooser chooser;
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::codex));
    idle();
    AIUsageFileChoices::chooseSessionsFolder(m, AIProvider::codex, chooser, nullptr);
    AIUsageFileChoices::chooseQuotaSnapshot(m, AIProvider::codex, chooser, nullptr);
    // Both kinds of choice are refused before the chooser is asked, so it has received no request
    // at all.
    EXPECT_TRUE(chooser.state()->requests.empty());
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>(kEnableFirst));

    std::filesystem::create_directories(folder.path() / "picked");
    // Codex alone was switched off, so the same chooser now gets its first request, this time for
    // Claude.
    AIUsageFileChoices::chooseSessionsFolder(m, AIProvider::claude, chooser, nullptr);
    ASSERT_EQ(chooser.state()->requests.size(), 1u);
    EXPECT_EQ(chooser.state()->requests[0].title, QStringLiteral("选择 Claude 会话目录"));
    EXPECT_EQ(chooser.state()->requests[0].mode, FileChooser::Mode::directory);
    // Plays the user's pick. The preview dialog and the pending connection must follow at once,
    // without waiting for the scan.
    chooser.state()->answer(QStringList{QString::fromStdString((folder.path() / "picked").string())});
    EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::connectionPreview()));
    EXPECT_EQ(m.previews().pendingConnection()->sessionsPath, (folder.path() / "picked").string());
    // Lets the scan finish before the test ends and the temporary folder is removed.
    ASSERT_TRUE(CheckWait::until([&] { return !m.previews().connectionPreviewLoading(); }, std::chrono::seconds(20)));
}

} // namespace AIUsageModelConnectionsTestCases
