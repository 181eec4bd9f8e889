/*
 * Runs the launcher's presentation check parts one at a time against an isolated controller and
 * judges them by what they print and count. SetUp builds the controller, run() wraps it in a new
 * part fixture, captures standard output and hands back counts and lines, and verdicts() keeps the
 * PASS and FAIL lines for comparison. The local click part starts from the state the
 * search-and-list part leaves, so its tests run that part first and stop if it did not fully pass.
 * Beyond the verdicts, the tests look at what a part leaves behind: pictures, controller state and
 * saved files.
 */
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Fakes/FakeApplicationProcesses.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DarireriPresentationPartsTestCases {

using namespace QuorvelDarireri;

/// The presentation suite's shared fixture as the suite builds it: an isolated launcher controller with the real
/// card host over a folder of its own, a hidden panel, no scan, no bindings, the list display and the keys view.
class DarireriPresentationPartsTest : public testing::Test
{
protected:
    // Order matters here: the environment must be complete before the controller is constructed
    // from it, and the panel is made before the configuration is replaced.
    void SetUp() override
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"quorvel", "--self-check"};
        environment.applicationSupport = m_folder.path();
        // The factory below may be called after this function has returned, so it captures plain
        // pointers to fixture members rather than references to locals. Both members are declared
        // ahead of the controller and outlive it.
        DarireriFallbackServices *services = &m_services;
        const QuorvelDarireriTests::FakeApplicationProcesses *processes = &m_processes;
        // The host is built from the controller passed in; m_controller is still null while
        // make_unique is constructing it.
        environment.makeEditing = [services, processes](DarireriController &made) -> std::unique_ptr<DarireriEditing> {
            return DarireriEditorPlatform::makeHost(made, *made.services().targetResolver,
                                                    *made.services().commandRunner, *processes, services->fileManager(),
                                                    services->applicationFolders());
        };
        // The folder is named here but not created by this function, which lets a test put
        // something else at that path first.
        m_directory = m_folder.path() / "quorvel-launcher-presentation-fixture";
        m_controller = std::make_unique<DarireriController>(environment, m_directory);
        m_controller->startupActions().makePanel();
        m_controller->state().beginScan();
        // This is a copy: changes to it reach the controller when the whole configuration is set
        // again below.
        auto configuration = m_controller->configuration();
        configuration.bindings.clear();
        configuration.settings.display = ZazovoruVoda::DisplayMode::list;
        configuration.settings.defaultView = ZazovoruVoda::DarireriDefaultView::keys;
        m_controller->setConfiguration(configuration);
    }

    // Takes the interface down from the inside out: editor, panel, key registrations, then the
    // controller they all belong to. GoogleTest calls this also after a failed ASSERT has left the
    // test body early, so an editor may still be open or a view may not exist.
    void TearDown() override
    {
        if (m_controller->views().editing)
            m_controller->views().editing->closeEditor(false);
        if (m_controller->views().panel)
            m_controller->views().panel->hide();
        m_controller->services().hotKey->unregister();
        m_controller->services().bindingHotKeys->unregisterAll();
        m_controller.reset();
    }

    /// Runs `part` on the fixture, answering its counts and the lines it printed.
    std::pair<CheckCounts, std::vector<std::string>>
    run(void (*part)(DarireriPresentationFixture &), DarireriPresentationFixture **seen = nullptr,
        std::function<void(CheckIsolatedModules &)> plantModelFault = {})
    {
        // Counting starts from zero on each run, so a second part in the same test reports its own
        // numbers. The fixture counts into this member, not into a copy.
        m_counts = CheckCounts{};
        // Replaces the fixture of the previous run, so a pointer obtained through `seen` is good
        // until the next run.
        m_fixture = std::make_unique<DarireriPresentationFixture>(DarireriPresentationFixture{
            m_counts, QStringList{QStringLiteral("quorvel"), QStringLiteral("--self-check")}, *m_controller,
            m_directory});
        m_fixture->plantModelFault = std::move(plantModelFault);
        // Handed out before the part starts; the caller reads the flags the part has set once
        // run() returns.
        if (seen)
            *seen = m_fixture.get();
        // GoogleTest allows one capture of standard output at a time, so a part must not start its
        // own. The captured text does not reach the console; a failing test shows it through the
        // expectations.
        testing::internal::CaptureStdout();
        part(*m_fixture);
        const std::string output = testing::internal::GetCapturedStdout();
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits at line ends. For "PASS a\nFAIL b" the first end is 6, giving "PASS a" and a
        // start of 7; the second search finds nothing, so the rest is taken and the start moves to
        // the size. A final line end adds no empty entry, but blank lines in between are kept.
        while (start < output.size()) {
            const std::size_t end = output.find('\n', start);
            lines.push_back(output.substr(start, end - start));
            start = end == std::string::npos ? output.size() : end + 1;
        }
        // The counts are returned as a copy, so what a test holds does not change if a part is
        // later called directly on the fixture; m_counts does.
        return {m_counts, lines};
    }

    // Keeps lines that begin with PASS or FAIL, in printed order, and drops the DIAG ones. rfind
    // with position 0 can match only at the start, so a verdict word further along a line does not
    // count.
    static std::vector<std::string> verdicts(const std::vector<std::string> &lines)
    {
        std::vector<std::string> result;
        for (const std::string &line : lines)
            if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
                result.push_back(line);
        return result;
    }

    ZazovoruVodaTests::TemporaryFolder m_folder;
    DarireriFallbackServices m_services;
    QuorvelDarireriTests::FakeApplicationProcesses m_processes;
    std::filesystem::path m_directory;
    std::unique_ptr<DarireriController> m_controller;
    // Declared before the part fixture that counts into it, so it is destroyed after that fixture.
    CheckCounts m_counts;
    std::unique_ptr<DarireriPresentationFixture> m_fixture;
};

/// Sets an environment variable for one test.
class PresentationPartsEnvironment
{
public:
    // The old state is read in the initializers, before the body overwrites it. The name is kept
    // as a pointer and must outlive the object, as a string literal does.
    PresentationPartsEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Restores on every way out of the test, including the early return of a failed ASSERT. The
    // variable belongs to the whole process, so a leftover value would reach later tests.
    ~PresentationPartsEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // qgetenv returns an empty array both for an unset variable and for an empty one, so this flag
    // decides between putting back and unsetting.
    bool m_had;
    QByteArray m_old;
};

TEST_F(DarireriPresentationPartsTest, HoverKeepsTheNameAndLayoutAndLeavesItsPicturesAsArtifacts)
{
    const QString output = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) +
                           QStringLiteral("/darireri-presentation");
    // Pictures from an earlier run would satisfy the checks below, so the folder is cleared first.
    QDir(output).removeRecursively();
    PresentationPartsEnvironment keep("QUORVEL_PRESENTATION_OUTPUT", output.toUtf8());

    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::hover);

    EXPECT_EQ(verdicts(lines),
              (std::vector<std::string>{
                  "PASS launcher hover: hover changes the key face while the name pixels, layout and hit area remain "
                  "stable",
                  "PASS launcher hover: rapid enter/exit returns to the original appearance without leaving a stale "
                  "lift",
                  "PASS launcher hover: reduced motion retains static hover feedback without moving the key or name",
              }));
    // The first number counts the checks made, failures included, and the second the failures:
    // seven verdicts with one FAIL are {7, 1}.
    EXPECT_EQ(counts, (CheckCounts{3, 0}));
    // front() on an empty vector is undefined, so the test has to stop here.
    ASSERT_FALSE(lines.empty());
    // The line is compared in two pieces, because the byte count that follows this beginning is
    // not fixed.
    EXPECT_EQ(lines.front().rfind("DIAG launcher hover settled=true progress=1.0 expected=1.0 restingBytes=", 0), 0u)
        << lines.front();
    EXPECT_NE(lines.front().find(" faceChanged=true nameStable=true frameStable=true boundsStable=true hit=KeyTile "
                                 "visible=false"),
              std::string::npos)
        << lines.front();

    // The pictures are the compared snapshots; the raised face differs from the resting one, the name strip not.
    for (const char *name : {"resting-face", "resting-name", "raised-face", "raised-name", "after-exit-face",
                             "reduced-motion-face", "reduced-motion-name"}) {
        // For "resting-face" this reads launcher-hover-resting-face.png. A file that is absent or
        // cannot be decoded gives a null image.
        const QImage picture(output + QStringLiteral("/launcher-hover-") + QLatin1String(name) +
                             QStringLiteral(".png"));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    // QImage compares contents, so this fails if the hover left the key face unchanged.
    EXPECT_NE(QImage(output + QStringLiteral("/launcher-hover-resting-face.png")),
              QImage(output + QStringLiteral("/launcher-hover-raised-face.png")));
    // The part leaves the content surface as it found it.
    EXPECT_EQ(m_controller->contentSurface()->findChild<QWidget *>(QStringLiteral("qz.check.launcher-hover.tile")),
              nullptr);
}

TEST_F(DarireriPresentationPartsTest, HoverWritesNoPictureWithoutAnOutputFolder)
{
    qunsetenv("QUORVEL_PRESENTATION_OUTPUT");
    // Counts the entries directly inside the folder, after SetUp and before the part, so what
    // SetUp made is not taken for output of the part.
    const auto before =
        std::distance(std::filesystem::directory_iterator(m_folder.path()), std::filesystem::directory_iterator());
    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::hover);
    EXPECT_EQ(counts, (CheckCounts{3, 0}));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_folder.path()), std::filesystem::directory_iterator()),
        before);
}

TEST_F(DarireriPresentationPartsTest, SearchAndListFindsNamesAndRoutesTheUnboundKeyInListMode)
{
    // run() creates the part fixture itself, so this pointer is the way to its listFixtureMissing
    // flag.
    DarireriPresentationFixture *fixture = nullptr;
    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::searchAndList, &fixture);

    EXPECT_EQ(verdicts(lines),
              (std::vector<std::string>{
                  "PASS bound apps outside scanned directories retain their actual English bundle name",
                  "PASS outside-catalog English initials and bounded fuzzy search work in parallel",
                  "PASS search enrichment preserves the saved alias, keywords and configuration",
                  "PASS the launcher finds Quorvel by its current and former names",
                  "PASS showing the independent launcher takes keyboard focus without creating the workbench",
                  "PASS last physical-key row begins outside the native list viewport",
                  "PASS unbound physical key opens the real type chooser in list mode",
                  "PASS keyboard chooser scrolls to and anchors to its matching real list row",
                  "PASS list keyboard chooser exposes the six supported user-binding target types",
                  "PASS hidden unbound physical keys remain configurable using the content anchor",
              }));
    EXPECT_EQ(counts, (CheckCounts{10, 0}));
    EXPECT_FALSE(fixture->listFixtureMissing);
    // What the next part relies on: no bindings, unbound keys hidden, the editor closed, nothing saved.
    EXPECT_TRUE(m_controller->configuration().bindings.empty());
    EXPECT_TRUE(m_controller->configuration().settings.hideUnboundKeys);
    EXPECT_FALSE(m_controller->views().editing->hasEditorPanel());
    // Setting a configuration during the part must not have written it to disk, so the store's
    // file may not exist.
    EXPECT_FALSE(std::filesystem::exists(m_controller->store().url()));
}

TEST_F(DarireriPresentationPartsTest, AMissingListRowEndsThePartAndSkipsTheLocalClickPart)
{
    // The keys display has tiles, no list: the part cannot find its M row.
    auto configuration = m_controller->configuration();
    // Replaces the list display that SetUp chose.
    configuration.settings.display = ZazovoruVoda::DisplayMode::name;
    m_controller->setConfiguration(configuration);
    DarireriPresentationFixture *fixture = nullptr;
    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::searchAndList, &fixture);
    ASSERT_FALSE(verdicts(lines).empty());
    EXPECT_EQ(verdicts(lines).back(), "FAIL physical-key list fixture has its real M row");
    // The five checks that come before the list row still pass; the missing row is the sixth and
    // ends the part, so the remaining list checks are not counted.
    EXPECT_EQ(counts, (CheckCounts{6, 1}));
    EXPECT_TRUE(fixture->listFixtureMissing);

    // Called directly, since run() would build a new fixture without the flag and reset the
    // counts. Unchanged counts then show that the part recorded nothing.
    DarireriPresentationNativeChecks::localClick(*fixture);
    EXPECT_EQ(m_counts, (CheckCounts{6, 1}));
}

TEST_F(DarireriPresentationPartsTest, AnUnwritableFixtureFolderFailsOnceAndTheListChecksStillRun)
{
    // A regular file where the fixture folder must go.
    std::filesystem::create_directories(m_directory.parent_path());
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the part meets it.
        std::ofstream(m_directory) << "not a folder";
    }
    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::searchAndList);
    const auto results = verdicts(lines);
    // Ten verdicts become seven: one failure takes the place of four, and the six others still run
    // and pass.
    ASSERT_EQ(results.size(), 7u);
    // What follows the colon is left open; the test fixes the beginning of the message.
    EXPECT_EQ(results.front().rfind("FAIL bound English metadata fixture is readable: ", 0), 0u) << results.front();
    EXPECT_EQ(counts, (CheckCounts{7, 1}));
    std::filesystem::remove(m_directory);
}

TEST_F(DarireriPresentationPartsTest, LocalClickRoutesThroughTheProductionMonitorAndHonoursEveryGuard)
{
    // The state the search-and-list part leaves behind.
    run(&DarireriPresentationNativeChecks::searchAndList);
    // Without this starting state, failures in the click part would say nothing about clicks.
    ASSERT_EQ(m_counts, (CheckCounts{10, 0}));
    // Taken after the first part, because that is the state the click part has to restore.
    const auto configurationBefore = m_controller->configuration();

    // This second run has its own fixture and counts, hence eight checks and not eighteen.
    const auto [counts, lines] = run(&DarireriPresentationNativeChecks::localClick);

    EXPECT_EQ(verdicts(lines),
              (std::vector<std::string>{
                  "PASS local workbench click: opening the launcher leaves an existing closed workbench closed",
                  "PASS local workbench click: the production local monitor hides the launcher and delivers the "
                  "original click once to the workbench",
                  "PASS local workbench click: dirty launcher edits stay visible and unchanged while the workbench "
                  "still receives its click",
                  "PASS local workbench click: an active binding editor and its unsaved text survive the same "
                  "workbench interaction",
                  "PASS local workbench click: an active picker session blocks launcher auto-dismissal without "
                  "swallowing the workbench click",
                  "PASS local workbench click: a protected launcher menu remains intact while local click delivery "
                  "continues",
                  "PASS local workbench click: a pending launcher operation is not cancelled by clicking the "
                  "workbench",
                  "PASS local workbench click: removing guards restores dismissal without saving drafts, launching "
                  "targets, sampling hardware or accessing accounts",
              }));
    EXPECT_EQ(counts, (CheckCounts{8, 0}));
    // One diagnostic line per click, each naming the probe as the hit view and the click seen once.
    int clicks = 0;
    for (const std::string &line : lines) {
        if (line.rfind("DIAG local click ", 0) != 0)
            continue;
        ++clicks;
        // The commas belong to the match: with them a delta of 10 cannot pass for 1.
        EXPECT_NE(line.find(": hit=DarireriInteractionClickProbe, monitorDelta=1, probeDelta=1, event="),
                  std::string::npos)
            << line;
    }
    // Without this count the loop would pass even if no diagnostic line had been printed.
    EXPECT_EQ(clicks, 7);
    // The part takes down what it built and restores what it changed.
    EXPECT_EQ(m_controller->workbenchController(), nullptr);
    EXPECT_EQ(m_controller->services().eventMonitor, nullptr);
    EXPECT_FALSE(m_controller->services().localEventMonitorDidReceive);
    EXPECT_FALSE(m_controller->state().pickerActive());
    EXPECT_FALSE(m_controller->state().launchPending());
    EXPECT_FALSE(m_controller->state().draft().has_value());
    EXPECT_FALSE(m_controller->state().focusTransitionUntil().isValid());
    EXPECT_EQ(m_controller->configuration(), configurationBefore);
    EXPECT_FALSE(std::filesystem::exists(m_controller->store().url()));
}

// The last scenario tests the workbench's own models: with the calendar model asking for calendar access, or with
// the device model sampling, while the launcher is dismissed, that scenario fails and no other.
TEST_F(DarireriPresentationPartsTest, AModelThatReachesAnAccountOrSamplesFailsTheUnguardedScenarioOnly)
{
    run(&DarireriPresentationNativeChecks::searchAndList);
    ASSERT_EQ(m_counts, (CheckCounts{10, 0}));
    // Each row plants one fault in the isolated models through a function that run() places in the
    // part fixture.
    const struct
    {
        const char *fault;
        std::function<void(CheckIsolatedModules &)> plant;
    } cases[] = {
        {"the calendar model asks for access",
         [](CheckIsolatedModules &models) {
             bool asked = false;
             models.calendarModel().connectSource(CalendarPermissionTarget::calendar, [&asked] { asked = true; });
             // Waits, for at most ten seconds, until the request has called back, so that the
             // access has taken place before the scenario is judged.
             CheckWait::until([&asked] { return asked; }, std::chrono::seconds(10));
         }},
        {"the device model samples", [](CheckIsolatedModules &models) { models.deviceModel().startSampling(); }},
    };
    // Both rows use the same controller, so the second one depends on the first run having
    // restored everything it changed.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.fault);
        const auto [counts, lines] = run(&DarireriPresentationNativeChecks::localClick, nullptr, row.plant);
        const std::vector<std::string> failed = [&] {
            std::vector<std::string> found;
            for (const std::string &line : verdicts(lines))
                if (line.rfind("FAIL ", 0) == 0)
                    found.push_back(line);
            return found;
        }();
        // Comparing the whole list demands this one failure and no second one.
        EXPECT_EQ(failed, (std::vector<std::string>{
                              "FAIL local workbench click: removing guards restores dismissal without saving drafts, "
                              "launching targets, sampling hardware or accessing accounts"}));
        // All eight scenarios are still counted, so a planted fault does not cut the part short.
        EXPECT_EQ(counts, (CheckCounts{8, 1}));
    }
}

} // namespace DarireriPresentationPartsTestCases
