#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningTask.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningModel;
struct PreparedCleaningResults;
struct SpaceCleaningToolReading;

/// The scan of the space-cleaning module: the committed scope and its editor's draft, the scan options and their
/// documents, and a running scan's progress and coverage. A scan runs on the module's work executor and its
/// answer comes back to the GUI thread under the scan's generation; the results it hands over are the results
/// model's. Made and owned by `SpaceCleaningModel`, on the GUI thread.
class CleaningScanModel final : public QObject
{
    Q_OBJECT

public:
    /// Most extra folders a custom scope holds.
    static constexpr int kMaximumCustomDirectories = 128;

    CleaningScanModel(SpaceCleaningModel &model, CleaningSession &session);

    // ----- scope -----
    CleaningScopeChoice scopeChoice() const { return m_scopeChoice; }
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &customDirectories() const { return m_customDirectories; }
    const std::set<CleaningScopeGroup> &selectedScopeGroups() const { return m_selectedScopeGroups; }
    const std::set<CleaningScopeGroup> &draftScopeGroups() const { return m_draftScopeGroups; }
    CleaningScopeChoice draftScope() const { return m_draftScope; }
    /// The scope editor's "全部范围" and "自选目录": a plain change of the draft's choice, nothing else.
    void setDraftScope(CleaningScopeChoice choice);
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &draftDirectories() const { return m_draftDirectories; }
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &securityScopedDirectories() const
    {
        return m_session.securityScopedDirectories;
    }
    bool scopePreferencesWritable() const { return m_scopePreferencesWritable; }

    void selectScopeChoice(CleaningScopeChoice choice);
    void openScopeEditor(bool custom = false);
    void cancelScopeEditor();
    void setDraftScopeGroup(CleaningScopeGroup group, bool included);
    void toggleDraftScopeGroup(CleaningScopeGroup group);
    void chooseScanDirectories();
    void addScanDirectories(const std::vector<ZazovoruVoda::SpaceCleaningURL> &urls);
    void removeDraftDirectory(const ZazovoruVoda::SpaceCleaningURL &url);
    void applyScopeDraft();
    bool isScopeValid() const;
    bool isScopeDraftValid() const;
    bool includesScopeGroup(CleaningScopeGroup group, bool draft) const;
    /// The folders a scan of the group reads now, as the scope cards name them (`scopeGroupLocations`).
    std::vector<std::string> scopeGroupLocations(CleaningScopeGroup group) const;
    std::string scopeSummary() const;
    /// The scopes a scan of the committed choice walks, for `context`.
    std::vector<ZazovoruVoda::SpaceCleaningScope>
    makeScanScopes(const ZazovoruVoda::SpaceCleaningContext &context) const;
    /// True when the scope editor holds a draft that differs from the committed scope.
    bool hasUnappliedScopeDraft() const;

    // ----- scan options -----
    ZazovoruVoda::SpaceCleaningScanMode scanMode() const { return m_session.scanMode; }
    const std::string &minimumFileSize() const { return m_minimumFileSize; }
    const std::string &maximumFileSize() const { return m_maximumFileSize; }
    CleaningFileSizeUnit fileSizeUnit() const { return m_fileSizeUnit; }
    bool scanPreferencesWritable() const { return m_scanPreferencesWritable; }
    void setScanMode(ZazovoruVoda::SpaceCleaningScanMode mode);
    void applySizePreset(const std::string &minimum, CleaningFileSizeUnit unit);
    /// The page's size fields while they are edited; saved by `commitScanOptions`.
    void setMinimumFileSize(const std::string &text);
    void setMaximumFileSize(const std::string &text);
    void setFileSizeUnit(CleaningFileSizeUnit unit);
    void commitScanOptions();
    std::optional<std::string> sizeRangeError() const;
    std::optional<std::uint64_t> parsedFileSize(const std::string &text) const;
    static std::optional<std::uint64_t> parseFileSize(std::string_view text, CleaningFileSizeUnit unit);

    // ----- scan progress and coverage -----
    int checkedCount() const { return m_session.checkedCount; }
    const std::vector<std::string> &coverageIssues() const { return m_session.coverageIssues; }
    const std::vector<std::string> &coverageNotes() const { return m_coverageNotes; }
    int summarizedProtectedCount() const { return m_summarizedProtectedCount; }
    bool scanReachedLimit() const { return m_session.scanReachedLimit; }
    ZazovoruVoda::SpaceCleaningScanPhase scanPhase() const { return m_session.scanPhase; }
    int scanCompletedItems() const { return m_session.scanCompletedItems; }
    std::optional<int> scanTotalItems() const { return m_session.scanTotalItems; }
    const std::string &scanDirectory() const { return m_session.scanDirectory; }
    const std::string &scanItem() const { return m_session.scanItem; }
    int scanRecordedCandidates() const { return m_session.scanRecordedCandidates; }
    std::uint64_t scanLogicalBytes() const { return m_session.scanLogicalBytes; }
    int scanCompletedScopes() const { return m_session.scanCompletedScopes; }
    int scanTotalScopes() const { return m_session.scanTotalScopes; }
    const std::vector<std::string> &scanRecentPaths() const { return m_session.scanRecentPaths; }
    const std::optional<ZazovoruVoda::Date> &lastScanDate() const { return m_session.lastScanDate; }
    /// The recommended allocated bytes of the last complete cleanup scan, less what was cleaned of them since; kept
    /// after its rows are let go (another screen, a large-file scan, a changed scope); none before such a scan.
    std::optional<std::uint64_t> lastCleanupFindingBytes() const { return m_session.lastCleanupFindingBytes; }
    /// The logical bytes seen so far, as the progress page shows them.
    std::string scanBytesText() const;

    void startScan();
    /// The scan page's stop: the scan ends at its next check and still shows what it found.
    void cancelScan();
    /// None while the total is unknown; never above 1.
    std::optional<double> scanFraction() const;
    /// The facts a scan needs, with the running programs and tools as `tools` and `running` give them.
    ZazovoruVoda::SpaceCleaningContext makeScanContext(const std::vector<ZazovoruVoda::SpaceCleaningURL> &running,
                                                       const SpaceCleaningToolReading &tools) const;
    void publishScanProgress(const ZazovoruVoda::SpaceCleaningProgress &progress);
    /// Turns a report into ready results; pure, runs on the scan worker. The report's `candidates` come apart as
    /// `candidates`: the results keep them, and no second copy of them is ever made.
    static PreparedCleaningResults prepareScanResults(std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates,
                                                      const ZazovoruVoda::SpaceCleaningReport &report,
                                                      const ZazovoruVoda::SpaceCleaningContext &context,
                                                      const ZazovoruVoda::SpaceCleaningOptions &options,
                                                      const std::filesystem::path &homeDirectory,
                                                      ZazovoruVoda::ParallelExecutor *sortWorkers = nullptr);
    /// Notes about the protected items the list leaves out (symbolic links, small special files).
    static std::vector<std::string>
    summarizedProtectionNotes(const std::vector<ZazovoruVoda::SpaceCleaningCandidate> &hidden,
                              const std::filesystem::path &homeDirectory);
    /// Whether `url` is one of the committed extra folders, by URL or by real path.
    bool isCommittedCustomDirectory(const ZazovoruVoda::SpaceCleaningURL &url) const;

    // ----- for the other models of the module -----
    void loadScopePreference();
    void loadScanPreference();

private:
    void releaseDraftFolderAccess();
    ZazovoruVoda::SpaceCleaningOptions scanOptions() const;
    void finishScan(const std::shared_ptr<SpaceCleaningTask> &task, const ZazovoruVoda::SpaceCleaningReport &report,
                    PreparedCleaningResults prepared, const ZazovoruVoda::SpaceCleaningOptions &options);
    void saveScopePreference();
    void saveScanPreference();

    // Scope.
    CleaningScopeChoice m_scopeChoice = CleaningScopeChoice::global;
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_customDirectories;
    std::set<CleaningScopeGroup> m_selectedScopeGroups;
    std::set<CleaningScopeGroup> m_draftScopeGroups;
    CleaningScopeChoice m_draftScope = CleaningScopeChoice::global;
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_draftDirectories;
    bool m_scopePreferencesWritable = true;

    std::string m_minimumFileSize = "100";
    std::string m_maximumFileSize;
    CleaningFileSizeUnit m_fileSizeUnit = CleaningFileSizeUnit::mb;
    bool m_scanPreferencesWritable = true;

    std::vector<std::string> m_coverageNotes;
    int m_summarizedProtectedCount = 0;

    SpaceCleaningModel &m_model;
    CleaningSession &m_session;
};

} // namespace QuorvelDarireri
