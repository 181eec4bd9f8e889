#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModelFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QSignalSpy>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;
using namespace std::chrono_literals;

namespace WorkbenchDarireriSettingsModelApplicationsTestCases {

namespace {

constexpr const char *kStillScanning = "应用列表仍在扫描，完成后会自动更新。";
constexpr const char *kShortcutsUnavailable = "未能读取快捷指令，可直接填写已有快捷指令名称。";

std::vector<std::string> applicationNames(const std::vector<LaunchTarget> &targets)
{
    std::vector<std::string> result;
    for (const auto &target : targets)
        result.push_back(target.name);
    return result;
}

/// The model with its Shortcuts runs going to real programs.
struct ShortcutsFixture : SettingsModelFixture
{
    PosixProcessSpawner spawner;
    /// The controller's own runner stays alive: its launcher still refers to it.
    std::unique_ptr<CommandRunner> originalRunner;

    ShortcutsFixture()
    {
        originalRunner = controller->testing().takeCommandRunner();
        controller->testing().setCommandRunner(std::make_unique<CommandRunner>(spawner));
    }
    ~ShortcutsFixture()
    {
        model.reset();
        controller.reset();
    }

    std::string script(const std::string &name, const std::string &body, bool executable = true)
    {
        const auto path = folder.write("tools/" + name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path.string();
    }

    /// Runs `loadShortcuts` to its answer.
    std::optional<std::vector<LaunchTarget>> load()
    {
        std::optional<std::vector<LaunchTarget>> answer;
        model->loadShortcuts([&answer](std::vector<LaunchTarget> shortcuts) { answer = std::move(shortcuts); });
        TestSupport::processUntil([&answer] { return answer.has_value(); });
        return answer;
    }
};

} // namespace

// ----- search ---------------------------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModelApplications, MatchesTheListBestFirst)
{
    SettingsModelFixture fixture;
    LaunchTarget terminal = fixture.application("Terminal", "terminal");
    LaunchTarget textEditor = fixture.application("Text Editor", "text-editor");
    LaunchTarget notes = fixture.application("Notes", "notes");
    fixture.controller->state().testing().setApplications({notes, textEditor, terminal});
    fixture.model->reload();

    EXPECT_EQ(applicationNames(fixture.model->matchingApplications("term")), std::vector<std::string>{"Terminal"});
    EXPECT_EQ(applicationNames(fixture.model->matchingApplications("te")),
              (std::vector<std::string>{"Terminal", "Text Editor", "Notes"}));
    EXPECT_TRUE(fixture.model->matchingApplications("zzz").empty());
    EXPECT_EQ(fixture.model->matchingApplications("").size(), 3u);
}

TEST(WorkbenchDarireriSettingsModelApplications, SearchesFollowEachReloadOfTheList)
{
    // The search keeps its index between keystrokes; a reload must not leave it answering from the old list.
    SettingsModelFixture fixture;
    LaunchTarget terminal = fixture.application("Terminal", "terminal");
    LaunchTarget notes = fixture.application("Notes", "notes");
    fixture.controller->state().testing().setApplications({notes, terminal});
    fixture.model->reload();
    ASSERT_EQ(applicationNames(fixture.model->matchingApplications("te")),
              (std::vector<std::string>{"Terminal", "Notes"}));

    struct Step
    {
        const char *name;
        std::vector<LaunchTarget> applications;
        std::string query;
        std::vector<std::string> expected;
    };
    LaunchTarget textEditor = fixture.application("Text Editor", "text-editor");
    LaunchTarget renamed = terminal;
    renamed.name = "Console";
    const Step steps[] = {
        {"an application added", {notes, terminal, textEditor}, "te", {"Terminal", "Text Editor", "Notes"}},
        {"an application gone", {textEditor}, "te", {"Text Editor"}},
        {"an application renamed", {notes, renamed}, "cons", {"Console"}},
        {"nothing left", {}, "", {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        fixture.controller->state().testing().setApplications(step.applications);
        fixture.model->reload();
        EXPECT_EQ(applicationNames(fixture.model->matchingApplications(step.query)), step.expected);
    }
}

// ----- refresh and rescan -----------------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModelApplications, ARescanCountsWhatTheFinishedScanFound)
{
    SettingsModelFixture fixture;
    fixture.scanForReal();
    fixture.application("Alpha", "alpha");
    fixture.application("Beta", "beta");
    fixture.application("Gamma", "gamma");
    bool done = false;

    fixture.model->rescanApplications({}, [&done] { done = true; });

    EXPECT_TRUE(fixture.model->rescanningApplications());
    EXPECT_TRUE(fixture.controller->state().scanning());
    ASSERT_TRUE(TestSupport::processUntil([&done] { return done; }));
    EXPECT_EQ(fixture.model->status(), "已重新扫描应用列表，共 3 个应用。");
    EXPECT_EQ(applicationNames(fixture.model->applications()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(fixture.model->rescanningApplications());
    EXPECT_EQ(fixture.controller->scans, std::vector<bool>{true});
}

TEST(WorkbenchDarireriSettingsModelApplications, ARescanDuringAScanWaitsForTheScanItAskedFor)
{
    SettingsModelFixture fixture;
    fixture.scanForReal();
    fixture.application("Alpha", "alpha");
    fixture.controller->scanApplications(true);
    ASSERT_TRUE(fixture.controller->state().scanning());
    // Written after the first scan started: only the scan the rescan asks for is sure to see it.
    fixture.application("Beta", "beta");
    bool done = false;

    fixture.model->rescanApplications({}, [&done] { done = true; });

    ASSERT_TRUE(TestSupport::processUntil([&done] { return done; }));
    EXPECT_EQ(applicationNames(fixture.model->applications()), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(fixture.model->status(), "已重新扫描应用列表，共 2 个应用。");
}

TEST(WorkbenchDarireriSettingsModelApplications, TheWaitEndsOnTheScansEndNotBeforeItStarted)
{
    SettingsModelFixture fixture;
    // A scan is under way; the request only asks for another after it, and the end is announced once both ran.
    fixture.controller->state().beginScan();
    fixture.model->setError(std::string("earlier"));
    fixture.model->setStatus(std::string("earlier"));
    bool done = false;

    fixture.model->rescanApplications({}, [&done] { done = true; });
    fixture.model->rescanApplications({}, [] {});

    EXPECT_FALSE(fixture.model->error());
    EXPECT_FALSE(fixture.model->status());
    EXPECT_EQ(fixture.controller->scans, std::vector<bool>{true});
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    EXPECT_TRUE(fixture.model->rescanningApplications());

    fixture.controller->state().testing().setApplications(
        {fixture.application("Alpha", "alpha"), fixture.application("Beta", "beta")});
    fixture.controller->state().testing().setScanning(false);
    Q_EMIT fixture.controller->applicationScanFinished();

    EXPECT_TRUE(done);
    EXPECT_EQ(fixture.model->status(), "已重新扫描应用列表，共 2 个应用。");
    EXPECT_FALSE(fixture.model->rescanningApplications());
}

TEST(WorkbenchDarireriSettingsModelApplications, AScanOutlastingTheWaitReloadsAndSaysItIsStillScanning)
{
    SettingsModelFixture fixture;
    fixture.controller->state().beginScan();
    fixture.model->setScanWaitLimit(20ms);
    fixture.controller->state().testing().setApplications({fixture.application("Alpha", "alpha")});
    QSignalSpy status(fixture.model.get(), &WorkbenchDarireriSettingsModel::statusChanged);

    fixture.model->rescanApplications();
    status.clear();

    ASSERT_TRUE(status.wait(5000));
    EXPECT_EQ(fixture.model->status(), kStillScanning);
    EXPECT_EQ(applicationNames(fixture.model->applications()), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(fixture.model->rescanningApplications());
}

TEST(WorkbenchDarireriSettingsModelApplications, ACancelledWaitReloadsNothingAndSaysNothing)
{
    struct Row
    {
        const char *name;
        bool rescan;
    };
    for (const Row row : {Row{"refresh", false}, Row{"rescan", true}}) {
        SettingsModelFixture fixture;
        fixture.controller->state().beginScan();
        auto cancellation = std::make_shared<WorkbenchTaskCancellation>();
        bool done = false;
        if (row.rescan)
            fixture.model->rescanApplications(cancellation, [&done] { done = true; });
        else
            fixture.model->refreshApplications(true, cancellation, [&done] { done = true; });
        SettingsModelSpies spies(*fixture.model);

        cancellation->cancel();
        // The scan's end after the cancellation reaches nobody.
        fixture.controller->state().testing().setScanning(false);
        Q_EMIT fixture.controller->applicationScanFinished();
        QCoreApplication::processEvents();

        EXPECT_TRUE(done) << row.name;
        EXPECT_EQ(spies.configuration.count(), 0) << row.name;
        EXPECT_EQ(spies.status.count(), 0) << row.name;
        EXPECT_FALSE(fixture.model->rescanningApplications()) << row.name;
        EXPECT_EQ(spies.rescanning.count(), row.rescan ? 1 : 0) << row.name;
    }
}

TEST(WorkbenchDarireriSettingsModelApplications, ARefreshWithNothingToWaitForReloadsAtOnce)
{
    SettingsModelFixture fixture;
    fixture.controller->state().testing().setApplications({fixture.application("Alpha", "alpha")});
    bool done = false;

    fixture.model->refreshApplications(false, {}, [&done] { done = true; });

    EXPECT_TRUE(done);
    EXPECT_TRUE(fixture.controller->scans.empty());
    EXPECT_EQ(applicationNames(fixture.model->applications()), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(fixture.model->status());
}

TEST(WorkbenchDarireriSettingsModelApplications, AForcedRefreshWaitsForTheRealScan)
{
    SettingsModelFixture fixture;
    fixture.scanForReal();
    fixture.application("Alpha", "alpha");
    bool done = false;

    fixture.model->refreshApplications(true, {}, [&done] { done = true; });

    EXPECT_FALSE(done);
    ASSERT_TRUE(TestSupport::processUntil([&done] { return done; }));
    EXPECT_EQ(applicationNames(fixture.model->applications()), std::vector<std::string>{"Alpha"});
    EXPECT_FALSE(fixture.model->status());
}

// ----- Shortcuts ----------------------------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModelApplications, ShortcutsAreTheToolsNonEmptyLinesAsPrinted)
{
    ShortcutsFixture fixture;
    fixture.model->setShortcutsToolPath(fixture.script("shortcuts", "[ \"$1\" = list ] || exit 2\n"
                                                                    "printf 'Morning\\r\\n\\r\\nFocus \\r\\n'\n"));
    fixture.model->setError(std::string("earlier"));

    const auto shortcuts = fixture.load();

    ASSERT_TRUE(shortcuts);
    EXPECT_EQ(applicationNames(*shortcuts), (std::vector<std::string>{"Morning", "Focus "}));
    for (const LaunchTarget &shortcut : *shortcuts) {
        EXPECT_EQ(shortcut.kind, TargetKind::shortcut);
        EXPECT_EQ(shortcut.location, shortcut.name);
        EXPECT_FALSE(shortcut.bundleIdentifier);
        EXPECT_TRUE(shortcut.keywords.empty());
    }
    // A success leaves the message of an earlier failure to the page.
    EXPECT_EQ(fixture.model->error(), "earlier");
}

TEST(WorkbenchDarireriSettingsModelApplications, AShortcutsToolThatFailsGivesNothingAndSaysWhy)
{
    ShortcutsFixture fixture;
    const struct
    {
        const char *name;
        std::string tool;
        std::optional<std::string> error;
    } rows[] = {
        {"exit status 1", fixture.script("failing", "echo Morning\nexit 1\n"), kShortcutsUnavailable},
        {"no tool on this desktop", (fixture.folder / "tools/absent").string(), kShortcutsUnavailable},
        // Present but not runnable: the runner's own reason, not the usual absence.
        {"not executable", fixture.script("locked", "echo Morning\n", false), std::nullopt},
    };
    for (const auto &row : rows) {
        fixture.model->setShortcutsToolPath(row.tool);
        fixture.model->setError(std::nullopt);

        const auto shortcuts = fixture.load();

        ASSERT_TRUE(shortcuts) << row.name;
        EXPECT_TRUE(shortcuts->empty()) << row.name;
        ASSERT_TRUE(fixture.model->error()) << row.name;
        if (row.error)
            EXPECT_EQ(*fixture.model->error(), *row.error) << row.name;
        else
            EXPECT_NE(*fixture.model->error(), kShortcutsUnavailable) << row.name;
    }
}

TEST(WorkbenchDarireriSettingsModelApplications, TheDefaultToolIsTheShortcutsProgram)
{
    SettingsModelFixture fixture;
    EXPECT_EQ(fixture.model->shortcutsToolPath(), "/usr/bin/shortcuts");
}

TEST(WorkbenchDarireriSettingsModelApplications, ACancelledShortcutsLoadNeverAnswers)
{
    ShortcutsFixture fixture;
    fixture.model->setShortcutsToolPath(fixture.script("slow", "sleep 0.2\nexit 1\n"));
    auto cancellation = std::make_shared<WorkbenchTaskCancellation>();
    bool answered = false;
    QSignalSpy errors(fixture.model.get(), &WorkbenchDarireriSettingsModel::errorChanged);

    fixture.model->loadShortcuts([&answered](std::vector<LaunchTarget>) { answered = true; }, cancellation);
    cancellation->cancel();
    TestSupport::processUntil([&fixture] { return fixture.model->findChildren<QFutureWatcherBase *>().empty(); });

    EXPECT_FALSE(answered);
    EXPECT_EQ(errors.count(), 0);
}

// ----- target dialogs -----------------------------------------------------------------------------------------------

TEST(WorkbenchDarireriSettingsModelApplications, TheTargetDialogOfEachKind)
{
    const struct
    {
        TargetKind kind;
        const char *title;
        FileChooser::Mode mode;
        QStringList filters;
    } rows[] = {
        {TargetKind::app, "选择应用", FileChooser::Mode::file, {"应用 (*.desktop *.AppImage)"}},
        {TargetKind::file, "选择文件", FileChooser::Mode::file, {}},
        {TargetKind::folder, "选择文件夹", FileChooser::Mode::directory, {}},
        {TargetKind::web, "选择网页", FileChooser::Mode::file, {}},
        {TargetKind::shortcut, "选择快捷指令", FileChooser::Mode::file, {}},
        {TargetKind::tool, "选择Quorvel 工具", FileChooser::Mode::file, {}},
        {TargetKind::shell, "选择Shell 脚本", FileChooser::Mode::file, {"Shell 脚本 (*.sh)"}},
    };
    for (const auto &row : rows) {
        SettingsModelFixture fixture;
        fixture.model->chooseTarget(row.kind, [](LaunchTarget) {});
        ASSERT_EQ(fixture.chooser->requests.size(), 1u) << row.title;
        const FileChooser::Request &request = fixture.chooser->requests.front();
        EXPECT_EQ(request.title, QString::fromUtf8(row.title));
        EXPECT_EQ(request.mode, row.mode) << row.title;
        EXPECT_EQ(request.nameFilters, row.filters) << row.title;
    }
}

TEST(WorkbenchDarireriSettingsModelApplications, AConfirmedChoiceBecomesATargetAndClearsTheFlags)
{
    SettingsModelFixture fixture;
    const auto script = fixture.folder.write("scripts/backup.sh", "#!/bin/sh\n");
    std::optional<LaunchTarget> chosen;

    fixture.model->chooseTarget(TargetKind::shell, [&chosen](LaunchTarget target) { chosen = std::move(target); });

    EXPECT_TRUE(fixture.model->pickerBusy());
    EXPECT_TRUE(fixture.controller->state().pickerActive());
    fixture.chooser->answer(QStringList{QString::fromStdString(script.string())});

    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->kind, TargetKind::shell);
    EXPECT_EQ(chosen->location, std::filesystem::canonical(script).string());
    EXPECT_EQ(chosen->keywords, "backup");
    EXPECT_FALSE(fixture.model->pickerBusy());
    EXPECT_FALSE(fixture.controller->state().pickerActive());
}

TEST(WorkbenchDarireriSettingsModelApplications, NoChoiceWithoutAConfirmedDialog)
{
    const struct
    {
        const char *name;
        std::function<void(SettingsModelFixture &)> act;
        /// Dialogs the chooser was asked for.
        std::size_t dialogs;
    } rows[] = {
        {"cancelled by the user",
         [](SettingsModelFixture &fixture) {
             fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) { ADD_FAILURE(); });
             fixture.chooser->answer(std::nullopt);
         },
         1},
        {"closed by the editor, answered late",
         [](SettingsModelFixture &fixture) {
             fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) { ADD_FAILURE(); });
             auto late = fixture.chooser->pending;
             fixture.model->cancelPicker();
             EXPECT_EQ(fixture.chooser->cancelCalls, 1);
             late(QStringList{QStringLiteral("/etc/hostname")});
         },
         1},
        {"while another dialog is up",
         [](SettingsModelFixture &fixture) {
             fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) {});
             fixture.model->chooseTarget(TargetKind::folder, [](LaunchTarget) { ADD_FAILURE(); });
             fixture.model->cancelPicker();
         },
         1},
        {"while quitting",
         [](SettingsModelFixture &fixture) {
             fixture.quit();
             fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) { ADD_FAILURE(); });
         },
         0},
    };
    for (const auto &row : rows) {
        SettingsModelFixture fixture;
        QSignalSpy errors(fixture.model.get(), &WorkbenchDarireriSettingsModel::errorChanged);
        row.act(fixture);
        EXPECT_EQ(fixture.chooser->requests.size(), row.dialogs) << row.name;
        EXPECT_FALSE(fixture.model->pickerBusy()) << row.name;
        EXPECT_FALSE(fixture.controller->state().pickerActive()) << row.name;
        EXPECT_EQ(errors.count(), 0) << row.name;
    }
}

TEST(WorkbenchDarireriSettingsModelApplications, APageThatGoesWithItsDialogOpenReleasesTheLauncher)
{
    SettingsModelFixture fixture;
    fixture.model->chooseTarget(TargetKind::file, [](LaunchTarget) { ADD_FAILURE(); });
    ASSERT_TRUE(fixture.controller->state().pickerActive());
    auto late = fixture.chooser->pending;

    fixture.model.reset();

    EXPECT_FALSE(fixture.controller->state().pickerActive());
    late(QStringList{QStringLiteral("/etc/hostname")});
}

} // namespace WorkbenchDarireriSettingsModelApplicationsTestCases
