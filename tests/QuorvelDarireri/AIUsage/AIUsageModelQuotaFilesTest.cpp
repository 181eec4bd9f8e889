// The AI usage model's quota files on temporary folders: an imported reading through its preview, the template,
// and the exported status-line adapter run by the real /usr/bin/python3 on status-line inputs, whose file the
// next refresh shows as the status-line reading.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"
#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <algorithm>
#include <cmath>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelQuotaFilesTestCases {

namespace {

// Expected for two refusals below: the template exactly as saved, and a reading whose date is not
// ISO 8601. The template therefore cannot be imported until someone has filled it in.
constexpr const char *kFormat = "JSON 格式不符。请按导出的模板填写 provider、observedAt 和额度窗口。";
// The line the adapter prints when no usable window is left in its input. The rows that expect it
// also expect the quota file to stay as it was.
constexpr const char *kUnavailable = "额度暂不可用";

// Permission bits of a path, with the set-id and sticky bits kept by the 07777 mask, so a
// comparison with 0600 also says those are clear. info starts zeroed, so a path that cannot be
// read gives 0, which matches neither 0600 nor 0700.
unsigned mode(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// What one run of the script left behind. The rows compare all three parts, so a traceback on
// standard error fails a row even when the printed line is right.
struct AdapterRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

AdapterRun runAdapter(const std::filesystem::path &script, const std::string &input)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QString::fromStdString(script.string())});
    process.write(input.data(), static_cast<qint64>(input.size()));
    // Ends the script's standard input once the bytes are written; a script that reads its input
    // to the end would otherwise wait for more.
    process.closeWriteChannel();
    process.waitForFinished(20000);
    // A run that crashed is reported as -1, so it cannot pass for the exit code 0 that the rows
    // expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

class AIUsageModelQuotaFilesTest : public ::testing::Test
{
protected:
    // Builds a model on the fixture's fakes and on a home inside the temporary folder instead of
    // the real one. The environment holds plain pointers to the fakes, and the returned reference
    // lasts only until `model` is reset or assigned again.
    AIUsageModel &makeModel(const std::filesystem::path &moduleFolder)
    {
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(moduleFolder, std::move(environment));
        return *model;
    }
    AIUsageModel &makeModel() { return makeModel(folder.path() / "AI"); }

    TemporaryFolder folder;
    // Starts at the real time because the exported script runs in its own process and stamps its
    // file without knowing this clock. The two have to agree closely for the script's reading to
    // make sense to the model.
    ZazovoruVoda::FakeWallClock wallClock{Date::now()};
    FakeAIQuotaNotifications notifications;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    // Declared last so that it is destroyed first, while the clock, the notifications, the Claude
    // reader and the folder it was given still exist.
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

// Follows one model through three outcomes of an import: refused with a message and nothing
// stored, confirmed from the preview and stored, and cancelled from the preview. The steps build
// on each other, so their order matters.
TEST_F(AIUsageModelQuotaFilesTest, ImportsGoThroughThePreviewAndRefusalsChangeNothing)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.quotas().saveQuotaTemplate(folder.path() / "quota-template.json"));
    const std::string saved = TemporaryFolder::read(folder.path() / "quota-template.json");
    EXPECT_EQ(saved, ClaudeStatusLineAdapter::quotaTemplate());
    // Pins the length in bytes, so an edit to the template text shows up here even though the
    // comparison above would follow it.
    EXPECT_EQ(saved.size(), 308u);
    EXPECT_EQ(mode(folder.path() / "quota-template.json"), 0600u);

    const std::string observed = *AIDocumentDate::formatISO8601(wallClock.now().addingSeconds(-60));
    // Replaces the final Z with a fraction: 2026-10-19T08:00:00Z becomes 2026-10-19T08:00:00.250Z.
    // The successful import uses this form, so fractional seconds have to be accepted as well as
    // whole ones.
    const std::string fractional = observed.substr(0, observed.size() - 1) + ".250Z";
    // Joins the text of a reading file; `windows` goes in raw after a comma, so it must be at
    // least one complete JSON member. The source is written as manual, yet the preview and the
    // stored snapshot are expected to say imported: the file does not decide its own source.
    const auto reading = [](const std::string &provider, const std::string &at, const std::string &windows) {
        return R"({"provider":")" + provider + R"(","source":"manual","observedAt":")" + at + R"(",)" + windows + "}";
    };
    struct Refusal
    {
        const char *name;
        std::string file;
        std::string bytes;
        const char *message;
    };
    // Each row should fail for one reason. The settings.json row holds a well-formed reading, so
    // it is the file name that gets it refused. The big.json row is 262145 bytes, one more than
    // 256 * 1024 = 262144, which puts it just past the limit.
    const std::vector<Refusal> refusals{
        {"the template as saved", "t.json", saved, kFormat},
        {"a settings file", "settings.json",
         reading("claude", observed, R"("shortWindow":{"usedPercent":5,"durationMinutes":300})"),
         "请选择额度快照 JSON，不读取认证文件或应用配置。"},
        {"no window", "n.json", reading("codex", observed, R"("weeklyWindow":null)"),
         "读数需要有效采集时间和至少一个额度窗口。"},
        {"a date that is not ISO 8601", "d.json",
         reading("codex", "2026/10/19", R"("shortWindow":{"usedPercent":5,"durationMinutes":300})"), kFormat},
        {"over 256 KB", "big.json", std::string(262145, ' '), "请选择不超过 256 KB 的普通额度 JSON 文件。"},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const auto file = folder.write("in/" + refusal.file, refusal.bytes);
        EXPECT_FALSE(m.quotas().importQuotaRecord(file));
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(refusal.message));
        EXPECT_FALSE(m.dialogs().hasOpenDialog());
        // The settings file must not even be created by a refusal. The model and folder are shared
        // by the whole loop, so this has to run before the steps below that do store settings.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "AI/AIUsage/sources.json"));
    }

    // A reading for a provider whose source is off: previewed, then stored with the source still off.
    ASSERT_TRUE(m.connections().setSourceEnabled(AIProvider::codex, false));
    // Stores an older reading of 5 percent with a note. It gives the import something to replace,
    // so the checks can tell "not stored yet" (5) from "stored" (42.5) and see the note go.
    ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::codex, "5", "", wallClock.now(), wallClock.now(),
                                              wallClock.now(), "旧备注", false));
    // Opens another dialog first, so that the preview has one to return to after the confirmation.
    m.dialogs().presentDialog(AIUsageDialog::claudeConnect());
    const auto file = folder.write(
        "in/ok.json",
        reading(
            "codex", fractional,
            R"("shortWindow":{"usedPercent":42.5,"durationMinutes":300},"weeklyWindow":{"usedPercent":9,"durationMinutes":10080})"));
    ASSERT_TRUE(m.quotas().importQuotaRecord(file)) << m.errorMessage().value_or("");
    EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::connectionPreview()));
    ASSERT_TRUE(m.previews().connectionPreview());
    // A reference into the model's own preview. The confirmation below empties that preview, so
    // this must not be used after it.
    const AIUsageConnectionPreview &preview = *m.previews().connectionPreview();
    EXPECT_EQ(preview.provider, AIProvider::codex);
    EXPECT_EQ(preview.path, file.string());
    EXPECT_TRUE(preview.quotaFile && preview.singleImport && preview.canConnect);
    EXPECT_EQ(preview.files, 1);
    EXPECT_EQ(preview.quotaSource, std::optional<AIQuotaSource>(AIQuotaSource::imported));
    ASSERT_EQ(preview.windows.size(), 2u);
    EXPECT_EQ(preview.windows[0].usedPercent, 42.5);
    // The preview alone leaves the settings as they were: the stored short window still shows the
    // 5 recorded by hand, not the 42.5 of the file.
    EXPECT_EQ(m.sources().configuration(AIProvider::codex).manualSnapshot->shortWindow->usedPercent, 5)
        << "nothing stored yet";

    ASSERT_TRUE(m.previews().confirmConnectionPreview());
    EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::claudeConnect()))
        << "back where it came from";
    EXPECT_EQ(m.previews().connectionPreview(), std::nullopt);
    const AIUsageSourceConfiguration &codex = m.sources().configuration(AIProvider::codex);
    // Storing a reading does not switch the source back on; it was turned off above and has to
    // stay so.
    EXPECT_FALSE(codex.enabled);
    ASSERT_TRUE(codex.manualSnapshot);
    EXPECT_EQ(codex.manualSnapshot->source, AIQuotaSource::imported);
    EXPECT_EQ(codex.manualSnapshot->shortWindow->usedPercent, 42.5);
    EXPECT_EQ(codex.manualNote, std::nullopt) << "an import replaces the note too";
    EXPECT_FALSE(m.previews().confirmConnectionPreview()) << "nothing left to confirm";

    // Cancelling a preview stores nothing and returns to no dialog when it was opened from none.
    m.dialogs().dismissDialog();
    // The same file is taken a second time, so a reading equal to the stored one is still
    // previewed and not refused as a duplicate.
    ASSERT_TRUE(m.quotas().importQuotaRecord(file));
    m.dialogs().dismissDialog();
    EXPECT_FALSE(m.dialogs().hasOpenDialog());
    EXPECT_EQ(m.previews().connectionPreview(), std::nullopt);
}

// Exports the script, feeds it one status-line input after another, and then lets the model read
// the file the script wrote. It checks both ends of the path: what the script prints and stores,
// and what the model makes of it.
TEST_F(AIUsageModelQuotaFilesTest, TheExportedAdapterWritesWhatTheNextRefreshShows)
{
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    // A folder name with a quote and a backslash: the script names it as JSON escapes it.
    AIUsageModel &m = makeModel(folder.path() / "a\"b\\c" / "AI");
    const auto script = folder.path() / "bin" / ClaudeStatusLineAdapter::kSuggestedName;
    std::filesystem::create_directories(script.parent_path());
    ASSERT_TRUE(m.quotas().exportClaudeStatusLineAdapter(script)) << m.errorMessage().value_or("");
    // The owner may run the script, and nobody else may read, change or run it.
    EXPECT_EQ(mode(script), 0700u);
    const std::string text = TemporaryFolder::read(script);
    EXPECT_TRUE(text.starts_with("#!/usr/bin/env python3\n# "));
    EXPECT_NE(text.find("\n# Only the official rate_limits fields are written; no prompt, credentials or workspace "
                        "paths.\nimport sys, json, os, datetime, math, tempfile\ndestination = \""),
              std::string::npos)
        << "the privacy line, the imports and the destination follow the source line in this order";
    // The destination is a Python string literal made by dumping the path as a JSON string.
    // Without the escaping, the quote in this folder's name would end the literal early and the
    // script would not parse.
    EXPECT_NE(text.find("destination = " + Json(m.sources().claudeQuotaFile().string()).dump() + "\n"),
              std::string::npos);
    // Spells the escaped form out by hand, so the check does not rest on dump() alone: the folder
    // a"b\c has to appear in the script as a\"b\\c.
    EXPECT_NE(text.find(R"(a\"b\\c/AI/AIUsage/claude-quota.json")"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    // The export also points the Claude source at the file the script writes. The refresh at the
    // end of the test relies on this, since nothing else here connects the two.
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).quotaPath,
              std::optional<std::string>(m.sources().claudeQuotaFile().string()));

    // One hour ahead and cut to whole seconds, so the value passes through the JSON text and back
    // into a Date without rounding and can be compared exactly at the end.
    const std::int64_t reset = static_cast<std::int64_t>(wallClock.now().unixSeconds()) + 3600;
    const std::string resets = std::to_string(reset);
    struct Row
    {
        const char *name;
        std::string input;
        std::string line;
        /// The windows written, none when the file must stay as it was.
        std::optional<Json> windows;
    };
    // The printed line is rounded but the file keeps the number as given: 42.9 prints as 43% and
    // is stored as 42.9. Windows are judged one by one, so a boolean percentage drops its own
    // window and leaves the other. The rows without windows come last, when the file already holds
    // a reading that they could damage, and the first row is run again after the loop.
    const std::vector<Row> rows{
        {"both windows, to the nearest integer",
         R"({"model":{"id":"x"},"rate_limits":{"five_hour":{"used_percentage":42.9,"resets_at":)" + resets +
             R"(},"seven_day":{"used_percentage":13}}})",
         "5h: 43% · 7d: 13%",
         Json{{"five_hour", {{"resets_at", reset}, {"used_percentage", 42.9}}},
              {"seven_day", {{"used_percentage", 13}}}}},
        {"a trace of use rounds to nothing", R"({"rate_limits":{"five_hour":{"used_percentage":0.4}}})", "5h: 0%",
         Json{{"five_hour", {{"used_percentage", 0.4}}}}},
        {"halves go to the even integer, down",
         R"({"rate_limits":{"five_hour":{"used_percentage":0.5},"seven_day":{"used_percentage":2.5}}})",
         "5h: 0% · 7d: 2%", Json{{"five_hour", {{"used_percentage", 0.5}}}, {"seven_day", {{"used_percentage", 2.5}}}}},
        {"halves go to the even integer, up",
         R"({"rate_limits":{"five_hour":{"used_percentage":1.5},"seven_day":{"used_percentage":99.5}}})",
         "5h: 2% · 7d: 100%",
         Json{{"five_hour", {{"used_percentage", 1.5}}}, {"seven_day", {{"used_percentage", 99.5}}}}},
        {"just past a half rounds up", R"({"rate_limits":{"seven_day":{"used_percentage":2.5000001}}})", "7d: 3%",
         Json{{"seven_day", {{"used_percentage", 2.5000001}}}}},
        {"a half and a boolean percentage",
         R"({"rate_limits":{"five_hour":{"used_percentage":42.5,"resets_at":)" + resets +
             R"(},"seven_day":{"used_percentage":true}}})",
         "5h: 42%", Json{{"five_hour", {{"resets_at", reset}, {"used_percentage", 42.5}}}}},
        {"a boolean reset is a number to Python and is kept",
         R"({"rate_limits":{"five_hour":{"used_percentage":100,"resets_at":true},"seven_day":{"used_percentage":0,"resets_at":false}}})",
         "5h: 100% · 7d: 0%",
         Json{{"five_hour", {{"resets_at", true}, {"used_percentage", 100}}},
              {"seven_day", {{"resets_at", false}, {"used_percentage", 0}}}}},
        {"a text or null reset is dropped",
         R"({"rate_limits":{"five_hour":{"used_percentage":7,"resets_at":"soon"},"seven_day":{"used_percentage":8,"resets_at":null}}})",
         "5h: 7% · 7d: 8%", Json{{"five_hour", {{"used_percentage", 7}}}, {"seven_day", {{"used_percentage", 8}}}}},
        {"a fractional reset is kept as given",
         R"({"rate_limits":{"five_hour":{"used_percentage":7,"resets_at":1760000000.25}}})", "5h: 7%",
         Json{{"five_hour", {{"resets_at", 1760000000.25}, {"used_percentage", 7}}}}},
        {"no rate_limits", R"({"model":{"id":"x"}})", kUnavailable, std::nullopt},
        {"both out of range",
         R"({"rate_limits":{"five_hour":{"used_percentage":-1},"seven_day":{"used_percentage":101}}})", kUnavailable,
         std::nullopt},
        {"a string percentage", R"({"rate_limits":{"five_hour":{"used_percentage":"42"}}})", kUnavailable,
         std::nullopt},
        {"an array", "[1,2]", kUnavailable, std::nullopt},
        {"not JSON", "{\"rate_limits\":", kUnavailable, std::nullopt},
        {"a window that is not an object", R"({"rate_limits":{"five_hour":[42]}})", kUnavailable, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = TemporaryFolder::read(m.sources().claudeQuotaFile());
        const AdapterRun run = runAdapter(script, row.input);
        // Bad input is no failure of the command: broken JSON and wrong types also have to end
        // with exit code 0, an empty error stream and one printed line.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, row.line + "\n");
        const std::string after = TemporaryFolder::read(m.sources().claudeQuotaFile());
        if (!row.windows) {
            // With no usable window the earlier reading stays byte for byte; it is neither emptied
            // nor given a newer observedAt.
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(mode(m.sources().claudeQuotaFile()), 0600u);
        const Json written = Json::parse(after);
        // Parsing the file and dumping it again must give the same bytes, which also rules out
        // extra spaces and a newline at the end.
        EXPECT_EQ(written.dump(), after) << "compact, keys sorted";
        EXPECT_EQ(written["rate_limits"], *row.windows);
        const auto observedAt = AIDocumentDate::parseISO8601(written["observedAt"].get<std::string>());
        ASSERT_TRUE(observedAt);
        // Compared with the real clock, not with wallClock, because the script took the time in
        // its own process. The margin of 60 seconds leaves room for a slow machine.
        EXPECT_LT(std::abs(observedAt->unixSeconds() - Date::now().unixSeconds()), 60);
    }
    for (const auto &entry : std::filesystem::directory_iterator(m.sources().claudeQuotaFile().parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".quota-")) << "no temporary file left";

    // The first row again, then a refresh: the Claude reading is the status line's.
    ASSERT_EQ(runAdapter(script, rows[0].input).out, rows[0].line + "\n");
    // The export's own refresh ran before any row; a refresh asked for while one runs joins it.
    ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
    // The fake clock still stands at the start of the test, while the script has just stamped its
    // file with the real time. Without this step the reading would lie in the model's future.
    wallClock.set(Date::now());
    m.refresh();
    ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
    const auto claude = std::find_if(m.quotas().providerSummaries().begin(), m.quotas().providerSummaries().end(),
                                     [](const auto &summary) { return summary.provider == AIProvider::claude; });
    ASSERT_NE(claude, m.quotas().providerSummaries().end());
    ASSERT_TRUE(claude->snapshot) << claude->detail;
    EXPECT_EQ(claude->snapshot->source, AIQuotaSource::claudeStatusLine);
    ASSERT_TRUE(claude->snapshot->shortWindow);
    // The model shows the stored 42.9, not the 43 that the script printed for the same input.
    EXPECT_EQ(claude->snapshot->shortWindow->usedPercent, 42.9);
    EXPECT_EQ(claude->snapshot->shortWindow->resetsAt, std::optional<Date>(Date::fromUnixSeconds(reset)));
    EXPECT_EQ(claude->snapshot->weeklyWindow->usedPercent, 13);
}

// A failed export must leave no trace in the settings. The successful export in the test above
// sets quotaPath; here it has to stay unset, or the Claude source would wait for a file that no
// script writes.
TEST_F(AIUsageModelQuotaFilesTest, AnAdapterThatCannotBeWrittenKeepsTheSettings)
{
    AIUsageModel &m = makeModel();
    // A regular file used as if it were a folder: nothing can be created below it, whoever runs
    // the test, whereas a folder without write permission would not stop root.
    const auto notAFolder = folder.write("file", "x");
    EXPECT_FALSE(m.quotas().exportClaudeStatusLineAdapter(notAFolder / "quorvel-claude-usage.py"));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>("适配器保存失败，请选择可写入的位置。"));
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).quotaPath, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "AI/AIUsage/sources.json"));
    EXPECT_FALSE(m.quotas().saveQuotaTemplate(notAFolder / "quota-template.json"));
    // The message of the later failure replaces the adapter's message, which was still set from
    // the export above.
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>("模板保存失败。"));
}

// Puts something different in the place of the status line's file for each row, refreshes, and
// checks two things: what the model reports, and that the item was neither repaired, replaced nor
// removed.
TEST_F(AIUsageModelQuotaFilesTest, ADamagedStatusLineFileIsNamedWithTheAIDocumentsAndKept)
{
    // How a row fills the file's place. Only `bytes` and `link` make use of the row's text or of
    // good content; the others test what kind of item is there.
    enum class Kind { bytes, fifo, link, folder, missing };
    struct Row
    {
        const char *name;
        Kind kind;
        std::string bytes;
        /// Named among the AI documents that need recovery (false: the file is missing or good).
        bool named;
    };
    const std::string good =
        R"({"observedAt":")" + *AIDocumentDate::formatISO8601(wallClock.now().addingSeconds(-30)) +
        R"(","rate_limits":{"five_hour":{"used_percentage":42},"seven_day":{"used_percentage":13}}})";
    // The link row leads to a perfectly good reading, so it has to be refused for being a link and
    // not for its content. The missing row is the counterpart: an absent file is a normal state
    // and must not be reported as damaged.
    const std::vector<Row> rows{
        {"empty", Kind::bytes, "", true},
        {"truncated JSON", Kind::bytes, good.substr(0, good.size() / 2), true},
        {"wrong types", Kind::bytes, R"({"observedAt":true,"rate_limits":{"five_hour":{"used_percentage":"42"}}})",
         true},
        {"another provider's reading", Kind::bytes,
         R"({"provider":"codex","source":"imported","observedAt":")" +
             *AIDocumentDate::formatISO8601(wallClock.now().addingSeconds(-30)) +
             R"(","shortWindow":{"usedPercent":10,"durationMinutes":300,"resetsAt":null}})",
         true},
        {"oversized", Kind::bytes, "{\"rate_limits\":{}," + std::string(300 * 1024, ' ') + "}", true},
        {"a FIFO", Kind::fifo, "", true},
        {"a link to a good file", Kind::link, good, true},
        {"a folder", Kind::folder, "", true},
        {"missing", Kind::missing, "", false},
        {"a good reading", Kind::bytes, good, false},
    };
    const std::string fileName = "claude-quota.json";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Assigning a new model builds it before the old one is destroyed, so without this reset
        // two models would be alive for a moment.
        model.reset();
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        // As the module makes it: every refresh asks the (missing) official client too.
        environment.fetchesClaudeSubscription = true;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        // The row's name is also its folder name, here and for the module folder. Names therefore
        // have to differ and be usable as a path component, or rows would see each other's files.
        environment.homeDirectory = folder.path() / row.name / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder.path() / row.name / "AI", std::move(environment));
        AIUsageModel &m = *model;
        ASSERT_TRUE(m.sources().useClaudeStatusLineFile()) << m.errorMessage().value_or("");
        // Any refresh set off by connecting the file has to end before the item is put in place;
        // otherwise it could meet a half-prepared row.
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
        const std::filesystem::path file = m.sources().claudeQuotaFile();
        ASSERT_EQ(file.filename(), fileName);
        // Lies outside the row's module folder and is written for every row, though only the link
        // row points at it.
        const std::filesystem::path target = folder.write(std::string(row.name) + "-target.json", good);
        switch (row.kind) {
        case Kind::bytes:
            folder.write(std::filesystem::relative(file, folder.path()), row.bytes);
            break;
        case Kind::fifo:
            // Neither mkfifo nor create_symlink makes parent folders, so both rely on the file's
            // folder existing by now. Nobody opens the other end of this FIFO, so a reader that
            // opened it in blocking mode would not come back.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            break;
        case Kind::link:
            std::filesystem::create_symlink(target, file);
            break;
        case Kind::folder:
            std::filesystem::create_directory(file);
            // Something inside the folder lets the last check notice if the folder had been
            // removed and made anew.
            folder.write(std::filesystem::relative(file / "inside.txt", folder.path()), "kept");
            break;
        case Kind::missing:
            break;
        }

        m.refresh();
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
        CheckWait::settle(std::chrono::milliseconds(20));
        const auto claude = std::find_if(m.quotas().providerSummaries().begin(), m.quotas().providerSummaries().end(),
                                         [](const auto &summary) { return summary.provider == AIProvider::claude; });
        ASSERT_NE(claude, m.quotas().providerSummaries().end());
        const auto &errors = m.sources().storageReadErrors();
        if (row.named) {
            // The card tells of the file, not of a missing client; the file is named as the other AI documents.
            EXPECT_EQ(claude->state, AIUsageState::error);
            // The official client is missing in this test and has a message of its own for the
            // same card. The damaged file has to win over it, or the card would send the reader
            // looking in the wrong place.
            EXPECT_NE(claude->detail, ClaudeClientMissingSubscription::kQueryMessage);
            EXPECT_FALSE(claude->detail.empty());
            ASSERT_TRUE(errors.contains(fileName));
            EXPECT_EQ(errors.at(fileName), AIUsageDocuments::unreadableMessage(fileName));
            EXPECT_EQ(errors.size(), 1u) << "no other document is blamed";
        } else {
            EXPECT_FALSE(errors.contains(fileName));
        }
        // Of all the rows only the good reading passes this condition, as the other `bytes` rows
        // are named and the missing one has another kind.
        if (row.kind == Kind::bytes && !row.named) {
            ASSERT_TRUE(claude->snapshot.has_value()) << claude->detail;
            EXPECT_EQ(claude->snapshot->source, AIQuotaSource::claudeStatusLine);
        }

        // Whatever it was, it is still there as it was.
        switch (row.kind) {
        case Kind::bytes:
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
            EXPECT_EQ(TemporaryFolder::read(file), row.bytes);
            break;
        case Kind::fifo:
            EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(file)));
            break;
        case Kind::link:
            ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(file)));
            EXPECT_EQ(std::filesystem::read_symlink(file), target);
            // The file behind the link must be untouched too; writing through the link would
            // change it while leaving the link itself as it was.
            EXPECT_EQ(TemporaryFolder::read(target), good);
            break;
        case Kind::folder:
            ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(file)));
            EXPECT_EQ(TemporaryFolder::read(file / "inside.txt"), "kept");
            break;
        case Kind::missing:
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
            break;
        }
    }
    model.reset();
}

namespace {

/// A model over `moduleFolder` as the module makes it: every refresh also asks the (missing) official client, whose
/// "not found" is what the Claude card showed while the status line's file went unread.
std::unique_ptr<AIUsageModel> moduleLikeModel(const std::filesystem::path &moduleFolder,
                                              const std::filesystem::path &home,
                                              ClaudeClientMissingSubscription &claude,
                                              FakeAIQuotaNotifications &notifications,
                                              const ZazovoruVoda::WallClock &clock)
{
    AIUsageModel::Environment environment;
    // The environment keeps bare pointers to the reader, the notifications and the clock, so the
    // caller's objects must outlive the returned model.
    environment.claudeSubscription = &claude;
    environment.fetchesClaudeSubscription = true;
    environment.automaticStart = false;
    environment.notifications = &notifications;
    environment.clock = &clock;
    environment.homeDirectory = home;
    environment.claudeConfigVariable = std::string();
    environment.scanWorkers = 1;
    return std::make_unique<AIUsageModel>(moduleFolder, std::move(environment));
}

// Finds the Claude card, or gives null when there is none. The pointer leads into the model's own
// list, so it is fetched again after a refresh and must not be used once the model is gone.
const AIProviderSummary *claudeSummary(const AIUsageModel &m)
{
    const auto &summaries = m.quotas().providerSummaries();
    const auto found = std::find_if(summaries.begin(), summaries.end(),
                                    [](const auto &summary) { return summary.provider == AIProvider::claude; });
    return found == summaries.end() ? nullptr : &*found;
}

// Runs one refresh and tells whether the model came to rest within 20 seconds. Callers should
// start from an idle model: a request made during a running refresh joins that one, which may have
// read the file before it was changed.
bool refreshed(AIUsageModel &m)
{
    m.refresh();
    const bool idle = CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20));
    CheckWait::settle(std::chrono::milliseconds(20));
    return idle;
}

/// What Claude Code hands the status-line command, written by the command's own writer.
void statusLineWrites(const std::filesystem::path &file, Date now)
{
    // One call does both halves of the command's work: it writes the reading to `file` with `now`
    // as its time, and returns the line to print. A failed assertion leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const std::string text = ClaudeQuotaStatusLine::process(
        R"({"rate_limits":{"five_hour":{"used_percentage":42},"seven_day":{"used_percentage":13}}})", file, now);
    ASSERT_EQ(text, "5h: 42% · 7d: 13%");
}

} // namespace

// Copying the entry is more than reading its text: it also points the Claude source at the file
// named in it. The rows start from no path, another path and a switched-off source, and all three
// must end with the same path.
TEST_F(AIUsageModelQuotaFilesTest, CopyingTheStatusLineEntryPointsTheClaudeSourceAtTheFileItsCommandWrites)
{
    const struct
    {
        const char *name;
        bool enabled;
        /// A quota file chosen before (none: the source read none).
        std::optional<std::string> chosen;
    } rows[] = {
        {"a source reading no quota file", true, std::nullopt},
        {"a source reading another file", true, "/home/lin/old-quota.json"},
        {"a switched-off source", false, std::nullopt},
    };
    // Only becomes part of the copied text; the test never runs it, so nothing has to exist there.
    const std::filesystem::path program = "/opt/Quorvel/quorvel";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path moduleFolder = folder.path() / row.name / "AI";
        model =
            moduleLikeModel(moduleFolder, folder.path() / row.name / "home", missingClaude, notifications, wallClock);
        AIUsageModel &m = *model;
        // Brings the source into the row's starting state, then waits for the refresh this may set
        // off, so that the copy below starts from an idle model.
        ASSERT_TRUE(m.sources().updateConfiguration(AIProvider::claude, [&](AIUsageSourceConfiguration &claude) {
            claude.enabled = row.enabled;
            claude.quotaPath = row.chosen;
        }));
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));

        const std::string copied = m.sources().copyClaudeStatusLineEntry(program);
        EXPECT_EQ(copied, m.sources().claudeStatusLineEntry(program));
        const std::string file = m.sources().claudeQuotaFile().string();
        EXPECT_NE(copied.find(file), std::string::npos) << copied;
        EXPECT_EQ(m.sources().configuration(AIProvider::claude).quotaPath, std::optional<std::string>(file));
        // The path changes but the switch does not: a source turned off stays off and merely knows
        // its file for later.
        EXPECT_EQ(m.sources().configuration(AIProvider::claude).enabled, row.enabled);
        // The message is dereferenced only when the check fails, which is exactly when there is
        // one.
        EXPECT_FALSE(m.errorMessage().has_value()) << *m.errorMessage();
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));

        // Claude Code runs the pasted command; the next reading is the status line's, not the missing client's.
        ASSERT_NO_FATAL_FAILURE(statusLineWrites(file, wallClock.now().addingSeconds(-5)));
        ASSERT_TRUE(refreshed(m));
        const AIProviderSummary *claude = claudeSummary(m);
        ASSERT_NE(claude, nullptr);
        // For the switched-off source only the saved path is checked; the state of its card is
        // left open here.
        if (row.enabled) {
            EXPECT_EQ(claude->state, AIUsageState::ready) << claude->detail;
            ASSERT_TRUE(claude->snapshot.has_value()) << claude->detail;
            EXPECT_EQ(claude->snapshot->source, AIQuotaSource::claudeStatusLine);
            EXPECT_NE(claude->detail, ClaudeClientMissingSubscription::kQueryMessage);
        }

        // The connection is saved: the next start reads the same file.
        model.reset();
        model =
            moduleLikeModel(moduleFolder, folder.path() / row.name / "home", missingClaude, notifications, wallClock);
        EXPECT_EQ(model->sources().configuration(AIProvider::claude).quotaPath, std::optional<std::string>(file));
    }
    model.reset();
}

// The source connects itself when the command's file first appears while the model is running, and
// only if no choice of the person stands against it. Three of the four rows are cases where it
// must hold back.
TEST_F(AIUsageModelQuotaFilesTest, TheFirstFileTheStatusLineCommandWritesConnectsTheClaudeSource)
{
    enum class Before { nothing, chosenFile, fileAtStart, disconnected };
    const struct
    {
        const char *name;
        Before before;
        /// Whether the source reads the status line's file after the command has written it.
        bool connected;
    } rows[] = {
        {"the entry copied from the page's text", Before::nothing, true},
        {"a quota file the person chose stays", Before::chosenFile, false},
        {"a file already there at start is not a new set-up", Before::fileAtStart, false},
        {"a file the person disconnected stays disconnected", Before::disconnected, false},
    };
    // Only the path is compared, so no file is ever written there.
    const std::string chosen = (folder.path() / "chosen.json").string();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path moduleFolder = folder.path() / row.name / "AI";
        const std::filesystem::path home = folder.path() / row.name / "home";
        if (row.before == Before::fileAtStart) {
            // The file's place, learnt from a first model over the same folder.
            model = moduleLikeModel(moduleFolder, home, missingClaude, notifications, wallClock);
            const std::filesystem::path file = model->sources().claudeQuotaFile();
            model.reset();
            ASSERT_NO_FATAL_FAILURE(statusLineWrites(file, wallClock.now().addingSeconds(-60)));
        }
        model = moduleLikeModel(moduleFolder, home, missingClaude, notifications, wallClock);
        AIUsageModel &m = *model;
        const std::string file = m.sources().claudeQuotaFile().string();
        // Lets the model look at the folder once before the command writes. In the first row it
        // finds no file, so the later one counts as new; in the row with a file at start it is
        // already there and must not connect.
        ASSERT_TRUE(refreshed(m));
        if (row.before == Before::chosenFile) {
            ASSERT_TRUE(m.sources().updateConfiguration(
                AIProvider::claude, [&](AIUsageSourceConfiguration &claude) { claude.quotaPath = chosen; }));
        }
        // Goes through a full connection first, as the assertion on quotaPath proves, and then
        // removes it. The later write must not bring the connection back, although the file is the
        // same.
        if (row.before == Before::disconnected) {
            ASSERT_NO_FATAL_FAILURE(statusLineWrites(file, wallClock.now().addingSeconds(-30)));
            ASSERT_TRUE(refreshed(m));
            ASSERT_EQ(m.sources().configuration(AIProvider::claude).quotaPath, std::optional<std::string>(file));
            m.quotas().removeQuotaFile(AIProvider::claude);
        }
        ASSERT_TRUE(CheckWait::until([&] { return !m.isRefreshing(); }, std::chrono::seconds(20)));
        // Holds for all four rows and gives the final check its meaning: if the source is
        // connected afterwards, the write below did it.
        EXPECT_NE(m.sources().configuration(AIProvider::claude).quotaPath, std::optional<std::string>(file));

        // Five seconds old, so newer than the readings of 60 and 30 seconds ago that two of the
        // rows wrote earlier.
        ASSERT_NO_FATAL_FAILURE(statusLineWrites(file, wallClock.now().addingSeconds(-5)));
        ASSERT_TRUE(refreshed(m));
        // A copy, unlike `claude` below, which points into the model. Neither `m` nor `claude` may
        // be used after the reset in the connected branch.
        const auto quotaPath = m.sources().configuration(AIProvider::claude).quotaPath;
        const AIProviderSummary *claude = claudeSummary(m);
        ASSERT_NE(claude, nullptr);
        if (row.connected) {
            EXPECT_EQ(quotaPath, std::optional<std::string>(file));
            EXPECT_EQ(claude->state, AIUsageState::ready) << claude->detail;
            ASSERT_TRUE(claude->snapshot.has_value()) << claude->detail;
            EXPECT_EQ(claude->snapshot->source, AIQuotaSource::claudeStatusLine);
            // And it is saved, as a connection made by hand.
            model.reset();
            model = moduleLikeModel(moduleFolder, home, missingClaude, notifications, wallClock);
            EXPECT_EQ(model->sources().configuration(AIProvider::claude).quotaPath, std::optional<std::string>(file));
        } else {
            // A file found at start and a disconnected one only have to leave the path different
            // from the command's file; the chosen path is also checked to be unchanged.
            EXPECT_NE(quotaPath, std::optional<std::string>(file));
            if (row.before == Before::chosenFile) {
                EXPECT_EQ(quotaPath, std::optional<std::string>(chosen));
            }
        }
    }
    model.reset();
}

} // namespace AIUsageModelQuotaFilesTestCases
