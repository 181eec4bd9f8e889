// Connecting a local Codex subscription that may ask for its session folder, over the real AI usage model on a
// temporary home folder with hand-ticked timers: answers that need no folder, the question and its answers (a
// folder, a file, none), and a source switched off while the question is open.
#include "QuorvelDarireri/AIUsage/UsageSubscriptionAuthorization.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace QuorvelDarireri;
using QuorvelDarireri::FakeRetryTimer;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::FakeFileChooser;
using ZazovoruVodaTests::TemporaryFolder;
using Result = AISubscriptionConnectionResult;
using Kind = AISubscriptionConnectionResult::Kind;

namespace UsageSubscriptionAuthorizationTestCases {

namespace {

// The date is parsed once during static initialisation and must stay above kWallClock, which
// copies or reads it while being built in the same file; in the reverse order the clock would
// start from an unset date.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
const ZazovoruVoda::FakeWallClock kWallClock{kNow};
// The same text serves twice: as the message of the authorizationRequired answer and, with a
// sentence about reading only usage metadata added, as the message of the folder question.
const std::string kNotFound =
    "未找到 Codex 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。";
const std::string kWaiting = "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。";

// Each case calls makeModel, prepares the folders it needs, then calls run. The connection's
// callback appends to answers, and the fake chooser records its questions in chooser, so a test
// tells a finished connection from an open question by looking at these two.
class UsageSubscriptionAuthorizationTest : public ::testing::Test
{
public:
    std::filesystem::path home() const { return folder.path() / "home"; }

    // Builds a fresh model on an emptied temporary folder, so that one fixture can serve a whole
    // table of cases. It also empties whatever a case prepared, so folders and files have to be
    // created after this call.
    AIUsageModel &makeModel()
    {
        // The previous model goes first, so that it no longer exists while its home and data
        // folders are deleted.
        model.reset();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        // A new state drops the questions of the case before; the tests count requests and expect
        // exactly one or none. The fake shares this state, which lets the test read and answer a
        // question from outside.
        chooser = std::make_shared<FakeFileChooser::State>();
        fakeChooser = std::make_unique<FakeFileChooser>(chooser);
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.clock = &kWallClock;
        environment.homeDirectory = home();
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        // One pass of the wait and no follow-up: a connection ends at its first tick.
        environment.connectionWaitSeconds = 0;
        environment.followsSubscriptionConnections = false;
        environment.retryTimers = &timers;
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        return *model;
    }

    /// Runs the connection up to its answer or its question, ticking the wait once the refresh is done.
    void run()
    {
        // Nothing is asserted here: the result may come during this call, during settle, or not
        // until the question is answered, and each of them only adds to answers.
        UsageSubscriptionAuthorization::connect(*model, AIProvider::codex, *fakeChooser, nullptr,
                                                [this](Result result) { answers.push_back(result); });
        settle();
    }

    // Drives the connection by hand until it has an answer or an open question. It has to be
    // called again after a question is answered, since a picked folder starts a second connection
    // that needs its own tick. Running out of turns is not reported here, so callers assert on
    // answers or on the chooser.
    void settle()
    {
        for (int turn = 0; turn < 200 && answers.empty() && !chooser->isOpen(); ++turn) {
            // The refresh has to finish before the tick: with a wait of 0 seconds the first tick
            // ends the connection, and an early one would end it before the refresh had its
            // result.
            CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20));
            // The newest tick is the wait's pass: no follow-up runs here.
            if (!timers.made.empty())
                FakeRetryTimer::fire(*timers.made.back().second);
            QCoreApplication::processEvents();
        }
    }

    TemporaryFolder folder;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    // Declared before the model, which holds a pointer to it: members are destroyed in reverse
    // order, so the timers outlive the model.
    FakeRetryTimers timers;
    std::unique_ptr<AIUsageModel> model;
    std::shared_ptr<FakeFileChooser::State> chooser = std::make_shared<FakeFileChooser::State>();
    std::unique_ptr<FakeFileChooser> fakeChooser;
    std::vector<Result> answers;
};

} // namespace

TEST_F(UsageSubscriptionAuthorizationTest, TheFolderIsAskedForOnlyWhenTheModelCannotReadIt)
{
    struct Case
    {
        const char *name;
        bool enabled;
        bool sessionsFolder;
        Result expected;
    };
    const std::vector<Case> cases{
        {"a readable folder waits for its first reading", true, true, Result::waiting(kWaiting)},
        {"a source that is off", false, true, Result::failed("请先启用该来源，再读取或验证连接。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An answer left from the previous case would end the loop in settle at once and be
        // counted with the new one.
        answers.clear();
        AIUsageModel &m = makeModel();
        if (c.sessionsFolder)
            std::filesystem::create_directories(home() / ".codex/sessions");
        ASSERT_TRUE(m.connections().setEnabled(c.enabled, AIProvider::codex));
        run();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_TRUE(chooser->requests.empty()) << "no question without a refusal of the folder";
    }
}

// The home folder gets no .codex/sessions in any of these cases, so the first connection is
// refused and the question opens. Only the answer differs from case to case.
TEST_F(UsageSubscriptionAuthorizationTest, TheAnswerToTheQuestionDecidesTheSecondConnection)
{
    struct Case
    {
        const char *name;
        /// What the user picks, relative to the temporary folder; none cancels.
        std::optional<std::string> picked;
        bool switchedOffMeanwhile;
        Result expected;
        /// The stored sessions folder afterwards, relative to the temporary folder.
        std::string sessions;
    };
    const std::string original = "home/.codex/sessions";
    const std::vector<Case> cases{
        {"cancelled: the first answer", std::nullopt, false, Result::authorizationRequired(kNotFound), original},
        {"confirmed without a folder: the first answer", std::string(), false, Result::authorizationRequired(kNotFound),
         original},
        {"a folder: taken, then connected again", "picked/sessions", false, Result::waiting(kWaiting),
         "picked/sessions"},
        {"a folder given with dot parts is stored clean", "picked/./other/../sessions", false,
         Result::waiting(kWaiting), "picked/sessions"},
        {"a file: refused with the model's message", "picked/notes.txt", false,
         Result::failed("请选择可读取的 Codex 会话文件夹。"), original},
        {"switched off while asked", "picked/sessions", true,
         Result::failed(UsageSubscriptionAuthorization::kPausedMessage), original},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        AIUsageModel &m = makeModel();
        std::filesystem::create_directories(folder.path() / "picked/sessions");
        folder.write("picked/notes.txt", "not a folder");
        ASSERT_TRUE(m.connections().setEnabled(true, AIProvider::codex));
        run();
        // An empty list together with an open chooser shows that the refusal is held back while
        // the user is asked, not reported first and followed by a question.
        ASSERT_TRUE(answers.empty());
        ASSERT_TRUE(chooser->isOpen());
        ASSERT_EQ(chooser->requests.size(), 1u);
        const FileChooser::Request &request = chooser->requests[0];
        EXPECT_EQ(request.title, QStringLiteral("选择 Codex 本机会话目录"));
        EXPECT_EQ(request.message.toStdString(), kNotFound + " 仅读取用量元数据，不保存对话正文。");
        EXPECT_EQ(request.prompt, QStringLiteral("允许读取并连接"));
        EXPECT_EQ(request.mode, FileChooser::Mode::directory);
        EXPECT_TRUE(request.showsHiddenFiles);
        EXPECT_EQ(request.startDirectory.toStdString(), (folder.path() / original).string());
        // The source goes off after the question opened and before it is answered, so a valid
        // folder arrives at a disabled source. It must not be stored: the expected path stays the
        // original one.
        if (c.switchedOffMeanwhile) {
            ASSERT_TRUE(m.connections().setEnabled(false, AIProvider::codex));
        }
        std::optional<QStringList> picked;
        // Three kinds of answer are kept apart: no value is a cancelled dialog, an empty list is a
        // confirmation without a choice, and a list of one absolute path is a pick.
        if (c.picked)
            picked = c.picked->empty() ? QStringList{}
                                       : QStringList{QString::fromStdString((folder.path() / *c.picked).string())};
        chooser->answer(picked);
        settle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        // Paths are compared as strings, so "picked/./other/../sessions" passes only if it was
        // stored as "picked/sessions". The folder "other" is never created.
        EXPECT_EQ(m.sources().configuration(AIProvider::codex).sessionsPath, (folder.path() / c.sessions).string());
        EXPECT_EQ(chooser->requests.size(), 1u) << "one question per connection";
        // A refresh may still run after the answer. Waiting for it here keeps it from overlapping
        // with the emptying of the folder for the next case.
        CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20));
    }
}

} // namespace UsageSubscriptionAuthorizationTestCases
