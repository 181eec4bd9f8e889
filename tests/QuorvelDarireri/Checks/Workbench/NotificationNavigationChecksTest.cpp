/*
 * Runs the whole set of notification navigation checks three times over: with the launcher's own
 * routing, with routing that is blind to an open editor, and with a fixture folder that cannot be
 * created. Each test hands Options to runNavigation and judges the returned counts and the verdict
 * printed for a named check. The blind classes wrap the launcher's real owner and workbench and
 * forward most calls, so the second run differs only in what routing learns about the editor and
 * in the dialogs dropped before a page opens.
 */
#include "QuorvelDarireri/Checks/Workbench/NotificationNavigationChecks.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"
#include "QuorvelDarireri/Notifications/NotificationRouteWorkbench.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"
#include "tests/QuorvelDarireri/Support/PrivateHomeWatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace QuorvelDarireri {
namespace NotificationNavigationChecksTestCases {

namespace {

/// The workbench as a router that does not see the open editor would see it.
class EditorBlindWorkbench final : public NotificationRouteWorkbench
{
public:
    // Borrows the real workbench, which has to outlive this wrapper.
    explicit EditorBlindWorkbench(NotificationRouteWorkbench &real) : m_real(real) {}

    void removeStalePresentations() override { m_real.removeStalePresentations(); }
    // This fixed answer and the one in calendarEditorOpen are the whole blindness; the other calls
    // go to the real workbench. A method added to the interface should be forwarded too, or the
    // wrapper would differ in more than the editor.
    bool isPresentingModal() const override { return false; }
    bool activeWindowHasSheet() const override { return m_real.activeWindowHasSheet(); }
    bool confirmingQuit() const override { return m_real.confirmingQuit(); }
    bool calendarEditorOpen() const override { return false; }
    bool aiDialogShown() const override { return m_real.aiDialogShown(); }
    bool aiHasUnsavedPriceChanges() const override { return m_real.aiHasUnsavedPriceChanges(); }
    bool usageHasTransientState() const override { return m_real.usageHasTransientState(); }
    void showWindow() override { m_real.showWindow(); }
    ZazovoruVoda::WorkbenchRoute route() const override { return m_real.route(); }
    void setToast(const QString &message) override { m_real.setToast(message); }
    void setCalendarShowSources(bool showSources) override { m_real.setCalendarShowSources(showSources); }
    bool calendarHasStorageError() const override { return m_real.calendarHasStorageError(); }
    bool beginEditingLocalReminder(const std::string &id) override { return m_real.beginEditingLocalReminder(id); }
    void clearSelectedUsageSource() override { m_real.clearSelectedUsageSource(); }
    void navigateAI(ZazovoruVoda::AIProvider provider) override { m_real.navigateAI(provider); }
    void resetAINavigation() override { m_real.resetAINavigation(); }
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card) override { m_real.setDeviceDetail(card); }
    QObject *deviceStatusModel() override { return m_real.deviceStatusModel(); }

private:
    NotificationRouteWorkbench &m_real;
};

/// A launcher whose routing navigates over an open editor: it sees none, and it opens the target's page after
/// dropping whatever dialog stands in the way.
class EditorBlindOwner final : public NotificationRouteOwner
{
public:
    // Has to run before any other method, since they all go through pointers that are null until
    // then. Neither the launcher nor its owner is owned here.
    void attach(DarireriController &launcher)
    {
        m_launcher = &launcher;
        m_real = &launcher.notificationRouteOwner();
    }

    bool isQuitting() const override { return m_real->isQuitting(); }
    bool pickerActive() const override { return m_real->pickerActive(); }
    bool hasEditorPanel() const override { return m_real->hasEditorPanel(); }
    bool showsOverlay() const override { return m_real->showsOverlay(); }
    bool pendingFormEdit() const override { return m_real->pendingFormEdit(); }
    void show() override { m_real->show(); }
    // Each call wraps the current real workbench afresh and destroys the previous wrapper, so a
    // reference from an earlier call must not be kept.
    NotificationRouteWorkbench &workbench() override
    {
        m_workbench = std::make_unique<EditorBlindWorkbench>(m_real->workbench());
        return *m_workbench;
    }
    // Dialogs are invalidated first, so that the page opens with none in its way. The cast gives
    // null when there is no workbench controller or it is of another type, and the page is then
    // opened without that step.
    void openWorkbench(ZazovoruVoda::WorkbenchRoute route) override
    {
        if (auto *workbench = dynamic_cast<WorkbenchWindowController *>(m_launcher->workbenchController()))
            workbench->model().modals().invalidateAll();
        m_real->openWorkbench(route);
    }

private:
    DarireriController *m_launcher = nullptr;
    NotificationRouteOwner *m_real = nullptr;
    std::unique_ptr<EditorBlindWorkbench> m_workbench;
};

// Keeps the printed text beside the counts, so a failed expectation can show what the run said.
struct NavigationRun
{
    CheckCounts counts;
    std::string output;
};

// Captures standard output around the run alone, which keeps the checks' own PASS and FAIL lines
// out of the test log unless an expectation prints them.
NavigationRun runNavigation(const NotificationNavigationChecks::Options &options)
{
    testing::internal::CaptureStdout();
    NavigationRun run;
    run.counts = NotificationNavigationChecks::runWith(options);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

} // namespace

TEST(NotificationNavigationChecksTest, EveryTargetOpensItsDestinationAndTheFixtureLeavesNothingBehind)
{
    QTemporaryDir temporary;
    QTemporaryDir home;
    ASSERT_TRUE(temporary.isValid() && home.isValid());
    // The whole program starts here, its AI module too: it must read its own fixture, never the person's tools.
    QuorvelDarireriTests::OpenWatch watch;
    // The folders are planted with the watch before the private home is set up and the program
    // starts, so the zero events expected below cover the entire run.
    ASSERT_TRUE(QuorvelDarireriTests::plantProviderFolders(home.path().toStdString(), watch)) << errno;
    QuorvelDarireriTests::PrivateHome privateHome(home.path().toStdString());
    NotificationNavigationChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    const NavigationRun run = runNavigation(options);
    // The first number is the checks made, the second the failures.
    EXPECT_EQ(run.counts, (CheckCounts{17, 0})) << run.output;
    EXPECT_EQ(watch.events(), 0) << "the run opened the person's provider folders";
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // Verdicts are looked up by check name, so 17 entries for 17 checks also means that no name is
    // used twice.
    EXPECT_EQ(verdicts.size(), 17U);
    EXPECT_EQ(verdicts.at("queued notification navigates after the existing editor safely finishes"), "PASS");
    EXPECT_EQ(verdicts.at("network notification opens the actual shared budget form"), "PASS");
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST(NotificationNavigationChecksTest, ARouterBlindToTheOpenEditorFailsTheEditorCheck)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Shared with the routeOwner callback, which returns a bare pointer; the owner therefore lives
    // as long as the options or this test hold it.
    auto blind = std::make_shared<EditorBlindOwner>();
    NotificationNavigationChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    options.routeOwner = [blind](DarireriController &launcher) {
        blind->attach(launcher);
        return blind.get();
    };
    const NavigationRun run = runNavigation(options);
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // The same 17 as in the good run: a failing check must not cut the rest short.
    EXPECT_EQ(run.counts.checks, 17);
    // A lower bound, because blindness may upset more than one check; the one that has to fail is
    // named next.
    EXPECT_GE(run.counts.failures, 1);
    EXPECT_EQ(verdicts.at("notification received during an editor preserves its current route and draft"), "FAIL")
        << run.output;
    // An unrelated destination still passes, so the planted blindness does not simply break all
    // routing.
    EXPECT_EQ(verdicts.at("AI notification opens its exact valid account"), "PASS");
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST(NotificationNavigationChecksTest, AFixtureFolderBelowAFileIsOneFailingCheckAndNothingElse)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "plain-file";
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before the run.
    std::ofstream(file) << "not a folder";
    NotificationNavigationChecks::Options options;
    // A path below a regular file cannot become a folder, so the fixture's setup fails without any
    // change to permissions.
    options.temporaryFolder = file;
    const NavigationRun run = runNavigation(options);
    EXPECT_EQ(run.counts, (CheckCounts{1, 1})) << run.output;
    // Only the prefix is compared; the explanation after it may vary.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL notification navigation fixture: "), 1)
        << run.output;
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "), 0);
    // The run must not delete or replace the file that stood in its way.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace NotificationNavigationChecksTestCases
} // namespace QuorvelDarireri
