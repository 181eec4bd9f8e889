// The AI usage model on temporary folders with a stepped clock: set-up and damaged documents kept byte for byte,
// the write paths, a refresh over real session logs and a status-line file, quota alerts through the fake service
// (a silent one included), and quit preparation.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QUrl>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelTestCases {

namespace {

// Log lines, quota readings and file times are all set relative to this instant, which is also
// where the fake clock starts. The machine's own date therefore has no say in what counts as
// recent.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");

// Gives the permission bits alone, without the file type. The struct starts zeroed, so a path that
// does not exist yields 0 and fails a comparison with 0600 or 0700.
unsigned mode(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Builds one line of a Claude session log, newline included. The id goes into both the request id
// and the message id, so lines with different ids are separate records even when their times and
// token counts are equal.
std::string claudeLine(const std::string &id, double secondsFromNow = -3600)
{
    return R"({"type":"assistant","requestId":"req_)" + id + R"(","timestamp":")" +
           *AIDocumentDate::formatISO8601(kNow.addingSeconds(secondsFromNow)) + R"(","message":{"id":"msg_)" + id +
           R"(","model":"claude-sonnet-4-5","usage":{"input_tokens":10,"output_tokens":5}}})" + "\n";
}

// Sets access and modification time to whole seconds, which puts a file's age on the fake clock's
// scale. Without it a file just written would carry the machine's time.
void setModified(const std::filesystem::path &file, Date date)
{
    const timespec times[2] = {{static_cast<time_t>(date.unixSeconds()), 0},
                               {static_cast<time_t>(date.unixSeconds()), 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class AIUsageModelTest : public ::testing::Test
{
protected:
    std::filesystem::path aiFolder() const { return folder / "Workbench/AI"; }
    std::filesystem::path dataFolder() const { return aiFolder() / "AIUsage"; }

    /// Sessions of both providers under the home folder, and the status-line file Claude's source names.
    void writeSources(double percent = 80)
    {
        const auto log = folder.write("home/.claude/projects/p/a.jsonl", claudeLine("a") + claudeLine("b"));
        setModified(log, kNow.addingSeconds(-60));
        // The Codex folder exists but holds no session log, so Codex contributes no records.
        folder.write("home/.codex/sessions/2026/12/none.txt", "");
        const std::string quota = R"({"observedAt":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30)) +
                                  R"(","rate_limits":{"five_hour":{"used_percentage":)" + std::to_string(percent) +
                                  R"(,"resets_at":)" + std::to_string(kNow.unixSeconds() + 3600) + "}}}";
        folder.write("Workbench/AI/AIUsage/claude-quota.json", quota);
        // Writing the file may have created the folder with wider permissions. This sets 0700, the
        // mode the model gives a folder it makes itself.
        std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
        AIUsageSourceConfiguration claude{AIProvider::claude,
                                          true,
                                          (folder / "home/.claude/projects").string(),
                                          (dataFolder() / "claude-quota.json").string(),
                                          {},
                                          {},
                                          {}};
        // The stored settings name Claude alone, with the status-line file as its quota source.
        folder.write("Workbench/AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations({claude}));
    }

    // Turns the rule on and leaves its thresholds at their defaults. The folder is created first,
    // so the call does not depend on writeSources having run.
    void enableAlerts()
    {
        AIQuotaAlertConfiguration configuration;
        configuration.rule.enabled = true;
        std::filesystem::create_directories(dataFolder());
        AIQuotaAlertStore{dataFolder() / "quota-alerts.json"}.save(configuration);
    }

    // Completes what a test passes in. The notifications, clock, home folder, worker count and
    // timeout are always the fixture's, while a Claude reader or config variable the test has set
    // is kept.
    AIUsageModel &makeModel(AIUsageModel::Environment environment = {})
    {
        environment.automaticStart = false;
        environment.notifications = &notifications;
        if (environment.claudeSubscription == nullptr)
            environment.claudeSubscription = &missingClaude;
        environment.clock = &wallClock;
        environment.homeDirectory = folder / "home";
        // Tests for an unset optional, not for empty text, so a test that passes an empty variable
        // on purpose keeps it.
        if (!environment.claudeConfigVariable)
            environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        // Read when the model is made: a test that wants another timeout has to change
        // `deliveryTimeout` before this call.
        environment.deliveryTimeoutMilliseconds = deliveryTimeout;
        // The old model, if there is one, is destroyed after the new one is built. Tests that
        // remove the folder or replace a fake between rounds reset `model` first.
        model = std::make_unique<AIUsageModel>(aiFolder(), std::move(environment));
        return *model;
    }

    // Starts a refresh and serves events until it ends, for at most 20 seconds. True means the run
    // is over, not that it succeeded; callers look at the summaries and messages for that.
    bool refreshed(AIUsageModel &target)
    {
        target.refresh();
        return CheckWait::until([&] { return !target.isRefreshing(); }, std::chrono::seconds(20));
    }

    TemporaryFolder folder;
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    // Short, so that a service that never answers costs a test 50 milliseconds.
    int deliveryTimeout = 50;
    FakeAIQuotaNotifications notifications;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    // Declared last and so destroyed first, while the clock, notifications and Claude reader it
    // points to are still alive.
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

TEST_F(AIUsageModelTest, AFreshFolderGivesBothDefaultSourcesAndPlaceholders)
{
    AIUsageModel &m = makeModel();
    EXPECT_EQ(mode(dataFolder()), 0700u);
    // Codex comes first and Claude second. The other tests rely on this order when they index the
    // configurations and summaries with 0 and 1.
    ASSERT_EQ(m.sources().configurations().size(), 2u);
    EXPECT_EQ(m.sources().configurations()[0].sessionsPath, (folder / "home/.codex/sessions").string());
    EXPECT_EQ(m.sources().configurations()[1].sessionsPath, (folder / "home/.claude/projects").string());
    EXPECT_TRUE(m.sources().configurations()[0].enabled && m.sources().configurations()[1].enabled);
    for (const auto &summary : m.quotas().providerSummaries()) {
        EXPECT_EQ(summary.state, AIUsageState::unavailable);
        EXPECT_EQ(summary.detail, AIUsageModel::kReadingDetail);
    }
    EXPECT_TRUE(m.sources().storageReadErrors().empty());
    EXPECT_EQ(m.errorMessage(), std::nullopt);
    EXPECT_FALSE(m.hasTimer());
    EXPECT_FALSE(m.connections().followsSubscriptionConnections());
    EXPECT_FALSE(m.connections().automaticallyFetchesClaudeSubscription());
    // Set-up creates the folder but writes no document: the defaults live in memory until
    // something is saved.
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder()));
}

TEST_F(AIUsageModelTest, SettingsResolvedAtSetUp)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> variable;
        std::optional<std::filesystem::path> passed;
        double wait;
        std::string claudeFolder;
        double resolvedWait;
    };
    // A relative or empty variable falls back to the home folder's .claude, and a folder passed in
    // beats the variable. Waits are held between 0 and 10 seconds: -1 becomes 0, 30 becomes 10 and
    // 2.5 stays, while NaN, which has no order to clamp by, becomes 4.
    const Case cases[] = {
        {"relative variable", "relative/claude", {}, -1, "home/.claude", 0},
        {"absolute variable", "/opt/claude-config", {}, 30, "/opt/claude-config", 10},
        {"a passed folder wins", "/opt/claude-config", "/srv/claude", std::numeric_limits<double>::quiet_NaN(),
         "/srv/claude", 4},
        {"empty variable", "", {}, 2.5, "home/.claude", 2.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageModel::Environment environment;
        environment.claudeConfigVariable = c.variable;
        environment.claudeSettingsDirectory = c.passed;
        environment.connectionWaitSeconds = c.wait;
        AIUsageModel &m = makeModel(std::move(environment));
        // Absolute expectations are taken as written; the others are joined to the temporary
        // folder, which has a different path on each run.
        const std::filesystem::path expected =
            c.claudeFolder.starts_with('/') ? std::filesystem::path(c.claudeFolder) : folder / c.claudeFolder;
        EXPECT_EQ(m.claudeSettingsDirectory(), expected);
        EXPECT_EQ(m.sources().configurations()[1].sessionsPath, (expected / "projects").string());
        EXPECT_EQ(m.connections().subscriptionConnectionWait(), c.resolvedWait);
    }
}

TEST_F(AIUsageModelTest, AModelGivenNoVariableNeverReadsTheProcessEnvironment)
{
    // The root reads CLAUDE_CONFIG_DIR once and hands its value in; a model handed none keeps to ~/.claude.
    const bool wasSet = qEnvironmentVariableIsSet("CLAUDE_CONFIG_DIR");
    const QByteArray previous = qgetenv("CLAUDE_CONFIG_DIR");
    qputenv("CLAUDE_CONFIG_DIR", "/opt/from-the-environment");
    // Built by hand because makeModel would fill in the config variable, and this test needs it
    // left unset.
    AIUsageModel::Environment environment;
    environment.automaticStart = false;
    environment.notifications = &notifications;
    environment.claudeSubscription = &missingClaude;
    environment.clock = &wallClock;
    environment.homeDirectory = folder / "home";
    environment.scanWorkers = 1;
    const AIUsageModel made(aiFolder(), std::move(environment));
    // The process environment is shared with the tests that run after this one, so it is put back
    // before the expectation. A variable that was not set is removed, not left empty.
    if (wasSet)
        qputenv("CLAUDE_CONFIG_DIR", previous);
    else
        qunsetenv("CLAUDE_CONFIG_DIR");
    EXPECT_EQ(made.claudeSettingsDirectory(), folder / "home" / ".claude");
}

TEST_F(AIUsageModelTest, DamagedDocumentsStayByteIdenticalAndRefuseEveryWrite)
{
    // Two entries for the same provider make a document that is well-formed JSON and still
    // refused, next to one that is cut off in the middle.
    const AIUsageSourceConfiguration codex{AIProvider::codex, true, "/s", {}, {}, {}, {}};
    const std::string duplicate = AIUsageDocuments::encodeConfigurations({codex, codex});
    const std::string damagedPrices = "[{\"provider\":\"codex\"";
    folder.write("Workbench/AI/AIUsage/sources.json", duplicate);
    folder.write("Workbench/AI/AIUsage/model-prices.json", damagedPrices);
    std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
    const AIQuotaSnapshot older{AIProvider::claude,    kNow.addingSeconds(-7200),
                                AIQuotaSource::manual, AIQuotaWindow{10, 300, std::nullopt, std::nullopt},
                                std::nullopt,          std::nullopt};
    // The quota history is sound. It shows that damage to two documents does not take a third down
    // with it, and that the summary picks the newer of its readings.
    AIQuotaSnapshot newer = older;
    newer.observedAt = kNow.addingSeconds(-3600);
    folder.write("Workbench/AI/AIUsage/quota-history.json",
                 "[" + older.toJson().dump() + "," + newer.toJson().dump() + "]");

    AIUsageModel &m = makeModel();
    const std::map<std::string, std::string> expected{
        {"sources.json", AIUsageDocuments::unreadableMessage("sources.json")},
        {"model-prices.json", AIUsageDocuments::unreadableMessage("model-prices.json")}};
    EXPECT_EQ(m.sources().storageReadErrors(), expected);
    EXPECT_EQ(m.errorMessage(), std::string(AIUsageSourcesModel::kStorageMessage));
    // With the settings unreadable both sources are switched off, so the defaults of a fresh
    // folder do not stand in for choices the user may have made.
    EXPECT_FALSE(m.sources().configurations()[0].enabled);
    EXPECT_FALSE(m.sources().configurations()[1].enabled);
    EXPECT_EQ(m.quotas().providerSummaries()[1].state, AIUsageState::disconnected);
    // A disconnected source still shows its latest known reading, here the one from an hour ago.
    EXPECT_EQ(m.quotas().providerSummaries()[1].snapshot, newer);
    EXPECT_EQ(m.quotas().quotaHistory().size(), 2u);

    // A refused change reports the document at fault, which takes the place of the general storage
    // message shown after loading.
    EXPECT_FALSE(m.connections().setSourceEnabled(AIProvider::codex, true));
    EXPECT_EQ(m.errorMessage(), AIUsageDocuments::unreadableMessage("sources.json"));
    m.prices().editPrice({AIProvider::codex, "gpt-5", "1", "2", "0.1", "0"});
    EXPECT_FALSE(m.prices().savePrice());
    // A refused write keeps the form's line and says why in the model's error.
    EXPECT_EQ(m.prices().priceMessage(), std::nullopt);
    EXPECT_EQ(m.errorMessage(), AIUsageDocuments::unreadableMessage("model-prices.json"));
    EXPECT_FALSE(m.sources().configurations()[0].enabled);
    // Compared after both attempts to save, so a write that went through in spite of the refusal
    // would show here.
    EXPECT_EQ(TemporaryFolder::read(dataFolder() / "sources.json"), duplicate);
    EXPECT_EQ(TemporaryFolder::read(dataFolder() / "model-prices.json"), damagedPrices);
    // The summaries of a run with unreadable settings name the one message.
    ASSERT_TRUE(refreshed(m));
    for (const auto &summary : m.quotas().providerSummaries()) {
        EXPECT_EQ(summary.state, AIUsageState::error);
        EXPECT_EQ(summary.detail, AIUsageDocuments::unreadableMessage("sources.json"));
    }
}

// A link put at a settings document's name after the model read its folder is a damaged document too: the save is
// refused with the model's sentence, and the link and the file it points at stay exactly as they were.
TEST_F(AIUsageModelTest, ALinkPutAtASettingsDocumentLaterIsRefusedAndKept)
{
    struct Case
    {
        const char *document;
        std::function<bool(AIUsageModel &)> save;
    };
    // Each row saves through a different part of the model, and so to a different document.
    const Case cases[] = {
        {"sources.json",
         [](AIUsageModel &m) { return m.sources().setDeclaredPlan(AIAccountPlan::max, AIProvider::claude); }},
        {"model-prices.json",
         [](AIUsageModel &m) {
             m.prices().editPrice({AIProvider::codex, "gpt-5", "1", "2", "0.1", "0"});
             return m.prices().savePrice();
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.document);
        // The model is made while the folder holds no link. Loading therefore finds nothing wrong,
        // and the refusal has to come from a check made at the time of the save.
        AIUsageModel &m = makeModel();
        ASSERT_TRUE(m.sources().storageReadErrors().empty());
        const std::filesystem::path elsewhere = folder.write(std::string("elsewhere/") + row.document, "[]");
        std::filesystem::create_directories(dataFolder());
        // Creating a link fails if the name is taken. Removing a name that does not exist is no
        // error, so this works whether or not the document is there.
        std::filesystem::remove(dataFolder() / row.document);
        std::filesystem::create_symlink(elsewhere, dataFolder() / row.document);

        EXPECT_FALSE(row.save(m));
        EXPECT_TRUE(m.errorMessage().has_value());
        // The link and its target are checked separately: a save that renames a new file into
        // place would replace the link, and one that opens the path for writing would change the
        // file behind it.
        EXPECT_TRUE(std::filesystem::is_symlink(dataFolder() / row.document)) << "the link was replaced";
        EXPECT_EQ(std::filesystem::read_symlink(dataFolder() / row.document), elsewhere);
        EXPECT_EQ(TemporaryFolder::read(elsewhere), "[]");
        // The model and the link go before the next row, whose model has to load without read
        // errors. Removing the link leaves its target alone.
        model.reset();
        std::filesystem::remove(dataFolder() / row.document);
    }
}

TEST_F(AIUsageModelTest, AFolderThatCannotBeMadeListsEveryDocument)
{
    // A plain file stands at the parent's name, so the data folder below it cannot be created.
    folder.write("Workbench/AI", "a file where the folder belongs");
    AIUsageModel &m = makeModel();
    // No document can be read or written without the folder, so all five are reported and not just
    // the settings.
    EXPECT_EQ(m.sources().storageReadErrors().size(), 5u);
    EXPECT_FALSE(m.sources().configurations()[0].enabled);
    EXPECT_FALSE(m.sources().saveConfiguration(m.sources().configurations()[0]));
}

TEST_F(AIUsageModelTest, SavesWriteOwnerOnlyDocumentsThatReadBack)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.sources().setDeclaredPlan(AIAccountPlan::max, AIProvider::claude));
    // Readable and writable by the owner alone, inside a folder that is itself 0700.
    EXPECT_EQ(mode(dataFolder() / "sources.json"), 0600u);
    const auto loaded = AIUsageDocuments::loadConfigurations(dataFolder() / "sources.json", kNow);
    ASSERT_TRUE(loaded.values);
    EXPECT_EQ(*loaded.values, m.sources().configurations());

    m.prices().editPrice({AIProvider::codex, " gpt-5 ", "1.25", "10", "0.125", "0"});
    ASSERT_TRUE(m.prices().savePrice());
    // The first entry had spaces around the model name. They are trimmed, so both entries mean the
    // same model, and the second save replaces the price: one entry remains, with an input price
    // of 2 in place of 1.25.
    m.prices().editPrice({AIProvider::codex, "gpt-5", "2", "10", "0.1", "0"});
    ASSERT_TRUE(m.prices().savePrice());
    ASSERT_EQ(m.sources().prices().size(), 1u);
    EXPECT_EQ(m.sources().prices()[0].inputPerMillion, 2);
    EXPECT_EQ(mode(dataFolder() / "model-prices.json"), 0600u);
    // One above the upper limit of 100000. This refusal concerns what was typed, so it appears as
    // the form's own message and not as the model's error.
    m.prices().editPrice({AIProvider::codex, "gpt-5", "100001", "1", "0", "0"});
    EXPECT_FALSE(m.prices().savePrice());
    EXPECT_EQ(m.prices().priceMessage(), std::string("请填写有效模型及 0–100000 USD / 百万 Token 的单价。"));
    // A price is identified by its provider and trimmed model name, joined by a colon.
    EXPECT_TRUE(m.prices().deletePrice("codex:gpt-5"));
    EXPECT_TRUE(m.sources().prices().empty());
    // Deleting the last price leaves an empty list in the file; the file itself stays.
    EXPECT_EQ(TemporaryFolder::read(dataFolder() / "model-prices.json"), "[]");
}

TEST_F(AIUsageModelTest, ARefreshReadsLogsAndTheStatusLineFileAndASecondParsesNoByte)
{
    writeSources();
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(m.tokens().records().size(), 2u);
    const AIProviderSummary &claude = m.quotas().providerSummaries()[1];
    EXPECT_EQ(claude.state, AIUsageState::ready);
    ASSERT_TRUE(claude.snapshot);
    EXPECT_EQ(claude.snapshot->source, AIQuotaSource::claudeStatusLine);
    EXPECT_EQ(claude.detail, "额度来自所标注来源，不由 Token 数推算。");
    // The one log file holds the two lines written by writeSources, which gives the counts in this
    // text.
    EXPECT_EQ(m.diagnostics().at(AIProvider::claude), "已读取 1 个会话文件 · 2 条计量记录");
    EXPECT_EQ(m.quotas().providerSummaries()[0].state, AIUsageState::unavailable);
    EXPECT_EQ(m.lastRefreshed(), kNow);

    // -1 stands for no answer yet, since 0 would be a possible count. The number arrives through a
    // callback, so the test has to wait for it.
    std::int64_t first = -1;
    m.bytesParsed([&](std::int64_t bytes) { first = bytes; });
    ASSERT_TRUE(CheckWait::until([&] { return first >= 0; }, std::chrono::seconds(5)));
    // Without this the equality below would also hold for a model that had parsed nothing at all.
    EXPECT_GT(first, 0);
    // The quota reading was observed 30 seconds before kNow, so it is 931 seconds old at the
    // second refresh and turns stale although the file has not changed.
    wallClock.set(kNow.addingSeconds(901));
    ASSERT_TRUE(refreshed(m));
    std::int64_t second = -1;
    m.bytesParsed([&](std::int64_t bytes) { second = bytes; });
    ASSERT_TRUE(CheckWait::until([&] { return second >= 0; }, std::chrono::seconds(5)));
    // The count is a running total over both refreshes, so an equal figure means the second parsed
    // nothing more.
    EXPECT_EQ(second, first);
    EXPECT_EQ(m.quotas().providerSummaries()[1].state, AIUsageState::stale);
}

// A refresh over unchanged logs takes the records of the one before without reading or comparing them; each
// change between refreshes must still reach the records, the coverage and the diagnostic line.
TEST_F(AIUsageModelTest, ARefreshAfterAnUnchangedOneStillTakesEachChangeOfTheLogs)
{
    writeSources();
    const auto log = folder / "home/.claude/projects/p/a.jsonl";
    struct Step
    {
        const char *name;
        std::function<void()> change;
        std::size_t records;
    };
    // The steps run in order on one model and build on each other: a and b at the start, then c
    // appended, then d in a second file. Removing the first file leaves all four records in the
    // history.
    const std::vector<Step> steps{
        {"unchanged", [] {}, 2},
        {"a line appended", [&] { std::ofstream(log, std::ios::app) << claudeLine("c", -120); }, 3},
        {"unchanged again", [] {}, 3},
        {"a file added",
         [&] {
             setModified(folder.write("home/.claude/projects/q/b.jsonl", claudeLine("d", -90)),
                         kNow.addingSeconds(-30));
         },
         4},
        {"a file removed", [&] { std::filesystem::remove(log); }, 4},
    };
    AIUsageModel &m = makeModel();
    // This first refresh sets the state that the step named "unchanged" is compared with.
    ASSERT_TRUE(refreshed(m));
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        wallClock.advance(10);
        ASSERT_TRUE(refreshed(m));
        // Records stay in the history after their log goes; the scan's own figures follow the logs.
        EXPECT_EQ(m.tokens().records().size(), step.records);
        // Once a.jsonl is gone, the scan finds just the one line of b.jsonl. The expected scan
        // figure is then 1 while the history still holds 4.
        const std::size_t scanned = std::filesystem::exists(log) ? step.records : 1;
        EXPECT_EQ(m.tokens().coverage().at(AIProvider::claude).parsedRecords, static_cast<std::int64_t>(scanned));
        // The diagnostic line also names the number of files, which changes between steps, so the
        // test looks for the record count alone.
        EXPECT_NE(m.diagnostics().at(AIProvider::claude).find(std::to_string(scanned) + " 条计量记录"),
                  std::string::npos)
            << m.diagnostics().at(AIProvider::claude);
    }
}

TEST_F(AIUsageModelTest, ARefreshWritesItsHistoriesAfterShowingThemAndTellsAFailedWrite)
{
    struct Case
    {
        const char *name;
        bool ledgerBlocked;
    };
    for (const Case c : {Case{"written", false}, Case{"the write refused", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new folder; the model of the case before was reset at the end of
        // its round.
        std::filesystem::remove_all(folder / "Workbench");
        writeSources();
        const auto ledgerFile = dataFolder() / "token-ledger.json";
        if (c.ledgerBlocked) {
            // A ledger that loads, whose copy of the replaced bytes cannot be put where it goes.
            AITokenLedgerStore{ledgerFile}.save(AITokenLedger(kNow));
            // The place for the copy is taken by a directory. A file cannot be renamed over a
            // directory, and the entry inside keeps it from being removed as an empty one.
            std::filesystem::create_directories(AITokenLedgerStore{ledgerFile}.previousURL() / "x");
        }
        const std::string before = TemporaryFolder::read(ledgerFile);
        AIUsageModel &m = makeModel();
        ASSERT_TRUE(refreshed(m));
        EXPECT_EQ(m.tokens().records().size(), 2u) << "shown whether or not the write succeeds";
        // The refresh ends when the records are shown, and the write follows it. The result can be
        // judged once this callback has come.
        bool saved = false;
        m.whenHistoriesSaved([&] { saved = true; });
        ASSERT_TRUE(CheckWait::until([&] { return saved; }, std::chrono::seconds(10)));
        // Lets events still queued be handled, so the history message is up to date when it is
        // read below.
        QCoreApplication::processEvents();
        if (c.ledgerBlocked) {
            ASSERT_TRUE(m.tokens().tokenHistoryMessage());
            EXPECT_TRUE(m.tokens().tokenHistoryMessage()->starts_with("Token 历史处理或保存失败，保留可用记录："));
            EXPECT_EQ(TemporaryFolder::read(ledgerFile), before) << "the stored ledger stays as it was";
        } else {
            EXPECT_EQ(m.tokens().tokenHistoryMessage(), std::nullopt);
            EXPECT_EQ(mode(ledgerFile), 0600u);
            // Reading the ledger back shows that what was stored equals what is shown, record for
            // record.
            EXPECT_EQ(AITokenLedgerStore{ledgerFile}.load(kNow).records(), m.tokens().records());
            EXPECT_TRUE(std::filesystem::exists(dataFolder() / "quota-history.json"));
        }
        model.reset();
    }
}

TEST_F(AIUsageModelTest, AlertsArePostedOncePerWindowAndLevel)
{
    writeSources(80);
    enableAlerts();
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(m.quotas().notificationPermission(), AIQuotaNotificationPermission::authorized);
    // 80 percent reaches the warning level and not the critical one, so a single alert goes out.
    ASSERT_EQ(notifications.delivered.size(), 1u);
    EXPECT_EQ(notifications.delivered[0].level, AIQuotaAlertLevel::warning);
    EXPECT_TRUE(notifications.delivered[0].id().ends_with(":1"));
    // The same reading again: window and level match the alert already delivered, so nothing is
    // posted.
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(notifications.delivered.size(), 1u);

    // The reset time has not changed, so this is still the same window. The alert that follows
    // comes from the rise to the critical level at 92 percent.
    writeSources(92);
    setModified(dataFolder() / "claude-quota.json", kNow.addingSeconds(-10));
    ASSERT_TRUE(refreshed(m));
    ASSERT_EQ(notifications.delivered.size(), 2u);
    EXPECT_EQ(notifications.delivered[1].level, AIQuotaAlertLevel::critical);
    // The delivery is remembered across a restart.
    model.reset();
    AIUsageModel &again = makeModel();
    ASSERT_TRUE(refreshed(again));
    EXPECT_EQ(notifications.delivered.size(), 2u);
}

TEST_F(AIUsageModelTest, FailingOrSilentServicesNeverHoldARefresh)
{
    writeSources(95);
    enableAlerts();
    // The service takes the alert and never answers. The 50 millisecond delivery timeout ends the
    // wait, and the refresh finishes with an error message.
    notifications.silent = true;
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(notifications.delivered.size(), 1u);
    ASSERT_TRUE(m.errorMessage());
    EXPECT_TRUE(m.errorMessage()->starts_with("额度提醒未能发送："));

    notifications.silent = false;
    notifications.failure = QStringLiteral("服务拒绝");
    // The timed-out alert does not count as delivered, so this refresh tries it again and now
    // reports the service's own reason.
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(m.errorMessage(), std::string("额度提醒未能发送：服务拒绝"));
    notifications.failure.reset();
    ASSERT_TRUE(refreshed(m));
    // One entry from the silent attempt and one from the successful one; the fake does not list
    // the refused attempt as delivered.
    EXPECT_EQ(notifications.delivered.size(), 2u);

    // The permission is asked for again during a refresh, so a change the user makes outside the
    // program is noticed without a restart.
    notifications.permission = AIQuotaNotificationPermission::denied;
    writeSources(40);
    ASSERT_TRUE(refreshed(m));
    EXPECT_EQ(m.quotas().notificationPermission(), AIQuotaNotificationPermission::denied);
}

// Two alerts of one refresh (the five-hour and the weekly window) are posted one after the other; a source change
// that restarts the refresh while the first is awaited ends that run, so the second never appears for a source the
// user has just switched off.
TEST_F(AIUsageModelTest, ASourceChangeStopsTheAlertsOfTheRefreshItRestarts)
{
    struct Case
    {
        const char *name;
        bool switchedOff;
        std::size_t posted;
    };
    for (const Case c : {Case{"the refresh runs on", false, 2}, Case{"Claude switched off meanwhile", true, 1}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "Workbench");
        // The fake is replaced in place and keeps its address. No model is alive at this point, so
        // none holds callbacks from the old state.
        notifications = FakeAIQuotaNotifications();
        writeSources();
        // Builds one window at 80 percent. Both windows reach the warning level, so one refresh
        // has two alerts to post.
        const auto window = [](std::int64_t resetIn) {
            return R"({"used_percentage":80,"resets_at":)" + std::to_string(kNow.unixSeconds() + resetIn) + "}";
        };
        folder.write("Workbench/AI/AIUsage/claude-quota.json",
                     R"({"observedAt":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30)) +
                         R"(","rate_limits":{"five_hour":)" + window(3600) + R"(,"seven_day":)" + window(86400) + "}}");
        enableAlerts();
        // Silence together with a one-minute timeout keeps the first alert waiting until the test
        // answers it. Both are set before the model is made, because the timeout is handed over
        // then.
        notifications.silent = true;
        deliveryTimeout = 60000;
        AIUsageModel &m = makeModel();
        m.refresh();
        ASSERT_TRUE(CheckWait::until([&] { return notifications.unanswered.size() == 1; }, std::chrono::seconds(20)));
        // The second alert has not been posted while the first is unanswered, which leaves a gap
        // for the source change.
        ASSERT_EQ(notifications.delivered.size(), 1u);
        EXPECT_EQ(notifications.delivered[0].window.durationMinutes, 300);
        if (c.switchedOff) {
            auto claude = m.sources().configuration(AIProvider::claude);
            claude.enabled = false;
            ASSERT_TRUE(m.sources().saveConfiguration(claude));
        }
        // Silence ends before the late answer is given, so a second alert, if one is posted, is
        // answered without the test's help.
        notifications.silent = false;
        // The answer comes late; what follows it in the run happens before it returns.
        auto answer = std::move(notifications.unanswered.front());
        // The callback is moved out and the list emptied before the call, because the run goes on
        // inside that call and may use the list again.
        notifications.unanswered.clear();
        answer(std::nullopt);
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
        ASSERT_EQ(notifications.delivered.size(), c.posted);
        if (c.posted == 2) {
            // The weekly window: 7 * 24 * 60 = 10,080 minutes.
            EXPECT_EQ(notifications.delivered[1].window.durationMinutes, 10080);
        }
        EXPECT_EQ(m.errorMessage(), std::nullopt);
        model.reset();
    }
}

TEST_F(AIUsageModelTest, QuitPreparationEndsTheRefresh)
{
    writeSources();
    AIUsageModel &m = makeModel();
    m.refresh();
    bool prepared = false;
    // Called while the refresh is still under way. The callback comes once preparation is
    // complete, and by then no refresh may be running.
    m.prepareForQuit([&] { prepared = true; });
    ASSERT_TRUE(CheckWait::until([&] { return prepared; }, std::chrono::seconds(20)));
    EXPECT_FALSE(m.isRefreshing());
    // While the program is ready to quit, a request to refresh is ignored, so no new work starts
    // after the histories are settled.
    m.refresh();
    EXPECT_FALSE(m.isRefreshing());
    // The test asks for no further refresh after this. Once whatever cancelling sets going has
    // ended, both records have to be there.
    m.cancelQuitPreparation();
    ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m.tokens().records().size(), 2u);
}

// A ledger whose write failed after a refresh is still written when the program prepares to quit, once the cause is
// gone: what was shown is not lost with the process.
TEST_F(AIUsageModelTest, QuitPreparationWritesWhatTheHistoriesStillHoldUnsaved)
{
    writeSources();
    const auto ledgerFile = dataFolder() / "token-ledger.json";
    // An empty ledger is stored first, so there are old bytes to set aside when the refresh
    // replaces it. The directory made below blocks that step and with it the write.
    AITokenLedgerStore{ledgerFile}.save(AITokenLedger(kNow));
    const auto blocker = AITokenLedgerStore{ledgerFile}.previousURL() / "x";
    std::filesystem::create_directories(blocker);
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(refreshed(m));
    bool saved = false;
    m.whenHistoriesSaved([&] { saved = true; });
    ASSERT_TRUE(CheckWait::until([&] { return saved; }, std::chrono::seconds(10)));
    // The save callback also comes after a failed write, so the file is read to prove that the
    // records did not reach it.
    ASSERT_TRUE(AITokenLedgerStore{ledgerFile}.load(kNow).records().empty()) << "the refresh's own write failed";

    // Removes the whole directory standing at the copy's place, not just the entry inside it, so
    // the next write can succeed.
    std::filesystem::remove_all(blocker.parent_path());
    bool prepared = false;
    m.prepareForQuit([&] { prepared = true; });
    ASSERT_TRUE(CheckWait::until([&] { return prepared; }, std::chrono::seconds(20)));
    // No refresh ran after the blocker went, so the records on disk come from the save made during
    // quit preparation.
    EXPECT_EQ(AITokenLedgerStore{ledgerFile}.load(kNow).records(), m.tokens().records());
    EXPECT_EQ(m.tokens().records().size(), 2u);
}

TEST_F(AIUsageModelTest, ConnectionResultsAndNavigation)
{
    AIUsageModel &m = makeModel();
    // A failure goes to the model's error and leaves the sync message empty. A waiting result does
    // the opposite: it clears the error and fills the sync message.
    m.connections().recordConnectionResult(AISubscriptionConnectionResult::failed("失败"), AIProvider::claude);
    EXPECT_EQ(m.errorMessage(), std::string("失败"));
    EXPECT_EQ(m.connections().claudeQuotaSyncMessage(), std::nullopt);
    m.connections().recordConnectionResult(AISubscriptionConnectionResult::waiting("等待"), AIProvider::claude);
    EXPECT_EQ(m.errorMessage(), std::nullopt);
    EXPECT_EQ(m.connections().claudeQuotaSyncMessage(), std::string("等待"));
    m.connections().recordConnectionResult(AISubscriptionConnectionResult::failed("另一个"), AIProvider::codex);
    // The sync message belongs to Claude, so a failure recorded for Codex leaves it as it was.
    EXPECT_EQ(m.connections().claudeQuotaSyncMessage(), std::string("等待"));

    AIUsageSourceConfiguration stored{AIProvider::codex, true, "/s", "/q.json", {}, {}, {}};
    AIUsageSourceConfiguration previewed{AIProvider::codex, false, "/other", {}, {}, "导入", {}};
    // With true, the stored paths are kept and the note is taken from the preview: the sessions
    // path stays "/s" and not "/other". With false, the preview is used whole.
    const auto confirmed = AIUsageSourcesModel::confirmedConfiguration(stored, previewed, true);
    EXPECT_EQ(confirmed.sessionsPath, "/s");
    EXPECT_EQ(confirmed.quotaPath, std::optional<std::string>("/q.json"));
    EXPECT_EQ(confirmed.manualNote, std::optional<std::string>("导入"));
    EXPECT_EQ(AIUsageSourcesModel::confirmedConfiguration(stored, previewed, false), previewed);

    m.navigation().navigate(AIUsageDestination::sources());
    m.navigation().navigate(AIUsageDestination::providerPage(AIProvider::claude));
    EXPECT_TRUE(m.navigation().goBack());
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::sources());
    m.dialogs().presentDialog(AIUsageDialog::help());
    // Resetting closes the open dialog and forgets the pages visited as well as returning to the
    // overview, so there is nothing left to go back to.
    m.navigation().resetNavigation();
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::overview());
    EXPECT_FALSE(m.dialogs().hasOpenDialog());
    EXPECT_FALSE(m.navigation().goBack());
}

// "打开 AI 数据目录" through the program's own opener and a real xdg-open: a folder nothing opens is said on the
// page, with where the folder is.
TEST_F(AIUsageModelTest, OpeningTheDataFolderSaysWhenNothingOpensIt)
{
    struct Case
    {
        const char *name;
        const char *xdgOpen;
        bool says;
    };
    // The middle text is the body of the xdg-open that is put on the path. Its exit code decides
    // the outcome: 0 says nothing, while 3 and 4 lead to the same message.
    const Case cases[] = {
        {"a file manager opened it", "exit 0", false},
        {"xdg-open found no tool", "exit 3", true},
        {"the tool it ran failed", "exit 4", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QuorvelDarireri::TestSupport::XdgOpenOnPath xdgOpen(c.xdgOpen);
        QuorvelDarireri::DesktopServicesUrlOpener opener(300);
        AIUsageModel::Environment environment;
        environment.urlOpener = &opener;
        AIUsageModel &m = makeModel(std::move(environment));
        m.sources().openDataDirectory();
        // Serves events for up to 40 rounds of 20 milliseconds and stops early once a message
        // appears. In the case that succeeds all rounds run, which gives a wrong message time to
        // show itself.
        for (int round = 0; round < 40 && !m.errorMessage(); ++round)
            QuorvelDarireri::TestSupport::serveEvents(std::chrono::milliseconds(20));
        EXPECT_EQ(xdgOpen.arguments(), QUrl::fromLocalFile(QString::fromStdString(dataFolder().string()))
                                               .toString(QUrl::FullyEncoded)
                                               .toStdString() +
                                           "\n");
        if (c.says)
            EXPECT_EQ(m.errorMessage(),
                      "无法打开数据目录：没有找到可以打开文件夹的文件管理器。数据目录位于 " + dataFolder().string());
        else
            EXPECT_EQ(m.errorMessage(), std::nullopt);
    }
}

} // namespace AIUsageModelTestCases
