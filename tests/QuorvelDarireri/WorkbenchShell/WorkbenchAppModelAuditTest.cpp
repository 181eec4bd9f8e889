/*
 * Runs a workbench model against fakes for its clock, owner and file dialog, and checks the audit
 * lines it lists, its storage self-test and its JSON export. The fixture builds the model over a
 * temporary folder; a test then changes the fakes, calls the model and reads back entries, toast,
 * message and files. Modules feed lines in through slots, while the shell's own lines follow the
 * owner, the preferences and the last storage test. An export runs that storage test as well, so
 * the exported entries carry its result.
 */
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditReport.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchStorageAudit.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimeZone>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchAppModelAuditTestCases {

namespace Lines = WorkbenchAuditLines;

/// A module that offers fixed audit lines.
class AuditLineModule final : public WorkbenchShellModule
{
public:
    explicit AuditLineModule(std::vector<WorkbenchAuditEntry> lines) : lines(std::move(lines)) {}
    std::vector<WorkbenchAuditEntry> auditEntries() const override { return lines; }
    // Public and mutable so that a test can append a line after the module already sits in a slot;
    // auditEntries() hands out whatever is here at the time of the call.
    std::vector<WorkbenchAuditEntry> lines;
};

// Pinned to UTC so that the instant, and with it the exported date, doesn't depend on the time
// zone of the machine.
const QDateTime kAuditClock(QDate(2026, 3, 5), QTime(8, 9, 10), QTimeZone::utc());
// Derived from kAuditClock, so it must stay below it: globals in one source file are initialised
// from top to bottom. The instant has no fraction of a second, so going through seconds loses
// nothing and tests can compare times for equality.
const ZazovoruVoda::FakeWallClock kAuditWallClock{
    ZazovoruVoda::Date::fromUnixSeconds(double(kAuditClock.toSecsSinceEpoch()))};

// Member order matters here. The owner takes its path from the folder, and the model holds
// pointers to the owner and the choosers, so the model is declared last and destroyed first.
struct AuditFixture
{
    explicit AuditFixture(WorkbenchModuleSlots slots = {})
    {
        WorkbenchAppModelEnvironment environment;
        environment.clock = &kAuditWallClock;
        // Reads the flag when called instead of copying it, so a test may flip topEntry after
        // construction. It captures this, so the fixture must stay at one address as long as the
        // model lives.
        environment.topEntryEnabled = [this] { return topEntry; };
        environment.fileChoosers = &choosers;
        // Runs in the constructor body, when the default member initialisers have already made the
        // owner and the choosers whose addresses are passed here.
        model = std::make_unique<WorkbenchAppModel>(&owner, std::move(slots), false, environment);
    }

    // Names in the Workbench folder that start with ".audit-", the prefix of the storage test's
    // temporary files. Empty means the test tidied up.
    std::vector<std::string> probeFiles() const
    {
        std::vector<std::string> probes;
        for (const std::string &name : folder.entries("Workbench"))
            if (name.starts_with(".audit-"))
                probes.push_back(name);
        return probes;
    }

    TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    /// Whether the root's top-edge entry is switched on.
    bool topEntry = false;
    /// The dialog answers at once with what `answerWith` gave it.
    std::shared_ptr<QuorvelDarireriTests::FakeFileChooser::State> chooser =
        std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>();
    // Shares the state with the chooser pointer above, so answers set there reach the dialog and
    // its recorded requests can be read back there.
    QuorvelDarireriTests::FakeFileChoosers choosers{chooser};
    std::unique_ptr<WorkbenchAppModel> model;

    /// The user confirms `path` in the save dialog (none: cancels it).
    void answerWith(const std::optional<std::filesystem::path> &path)
    {
        // No path gives an empty optional, a cancelled dialog. An empty path is a different
        // answer: a confirmed list holding one empty string.
        chooser->immediateAnswer =
            path ? std::optional(QStringList{QString::fromStdString(path->string())}) : std::optional<QStringList>();
    }
};

// Reduces entries to their state texts, in the same order, so that one comparison covers the whole
// list and a failure prints all of it.
std::vector<QString> auditStates(const std::vector<WorkbenchAuditEntry> &entries)
{
    std::vector<QString> states;
    for (const auto &entry : entries)
        states.push_back(entry.state);
    return states;
}

TEST(WorkbenchAppModelAudit, ModelWithEmptySlotsListsFourteenLinesInOrder)
{
    AuditFixture fixture;
    const auto entries = fixture.model->auditEntries();
    // Fatal on a mismatch, because the loop below indexes kOrder by positions in entries.
    ASSERT_EQ(entries.size(), Lines::kOrder.size());
    for (std::size_t index = 0; index < entries.size(); ++index)
        EXPECT_EQ(entries[index].id.toStdString(), Lines::kOrder[index]);

    // Matched by position, so a new audit line shifts what follows. The indexes used on their own
    // in these tests are 0 storage, 4 top entry, 12 shown cards and 13 local configuration.
    const std::vector<QString> expected = {
        "尚未检查", "等待采样", "真实采集 · 预算关闭", "规则关闭",       "已关闭",
        "尚未接入", "尚未接入", "通知服务不可用",      "无读数",         "无读数",
        "0 个来源", "已锁定",   "0 张已显示",          "本机配置已加载",
    };
    EXPECT_EQ(auditStates(entries), expected);

    EXPECT_EQ(entries[0].title, "本机存储");
    EXPECT_EQ(entries[3].detail,
              "CPU/GPU 独立阈值、持续时间和恢复后的冷却去重；传感器缺失与休眠中断计时。系统通知：通知服务不可用");
    EXPECT_EQ(entries[5].detail, "可查看系统日程，并在可写日历中新建日程。当前加载 0 条；不连接也可以使用本机提醒。");
    EXPECT_EQ(entries[6].summary, "本机 0 条，系统 0 条。");
    EXPECT_EQ(entries[8].detail, "未读取到计量元数据。");
    EXPECT_EQ(entries[8].summary, "");
}

TEST(WorkbenchAppModelAudit, ShellLinesFollowTheOwnerAndThePreferences)
{
    struct Case
    {
        const char *name;
        std::function<void(AuditFixture &)> arrange;
        bool ownerGone;
        QString topEntry;
        QString darireri;
    };
    const Case cases[] = {
        {"top entry on", [](AuditFixture &f) { f.topEntry = true; }, false, "已开启", "本机配置已加载"},
        {"storage problem", [](AuditFixture &f) { f.owner.problem = "配置文件损坏"; }, false, "已关闭", "配置异常"},
        {"owner gone",
         [](AuditFixture &f) {
             // Both values differ from the defaults, yet the expected states are the default ones.
             // That shows the model stops asking about either once its owner is forgotten.
             f.topEntry = true;
             f.owner.problem = "配置文件损坏";
         },
         true, "已关闭", "本机配置已加载"},
    };
    for (const Case &testCase : cases) {
        AuditFixture fixture;
        testCase.arrange(fixture);
        // Has to come after arrange, so that the owner's values are in place before the model lets
        // go of it.
        if (testCase.ownerGone)
            fixture.model->forgetOwner();
        const auto entries = fixture.model->auditEntries();
        EXPECT_EQ(entries[4].state, testCase.topEntry) << testCase.name;
        EXPECT_EQ(entries[13].state, testCase.darireri) << testCase.name;
    }

    AuditFixture fixture;
    fixture.owner.folder = fixture.folder.path();
    auto preferences = fixture.model->preferences();
    preferences.cards[0].visible = true;
    preferences.cards[2].visible = true;
    fixture.model->savePreferences(preferences);
    // A failed save would leave a message; stopping here keeps it from showing up as a wrong card
    // count below.
    ASSERT_EQ(fixture.model->message(), std::nullopt);
    EXPECT_EQ(fixture.model->auditEntries()[12].state, "2 张已显示");
}

TEST(WorkbenchAppModelAudit, ModulesReplaceTheirOwnLines)
{
    WorkbenchModuleSlots slots;
    // Covers four of the places in the order: 1, 2, 3 and 7. The two extra lines below must change
    // nothing, so place 0 keeps "尚未检查".
    slots.device = std::make_shared<AuditLineModule>(std::vector<WorkbenchAuditEntry>{
        Lines::device(true), Lines::deviceTraffic(true), Lines::deviceTemperature(true, "已允许通知"),
        Lines::notifications("已允许通知"),
        // A module cannot speak for the shell's own lines, and an unknown id has no place.
        Lines::storage("读写校验通过"), WorkbenchAuditEntry{"mystery", "?", "已开启", "", ""}});
    // The numbers differ from one another so that a swap would show: 12 appears in the calendar
    // summary, 3 and 4 as local and system counts in the reminders detail.
    slots.calendar = std::make_shared<AuditLineModule>(std::vector<WorkbenchAuditEntry>{
        Lines::calendar(Lines::CalendarAccess::granted, 12), Lines::reminders(Lines::CalendarAccess::denied, 3, 4)});
    slots.ai = std::make_shared<AuditLineModule>(std::vector<WorkbenchAuditEntry>{
        Lines::codex(Lines::ProviderReading::switchedOff, QStringLiteral("本周剩余 40%")),
        Lines::claude(Lines::ProviderReading::stale)});
    slots.providerUsage =
        std::make_shared<AuditLineModule>(std::vector<WorkbenchAuditEntry>{Lines::providerUsage(false, 3)});
    slots.vault = std::make_shared<AuditLineModule>(std::vector<WorkbenchAuditEntry>{Lines::vault(true)});
    // The vault slot comes later in the build order than the device slot: the device's vault line wins.
    std::static_pointer_cast<AuditLineModule>(slots.device)->lines.push_back(Lines::vault(false));

    AuditFixture fixture(slots);
    const auto entries = fixture.model->auditEntries();
    // Still fourteen: module lines replace defaults in place, and the "mystery" line adds none.
    ASSERT_EQ(entries.size(), 14u);
    const std::vector<QString> expected = {
        "尚未检查",   "真实采样", "预算已启用", "规则已启用", "已关闭", "已授权",     "未授权",
        "已允许通知", "已关闭",   "数据过期",   "3 个来源",   "已锁定", "0 张已显示", "本机配置已加载",
    };
    EXPECT_EQ(auditStates(entries), expected);
    EXPECT_EQ(entries[5].summary, "可查看与新建系统日程，当前 12 条；不接入也能用本机提醒。");
    EXPECT_EQ(entries[6].detail, "本机 3 条，系统 4 条；系统来源变更需要授权。");
    EXPECT_EQ(entries[8].detail, "本周剩余 40%");
}

TEST(WorkbenchAppModelAudit, ProviderRuleTexts)
{
    const std::pair<Lines::ProviderReading, const char *> cases[] = {
        {Lines::ProviderReading::switchedOff, "已关闭"},     {Lines::ProviderReading::none, "无读数"},
        {Lines::ProviderReading::ready, "已更新"},           {Lines::ProviderReading::stale, "数据过期"},
        {Lines::ProviderReading::unavailable, "额度不可用"}, {Lines::ProviderReading::disconnected, "未连接"},
        {Lines::ProviderReading::error, "读取失败"},
    };
    for (const auto &[reading, text] : cases)
        EXPECT_EQ(Lines::providerState(reading), QString::fromUtf8(text)) << text;
    // The first argument outranks the count: with true, three sources still give the recovery
    // text, while false with 3 gives "3 个来源" in the test above.
    EXPECT_EQ(Lines::providerUsage(true, 3).state, "记录需要恢复");
}

TEST(WorkbenchAppModelAudit, HealthyStates)
{
    // Health is decided by the exact state text. "已开启" passes but the same text with a trailing
    // space doesn't, and pleasant-sounding states such as "已更新" or "已解锁" don't count either.
    const std::pair<const char *, bool> cases[] = {
        {"读写校验通过", true}, {"真实采样", true},   {"已授权", true},    {"本机配置已加载", true}, {"已开启", true},
        {"规则已启用", true},   {"预算已启用", true}, {"尚未检查", false}, {"检查失败：x", false},   {"已关闭", false},
        {"已解锁", false},      {"已更新", false},    {"", false},         {"已开启 ", false},
    };
    // The extra parentheses are needed: the preprocessor would otherwise split the macro arguments
    // at the commas inside the braces.
    for (const auto &[state, healthy] : cases)
        EXPECT_EQ((WorkbenchAuditEntry{"x", "x", QString::fromUtf8(state), "", ""}.isHealthy()), healthy) << state;
}

TEST(WorkbenchAppModelAudit, StorageTestWritesReadsAndLeavesNoProbe)
{
    AuditFixture fixture;
    ASSERT_EQ(fixture.model->dataDirectory(), fixture.folder / "Workbench");
    fixture.model->runStorageAudit();
    EXPECT_EQ(fixture.model->auditStorageResult(), "读写校验通过");
    EXPECT_EQ(fixture.model->lastAudit(), kAuditClock);
    EXPECT_TRUE(fixture.model->auditEntries()[0].isHealthy());
    EXPECT_TRUE(fixture.probeFiles().empty());
    struct stat info
    {
    };
    ASSERT_EQ(::stat((fixture.folder / "Workbench").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains must be access for the owner
    // alone, with nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(WorkbenchAppModelAudit, StorageTestUnderARegularFileFails)
{
    TemporaryFolder folder;
    // With a regular file in the way, no folder can be made beneath it, whatever rights the user
    // running the test has.
    folder.write("launcher", "a regular file where the launcher folder should be");
    FakeWorkbenchLauncherOwner owner(folder / "launcher");
    WorkbenchAppModelEnvironment environment;
    environment.clock = &kAuditWallClock;
    WorkbenchAppModel model(&owner, {}, false, environment);
    model.runStorageAudit();
    EXPECT_TRUE(model.auditStorageResult().startsWith("检查失败：")) << model.auditStorageResult().toStdString();
    // Strictly longer than the prefix, so a reason must follow it without the test fixing its
    // wording.
    EXPECT_GT(model.auditStorageResult().size(), QStringLiteral("检查失败：").size());
    // A failed run is stamped with the time too, just like a successful one.
    EXPECT_EQ(model.lastAudit(), kAuditClock);
    EXPECT_FALSE(model.auditEntries()[0].isHealthy());
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"launcher"});

    // The probe works on absolute folders only.
    EXPECT_TRUE(WorkbenchStorageAudit::run("relative/Workbench").startsWith("检查失败："));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(WorkbenchAppModelAudit, ExportMatchesTheCheckedInReport)
{
    AuditFixture fixture;
    // The exports folder isn't created by the test, so a successful export has to make it.
    const std::filesystem::path target = fixture.folder / "exports/Quorvel 功能审计.json";
    fixture.answerWith(target);
    fixture.model->exportFunctionAudit();

    // The save dialog says what it saves and saves a JSON document, on no window (the model has none here).
    ASSERT_EQ(fixture.chooser->requests.size(), 1u);
    const FileChooser::Request &request = fixture.chooser->requests[0];
    EXPECT_EQ(request.title, QStringLiteral("导出功能审计"));
    EXPECT_EQ(request.mode, FileChooser::Mode::save);
    EXPECT_EQ(request.suggestedName, QStringLiteral("Quorvel 功能审计.json"));
    EXPECT_EQ(request.nameFilters, QStringList{QStringLiteral("JSON (*.json)")});
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("json"));
    EXPECT_EQ(fixture.chooser->parents, std::vector<QPointer<QWidget>>{nullptr});
    EXPECT_EQ(fixture.model->toast(), QStringLiteral("功能审计已导出。"));
    EXPECT_EQ(fixture.model->message(), std::nullopt);
    const std::string exported = TemporaryFolder::read(target);
    const std::string golden =
        TemporaryFolder::read(std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) /
                              "tests/QuorvelDarireri/WorkbenchShell/golden/function-audit.json");
    // An empty golden text would match an empty export and let the comparison pass for nothing.
    ASSERT_FALSE(golden.empty());
    // Compares the full text, so a change to a label, the key order or the spacing means updating
    // the golden file as well. The fixed clock keeps the date stable.
    EXPECT_EQ(exported, golden);

    // The document reads back into the same report.
    const auto report = WorkbenchAuditReport::fromJson(ZazovoruVoda::JsonDocument::parse(exported), "");
    EXPECT_EQ(report.format, "quorvel-function-audit");
    EXPECT_EQ(report.date, ZazovoruVoda::Date::fromUnixSeconds(kAuditClock.toSecsSinceEpoch()));
    EXPECT_EQ(report.entries, fixture.model->auditEntries());
}

TEST(WorkbenchAppModelAudit, CancelledExportStillRefreshesTheStorageLine)
{
    // Two ways to end without a target: a cancelled dialog, and one confirmed with an empty path.
    // Both must behave alike, with neither a toast nor an error message.
    for (const std::optional<std::filesystem::path> &answer :
         {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>(std::filesystem::path())}) {
        AuditFixture fixture;
        fixture.answerWith(answer);
        fixture.model->exportFunctionAudit();
        EXPECT_EQ(fixture.model->auditStorageResult(), "读写校验通过");
        EXPECT_EQ(fixture.model->toast(), std::nullopt);
        EXPECT_EQ(fixture.model->message(), std::nullopt);
        // Workbench comes from the storage test, which runs even though nothing is exported; no
        // other file may appear.
        EXPECT_EQ(fixture.folder.entries(), std::vector<std::string>{"Workbench"});
    }
}

TEST(WorkbenchAppModelAudit, FailedExportReportsAndLeavesNoFile)
{
    AuditFixture fixture;
    // Takes the name of the target's parent folder, so that the export can't create it and has to
    // fail.
    fixture.folder.write("exports", "a regular file");
    fixture.answerWith(fixture.folder / "exports/audit.json");
    fixture.model->exportFunctionAudit();
    // Fatal when there is no message, since the next line dereferences it.
    ASSERT_TRUE(fixture.model->message().has_value());
    EXPECT_TRUE(fixture.model->message()->startsWith("导出失败：")) << fixture.model->message()->toStdString();
    EXPECT_EQ(fixture.model->toast(), std::nullopt);
    EXPECT_EQ(TemporaryFolder::read(fixture.folder / "exports"), "a regular file");
}

TEST(WorkbenchAuditReport, EmptyReportKeepsAllThreeKeys)
{
    WorkbenchAuditReport report;
    // Zero seconds is 1970-01-01T00:00:00Z, the date in the text below. That text also fixes the
    // layout: sorted keys, two-space indent, an empty list kept as [] and a final line break.
    report.date = ZazovoruVoda::Date::fromUnixSeconds(0);
    EXPECT_EQ(
        report.encoded(),
        "{\n  \"date\": \"1970-01-01T00:00:00Z\",\n  \"entries\": [],\n  \"format\": \"quorvel-function-audit\"\n}\n");
    // A date ISO 8601 cannot write is an encoding error, not a broken document.
    report.date = ZazovoruVoda::Date{std::nan("")};
    // Setting the NaN date is accepted; the error comes only when the report is encoded.
    EXPECT_THROW(report.encoded(), ZazovoruVoda::EncodingError);
}

} // namespace WorkbenchAppModelAuditTestCases
