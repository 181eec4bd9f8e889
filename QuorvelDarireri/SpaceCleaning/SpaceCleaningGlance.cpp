/*
 * Condenses the cleaning model into a small value for display, with enums of its own. The model
 * creates one source on demand, and the source passes the model's `changed` on as its own. The
 * signal carries no data, so a listener calls `glance` again to get the new values.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

namespace QuorvelDarireri {

// Built on the first call and returned again on later ones, so connections made to it stay valid
// while the model lives.
SpaceCleaningGlanceSource &SpaceCleaningModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new SpaceCleaningGlanceSource(*this, this);
    return *m_glance;
}

SpaceCleaningGlanceSource::SpaceCleaningGlanceSource(SpaceCleaningModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    // Signal joined to signal: listeners here run whenever the model announces, even if no glance
    // value differs.
    connect(&model, &SpaceCleaningModel::changed, this, &SpaceCleaningGlanceSource::changed);
}

void SpaceCleaningGlanceSource::refreshDiskCapacity()
{
    m_model.refreshDiskCapacity();
}

// Copies each value out of the model, so the result does not follow later changes; compare two
// results to see whether something shown has changed.
SpaceCleaningGlance SpaceCleaningGlanceSource::glance() const
{
    using Screen = SpaceCleaningGlance::Screen;
    const SpaceCleaningModel &model = m_model;
    SpaceCleaningGlance state;
    state.diskVolumeName = model.diskVolumeName();
    state.diskTotal = model.diskTotal();
    state.diskAvailable = model.diskAvailable();
    state.diskUsed = model.diskUsed();
    state.diskImmediatelyFree = model.diskImmediatelyFree();
    state.diskReclaimableEstimate = model.diskReclaimableEstimate();
    state.hasLastScan = model.scan().lastScanDate().has_value();
    state.requiresRescan = model.results().requiresRescan();
    // Every mode other than `largeFiles` is shown as `cleanup`.
    state.scanMode = model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles
                         ? SpaceCleaningGlance::ScanMode::largeFiles
                         : SpaceCleaningGlance::ScanMode::cleanup;
    // There is no default branch: a screen added to `CleaningScreen` needs its own case, or the
    // glance keeps its initial `start`.
    switch (model.screen()) {
    case CleaningScreen::start:
        state.screen = Screen::start;
        break;
    case CleaningScreen::scope:
        state.screen = Screen::scope;
        break;
    case CleaningScreen::scanning:
        state.screen = Screen::scanning;
        break;
    case CleaningScreen::results:
        state.screen = Screen::results;
        break;
    case CleaningScreen::processing:
        state.screen = Screen::processing;
        break;
    case CleaningScreen::completed:
        state.screen = Screen::completed;
        break;
    case CleaningScreen::history:
        state.screen = Screen::history;
        break;
    }
    state.isBusy = model.isBusy();
    state.recommendedAllocatedBytes = model.results().recommendedAllocatedBytes();
    state.lastCleanupFindingBytes = model.scan().lastCleanupFindingBytes();
    return state;
}

} // namespace QuorvelDarireri
