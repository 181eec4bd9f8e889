/*
 * Drives a real top-entry controller over a fake pointer, fake session events and a fake island,
 * and records whether scripted pointer moves open or close that island. Time is simulated: each
 * step advances the fake pointer's clock and polls the controller once, so a 0.3 s rest costs no
 * real waiting. Each block builds its own rig, so the controller's state cannot leak from one
 * scenario into the next. Within a block the steps build on each other and must keep their order.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchTopEntryChecks.h"

#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntryIsland.h"
#include "QuorvelDarireri/WorkbenchTopEntryController/WorkbenchTopEntryController.h"

#include <QTemporaryDir>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryChecksDetail {

// The y axis grows upwards here: 980 lies 2 below the upper edge of the 982 high screen, and x 756
// is the middle of its 1512 width.
constexpr ZazovoruVoda::ScreenPoint kTop{756, 980};
constexpr ZazovoruVoda::ScreenPoint kBelow{756, 500};
constexpr std::int64_t kOwnProcess = 1;

/// One entry over fakes on one 1512 x 982 screen, in a folder of its own.
struct TopEntryCheckRig
{
    QTemporaryDir folder;
    FakePointerInput pointer;
    FakeSessionEvents session;
    // The controller owns the island object, while this state stays in the rig, so checks can read
    // `open` and call the handlers.
    FakeTopEntryIsland::State island;
    MiniConsumers consumers;
    int workbenchRequests = 0;
    // Declared last so that it is destroyed first: the controller holds pointers to the fakes
    // above, and its callbacks capture this rig.
    std::unique_ptr<WorkbenchTopEntryController> controller;

    TopEntryCheckRig()
    {
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = folder.path().toStdString();
        environment.pointer = &pointer;
        environment.sessionEvents = &session;
        environment.screens = [] { return std::vector<TopEntryScreen>{{{0, 0, 1512, 982}, 0, 0}}; };
        environment.heldBack = [] { return false; };
        environment.openWorkbench = [this](std::optional<ZazovoruVoda::WorkbenchRoute>) { ++workbenchRequests; };
        environment.setConsumers = [this](const MiniConsumers &wanted) { consumers = wanted; };
        environment.makeIsland = [this](TopEntryIslandHandlers handlers) {
            island.handlers = std::move(handlers);
            return std::make_unique<FakeTopEntryIsland>(island);
        };
        environment.processID = kOwnProcess;
        controller = std::make_unique<WorkbenchTopEntryController>(std::move(environment));
        // With no timer running, polls come from at() alone, which keeps the timings exact.
        controller->startWithoutTimer(true);
    }

    // The clock moves before the poll, so the controller sees the pointer at `point` after
    // `seconds` have already passed.
    void at(ZazovoruVoda::ScreenPoint point, double seconds)
    {
        pointer.advance(seconds);
        pointer.location = point;
        controller->pollPointer();
    }
    // Leaves the top first, because a rest counts only after the pointer has been away. The second
    // poll begins the rest and the third ends it: dwell(0.13) polls at 0.05, 0.10 and 0.23 s, a
    // rest of 0.13 s.
    void dwell(double seconds)
    {
        at(kBelow, 0.05);
        at(kTop, 0.05);
        at(kTop, seconds);
    }
};

} // namespace WorkbenchTopEntryChecksDetail

using namespace WorkbenchTopEntryChecksDetail;

void WorkbenchTopEntryChecks::run(CheckCounts &counts, const QStringList &)
{
    {
        TopEntryCheckRig rig;
        rig.at(kTop, 0.05);
        rig.at(kTop, 0.3);
        counts.record(!rig.island.open,
                      QStringLiteral("top entry: a pointer resting at the top at start opens nothing"));
        // 0.11 and 0.13 s bracket the 0.12 s threshold from both sides.
        rig.dwell(0.11);
        rig.at(kBelow, 0.05);
        counts.record(!rig.island.open, QStringLiteral("top entry: a 0.11 s pass opens nothing"));
        rig.dwell(0.13);
        counts.record(rig.island.open, QStringLiteral("top entry: a 0.12 s rest opens the island"));
        // The first poll below marks the leaving; the second comes 0.29 s later, just past the
        // 0.28 s delay.
        rig.at(kBelow, 0.05);
        rig.at(kBelow, 0.29);
        counts.record(!rig.island.open, QStringLiteral("top entry: the island closes 0.28 s after the pointer left"));
    }
    {
        TopEntryCheckRig rig;
        rig.pointer.pressedButtons = 1;
        rig.dwell(0.3);
        rig.pointer.pressedButtons = 0;
        // The pointer has not left the top since the button was held, so releasing it and resting
        // on must not count as a new rest.
        rig.at(kTop, 0.3);
        counts.record(!rig.island.open,
                      QStringLiteral("top entry: a held button opens nothing until the pointer left"));
        rig.session.sleep();
        rig.dwell(0.3);
        counts.record(!rig.island.open && rig.controller->isSuspended(),
                      QStringLiteral("top entry: nothing opens while the machine sleeps"));
        rig.session.wake();
        rig.dwell(0.13);
        counts.record(rig.island.open, QStringLiteral("top entry: after waking a rest opens the island again"));
        rig.controller->stop();
        // Taken after the stop, so the three polls of the next dwell must leave the sample count
        // unchanged.
        const int samples = rig.pointer.samples;
        rig.dwell(0.3);
        counts.record(!rig.island.open && rig.pointer.samples == samples,
                      QStringLiteral("top entry: a stop closes the island and later polls read nothing"));
    }
    {
        TopEntryCheckRig rig;
        rig.controller->setMode(ZazovoruVoda::WorkbenchTopEntryMode::workbench);
        rig.dwell(0.13);
        counts.record(rig.workbenchRequests == 1 && !rig.island.open,
                      QStringLiteral("top entry: in workbench mode a rest opens the workbench window"));
    }
}

// Uses one rig throughout: after a step that closes the island, a new dwell reopens it for the
// next one.
void WorkbenchTopEntryChecks::runMiniActivation(CheckCounts &counts, const QStringList &)
{
    TopEntryCheckRig rig;
    rig.dwell(0.13);
    counts.record(rig.island.open && rig.consumers.device && rig.consumers.context && rig.consumers.agenda,
                  QStringLiteral("mini activation: the open island asks for device, context and agenda readings"));
    rig.controller->applicationDidActivate(kOwnProcess);
    counts.record(rig.island.open, QStringLiteral("mini activation: this program's own window keeps the island"));
    rig.controller->applicationDidActivate(kOwnProcess + 1);
    counts.record(!rig.island.open && rig.consumers == MiniConsumers{},
                  QStringLiteral("mini activation: another program's window closes it and ends the readings"));
    rig.dwell(0.13);
    rig.pointer.press();
    counts.record(rig.island.open, QStringLiteral("mini activation: a click on the island keeps it"));
    // The location changes without a poll or any clock advance, so the press itself has to close
    // the island, not the delay after leaving.
    rig.pointer.location = kBelow;
    rig.pointer.press();
    counts.record(!rig.island.open, QStringLiteral("mini activation: a click beside the island closes it"));
    rig.dwell(0.13);
    rig.island.handlers.escape();
    counts.record(!rig.island.open, QStringLiteral("mini activation: Escape closes the island"));
}

} // namespace QuorvelDarireri
