#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningTask.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class SpaceCleaningFileOperating;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningPersistence;
struct SpaceCleaningItemInputs;

/// The processing of the space-cleaning module: the cleanup request and its confirmation, the method and its
/// remembered document, a run's progress, and the common start and end of every cleanup, restore or purge run
/// (the notice, the retired results, the batches, the screen). Made and owned by `SpaceCleaningModel`, on the GUI
/// thread.
class CleaningProcessingModel final : public QObject
{
    Q_OBJECT

public:
    CleaningProcessingModel(SpaceCleaningModel &model, CleaningSession &session);

    // ----- the method and its document -----
    ZazovoruVoda::SpaceCleaningMethod method() const { return m_session.method; }
    bool rememberMethod() const { return m_session.rememberMethod; }
    void setMethod(ZazovoruVoda::SpaceCleaningMethod method);
    void setRememberMethod(bool remember);
    const std::filesystem::path &preferenceURL() const { return m_preferenceURL; }
    bool preferencesWritable() const { return m_preferencesWritable; }
    bool hasSavedMethod() const { return m_hasSavedMethod; }
    /// Writes `preferences.json` with `method`; on success the method is remembered.
    void saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod method);
    /// Removes `preferences.json`; the chosen method stays in effect until the program quits.
    void clearMethodPreference();

    // ----- the cleanup and its progress -----
    /// The results page's cleanup button: a Trash cleanup without simulators starts at once, anything irreversible
    /// opens the confirmation.
    void requestCleanup();
    void presentCleanupConfirmation();
    /// The confirmation's confirm button.
    void beginProcessing(ZazovoruVoda::SpaceCleaningMethod method, bool remember);
    /// The items the open confirmation acts on.
    const CleaningIDSet &confirmedIDs() const { return m_session.confirmedIDs; }
    int processingCompleted() const { return m_session.processingCompleted; }
    int processingTotal() const { return m_session.processingTotal; }
    const std::string &processingItem() const { return m_session.processingItem; }
    const std::optional<ZazovoruVoda::Uuid> &currentOperationID() const { return m_session.currentOperationID; }
    /// The processing page's stop: it sets the current stop flag and never waits.
    void cancelProcessing();

    // ----- for the other models of the module -----
    /// Common start of a cleanup, restore or purge run: new stop flag, empty selection, progress reset.
    void beginOperation(int count);
    /// Common end of a run: the notice, the stale results retired, the batches, the screen, the disk; then the
    /// task's waiters.
    void finishOperation(const std::optional<std::string> &problem,
                         const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched, const CleaningIDSet &keep,
                         const std::shared_ptr<SpaceCleaningTask> &task);
    /// The copies a run takes along to re-check its items on the worker.
    SpaceCleaningItemInputs itemInputs() const;
    void loadMethodPreference();

private:
    bool refusesCleanup() const;
    bool refusesMethodChange() const;
    /// The results at, above or inside a touched place; whole path components only.
    CleaningIDSet retiredResults(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched) const;
    void retireProcessedResults(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched, const CleaningIDSet &keep);
    void startCleanupRun(std::vector<ZazovoruVoda::SpaceCleaningCandidate> items,
                         ZazovoruVoda::SpaceCleaningMethod method, bool acknowledged,
                         std::shared_ptr<SpaceCleaningPersistence> persistence,
                         std::shared_ptr<SpaceCleaningTask> task);

    std::filesystem::path m_preferenceURL;
    bool m_preferencesWritable = true;
    bool m_hasSavedMethod = false;

    SpaceCleaningModel &m_model;
    CleaningSession &m_session;
};

} // namespace QuorvelDarireri
