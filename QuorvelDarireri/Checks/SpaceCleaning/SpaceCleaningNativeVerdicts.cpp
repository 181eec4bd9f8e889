/*
 * Judges frames, enabled states, dialog values and file contents handed in by the caller, and
 * returns each result as a pass flag with its fixed or viewport-prefixed title. Nothing here
 * changes the page or the file system, so the caller must read the values at the right moment, for
 * example after a dialog has opened or a restore has finished. Two helpers choose a history record
 * and test where its result lies, so that callers can prepare such values.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"

namespace QuorvelDarireri::SpaceCleaningNativeVerdicts {

namespace Layout = SpaceCleaningNativeLayout;

Verdict scopeCancelTarget(const Layout::Frame &cancel)
{
    // A Cancel button for which the layout helper has no answer is treated as a failed target.
    return {Layout::isFullHeightTarget(cancel).value_or(false),
            QStringLiteral("inline scope Cancel has a full 32-point secondary action target")};
}

Verdict footerAnchoredOnMethodSwitch(const QString &viewport, const QStringList &controls,
                                     const std::vector<Layout::Frame> &baseline, const Layout::FrameOf &frameOf)
{
    return {Layout::framesShareEdges(controls, baseline, frameOf, Layout::bottomOf, Layout::widthOf),
            viewport + QStringLiteral(" switching deletion method keeps every footer control anchored at the same "
                                      "width and position")};
}

Verdict emptyScopeCannotApply(bool draftEmpty, std::optional<bool> applyEnabled)
{
    return {draftEmpty && applyEnabled == false, QStringLiteral("empty custom scope cannot replace an existing scan")};
}

Verdict permanentConfirmationDisabled(std::optional<bool> executeEnabled, bool acknowledgement)
{
    // Only a button that is present and disabled equals false here. Negating the optional instead
    // would pass for a missing button.
    return {executeEnabled == false && !acknowledgement,
            QStringLiteral("permanent confirmation is visibly disabled before explicit acknowledgement")};
}

// Follows the order of the batch and returns a copy, so later changes to the batch do not reach
// it. A batch that is empty or has nothing left to restore gives no value.
std::optional<CleaningHistoryItemDisplay> firstRestorableHistoryItem(const CleaningHistoryBatchDisplay &batch)
{
    for (const CleaningHistoryItemDisplay &item : batch.items)
        if (item.canRestore)
            return item;
    return std::nullopt;
}

bool isInFixtureTrash(const std::optional<ZazovoruVoda::SpaceCleaningURL> &resultURL,
                      const std::filesystem::path &fixtureRoot)
{
    // The closing slash keeps out the Trash folder itself and siblings such as Trash2. The
    // comparison is purely textual, so both paths must be spelled the same way from the root on.
    return resultURL && resultURL->path().starts_with(fixtureRoot.string() + "/Trash/");
}

Verdict purgeDialogIsFresh(const std::optional<CleaningDialog> &dialog, const ZazovoruVoda::Uuid &batch,
                           bool acknowledgement, bool fixtureStillInTrash)
{
    // Comparing with the dialog value built from this batch rejects a closed dialog, another kind
    // of dialog and a purge dialog for a different batch in one test.
    return {dialog == CleaningDialog::purge(batch) && !acknowledgement && fixtureStillInTrash,
            QStringLiteral("batch purge opens a fresh irreversible confirmation and has not deleted its fixture")};
}

Verdict restoreKeepsNamesake(const RestoreOutcome &outcome, const std::string &conflictContent,
                             const ZazovoruVoda::SpaceCleaningURL &cleanedPath)
{
    // If the restore had overwritten the namesake, the bytes at the cleaned path would be those of
    // the restored file and the first test would fail. The record's presence is tested before its
    // fields are read.
    const bool passed = outcome.cleanedContent == conflictContent && outcome.item &&
                        outcome.item->resultURL != std::optional(cleanedPath) && !outcome.item->canRestore;
    return {passed, QStringLiteral(
                        "restoring a fixture preserves the existing namesake and records a different restored path")};
}

} // namespace QuorvelDarireri::SpaceCleaningNativeVerdicts
