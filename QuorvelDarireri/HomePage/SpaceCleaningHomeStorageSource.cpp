#include "QuorvelDarireri/HomePage/SpaceCleaningHomeStorageSource.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

namespace QuorvelDarireri {

SpaceCleaningHomeStorageSource::SpaceCleaningHomeStorageSource(SpaceCleaningModel &model, QObject *parent)
    : HomeStorageCleaningSource(parent), m_model(model)
{
    connect(&model, &SpaceCleaningModel::changed, this, &HomeStorageCleaningSource::changed);
}

HomeStorageCleaningSource::State SpaceCleaningHomeStorageSource::state() const
{
    return stateOf(m_model);
}

void SpaceCleaningHomeStorageSource::refreshDiskCapacity()
{
    m_model.refreshDiskCapacity();
}

HomeStorageCleaningSource::State SpaceCleaningHomeStorageSource::stateOf(const SpaceCleaningModel &model)
{
    State state;
    state.diskVolumeName = model.diskVolumeName();
    state.diskTotal = model.diskTotal();
    state.diskAvailable = model.diskAvailable();
    state.diskUsed = model.diskUsed();
    state.diskImmediatelyFree = model.diskImmediatelyFree();
    state.diskReclaimableEstimate = model.diskReclaimableEstimate();
    state.hasLastScan = model.scan().lastScanDate().has_value();
    state.requiresRescan = model.results().requiresRescan();
    state.scanMode = model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles ? ScanMode::largeFiles
                                                                                                : ScanMode::cleanup;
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
