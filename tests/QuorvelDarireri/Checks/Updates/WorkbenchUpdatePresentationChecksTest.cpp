/*
 * Runs the whole update presentation suite inside the test process and judges it by its counts and
 * printed lines. The fixture class points TMPDIR at a folder of its own, so anything a run leaves
 * there can be seen afterwards, while captures go to a second folder named by
 * QUORVEL_UPDATE_OUTPUT. The first test takes a sound run as its measure and then repeats the run
 * with faults planted through the afterSetUp hook. The other two put a plain file where the
 * capture folder or the temporary folder should be.
 */
#include "QuorvelDarireri/Checks/Updates/WorkbenchUpdatePresentationChecks.h"

#include "QuorvelDarireri/Updates/AppUpdateController.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchUpdatePresentationChecksTestCases {

using namespace WorkbenchUpdatePresentationChecks;

namespace {

// Takes the options by value, so setting the arguments leaves the caller's copy alone. The capture
// spans the whole run and is ended by GetCapturedStdout(); getline() drops the line ends, so lines
// can be compared with plain text.
QuorvelDarireriTests::PrintedRun printedRun(Options options)
{
    options.arguments = {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--update-interface-check")};
    testing::internal::CaptureStdout();
    QuorvelDarireriTests::PrintedRun run;
    run.counts = runWith(options);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

// Both folders are made when the fixture object is constructed, before SetUp() redirects TMPDIR.
// The captures folder therefore does not land inside the temporary one, where it would make
// leftNothing() false.
class WorkbenchUpdatePresentationChecksTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    QTemporaryDir captures;
    std::string savedTemporary;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        if (const char *value = std::getenv("TMPDIR"))
            savedTemporary = value;
        ::setenv("TMPDIR", temporary.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("QUORVEL_UPDATE_OUTPUT");
        // An empty saved value stands for a TMPDIR that was not set, and the variable is then
        // removed rather than set to an empty string.
        if (savedTemporary.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTemporary.c_str(), 1);
    }
    // Holds when the folder has no entry of any kind, hidden files and empty subfolders included.
    bool leftNothing() const { return std::filesystem::is_empty(temporary.path().toStdString()); }
};

} // namespace

// One run over the product's views, with its captures: every check passes and nothing is left behind; then each
// planted fault fails the checks that are there to catch it.
TEST_F(WorkbenchUpdatePresentationChecksTest, TheViewsPassTheStoryAndPlantedFaultsFailTheirChecks)
{
    ::setenv("QUORVEL_UPDATE_OUTPUT", captures.path().toLocal8Bit().constData(), 1);
    // Widgets given to deleteLater() stay among the top-level widgets until their deferred delete
    // is delivered. It is flushed before both counts, so leftovers of earlier tests do not enter
    // the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // The defaults the controller sees, once the fixture is up: one suite of the run's own.
    std::vector<std::string> suites;
    Options watched;
    // The listing is taken from inside the run because the folder is expected to be empty again
    // once the run has ended. The hook keeps its own copy of the path but writes to the local list
    // by reference.
    watched.afterSetUp = [&suites, root = std::filesystem::path(temporary.path().toStdString())](AppUpdateController &,
                                                                                                 QWidget &) {
        for (const auto &entry : std::filesystem::directory_iterator(root))
            suites.push_back(entry.path().filename().string());
    };
    const auto sound = printedRun(watched);
    // Stops the test on any other number of entries, since front() below needs one to exist.
    ASSERT_EQ(suites.size(), 1u) << ::testing::PrintToString(suites);
    EXPECT_TRUE(std::regex_match(
        suites.front(),
        std::regex(
            R"(test\.quorvel-update-presentation\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")))
        << suites.front();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "the fixture leaves no window behind";
    EXPECT_EQ(sound.counts, (CheckCounts{29, 0})) << ::testing::PrintToString(sound.lines);
    EXPECT_TRUE(leftNothing());
    // The short dialog's frame, y up, each number with a decimal place.
    const std::regex frameLine(
        R"(DETAIL update short dialog frame=Optional\(\((-?[0-9]+\.[0-9]+, ){3}[0-9]+\.[0-9]+\)\))");
    // regex_match() needs the whole line to fit: three numbers each followed by a comma and a
    // space, then a fourth without a minus sign. For example, "frame=Optional((350.0, 290.5,
    // 420.0, 180.0))" after the DETAIL words fits, while a plain "420" in it does not. Exactly one
    // such line may appear.
    EXPECT_EQ(std::count_if(sound.lines.begin(), sound.lines.end(),
                            [&](const std::string &line) { return std::regex_match(line, frameLine); }),
              1)
        << ::testing::PrintToString(sound.lines);
    for (const char *capture : {"update-short-dark.png", "update-downloading-dark.png", "update-long-regular-dark.png",
                                "update-long-narrow-light.png", "update-settings-960-light.png"})
        EXPECT_TRUE(QDir(captures.path()).exists(QString::fromLatin1(capture))) << capture;
    ::unsetenv("QUORVEL_UPDATE_OUTPUT");

    // The caught titles must be among the failed checks, but further checks may fail too, because
    // one planted fault can upset later steps.
    struct Case
    {
        const char *name;
        Options options;
        std::vector<std::string> caught;
    };
    // The planted fault's waits run out; a short limit keeps that run cheap.
    Options closingDownload;
    closingDownload.waitLimit = std::chrono::milliseconds(100);
    closingDownload.afterSetUp = [](AppUpdateController &updates, QWidget &) {
        // A download that takes its own dialog away instead of narrowing it in place.
        QObject::connect(&updates, &AppUpdateController::stateChanged, &updates, [&updates] {
            // Once the dialog is gone the second condition is false, so further state changes
            // during the download do nothing.
            if (updates.phase() == AppUpdatePhase::downloading && updates.isDialogPresented())
                updates.dismissDialog();
        });
    };
    Options lowEntry;
    lowEntry.afterSetUp = [](AppUpdateController &, QWidget &root) {
        // The top bar's 26-point capsule in place of the sidebar's 32-point entry.
        if (auto *entry = root.findChild<QWidget *>(QStringLiteral("updates-sidebar-entry")))
            entry->setFixedHeight(26);
    };
    Options framedNotes;
    // About 60 ticks of the 5 ms timer below fit into this limit, which gives the frame time to
    // appear before a wait runs out.
    framedNotes.waitLimit = std::chrono::milliseconds(300);
    framedNotes.afterSetUp = [](AppUpdateController &, QWidget &root) {
        // A notes view drawn with a frame of its own: the document is narrower than the view.
        auto *timer = new QTimer(&root);
        // The notes view may not exist yet when the hook runs, so the search is repeated on each
        // tick. Widths of 519, 520 and 521 match. An area that already has the box shape is passed
        // over, so it is changed once. The timer belongs to the root and goes with it.
        QObject::connect(timer, &QTimer::timeout, &root, [&root] {
            for (auto *area : root.findChildren<QScrollArea *>())
                if (area->frameShape() != QFrame::Box && std::abs(area->width() - 520) < 2) {
                    // A frame takes its room from the viewport, so the document inside becomes
                    // narrower than the scroll area, which is what the two named checks look for.
                    area->setFrameShape(QFrame::Box);
                    area->setLineWidth(3);
                }
        });
        timer->start(5);
    };
    // Titles are compared for full equality with the printed ones, so rewording a check in the
    // suite means changing it here as well. Neighbouring literals join into one title.
    const std::vector<Case> cases = {
        {"a download that closes its dialog",
         closingDownload,
         {"update presentation: downloading changes the existing dialog to 420 points without stacking or "
          "recreating it"}},
        {"an entry lower than 31 points",
         lowEntry,
         {"update presentation: a background offer creates one compact single-line entry without opening a dialog"}},
        {"release notes framed inside their scroll view",
         framedNotes,
         {"update presentation: regular-dark uses the shared overlay scrollbar without narrowing the document",
          "update presentation: narrow-light uses the shared overlay scrollbar without narrowing the document"}},
    };
    // All cases share the one temporary folder; the check at the end of each pass shows that the
    // next one starts from an empty folder.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = printedRun(c.options);
        const std::vector<std::string> failed = run.failed();
        for (const std::string &title : c.caught)
            EXPECT_NE(std::find(failed.begin(), failed.end(), title), failed.end()) << title << "\n"
                                                                                    << ::testing::PrintToString(failed);
        // Ties the returned count to the printed FAIL lines, so a failure that was counted but not
        // printed, or the reverse, is noticed.
        EXPECT_EQ(run.counts.failures, std::int64_t(failed.size()));
        EXPECT_TRUE(leftNothing());
    }
}

// The expected counts equal those of the sound run above: a picture that cannot be saved yields
// DETAIL lines and neither adds nor fails a check.
TEST_F(WorkbenchUpdatePresentationChecksTest, ACaptureThatCannotBeWrittenIsReportedAndChangesNoCheck)
{
    // The capture folder lies below a plain file: nothing can be made there.
    const std::filesystem::path occupied = std::filesystem::path(captures.path().toStdString()) / "occupied";
    {
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before the run begins.
        std::ofstream(occupied) << "x";
    }
    ::setenv("QUORVEL_UPDATE_OUTPUT", (occupied / "captures").c_str(), 1);
    const auto run = printedRun({});
    EXPECT_EQ(run.counts, (CheckCounts{29, 0})) << ::testing::PrintToString(run.lines);
    const std::string prefix = "DETAIL update screenshot was not saved: ";
    std::vector<std::string> reported;
    // rfind() with position 0 can match at the start of the line and nowhere else, which makes it
    // a prefix test.
    for (const std::string &line : run.lines)
        if (line.rfind(prefix, 0) == 0)
            reported.push_back(line);
    // A lower bound, not an exact number, so adding a capture to the suite does not break this
    // test. It also keeps the loop below from passing on an empty list.
    EXPECT_GE(reported.size(), 4u) << ::testing::PrintToString(run.lines);
    for (const std::string &line : reported)
        EXPECT_GT(line.size(), prefix.size()) << "the line names the reason";
    EXPECT_TRUE(std::filesystem::is_regular_file(occupied));
    EXPECT_TRUE(leftNothing());
}

// With TMPDIR naming a plain file, no folder can be made below it. The complete output must be the
// single FAIL line, so a DETAIL or summary line would also break the comparison.
TEST_F(WorkbenchUpdatePresentationChecksTest, WithoutIsolatedPreferencesTheRunIsOneFailureAndNoWindow)
{
    // The file lies in the fixture's own folder and is removed with it. For the same reason
    // leftNothing() cannot be asked here: the folder holds this file.
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "not-a-folder";
    {
        std::ofstream(file) << "x";
    }
    ::setenv("TMPDIR", file.c_str(), 1);
    const auto run = printedRun({});
    EXPECT_EQ(run.counts, (CheckCounts{1, 1}));
    EXPECT_EQ(run.lines, std::vector<std::string>{"FAIL update presentation: isolated preferences are available"});
}

} // namespace WorkbenchUpdatePresentationChecksTestCases
} // namespace QuorvelDarireri
