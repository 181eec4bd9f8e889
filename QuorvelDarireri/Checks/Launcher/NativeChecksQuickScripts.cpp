/*
 * Launches real shell scripts through the launcher's number keys and checks which one ran. Each
 * script writes its own number to one shared result file, so the bytes in that file tell which
 * result the digit reached. The paged grid comes first, then the scrolled vertical grid, then a
 * Tab round trip, all on one controller whose query, applications and scroll position carry over
 * from step to step. The steps must therefore stay in order, and the last one puts settings and
 * applications back.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"

#include <QScrollArea>
#include <QScrollBar>
#include <chrono>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;

// A page holds 21 results, so 23 leaves exactly two on page two, and digit 2 there reaches the
// last script.
constexpr int quickScriptCount = 23;
constexpr std::uint16_t quickScriptDigitTwoKeyCode = 19;
constexpr std::uint16_t quickScriptTabKeyCode = 48;

std::filesystem::path quickScriptResultFile(const NativeChecksRun &run)
{
    // The scripts write to a relative quick-result.txt, so this path matches only when a launch
    // runs them with temporaryRoot as the working directory.
    return run.temporaryRoot / "quick-result.txt";
}

// A launch settles when the controller clears its pending flag; one that never does costs at most 150 polls of
// 20 ms, after which the check reads whatever the file holds.
void quickScriptLaunchWait(const DarireriController &controller)
{
    CheckWait::until([&controller] { return !controller.state().launchPending(); }, 150 * 20ms);
}

bool quickScriptResultIs(const NativeChecksRun &run, const char *expected)
{
    // The flag starts false and has to be set by the read, so a file that can't be read fails the
    // check. The comparison is exact: "2" does not pass for "23".
    bool read = false;
    const QByteArray text = NativeChecksLauncherFixture::readBytesOrEmpty(quickScriptResultFile(run), &read);
    return read && text == QByteArray(expected);
}

QPoint quickScriptScrollOrigin(const DarireriController &controller)
{
    // resultScroll is used without a null test, so callers must make sure that it exists.
    return QPoint(controller.views().resultScroll->horizontalScrollBar()->value(),
                  controller.views().resultScroll->verticalScrollBar()->value());
}

} // namespace

void NativeCheckGroups::quickScripts(NativeChecksRun &run)
{
    DarireriController &controller = NativeChecksLauncherFixture::configController(run);

    // 1. Twenty-three scripts that each write their own number into one shared file, as the applications.
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    // More keys are sent after a launch, so the panel must not hide when a script starts.
    configuration.settings.hideOnLaunch = false;
    controller.setConfiguration(configuration);
    std::vector<ZazovoruVoda::LaunchTarget> scripts;
    for (int i = 1; i <= quickScriptCount; ++i) {
        const std::filesystem::path script = run.temporaryRoot / ("quick-" + std::to_string(i) + ".sh");
        // printf '%s' adds no newline, so the file holds the bare digits that the exact comparison
        // expects.
        NativeChecksLauncherFixture::writeText(script, "#!/bin/sh\nprintf '%s' '" + std::to_string(i) +
                                                           "' > quick-result.txt\n");
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::shell;
        // The name is padded to two digits while the script writes the bare number: Quick 09
        // writes 9. Padding makes order by name the same as order by number.
        target.name = QString::asprintf("Quick %02d", i).toStdString();
        target.location = script.string();
        scripts.push_back(std::move(target));
    }
    // A copy, taken before the test scripts replace the list, for the last step to restore.
    const std::vector<ZazovoruVoda::LaunchTarget> remembered = controller.state().applications();
    controller.state().testing().setApplications(scripts);
    controller.searchActions().rebuildIndex();
    controller.state().testing().setQuery("Quick");
    controller.state().setTextMode(false);
    controller.state().setSelection({});
    controller.presentationActions().enterApplicationsView(std::nullopt);
    // Pages count from 0, so 1 is the second page, with Quick 22 and Quick 23.
    controller.searchActions().goToPage(1);

    // 2, 3. Digit 2 on the second page of 21 results starts the 23rd.
    const bool handled = NativeCheckDrivers::sendKeyDown(controller, quickScriptDigitTwoKeyCode, QStringLiteral("2"));
    run.record(handled, QStringLiteral("numeric launch is routed from the current search page"));
    quickScriptLaunchWait(controller);
    run.record(quickScriptResultIs(run, "23"),
               QStringLiteral("digit 2 executes the second result of page two exactly"));

    // 4. The vertical grid scrolled exactly one row down.
    controller.updateSettings(NativeCheckDrivers::verticalResults());
    controller.resetSelection();
    controller.rebuildContent();
    if (controller.views().resultScroll)
        controller.views().resultScroll->verticalScrollBar()->setValue(138);
    controller.searchActions().resultScrollDidChange();
    // A row holds seven icons, so one row down makes index 7, Quick 08, the first fully visible
    // result. Badges count from there: index 7 shows 1 and index 8 shows 2.
    run.record(controller.searchActions().firstVisibleResultIndex() == 7 &&
                   controller.searchActions().resultBadge(7) == std::optional<std::string>("1") &&
                   controller.searchActions().resultBadge(8) == std::optional<std::string>("2"),
               QStringLiteral("vertical numeric badges follow the first fully visible icon row"));

    // 5. Digit 2 there starts the second visible result, Quick 09.
    NativeCheckDrivers::sendKeyDown(controller, quickScriptDigitTwoKeyCode, QStringLiteral("2"));
    quickScriptLaunchWait(controller);
    // The file still holds 23 from the first launch, so a second launch that never ran can't pass
    // here.
    run.record(quickScriptResultIs(run, "9"),
               QStringLiteral("vertical digit 2 executes the second visible result after scrolling"));

    // 6. Tab to the actions view and back keeps the scroll position.
    const bool scrolledBefore = controller.views().resultScroll != nullptr;
    const QPoint before = scrolledBefore ? quickScriptScrollOrigin(controller) : QPoint();
    NativeCheckDrivers::sendKeyDown(controller, quickScriptTabKeyCode, QStringLiteral("\t"));
    NativeCheckDrivers::sendKeyDown(controller, quickScriptTabKeyCode, QStringLiteral("\t"));
    const bool scrolledAfter = controller.views().resultScroll != nullptr;
    const QPoint after = scrolledAfter ? quickScriptScrollOrigin(controller) : QPoint();
    // Both flags are needed: with no scroll view on either side, the two default points would be
    // equal and pass.
    run.record(scrolledBefore && scrolledAfter && before == after,
               QStringLiteral("Tab round-trip retains vertical scroll position"));

    // 7. Back to the paged grid, the earlier applications, hiding on launch and the actions view.
    controller.updateSettings(NativeCheckDrivers::pagedResults());
    controller.rebuildContent();
    controller.state().testing().setApplications(remembered);
    configuration = controller.configuration();
    configuration.settings.hideOnLaunch = true;
    controller.setConfiguration(configuration);
    // The index has to follow the restored list, or searches would still find the Quick scripts.
    controller.searchActions().rebuildIndex();
    NativeCheckDrivers::switchToActions(controller);
}

} // namespace QuorvelDarireri
