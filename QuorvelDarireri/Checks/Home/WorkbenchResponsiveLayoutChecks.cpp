/*
 * Drives one mounted home page through a series of window changes and records after each whether
 * its cards still fit. The run selects a day first and keeps asking for that selection, because a
 * page that was rebuilt on the way would lose it. Then come the size sweep, quick shrinking,
 * maximising and full screen, each judged by the same layout probe after a wait that handles
 * pending events. The fixed run only describes the scenario and hands it to the fixture, which
 * supplies the model and the window.
 */
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
namespace Probes = WorkbenchResponsiveLayoutProbes;

namespace {

// Gives position and size as "(x, y, width, height)", or "nil" for a card that was not found.
QString rectText(const std::optional<QRectF> &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    return QStringLiteral("(%1, %2, %3, %4)").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
}

void printLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushing line by line brings the output up to this point out even if the process dies in a
    // later step.
    std::fflush(stdout);
}

/// Deadlines stretch by CheckWait::timeScale() on slow machines (sanitizer builds, shared CI cores).
std::chrono::milliseconds homeResizeScaled(std::chrono::milliseconds duration)
{
    return CheckWait::scaled(duration);
}

/// Polls `condition` every 10 ms after letting the window lay out; once it holds, it must still hold 30 ms later.
/// The last evaluation after the deadline decides.
bool homeWait(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const bool held = CheckWait::until(
        [&condition] {
            // Pending resize and layout events are handled first, so that the condition measures
            // the current layout and not the one before the resize.
            QCoreApplication::processEvents();
            return condition();
        },
        homeResizeScaled(timeout));
    // A layout can match for a moment while it is still moving. The pause lets it go on, and the
    // final evaluation then rejects a match that did not last.
    if (held)
        CheckWait::settle(30ms);
    return condition();
}

void setContentSize(QWidget *window, QSize size)
{
    // A maximised or full-screen window takes its size from the screen, so it goes back to normal
    // before the requested size is set.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->resize(size);
}

} // namespace

// Zero padding gives month and day two digits each, so that the text equals the object name of the
// day's button. An invalid date has zero for all its parts and gives "0000-00-00", which names no
// day.
QString WorkbenchResponsiveLayoutChecks::homeCalendarDayIdentifier(QDate day)
{
    return QStringLiteral("qz.home.calendar.day.%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

const QList<QSize> &WorkbenchResponsiveLayoutChecks::persistentHomeSizes()
{
    // The size 1120 by 758 comes back after larger and after smaller ones, which tests the return
    // and not only the change. Even the narrowest width, 900, leaves a page column of 850, so a
    // window that takes these sizes is held to the full card grid.
    static const QList<QSize> sizes{{1120, 758}, {1920, 1080}, {1728, 993}, {1351, 900}, {1349, 900},
                                    {1120, 758}, {960, 720},   {900, 620},  {1120, 758}};
    return sizes;
}

// Expects the home page's window with its own content view as the root; with any other root the
// layout probe is false and each fitting check fails.
CheckCounts WorkbenchResponsiveLayoutChecks::runPersistentHomeResize(WorkbenchAppModel &model, QWidget *window,
                                                                     QWidget *root)
{
    CheckCounts counts;
    model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
    setContentSize(window, QSize(1120, 758));
    homeWait([&] { return !Probes::accessibilityFrames(QStringLiteral("qz.page.home"), root).isEmpty(); }, 2000ms);

    // The day of the home calendar is the day in the display zone of the context, the system's without one.
    QTimeZone zone = QTimeZone::systemTimeZone();
    // A context module with an invalid zone identifier changes nothing, and the system zone stays
    // in use.
    if (const auto context = checkWorkbenchModule<WorkbenchContextModule>(model)) {
        const QTimeZone contextZone(QByteArray::fromStdString(context->model().timeZoneIdentifier()));
        if (contextZone.isValid())
            zone = contextZone;
    }
    // The zone decides which button is today: 20:00 UTC is already 04:00 of the next day at UTC+8.
    const QDate today = QDateTime::currentDateTime().toTimeZone(zone).date();
    // Tomorrow differs from today, whose button is pressed at the end to move the selection back.
    // At the end of the date range adding a day gives an invalid date, and today is used instead.
    const QDate target = today.addDays(1).isValid() ? today.addDays(1) : today;
    const QString dayIdentifier = homeCalendarDayIdentifier(target);
    const QString todayIdentifier = homeCalendarDayIdentifier(today);
    // The chosen day says "已选择" in what a client reads of it, and is marked selected.
    const auto daySelected = [&] {
        return Probes::accessibilityText(dayIdentifier, root).contains(QStringLiteral("已选择")) &&
               Probes::accessibilitySelected(dayIdentifier, root);
    };
    const auto homeLaidOut = [&] { return Probes::homeLayoutMatchesWindow(window, root); };

    counts.record(Probes::performAccessibilityPress(dayIdentifier, root),
                  QStringLiteral("persistent Home resize selects a day through its mounted calendar action"));
    homeWait(daySelected, 2000ms);

    for (const QSize &size : persistentHomeSizes()) {
        setContentSize(window, size);
        const bool fitted = homeWait(homeLaidOut, 2000ms);
        counts.record(fitted,
                      QStringLiteral("same mounted Home follows actual %1×%2 viewport without horizontal overflow")
                          .arg(size.width())
                          .arg(size.height()));
        // Asked without a further wait, so the selection must still be there as soon as the layout
        // has settled.
        counts.record(daySelected(),
                      QStringLiteral("Home resize preserves the selected day instead of rebuilding the page"));
        printLine(
            QStringLiteral("DETAIL persistent-home requested=(%1, %2) host=(0, 0, %3, %4) device=%5 disk=%6 network=%7")
                .arg(size.width())
                .arg(size.height())
                .arg(root->width())
                .arg(root->height())
                .arg(rectText(Probes::largestAccessibilityFrame(QStringLiteral("home-device-detail"), root)),
                     rectText(Probes::largestAccessibilityFrame(QStringLiteral("home-open-cleaning"), root)),
                     rectText(Probes::largestAccessibilityFrame(QStringLiteral("home-network-detail"), root))));
    }

    // Between these widths events are handled only once and no layout is awaited. Only the last
    // width, 1120, is judged, after the steps have followed each other closely.
    for (const int width : {1728, 1600, 1480, 1360, 1240, 1120}) {
        setContentSize(window, QSize(width, 758));
        QCoreApplication::processEvents();
    }
    counts.record(homeWait(homeLaidOut, 2000ms),
                  QStringLiteral("rapid continuous shrinking converges without a route change or view reset"));

    // The desktop's zoom is maximising the window; the second zoom gives it its ordinary size back.
    const int widthBeforeZoom = root->width();
    window->showMaximized();
    counts.record(homeWait(homeLaidOut, 2000ms),
                  QStringLiteral("native window zoom lays out Home from the actual enlarged viewport"));
    window->showNormal();
    // The width is compared as well, because a page that fits a window still enlarged would
    // satisfy the layout probe alone.
    counts.record(homeWait([&] { return homeLaidOut() && std::abs(root->width() - widthBeforeZoom) < 1; }, 2000ms),
                  QStringLiteral("a second native window zoom restores the ordinary-width cards in place"));

    auto *launcher = checkLauncherOf(model);
    auto *controller =
        launcher != nullptr ? dynamic_cast<WorkbenchWindowController *>(launcher->workbenchController()) : nullptr;
    // The full-screen part works through the controller, so it must own this very window.
    // Otherwise one failure is recorded and the toggling is left out.
    if (controller == nullptr || controller->window() != window) {
        counts.record(false,
                      QStringLiteral("persistent Home full-screen check uses the production native window controller"));
    } else {
        controller->toggleFullScreen();
        // Entry counts as finished only when the window, the controller's transition flag, the
        // model and the layout agree.
        counts.record(
            homeWait(
                [&] {
                    return window->isFullScreen() && !controller->fullScreenTransition() && model.isFullScreen() &&
                           homeLaidOut();
                },
                10000ms),
            QStringLiteral("native full-screen entry finishes with Home fitted to its actual hosting viewport"));
        // If entry failed, a second toggle could start another entry instead of an exit, so a
        // failure is recorded in place of the exit check.
        if (!window->isFullScreen()) {
            counts.record(false,
                          QStringLiteral("native full-screen resize fixture completes both transition boundaries"));
        } else {
            controller->toggleFullScreen();
            counts.record(
                homeWait(
                    [&] {
                        return !window->isFullScreen() && !controller->fullScreenTransition() &&
                               !model.isFullScreen() && homeLaidOut() && std::abs(root->width() - widthBeforeZoom) < 1;
                    },
                    10000ms),
                QStringLiteral("native full-screen exit restores ordinary Home card widths without remounting"));
        }
    }
    counts.record(daySelected(),
                  QStringLiteral("zoom and native full-screen round trips preserve the same Home state"));
    // Moves the selection back to today. The result of this press is not recorded.
    Probes::performAccessibilityPress(todayIdentifier, root);
    // A run that reaches the full-screen part records 25 checks: one press, two for each of nine
    // sizes, one for shrinking, two for zoom, two for full screen and one for the final selection.
    // With an unsuitable controller there are 24.
    printLine(QStringLiteral("Persistent Home resize checks: %1/%2 passed")
                  .arg(counts.checks - counts.failures)
                  .arg(counts.checks));
    return counts;
}

// The arguments are not used: this suite runs the same scenario whatever else was given on the
// command line.
void WorkbenchResponsiveLayoutChecks::runFixed(CheckCounts &counts, const QStringList &)
{
    HomeResizeScenario scenario;
    // The whole stack of the program's workbench: the device model never samples, the cleaning model never scans.
    scenario.withDevice = true;
    scenario.withCleaning = true;
    scenario.run = &WorkbenchResponsiveLayoutChecks::runPersistentHomeResize;
    runHomeResizeFixture(counts, scenario);
}

} // namespace QuorvelDarireri
