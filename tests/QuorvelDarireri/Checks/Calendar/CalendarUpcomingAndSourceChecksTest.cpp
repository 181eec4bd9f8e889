// The seven-day and source-management checks of the calendar layout suite, run on a real calendar page over a
// real model and the suite's fake system calendar: on the sound page every check passes; with one control of the
// page taken away (its identifier gone, as an assistive technology would miss it) exactly the checks that guard
// that control fail, and the run goes on.

#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarUpcomingChecks.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace CalendarUpcomingAndSourceChecksTestCases {

using namespace QuorvelDarireri;
using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;

/// Takes the identifier away from every control that carries it, at the first event the control sees once it
/// carries it (a reused row is named after it is shown).
class IdentifierRemover final : public QObject
{
public:
    // The filter goes on the application object, so it sees events for every widget of this
    // thread, including ones created after the remover. The remover must therefore exist before
    // the page whose control it hides is built.
    explicit IdentifierRemover(QString identifier) : m_identifier(std::move(identifier))
    {
        // An application-wide filter runs before the receiving widget's own handling, so a control
        // is renamed before it acts on that first event.
        qApp->installEventFilter(this);
    }
    // The filter is taken off before m_identifier is destroyed, and the next remover starts with
    // no older one still renaming controls.
    ~IdentifierRemover() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *) override
    {
        // The match is on the whole name, so "calendar-source-search" becomes
        // "calendar-source-search.removed" and no longer matches at its next event. If the page
        // gives the control its old name again, the next event takes it away again.
        if (watched->isWidgetType() && watched->objectName() == m_identifier)
            watched->setObjectName(m_identifier + QStringLiteral(".removed"));
        // Returning false lets the event go on to the control. It still paints and reacts as
        // usual; only a lookup by its identifier misses it.
        return false;
    }

private:
    // Set once and compared with the name of each widget that receives an event.
    QString m_identifier;
};

/// The calendar page in a window with the workbench's modal layer and the calendar's dialogs, over the suite's fake
/// system calendar with both sources connected.
struct StagedPage
{
    // Declared first and so destroyed last: the folder the model was given is still there while
    // every other member goes.
    QTemporaryDir temporary;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> system = makeCalendarLayoutSystem();
    // Notifications are refused from the start, independently of the two sources, whose access
    // belongs to the fake system calendar.
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifier =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(CalendarAccess::denied);
    /// The settings addresses the model asked to open, each reported opened.
    FakeUrlOpener settings;
    // Empty until the constructor has saved the preferences. It is declared after settings, whose
    // address it was given through its environment, so it is destroyed before it.
    std::unique_ptr<CalendarModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    // Not owned here: the page belongs to the window's widget tree, so this pointer is valid only
    // until the window is reset.
    CalendarModuleView *page = nullptr;
    // The stage made by stage() counts into this object, which is why a test can read the totals
    // here after the checks have run.
    CheckCounts counts;

    // The order matters: the preferences are written, then the model is built on their folder,
    // then the window is filled with widgets that refer to the model and the coordinator.
    StagedPage()
    {
        const std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "Calendar";
        std::filesystem::create_directories(folder);
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.preferences.calendarConnected = true;
        snapshot.preferences.remindersConnected = true;
        // Saved before the model exists, into the same folder the model gets below. A later save
        // would come after the model's construction and could not decide what it starts with.
        ZazovoruVoda::ReminderStore(folder).save(snapshot);
        CalendarModelEnvironment environment;
        environment.observes = false;
        environment.openSettingsURL = &settings;
        model = std::make_unique<CalendarModel>(folder, system, notifier, environment);

        window = std::make_unique<QWidget>();
        window->resize(1120, 758);
        WorkbenchEnvironmentValues look;
        look.systemReduceMotion = true;
        WorkbenchEnvironment::apply(window.get(), look);
        // The look and the coordinator are attached to the window before any child is created, so
        // both are in place while the page and the dialogs are constructed.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        auto *scroll = new QScrollArea(window.get());
        scroll->setGeometry(0, 0, 1120, 758);
        // With a resizable widget the scroll area fits the content to its viewport instead of
        // leaving it at its own size.
        scroll->setWidgetResizable(true);
        // Created without a parent; setWidget below hands it to the scroll area, which then
        // deletes it along with the window.
        auto *content = new QWidget;
        WorkbenchPageLayout layout;
        layout.contentHeight = 700;
        WorkbenchEnvironment::setPageLayout(content, layout);
        CalendarModuleEnvironment pageEnvironment;
        // The callback reads the coordinator each time it is asked, so it reports the current
        // state. It captures this, so the staged page must stay where it was constructed.
        pageEnvironment.isPresentingModal = [this] { return coordinator.isPresenting(); };
        page = new CalendarModuleView(*model, nullptr, pageEnvironment, content);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        scroll->setWidget(content);
        // The modal layer covers the same 1120 x 758 rectangle as the scroll area. Being created
        // later as a sibling, it is stacked above the page.
        auto *host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 1120, 758);
        new CalendarDialogs(*model, nullptr, window.get());
        coordinator.setHostWindow(window.get());
        // Showing the window and then processing events delivers the pending show and layout
        // events, so the page has its real geometry before a check measures it.
        window->show();
        QCoreApplication::processEvents();
    }

    ~StagedPage()
    {
        // The window goes first because its widgets hold references to the model and the
        // coordinator. The model is shut down only when no widget is left to use it, and is
        // destroyed after that with the other members.
        window.reset();
        model->shutdown();
    }

    // The stage borrows everything it points to and owns none of it, so it must not be used after
    // this StagedPage is gone. In the tests it is a local declared after the staged page and is
    // destroyed before it.
    CalendarPageStage stage()
    {
        CalendarPageStage stage{counts, {}};
        stage.window = window.get();
        stage.root = [this] { return window.get(); };
        stage.model = model.get();
        stage.system = system.get();
        stage.notifier = notifier.get();
        // A pointer to the live list, not a copy, so addresses opened during a check are visible
        // to that same check.
        stage.openedSettingsURLs = &settings.opened;
        stage.modals = &coordinator;
        return stage;
    }

    /// As the event form leaves the page before the permission checks: both sources disconnected and refused, one
    /// explicit request counted, the sources page open on its switches.
    void refuseBothSources(CalendarPageStage &stage)
    {
        // The sources are disconnected one after the other, each through the stage's await with
        // its own completion. The lambda refers to the loop variable, so it may be used only
        // within its own iteration.
        for (const CalendarPermissionTarget target : kCalendarPermissionTargets)
            stage.await([&](std::function<void()> done) { model->disconnectSource(target, std::move(done)); });
        // Access is refused only after both sources are disconnected, so the next attempt to
        // switch one on meets the denial.
        system->calendarAccess = CalendarAccess::denied;
        system->remindersAccess = CalendarAccess::denied;
        // Counted by hand because the event form does not run here; the last permission check
        // speaks of three requests in total, and this one is part of what it finds.
        ++system->permissionRequests;
        model->openSources(false);
        // The page shows the disconnection once the model's change reaches it: both switches off.
        CheckWait::until(
            [this] {
                // The pattern is anchored at both ends, so only the two switches themselves match
                // and not controls whose longer names contain theirs.
                const auto switches = window->findChildren<QAbstractButton *>(
                    QRegularExpression(QStringLiteral("^calendar-source-system-(events|reminders)$")));
                // The count of two is required because none_of is true for an empty list: without
                // it, a page that has not built its switches yet would already satisfy the wait.
                // Both switches must also be enabled, since the checks go on to press them.
                return switches.size() == 2 && std::none_of(switches.begin(), switches.end(), [](auto *button) {
                           return button->isChecked() || !button->isEnabled();
                       });
            },
            CheckWait::scaled(2000ms));
    }
};

// Selects the groups runChecks performs; all runs the three in the order written here, on one
// page.
enum class Scenarios { upcoming, sources, permission, all };

// What is left of a run once its page is gone: the totals and the recorded lines as pairs of
// verdict and title, in the order they were printed.
struct Verdicts
{
    CheckCounts counts;
    std::vector<std::pair<std::string, std::string>> lines;

    // Counts exact matches of both verdict and title. A title can occur more than once, as when
    // the same permission check runs for the calendar and for the reminders switch.
    int count(const std::string &verdict, const std::string &title) const
    {
        int found = 0;
        for (const auto &[seen, line] : lines)
            found += seen == verdict && line == title ? 1 : 0;
        return found;
    }
    // Keeps the printed order and any repeats, so comparing it with an expected list also verifies
    // the order of the failures and that none occurs twice unexpectedly.
    std::vector<std::string> failing() const
    {
        std::vector<std::string> titles;
        for (const auto &[verdict, title] : lines)
            if (verdict == "FAIL")
                titles.push_back(title);
        return titles;
    }
};

// Each call stages a new page in a new folder, so nothing a check changes, such as a completed
// reminder, carries over to the next run.
Verdicts runChecks(Scenarios which)
{
    StagedPage staged;
    CalendarPageStage stage = staged.stage();
    stage.await([&](std::function<void()> done) { staged.model->refresh(std::move(done)); });
    // Capturing starts after the refresh, so the text holds only what is printed from the checks
    // onward.
    testing::internal::CaptureStdout();
    if (which == Scenarios::upcoming || which == Scenarios::all) {
        calendarUpcomingCoverageChecks(stage);
        calendarSourceFilterCompletionAndUndoChecks(stage);
    }
    if (which == Scenarios::sources || which == Scenarios::all)
        calendarSourceDisclosureChecks(stage);
    if (which == Scenarios::permission || which == Scenarios::all) {
        // This disconnects the sources the earlier groups rely on, so the permission group has to
        // come last.
        staged.refuseBothSources(stage);
        calendarPermissionChecks(stage);
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // The totals are copied because the staged page is destroyed when this function returns.
    Verdicts verdicts{staged.counts, {}};
    std::istringstream lines(output);
    // rfind with position 0 tests only the start of the line. "PASS the source title collapses the
    // list again" splits into the first four characters, "PASS", and the title from the sixth on;
    // lines with another start are ignored.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            verdicts.lines.emplace_back(line.substr(0, 4), line.substr(5));
    return verdicts;
}

TEST(CalendarUpcomingAndSourceChecks, EveryCheckPassesOnTheSoundPage)
{
    const Verdicts run = runChecks(Scenarios::all);
    EXPECT_EQ(run.failing(), std::vector<std::string>{});
    // Eight coverage checks, seven of the source filter and completion, six of the disclosure, thirteen of the
    // two refused switches.
    EXPECT_EQ(run.counts, (CheckCounts{34, 0}));
    // Two passes are expected because the title does not name its source: it is recorded once for
    // each of the two switches.
    EXPECT_EQ(run.count("PASS", "permission failure stays on the source page and does not report a connected source"),
              2);
    EXPECT_EQ(run.count("PASS", "the permission Settings action fits inside its dialog"), 2);
}

TEST(CalendarUpcomingAndSourceChecks, EachRemovedControlFailsExactlyTheChecksThatGuardIt)
{
    // One removed identifier, the groups to run, the titles that must fail in printed order, and
    // the number of checks the run must still record.
    struct Row
    {
        const char *identifier;
        Scenarios scenarios;
        std::vector<std::string> failing;
        std::int64_t checks;
    };
    // The totals follow from the group sizes: 15 is eight coverage checks plus seven of filter and
    // completion, 6 is the disclosure and 13 the permission group. Rows that remove a reminders
    // control expect the calendar counterpart to go on passing.
    const std::vector<Row> rows{
        {"qz.calendar.upcoming.range",
         Scenarios::upcoming,
         {"recent agenda explicitly labels its seven-day range"},
         15},
        {"qz.calendar.upcoming.status",
         Scenarios::upcoming,
         {"recent agenda presents a read failure rather than an empty week",
          "a differently bounded seven-day cache is reported as incomplete coverage"},
         15},
        {"qz.calendar.selectedAgenda",
         Scenarios::upcoming,
         {"right source filtering leaves the selected day and its complete list unchanged",
          "the selected day retains the completed reminder for context and recovery"},
         15},
        {"qz.calendar.complete.local:fixture-local-dated",
         Scenarios::upcoming,
         {"the real centered reminder checkbox accepts a completion action",
          "completing a reminder removes it from upcoming while persisting its completed state"},
         15},
        {"qz.calendar.pendingReminders",
         Scenarios::upcoming,
         {"undated reminders appear only in the lower long-term section"},
         15},
        {"calendar-source-search",
         Scenarios::sources,
         {"expanded sources provide search and a bounded 300 pt scrolling viewport"},
         6},
        {"calendar-source-disclosure",
         Scenarios::sources,
         {"one hundred connected calendars are initially collapsed",
          "the source title expands its calendar list independently of its switch",
          "expanded sources provide search and a bounded 300 pt scrolling viewport",
          "the source title collapses the list again"},
         6},
        {"qz.calendar.permission.settings.reminders",
         Scenarios::permission,
         {"a denied reminders source switch shows its shared error dialog and Settings action",
          "the permission dialog exposes readable action geometry",
          "the reminders privacy button accepts a real UI action",
          "the privacy button routes to the matching Settings pane without opening the real app",
          "permission UI checks use only three synthetic requests and intercepted Settings links"},
         13},
        {"calendar-source-system-reminders",
         Scenarios::permission,
         {"the actual reminders source switch accepts an enable action",
          "a denied reminders source switch shows its shared error dialog and Settings action",
          "permission failure stays on the source page and does not report a connected source",
          "the permission dialog exposes readable action geometry",
          "the reminders privacy button accepts a real UI action",
          "the privacy button routes to the matching Settings pane without opening the real app",
          "permission UI checks use only three synthetic requests and intercepted Settings links"},
         13},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.identifier);
        // Installed before runChecks builds its page and removed at the end of the iteration, so
        // each row lacks exactly one identifier.
        const IdentifierRemover remover(QString::fromLatin1(row.identifier));
        const Verdicts run = runChecks(row.scenarios);
        EXPECT_EQ(run.failing(), row.failing);
        // Failed checks count here as well, so a run with failures must reach the same total as a
        // sound one.
        EXPECT_EQ(run.counts.checks, row.checks) << "every later check still runs";
    }
}

TEST(CalendarUpcomingAndSourceChecks, APageWithoutTheSharedSourcePopUpFailsOnlyThatCheckAndSkipsTheFilter)
{
    StagedPage staged;
    CalendarPageStage stage = staged.stage();
    stage.await([&](std::function<void()> done) { staged.model->refresh(std::move(done)); });
    // Run before capturing starts: these eight verdicts are missing from the output examined below
    // but are part of the totals.
    calendarUpcomingCoverageChecks(stage);
    // Hiding leaves the selector in the widget tree with its items, so the check has to notice
    // that it is not shown, not merely that it is absent.
    staged.page->upcomingCard()->sourceSelect()->hide();
    testing::internal::CaptureStdout();
    calendarSourceFilterCompletionAndUndoChecks(stage);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("FAIL the source selector is the actual shared native popup\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("source selector filters"), std::string::npos) << "the filter checks are not recorded";
    EXPECT_EQ(output.find("right source filtering"), std::string::npos);
    // Fourteen checks with one failure among them: eight of coverage and six from the filter and
    // completion function, which records seven on the sound page.
    EXPECT_EQ(staged.counts, (CheckCounts{8 + 6, 1})) << output;
}

} // namespace CalendarUpcomingAndSourceChecksTestCases
