#pragma once

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelDarireri {

/// The titled judgements of the cleaning page suite that its stretches record as they stand: pure functions of
/// frames, model values and file contents, so that a planted fault (a control that moves, hides or overwrites)
/// is shown to turn the named check FAIL.
namespace SpaceCleaningNativeVerdicts {

using Verdict = std::pair<bool, QString>;

/// The scope editor's Cancel is a full 32-point target: height within 1 (strictly) of 32.
Verdict scopeCancelTarget(const SpaceCleaningNativeLayout::Frame &cancel);
/// The footer controls keep left edge, top edge and width (each within 1) after a method switch.
Verdict footerAnchoredOnMethodSwitch(const QString &viewport, const QStringList &controls,
                                     const std::vector<SpaceCleaningNativeLayout::Frame> &baseline,
                                     const SpaceCleaningNativeLayout::FrameOf &frameOf);
/// An empty custom draft shows a disabled apply button; a hidden button (no enabled state) fails like an enabled.
Verdict emptyScopeCannotApply(bool draftEmpty, std::optional<bool> applyEnabled);
/// The permanent execute button is shown and disabled, and the model holds no acknowledgement.
Verdict permanentConfirmationDisabled(std::optional<bool> executeEnabled, bool acknowledgement);

/// The first record of the batch that can still be restored.
std::optional<CleaningHistoryItemDisplay> firstRestorableHistoryItem(const CleaningHistoryBatchDisplay &batch);
/// The record's result lies in the fixture root's own Trash folder.
bool isInFixtureTrash(const std::optional<ZazovoruVoda::SpaceCleaningURL> &resultURL,
                      const std::filesystem::path &fixtureRoot);
/// The purge dialog of the batch is open, unacknowledged, and the moved fixture is still in the fixture Trash.
Verdict purgeDialogIsFresh(const std::optional<CleaningDialog> &dialog, const ZazovoruVoda::Uuid &batch,
                           bool acknowledgement, bool fixtureStillInTrash);

/// What a keep-both restore onto an occupied path left: the bytes now at the cleaned path and the re-read record.
struct RestoreOutcome
{
    std::string cleanedContent;
    std::optional<CleaningHistoryItemDisplay> item;
};
/// The namesake keeps exactly its bytes, and the record exists, no longer restorable, at another path.
Verdict restoreKeepsNamesake(const RestoreOutcome &outcome, const std::string &conflictContent,
                             const ZazovoruVoda::SpaceCleaningURL &cleanedPath);

} // namespace SpaceCleaningNativeVerdicts
} // namespace QuorvelDarireri
