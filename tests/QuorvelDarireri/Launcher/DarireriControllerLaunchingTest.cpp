/*
 * Drives a launcher controller through launches of applications, scripts, files and web pages and
 * checks what the user sees, what is started and what is stored. Each test builds its own fixture,
 * triggers a launch directly or through a hot key, and usually calls settle() to let the outcome
 * arrive before reading the fakes. The state's launchPending flag and launchEpoch counter link a
 * launch to its result: a second launch is dropped while the flag is set, and an application or
 * script result that arrives after the epoch moved is ignored. Checks placed before settle() cover
 * what launch() does synchronously, so their position matters.
 */
#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriControllerFixture;

namespace DarireriControllerLaunchingTestCases {

namespace {

using Toasts = std::vector<std::pair<std::string, bool>>;

} // namespace

TEST(DarireriControllerLaunching, ApplicationLaunchRecordsItsUseAndHidesOrConfirms)
{
    // The setting decides how success is reported: with true the panel closes and no toast
    // appears, with false the panel stays and a toast confirms. Both ways must record the use
    // alike.
    for (const bool hideOnLaunch : {true, false}) {
        DarireriControllerFixture fixture;
        fixture.setSettings([&](DarireriSettings &settings) { settings.hideOnLaunch = hideOnLaunch; });
        const LaunchTarget editor = fixture.application("Editor");
        fixture.showPanel();

        fixture.controller->launch(editor);
        // Read before settle(), so this pins down what launch() has done by the time it returns:
        // the launch is marked pending and the focus transition already has a deadline in the
        // future.
        EXPECT_TRUE(fixture.controller->state().launchPending());
        EXPECT_GT(fixture.controller->state().focusTransitionUntil(), QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(fixture.settle());

        EXPECT_FALSE(fixture.controller->state().launchPending());
        ASSERT_EQ(fixture.spawner.detached.size(), 1u);
        EXPECT_EQ(fixture.spawner.detached[0].executable, "/bin/true");
        const auto &metadata = fixture.controller->configuration().applicationMetadata;
        // Asserted rather than expected, because at() below throws when the record is missing.
        ASSERT_EQ(metadata.count(editor.id()), 1u);
        const ApplicationMetadata first = metadata.at(editor.id());
        // A first launch creates the record, so the time it was added and the time of last use are
        // the same instant. The installation time stays unset, since a launch tells nothing about
        // it.
        EXPECT_EQ(first.lastUsedAt, std::optional<Date>(first.addedAt));
        EXPECT_FALSE(first.installedAt);
        if (hideOnLaunch) {
            EXPECT_FALSE(fixture.panel->isVisible());
            EXPECT_TRUE(fixture.controller->toasts.empty());
        } else {
            EXPECT_TRUE(fixture.panel->isVisible());
            EXPECT_EQ(fixture.controller->toasts, (Toasts{{"已打开 Editor", false}}));
            fixture.showPanel();
        }

        // A second launch only moves the last use.
        fixture.controller->launch(editor);
        ASSERT_TRUE(fixture.settle());
        const ApplicationMetadata second = fixture.controller->configuration().applicationMetadata.at(editor.id());
        EXPECT_EQ(second.addedAt, first.addedAt);
        // Greater or equal, not strictly greater: the two launches can fall on the same clock
        // reading.
        EXPECT_GE(second.lastUsedAt->secondsSinceReferenceDate, first.lastUsedAt->secondsSinceReferenceDate);
        // One commit for each of the two launches. The settings change made through the fixture is
        // not among them, so the count shows only what launching writes.
        EXPECT_EQ(fixture.controller->commits, 2);
    }
}

TEST(DarireriControllerLaunching, StorageProblemKeepsLaunchesFromWritingTheConfiguration)
{
    DarireriControllerFixture fixture;
    // The problem is set before the launch. The program must still start, but neither the stored
    // configuration nor the one in memory may gain a record of its use.
    fixture.controller->state().setStorageProblem("配置文件无法读取");
    fixture.controller->launch(fixture.application("Editor"));
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(fixture.spawner.detached.size(), 1u);
    EXPECT_EQ(fixture.controller->commits, 0);
    EXPECT_TRUE(fixture.controller->configuration().applicationMetadata.empty());
}

TEST(DarireriControllerLaunching, ResultArrivingAfterTheEpochMovedChangesNothing)
{
    // The status is the exit code the script ends with, and the flag picks which panel action
    // moves the epoch while the script runs. Together the rows cross both outcomes with both
    // actions.
    struct Case
    {
        const char *name;
        int status;
        bool hide; // else the panel is shown again
    };
    const Case cases[] = {
        {"success after hide", 0, true},
        {"failure after hide", 3, true},
        {"success after show", 0, false},
        {"failure after show", 3, false},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        fixture.setSettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; });
        // The script gets the path of a file that does not exist yet. The test creates it only
        // after the epoch has moved, which holds the result back for as long as needed instead of
        // relying on timing.
        const std::string flag = fixture.root() + "/go";
        const LaunchTarget script = fixture.script("整理", row.status, flag);
        fixture.showPanel();

        fixture.controller->launch(script);
        EXPECT_TRUE(fixture.controller->state().launchPending()) << row.name;
        EXPECT_EQ(fixture.controller->toasts, (Toasts{{"正在运行 整理…", true}})) << row.name;

        // Pending: a second press is dropped without a word.
        fixture.controller->launch(fixture.application("Editor"));
        // The dropped press leaves no trace here or in the toast list, which is still compared
        // against the single running message further down.
        EXPECT_TRUE(fixture.spawner.detached.empty()) << row.name;

        // Taken after launch(), so whatever launching itself does to the counter is left out and
        // the hide or show below must account for exactly one step.
        const int epoch = fixture.controller->state().launchEpoch();
        if (row.hide)
            fixture.controller->presentationActions().hide(false);
        else
            fixture.controller->show();
        EXPECT_EQ(fixture.controller->state().launchEpoch(), epoch + 1) << row.name;
        // The pending mark is cleared by the epoch moving, not by the script finishing. The script
        // is still waiting for its file at this point.
        EXPECT_FALSE(fixture.controller->state().launchPending()) << row.name;

        // Creating the file lets the script end, so its result now arrives under an epoch that is
        // one behind.
        fixture.folder.write("go", "");
        ASSERT_TRUE(fixture.settle()) << row.name;
        // With status 3 a result that still counted would add a failure toast and bring the panel
        // forward. The unchanged list and the unchanged panel show that the late result was
        // dropped, for success and failure alike.
        EXPECT_EQ(fixture.controller->toasts, (Toasts{{"正在运行 整理…", true}})) << row.name;
        EXPECT_EQ(fixture.panel->isVisible(), !row.hide) << row.name;
        EXPECT_EQ(fixture.controller->state().launchEpoch(), epoch + 1) << row.name;
        EXPECT_FALSE(fixture.controller->state().launchPending()) << row.name;
    }
}

TEST(DarireriControllerLaunching, LateApplicationResultRecordsNoUse)
{
    DarireriControllerFixture fixture;
    fixture.showPanel();
    fixture.controller->launch(fixture.application("Editor"));
    // The desktop took the program at once, but the panel hid before the result was handled.
    fixture.controller->presentationActions().hide(true);
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(fixture.spawner.detached.size(), 1u);
    // Starting the program and recording its use are separate steps: the spawner already holds one
    // entry, yet the record belongs to the handling of the result, which the hide has made stale.
    EXPECT_EQ(fixture.controller->commits, 0);
    EXPECT_TRUE(fixture.controller->configuration().applicationMetadata.empty());
}

TEST(DarireriControllerLaunching, FailureBringsThePanelForwardWithTheSentenceAndChangesNoBinding)
{
    // A failure must end with a visible panel whether the launch began from it or with it hidden,
    // so that the sentence can be read.
    for (const bool panelVisible : {true, false}) {
        DarireriControllerFixture fixture;
        const LaunchTarget script = fixture.script("坏脚本", 7);
        auto configuration = fixture.controller->configuration();
        // The failing script is bound to a key, so the comparison at the end would notice if the
        // failure removed or altered that binding.
        configuration.bindings["S"] = KeyBinding(script, "脚本");
        fixture.controller->setConfiguration(configuration);
        if (panelVisible)
            fixture.showPanel();

        fixture.controller->launch(script);
        ASSERT_TRUE(fixture.settle());
        EXPECT_TRUE(fixture.panel->isVisible());
        EXPECT_FALSE(fixture.controller->state().launchPending());
        // The running message comes first and the failure follows it. The 7 in the sentence is the
        // exit status given to the fixture's script above.
        EXPECT_EQ(fixture.controller->toasts,
                  (Toasts{{"正在运行 坏脚本…", true}, {"脚本退出码为 7。请检查脚本后重试。", true}}));
        // Compares the whole configuration, so a use recorded for the failed script would show up
        // as well as a changed binding.
        EXPECT_EQ(fixture.controller->configuration(), configuration);
        EXPECT_EQ(fixture.controller->commits, 0);
    }
}

TEST(DarireriControllerLaunching, GlobalHotKeyLaunchWithTheHiddenPanelShowsNothingOnSuccess)
{
    DarireriControllerFixture fixture;
    // With this setting off, a launch from the visible panel confirms with a toast. Here the panel
    // is never shown, so the same success has to stay silent.
    fixture.setSettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; });
    const LaunchTarget editor = fixture.application("Editor");
    auto configuration = fixture.controller->configuration();
    configuration.bindings["E"] = KeyBinding(editor, "");
    fixture.controller->setConfiguration(configuration);

    fixture.controller->launchActions().handleBindingHotKey("E");
    ASSERT_TRUE(fixture.settle());
    EXPECT_EQ(fixture.spawner.detached.size(), 1u);
    EXPECT_FALSE(fixture.panel->isVisible());
    EXPECT_TRUE(fixture.controller->toasts.empty());
    // The use is still recorded.
    EXPECT_EQ(fixture.controller->configuration().applicationMetadata.count(editor.id()), 1u);
}

TEST(DarireriControllerLaunching, RefusedWhileQuittingPickingOrPending)
{
    struct Case
    {
        const char *name;
        // Puts the fixture into the state that must block launching. It runs on a fresh fixture
        // for each row, so no blocking state leaks into the next.
        std::function<void(DarireriControllerFixture &)> arrange;
    };
    const Case cases[] = {
        {"quitting", [](DarireriControllerFixture &f) { f.workbench->quitting = true; }},
        {"picker open", [](DarireriControllerFixture &f) { f.controller->state().setPickerActive(true); }},
        {"another launch pending",
         [](DarireriControllerFixture &f) { f.controller->state().testing().setLaunchPending(true); }},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        row.arrange(fixture);
        // Read after the arranging step, so a change made by the arrangement itself is not
        // mistaken for one made by the refused launches.
        const int epoch = fixture.controller->state().launchEpoch();
        // Three kinds of target are tried because they leave their traces in different places. The
        // web address holds a placeholder, so if it were accepted it would show up as a form
        // request among the editing calls.
        fixture.controller->launch(fixture.application("Editor"));
        fixture.controller->launch(fixture.file("笔记"));
        fixture.controller->launch(
            LaunchTarget{TargetKind::web, "搜索", "https://example.com/?q={词}", {}, {}, {}, {}, ""});
        ASSERT_TRUE(fixture.settle());
        EXPECT_TRUE(fixture.spawner.detached.empty()) << row.name;
        EXPECT_TRUE(fixture.opener.opened.empty()) << row.name;
        EXPECT_TRUE(fixture.editing->calls.empty()) << row.name;
        // Refusal is silent: there is no toast, and the epoch checked next stays put, so a launch
        // already under way keeps its claim to its own result.
        EXPECT_TRUE(fixture.controller->toasts.empty()) << row.name;
        EXPECT_EQ(fixture.controller->state().launchEpoch(), epoch) << row.name;
    }
}

TEST(DarireriControllerLaunching, WebTemplateAsksForItsVariablesBeforeAnythingIsPending)
{
    DarireriControllerFixture fixture;
    fixture.setSettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; });
    // The braces in the address mark a variable, which is why launching asks for a value first
    // instead of opening the page.
    const LaunchTarget search{TargetKind::web, "搜索", "https://example.com/s?q={词}", {}, {}, {}, {}, "找"};

    fixture.controller->launch(search);
    // The panel was not shown beforehand, so it is the request for variables that brings it up.
    EXPECT_TRUE(fixture.panel->isVisible());
    // Nothing is pending while the form is open. A cancelled form therefore has no launch to undo.
    EXPECT_FALSE(fixture.controller->state().launchPending());
    EXPECT_EQ(fixture.editing->calls, (std::vector<std::string>{"presentWebVariableForm|" + search.location}));
    ASSERT_TRUE(fixture.editing->webCompletion);

    // Cancelled: nothing opens.
    fixture.editing->webCompletion(std::nullopt);
    ASSERT_TRUE(fixture.settle());
    EXPECT_TRUE(fixture.opener.opened.empty());
    EXPECT_FALSE(fixture.controller->state().launchPending());

    // Filled: the filled address is launched, and only now the launch is pending.
    fixture.controller->launch(search);
    // The completion receives an address that is already filled in and percent-encoded, and the
    // same address must reach the opener. The pending check right after shows that the launch
    // starts inside this call.
    fixture.editing->webCompletion(std::string("https://example.com/s?q=%E6%B0%B4"));
    EXPECT_TRUE(fixture.controller->state().launchPending());
    ASSERT_TRUE(fixture.settle());
    ASSERT_EQ(fixture.opener.opened.size(), 1u);
    EXPECT_EQ(fixture.opener.opened[0], QUrl(QStringLiteral("https://example.com/s?q=%E6%B0%B4")));
    // The toast names the target by its title, not by the filled address.
    EXPECT_EQ(fixture.controller->toasts, (Toasts{{"已打开 搜索", false}}));
    // A web page has no application record.
    EXPECT_EQ(fixture.controller->commits, 0);
}

TEST(DarireriControllerLaunching, AWebPageNoBrowserOpensBringsThePanelBackWithTheSentence)
{
    // The desktop's opener takes the address, the panel closes as after any launch, and only then the opener says
    // that nothing opened it (no browser set up): the panel comes back and says so.
    for (const bool panelVisible : {true, false}) {
        SCOPED_TRACE(panelVisible ? "from the panel" : "from the hot key");
        DarireriControllerFixture fixture;
        // Makes the fake opener accept the address first and report failure afterwards, so the
        // launch at first looks like a success.
        fixture.opener.laterAnswer = false;
        const LaunchTarget page{TargetKind::web, "文档", "https://docs.example.com/", {}, {}, {}, {}, ""};
        if (panelVisible)
            fixture.showPanel();
        fixture.controller->launch(page);
        ASSERT_TRUE(fixture.settle());
        ASSERT_EQ(fixture.opener.opened.size(), 1u);
        // settle() can return before the opener's later answer has been handled, so events are
        // processed until the first toast shows up.
        ASSERT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return !fixture.controller->toasts.empty(); }));
        EXPECT_EQ(fixture.controller->toasts, (Toasts{{"系统未能打开网页，绑定与查询已保留。", true}}));
        EXPECT_TRUE(fixture.panel->isVisible());
        EXPECT_FALSE(fixture.controller->state().launchPending());
    }
}

TEST(DarireriControllerLaunching, ALateWordOfAnEarlierLaunchLeavesTheLaunchUnderWayItsOwnResult)
{
    // A web page launched and taken as opened; a script started after it is still running when the desktop's
    // opener says the web page opened nothing. Each result is said, each with its own words.
    DarireriControllerFixture fixture;
    fixture.opener.laterAnswer = false;
    // Keeps the opener's answer back until releaseAnswers(), which lets the test place it exactly
    // while the script is pending.
    fixture.opener.holdsAnswers = true;
    fixture.showPanel();
    const LaunchTarget page{TargetKind::web, "文档", "https://docs.example.com/", {}, {}, {}, {}, ""};
    fixture.controller->launch(page);
    ASSERT_TRUE(fixture.settle());
    // The web launch closed the panel, so it is shown again before the script is started from it.
    fixture.showPanel();
    fixture.controller->launch(fixture.script("坏脚本", 7));
    // Confirms that the script's result has not been handled yet. Without this the released answer
    // might not overlap with a running launch and the test would prove nothing.
    ASSERT_TRUE(fixture.controller->state().launchPending());
    fixture.opener.releaseAnswers();
    ASSERT_TRUE(fixture.settle());
    // The web failure lands between the script's two messages. If it ended the pending launch or
    // moved the epoch, the script's result would count as stale and the third toast would be
    // missing.
    EXPECT_EQ(fixture.controller->toasts, (Toasts{{"正在运行 坏脚本…", true},
                                                  {"系统未能打开网页，绑定与查询已保留。", true},
                                                  {"脚本退出码为 7。请检查脚本后重试。", true}}));
    EXPECT_FALSE(fixture.controller->state().launchPending());
}

TEST(DarireriControllerLaunching, WebCompletionAfterTheControllerIsGoneDoesNothing)
{
    DarireriControllerFixture fixture;
    fixture.controller->launch({TargetKind::web, "搜索", "https://example.com/s?q={词}", {}, {}, {}, {}, ""});
    // Copied out before the controller is destroyed, so the callback can still be called
    // afterwards, as a form that outlives the controller would do.
    auto completion = fixture.editing->webCompletion;
    ASSERT_TRUE(completion);
    fixture.controller.reset();
    // The callback has to notice by itself that its controller is gone. A filled address is passed
    // because a cancelled form would open nothing anyway.
    completion(std::string("https://example.com/s?q=x"));
    EXPECT_TRUE(fixture.opener.opened.empty());
}

TEST(DarireriControllerLaunching, MissingLocalItemOpensTheEditorOfItsKeyOrSaysItMoved)
{
    struct Case
    {
        const char *name;
        // Says whether some key points at the missing file; the next flag says whether that
        // binding lives only in the edit draft or in the configuration.
        bool bound;
        bool inDraft;
        std::vector<std::string> calls;
        Toasts toasts;
    };
    const Case cases[] = {
        {"bound to a key", true, false, {"showBindingEditor|N"}, {}},
        {"bound in the edit draft", true, true, {"showBindingEditor|N"}, {}},
        {"bound to no key", false, false, {}, {{"目标已移动或不可访问，请刷新列表或重新选择。", true}}},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        const LaunchTarget notes = fixture.file("笔记");
        // The file is deleted after the target was built from it, so the launch holds a path that
        // no longer exists.
        std::filesystem::remove(notes.location);
        if (row.bound) {
            std::map<std::string, KeyBinding> bindings{{"N", KeyBinding(notes, "")}};
            if (row.inDraft) {
                // Only the draft knows key N in this row. The editor can open for it only if the
                // search for the key looks at the draft too.
                fixture.controller->state().setDraft(BindingEditor(bindings));
            } else {
                auto configuration = fixture.controller->configuration();
                configuration.bindings = bindings;
                fixture.controller->setConfiguration(configuration);
            }
        }
        fixture.controller->launch(notes);
        ASSERT_TRUE(fixture.settle());
        EXPECT_EQ(fixture.editing->calls, row.calls) << row.name;
        EXPECT_EQ(fixture.controller->toasts, row.toasts) << row.name;
        // The panel starts hidden and comes up only to carry the key's editor. Without a key the
        // toast is the whole answer and the panel stays hidden.
        EXPECT_EQ(fixture.panel->isVisible(), row.bound) << row.name;
        EXPECT_FALSE(fixture.controller->state().launchPending()) << row.name;
        EXPECT_TRUE(fixture.opener.opened.empty()) << row.name;
    }
}

TEST(DarireriControllerLaunching, BindingHotKeyUsesTheConfigurationAndWaitsForOpenTasks)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriControllerFixture &)> arrange;
        std::string key;
        bool launches;
    };
    const Case cases[] = {
        {"bound key", [](DarireriControllerFixture &) {}, "E", true},
        {"unbound key", [](DarireriControllerFixture &) {}, "W", false},
        {"picker open", [](DarireriControllerFixture &f) { f.controller->state().setPickerActive(true); }, "E", false},
        {"editor open", [](DarireriControllerFixture &f) { f.editing->open = true; }, "E", false},
        {"keyboard help shown", [](DarireriControllerFixture &f) { f.editing->overlay = true; }, "E", false},
        {"edit mode", [](DarireriControllerFixture &f) { f.controller->state().setDraft(BindingEditor()); }, "E",
         false},
        {"draft binding is not yet in force",
         [](DarireriControllerFixture &f) {
             // The draft begins as a copy of the configuration and then gets W with the same
             // target as E. W exists nowhere else, so pressing it must launch nothing.
             f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
             f.controller->state().changeDraft([&](BindingEditor &draft) {
                 draft.bindings["W"] = f.controller->configuration().bindings.at("E");
                 return true;
             });
         },
         "W", false},
        {"quitting", [](DarireriControllerFixture &f) { f.workbench->quitting = true; }, "E", false},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        auto configuration = fixture.controller->configuration();
        configuration.bindings["E"] = KeyBinding(fixture.application("Editor"), "");
        fixture.controller->setConfiguration(configuration);
        // Must come after the configuration is set: the draft row reads E with at(), which throws
        // if the binding is not there yet.
        row.arrange(fixture);
        fixture.controller->launchActions().handleBindingHotKey(row.key);
        ASSERT_TRUE(fixture.settle());
        EXPECT_EQ(fixture.spawner.detached.size(), row.launches ? 1u : 0u) << row.name;
    }
}

TEST(DarireriControllerLaunching, ApplicationViewHotKeyTogglesOrSaysWhy)
{
    DarireriControllerFixture fixture;
    // This name is handled as a command and needs no binding; the fixture's configuration is given
    // none here. The first press opens the panel in its search view and the second closes it.
    fixture.controller->launchActions().handleBindingHotKey("__applications");
    EXPECT_TRUE(fixture.panel->isVisible());
    EXPECT_TRUE(fixture.controller->state().searchView());
    fixture.controller->launchActions().handleBindingHotKey("__applications");
    EXPECT_FALSE(fixture.panel->isVisible());

    // An open draft blocks the toggle. The press still shows the panel, so that the reason can be
    // read there.
    fixture.controller->state().setDraft(BindingEditor());
    fixture.controller->launchActions().handleBindingHotKey("__applications");
    EXPECT_TRUE(fixture.panel->isVisible());
    EXPECT_EQ(fixture.controller->toasts, (Toasts{{"请先完成当前操作后再切换应用视图。", true}}));

    // The draft has to go first, otherwise the press below would be refused for the draft and
    // never reach the check for the disabled view.
    fixture.controller->state().setDraft(std::nullopt);
    fixture.setSettings([](DarireriSettings &settings) { settings.applicationsEnabled = false; });
    fixture.controller->launchActions().handleBindingHotKey("__applications");
    // Only the last toast is compared, because the refusal from the previous step is still in the
    // list.
    EXPECT_EQ(fixture.controller->toasts.back(),
              std::make_pair(std::string("应用面板已关闭，可在设置中重新启用。"), false));

    // The second reserved name goes to the workbench instead, and the launcher panel must be
    // hidden afterwards.
    fixture.controller->launchActions().handleBindingHotKey("__workbench");
    EXPECT_EQ(fixture.workbench->shows, 1);
    EXPECT_FALSE(fixture.panel->isVisible());
}

} // namespace DarireriControllerLaunchingTestCases
