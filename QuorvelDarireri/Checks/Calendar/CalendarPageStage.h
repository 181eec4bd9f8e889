#pragma once

// What the seven-day and source-management checks act on: the window showing the calendar page, the page's model,
// the fakes behind it and the run's counters. The layout suite hands its run state; the checks' own tests hand a
// page of their own, on which they plant faults.

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchModalCoordinator;
struct CalendarLayoutRun;

struct CalendarPageStage
{
    CheckCounts &counts;
    QStringList arguments{};
    QWidget *window = nullptr;
    /// The view every probe searches and every render shows.
    std::function<QWidget *()> root{};
    CalendarModel *model = nullptr;
    ZazovoruVoda::FakeCalendarSystem *system = nullptr;
    ZazovoruVoda::FakeReminderNotifications *notifier = nullptr;
    /// Every address the model asked the Settings opener to open.
    std::vector<QUrl> *openedSettingsURLs = nullptr;
    /// The window's modal stack, closed when a failed read's dialog would cover the page.
    WorkbenchModalCoordinator *modals = nullptr;

    void record(bool passed, const QString &title) { counts.record(passed, title); }

    /// Starts a model operation that reports its end through a callback, waits for that end (3 s at most), then for
    /// the model's worker to go quiet.
    void await(const std::function<void(std::function<void()>)> &operation)
    {
        bool done = false;
        operation([&done] { done = true; });
        CheckWait::until([&done] { return done; }, CheckWait::scaled(std::chrono::milliseconds(3000)));
        CheckWait::until([this] { return !model->isWorking() && !model->isLoading(); },
                         CheckWait::scaled(std::chrono::milliseconds(2000)));
    }
};

/// The layout suite's run state as a stage: its production window's content view, model, fakes and counters.
CalendarPageStage calendarPageStage(CalendarLayoutRun &run);
/// Runs `checks` on a stage made afresh from the layout suite's run state.
void calendarChecksOnPageStage(CalendarLayoutRun &run, void (*checks)(CalendarPageStage &));

} // namespace QuorvelDarireri
