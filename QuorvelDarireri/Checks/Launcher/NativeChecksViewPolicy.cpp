#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

namespace {

namespace Drivers = NativeCheckDrivers;

/// The persisted default input mode applies at once and to every fresh presentation, while a mode chosen for the
/// session survives the Tab round trip.
void viewPolicyInputModeChecks(NativeChecksRun &run, DarireriController &controller)
{
    const bool textApplied = controller.updateSettings(Drivers::textInputByDefault());
    run.record(textApplied && controller.state().textMode(),
               QStringLiteral("default text input persists and applies to the current session"));

    controller.state().setTextMode(false);
    controller.show();
    run.record(controller.state().textMode(),
               QStringLiteral("a fresh launcher presentation uses the persisted default input mode"));

    controller.presentationActions().enterApplicationsView(false);
    controller.state().testing().setQuery("fixture");
    controller.keyboardActions().switchView();
    controller.keyboardActions().switchView();
    run.record(controller.state().searchView() && !controller.state().textMode() &&
                   controller.state().query() == "fixture",
               QStringLiteral("Tab round trip preserves a temporary input mode and query"));
}

/// Disabling a view never leaves the launcher without one, moves away from the disabled view, and a refused change
/// touches neither memory nor the file.
void viewPolicyEnablementChecks(NativeChecksRun &run, DarireriController &controller)
{
    const bool applicationsOff = controller.updateSettings(Drivers::applicationsOff());
    run.record(applicationsOff && !controller.state().searchView(),
               QStringLiteral("disabling the active applications view moves to actions"));
    controller.keyboardActions().switchView();
    run.record(!controller.state().searchView(),
               QStringLiteral("Tab cannot navigate into a disabled applications view"));

    const QByteArray before = Drivers::readFileBytes(controller.store().url());
    const bool bothOff = controller.updateSettings(Drivers::actionsOff());
    const QByteArray after = Drivers::readFileBytes(controller.store().url());
    run.record(!bothOff && controller.configuration().settings.actionsEnabled && before == after,
               QStringLiteral("disabling both views preserves memory and stored configuration"));

    const bool swapped = controller.updateSettings(Drivers::actionsOffApplicationsOn());
    run.record(swapped && controller.state().searchView(),
               QStringLiteral("disabling actions moves to the remaining applications view"));
    controller.keyboardActions().switchView();
    run.record(controller.state().searchView(), QStringLiteral("Tab cannot navigate into a disabled actions view"));
}

/// Only `scrollSwitchesViews` decides whether a horizontal step crosses between the two enabled views.
void viewPolicyScrollingChecks(NativeChecksRun &run, DarireriController &controller)
{
    const bool scrollingOff = controller.updateSettings(Drivers::actionsOnWithoutCrossViewScrolling());
    run.record(scrollingOff, QStringLiteral("cross-view scrolling can be disabled independently"));
    Drivers::switchToActions(controller);
    controller.searchActions().navigateHorizontally(+1);
    run.record(!controller.state().searchView(),
               QStringLiteral("disabled cross-view scrolling leaves the actions view intact"));

    controller.updateSettings(Drivers::crossViewScrollingOn());
    controller.searchActions().navigateHorizontally(+1);
    run.record(controller.state().searchView(), QStringLiteral("enabled horizontal navigation opens applications"));
    controller.searchActions().navigateHorizontally(-1);
    run.record(!controller.state().searchView(),
               QStringLiteral("reverse navigation from the first application page returns to actions"));
}

} // namespace

void NativeCheckGroups::inputModeAndViewEnablement(NativeChecksRun &run)
{
    const std::unique_ptr<DarireriController> controller =
        Drivers::makeFixtureController(run.temporaryRoot / "panel-policy");
    // A failed save throws into the frame: its message is the store's own.
    controller->store().save(controller->configuration());
    controller->startupActions().makePanel();
    // No scan of the machine's applications runs under the fixture.
    controller->state().beginScan();

    viewPolicyInputModeChecks(run, *controller);
    viewPolicyEnablementChecks(run, *controller);
    viewPolicyScrollingChecks(run, *controller);
    controller->presentationActions().hide(false);
    Drivers::tearDown(*controller);
}

} // namespace QuorvelDarireri
