/*
 * Compares a stored cleaning record with what is on disk and returns the record corrected, or
 * unchanged when there is nothing to say. Both entry points go through `settle`, which validates
 * the record, lets a `Reconciliation` decide by state and stamps the time on a changed result.
 * `reconcile` passes no Trash operator; `settleAtStart` passes one, which opens the branches that
 * move an isolated item back, clear Trash records and remove empty isolation folders. Saving the
 * returned record is left to the caller.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReconciliation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include <exception>
#include <optional>
#include <string>

namespace ZazovoruVoda::SpaceCleaningTransaction {

using SpaceCleaningFilesystem::AncestorCheck;
using SpaceCleaningFilesystem::CancellationCheck;
using SpaceCleaningFilesystem::PathLookup;
using State = SpaceCleaningRecordState;

namespace {

// Also serves as a marker: `trashed` compares a record's explanation with this text to tell
// whether the notice is already there. After a change of wording, records stored with the old text
// are no longer recognized.
constexpr std::string_view kTrashUnavailable =
    "暂时无法核对废纸篓中的项目，恢复入口保留；恢复或永久删除前会重新完整核验。";
constexpr std::string_view kTrashedExplanation = "已移到废纸篓，完整项目身份和内容核验一致。";

/// Every question it cannot answer counts against the more hopeful outcome. Without a Trash operator it only reads;
/// with one (the start's settling) it may also move an isolated item back to its place.
class Reconciliation
{
public:
    // The record, the cancellation check and the system calls are held by reference, so they must
    // outlive this object; `settle` keeps them alive around the call. A null `trash` selects the
    // reading mode.
    Reconciliation(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                   const SpaceCleaningSystemCalls &calls, SpaceCleaningFileOperating *trash)
        : m_record(record), m_isCancelled(isCancelled), m_calls(calls), m_trash(trash)
    {
    }

    /// Something on disk changed: the result stands even if a cancellation comes after.
    bool acted() const { return m_acted; }

    // An empty result means that the record stays as it is, its time included.
    std::optional<SpaceCleaningRecord> decide()
    {
        // `mayHoldIsolatedItem` also establishes that the proof, the isolation folder and the
        // location are set; the helpers called below dereference them without a check.
        if (m_trash && mayHoldIsolatedItem(m_record)) {
            // Isolation is looked at first. Only when the item is not there can it have reached
            // the Trash before the record was saved; when neither place has it, the switch below
            // asks for a review.
            if (isolatedItemPresent())
                return returnFromIsolation();
            if (m_record.state == State::isolated) {
                if (auto trashed = trashedBeforeItsRecord())
                    return trashed;
            }
        }
        // A clean killed after its record was settled, before it removed the emptied isolation folder, left that
        // folder behind for good: the start's settling removes it (only an empty folder with an isolation name).
        if (m_trash && m_record.isolationURL && isSettled(m_record.state))
            SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*m_record.isolationURL, m_calls);
        // The states are listed without a default so that a compiler can warn when a new one is
        // added; the return after the switch only covers values outside the enumeration.
        switch (m_record.state) {
        case State::prepared:
            // Both operations start as prepared. A previous Trash location tells a permanent
            // deletion from a first clean.
            return m_record.previousTrashURL ? interruptedPurge() : interruptedClean();
        case State::isolated:
        case State::deleting:
            // The disk is not consulted here: an interrupted deletion may have removed part of the
            // item, so success is never inferred.
            return changed(
                State::needsReview,
                m_record.candidate.simulator
                    ? "模拟器删除中断，未推定成功；请在 Xcode 的「设备与模拟器」窗口中核对。"
                    : "操作中断，记录位置可能保留完整或部分项目。未推定成功，未自动继续删除；请在文件管理器中核对。");
        case State::restoring:
            return interruptedRestore();
        case State::trashed:
            return trashed();
        case State::needsReview:
            return reviewed();
        case State::deleted:
        case State::restored:
        case State::skipped:
        case State::cancelled:
        case State::failed:
            return std::nullopt;
        }
        return std::nullopt;
    }

private:
    /// No step of the record's operation is under way any more.
    static bool isSettled(State state)
    {
        switch (state) {
        case State::trashed:
        case State::deleted:
        case State::restored:
        case State::skipped:
        case State::cancelled:
        case State::failed:
            return true;
        case State::prepared:
        case State::isolated:
        case State::deleting:
        case State::restoring:
        // Review counts as unsettled because the item may still lie in its isolation folder, which
        // is then left alone.
        case State::needsReview:
            return false;
        }
        return false;
    }

    std::optional<SpaceCleaningRecord> interruptedClean() const
    {
        const SpaceCleaningCandidate &candidate = m_record.candidate;
        const auto current = SpaceCleaningFilesystem::identity(candidate.url, m_calls);
        // Three things must hold together: verified parent folders, the recorded identity at the
        // original place, and nothing at the recorded destination. An original that matches while
        // the destination is occupied still goes to review.
        const bool untouched = SpaceCleaningFilesystem::checkAncestors(candidate, m_calls) == AncestorCheck::verified &&
                               current && *current == candidate.identity &&
                               (!m_record.locationURL || isLocationFree(*m_record.locationURL, m_calls));
        if (untouched)
            return changed(State::skipped, "上次操作尚未移动项目，原文件仍在原位；未重新执行。");
        return changed(State::needsReview, "上次操作中断，请核对原位置和记录的隔离位置；未重复移动或删除。");
    }

    std::optional<SpaceCleaningRecord> interruptedPurge() const
    {
        // Set whenever this runs, because `decide` comes here only for a record that has it.
        const SpaceCleaningURL &trashURL = *m_record.previousTrashURL;
        const auto &location = m_record.locationURL;
        // The full proof stands last, so it is skipped when the cheaper location check already
        // fails.
        if (location && isLocationFree(*location, m_calls) && proves(trashURL)) {
            SpaceCleaningRecord result = m_record;
            // The record points to the Trash again and forgets the isolation folder, as if the
            // deletion had not been started.
            result.locationURL = trashURL;
            result.isolationURL.reset();
            return changed(std::move(result), State::trashed,
                           "永久删除在隔离移动前中断；已核验完整项目仍在原废纸篓位置，恢复入口保留。未继续删除。");
        }
        // The mirror case: the Trash place is empty and the isolated item is proven. It stays in
        // review, and the unchanged record keeps both locations.
        if (location && isLocationFree(trashURL, m_calls) && proves(*location))
            return changed(State::needsReview, "永久删除在隔离移动后中断；完整项目位于记录的隔离位置，原废纸篓位置也已"
                                               "保留。未继续删除，请在文件管理器中核对。");
        return changed(State::needsReview, "永久删除中断，原废纸篓位置与隔离位置已保留，但当前身份或内容无法确认。"
                                           "未继续删除，请在文件管理器中核对。");
    }

    std::optional<SpaceCleaningRecord> interruptedRestore() const
    {
        const auto &restoredURL = m_record.restoredURL;
        const auto &location = m_record.locationURL;
        // A finished restore needs the proven item at its target and an empty Trash place. If both
        // places hold something, this fails and the Trash copy is tested next.
        if (restoredURL &&
            SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls) == AncestorCheck::verified &&
            proves(*restoredURL) && location && isLocationFree(*location, m_calls))
            return changed(State::restored, "已核验中断前的恢复完成，未重复移动。");
        if (location && proves(*location)) {
            SpaceCleaningRecord result = m_record;
            // The target is cleared because the item never got there; `canReverify` would also
            // turn down a record that still names one.
            result.restoredURL.reset();
            return changed(std::move(result), State::trashed, "项目仍在已记录的废纸篓位置，未重复恢复。");
        }
        return changed(State::needsReview, "恢复中断后的身份或位置无法确认，请在文件管理器中核对。");
    }

    std::optional<SpaceCleaningRecord> trashed() const
    {
        if (!m_record.locationURL || !m_record.proof)
            return std::nullopt;
        // Only the root identity is compared in this method, not the whole content, so checking an
        // ordinary Trash entry stays cheap.
        const PathLookup found = SpaceCleaningFilesystem::lookup(*m_record.locationURL, m_calls);
        switch (found.kind) {
        case PathLookup::Kind::missing:
            return changed(State::needsReview,
                           "废纸篓中已找不到该项目，可能已清空废纸篓或被移走；已停用自动恢复和永久删除。");
        case PathLookup::Kind::unavailable:
            // The notice is already recorded; returning nothing avoids a new time stamp on each
            // pass while the Trash stays unreadable.
            if (m_record.explanation == kTrashUnavailable)
                return std::nullopt;
            return changed(State::trashed, std::string(kTrashUnavailable));
        case PathLookup::Kind::present:
            break;
        }
        // The identity may be dereferenced here because the other two lookup results have returned
        // above.
        if (!isProofRootMatch(*found.identity, m_record.proof->rootIdentity))
            return changed(State::needsReview, "废纸篓中的项目已变化，已停用自动恢复和永久删除。");
        // The item can be read again, so the notice gives way to the normal text. With any other
        // explanation the record is left alone.
        if (m_record.explanation == kTrashUnavailable)
            return changed(State::trashed, std::string(kTrashedExplanation));
        return std::nullopt;
    }

    std::optional<SpaceCleaningRecord> reviewed() const
    {
        // Besides choosing the records, this guarantees the location and the proof that are
        // dereferenced below.
        if (!canReverify(m_record))
            return std::nullopt;
        const PathLookup found = SpaceCleaningFilesystem::lookup(*m_record.locationURL, m_calls);
        // Ordered by cost: presence, root identity, then the full proof. Any failure leaves the
        // record in review with its old explanation.
        if (found.kind != PathLookup::Kind::present ||
            !isProofRootMatch(*found.identity, m_record.proof->rootIdentity) || !proves(*m_record.locationURL))
            return std::nullopt;
        return changed(State::trashed, "已重新完整核验，项目仍在废纸篓的记录位置，恢复与永久删除入口已恢复。");
    }

    /// The record's item lies in its isolation folder as the object the proof was taken of.
    bool isolatedItemPresent() const
    {
        const auto current = SpaceCleaningFilesystem::identity(*m_record.locationURL, m_calls);
        return current && isSameObject(*current, m_record.proof->rootIdentity);
    }

    /// Moves the isolated item back to its place when that is free and its folders are the recorded ones; else the
    /// item stays where it is and the record says where.
    std::optional<SpaceCleaningRecord> returnFromIsolation()
    {
        const SpaceCleaningURL &location = *m_record.locationURL;
        const SpaceCleaningURL &original = m_record.candidate.url;
        const std::string kept = "完整项目保留在隔离位置「" + location.path() + "」";
        // Both conditions protect the original place: a recreated parent folder would receive an
        // item that never belonged to it, and an occupied place would be overwritten.
        if (!ancestorsUnchanged(m_record.candidate, m_calls) || !isLocationFree(original, m_calls))
            return review("上次清理中断，原位置已被占用或其上级文件夹已变化，未覆盖原位置；" + kept +
                          "。请在文件管理器中核对。");
        // The last point at which a cancellation is heeded. Nothing has moved yet, so the record
        // stays isolated and a later start can try again.
        if (m_isCancelled())
            return std::nullopt;
        try {
            // Read afresh just before the move, so that the move and the check after it refer to
            // the object that is there now.
            const auto expected = SpaceCleaningFilesystem::identity(location, m_calls);
            if (!expected)
                throw SpaceCleaningFilesystem::Failure("隔离位置的项目已不可读取。");
            // Set before the move, not after it: a move that throws may already have changed the
            // disk, and `settle` must then keep the result despite a cancellation.
            m_acted = true;
            SpaceCleaningFilesystem::moveItem(location, original, *expected, m_calls);
            const auto arrived = SpaceCleaningFilesystem::identity(original, m_calls);
            // Success needs both halves: the same object at the original place and nothing left in
            // isolation.
            if (!arrived || !isSameObject(*arrived, *expected) || !isLocationFree(location, m_calls))
                throw SpaceCleaningFilesystem::Failure("移回后身份核验未通过。");
        } catch (const std::exception &error) {
            // An empty isolation place means that the item has left it, so this message must not
            // claim that it is kept there; the other message does.
            if (isLocationFree(location, m_calls))
                return changed(State::needsReview, std::string("上次清理中断，移回原位置未确认完成：") + error.what() +
                                                       " 请在文件管理器中核对原位置。");
            return review(std::string("上次清理中断，移回原位置未完成：") + error.what() + " " + kept +
                          "。请在文件管理器中核对。");
        }
        // Done only after the return is confirmed, since the item at its original place makes a
        // Trash entry without an item misleading.
        discardUnmovedTrashRecords();
        if (m_record.isolationURL)
            SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*m_record.isolationURL, m_calls);
        SpaceCleaningRecord result = m_record;
        // The isolation folder stays in the record: the state is now settled, so a later start
        // tries again to remove the folder if it remained.
        result.locationURL.reset();
        return changed(std::move(result), State::cancelled,
                       "上次清理在完成前中断；已核验项目并从隔离位置移回原位置，未记为清理成功。");
    }

    /// A kept item's review: unchanged when the record already says the same.
    std::optional<SpaceCleaningRecord> review(std::string explanation) const
    {
        if (m_record.state == State::needsReview && m_record.explanation == explanation)
            return std::nullopt;
        return changed(State::needsReview, std::move(explanation));
    }

    /// The move into the Trash was done, but the record was not saved after it: the Trash names the item's own
    /// place (not the isolation folder it left), and of the items it has from there only this one is the proven
    /// object.
    std::optional<SpaceCleaningRecord> trashedBeforeItsRecord() const
    {
        if (!m_trash || m_record.method != SpaceCleaningMethod::trash ||
            !isLocationFree(*m_record.locationURL, m_calls))
            return std::nullopt;
        for (const SpaceCleaningURL &trashed : m_trash->trashedItemsFrom(m_record.candidate.url)) {
            // A Trash record without an item is passed over, and so is another item once deleted
            // from the same place; the first one that passes the full proof is taken.
            if (isLocationFree(trashed, m_calls) || !proves(trashed))
                continue;
            if (m_record.isolationURL)
                SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*m_record.isolationURL, m_calls);
            SpaceCleaningRecord result = m_record;
            result.locationURL = trashed;
            return changed(std::move(result), State::trashed,
                           "移到废纸篓后记录未及保存；已核验完整项目位于废纸篓，恢复入口保留。");
        }
        return std::nullopt;
    }

    /// The Trash's records of the item's place without an item (written before a move into the Trash that the
    /// process did not live to make) would show an item that is not there.
    void discardUnmovedTrashRecords() const
    {
        if (!m_trash)
            return;
        for (const SpaceCleaningURL &trashed : m_trash->trashedItemsFrom(m_record.candidate.url)) {
            // An entry whose item is really in the Trash keeps its record.
            if (!isLocationFree(trashed, m_calls))
                continue;
            // The try sits inside the loop, so one record that cannot be discarded does not stop
            // the others.
            try {
                m_trash->discardTrashRecord(trashed);
            } catch (const std::exception &) {
                // Left for the next start: a stale record of the Trash costs nothing but its line.
            }
        }
    }

    /// The cancellable full re-proof, without a lease; any failure (cancellation included) is "not proven".
    bool proves(const SpaceCleaningURL &url) const
    {
        try {
            verifyProof(m_record, url, m_isCancelled, nullptr, m_calls);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    SpaceCleaningRecord changed(State state, std::string explanation) const
    {
        return changed(m_record, state, std::move(explanation));
    }
    // Takes the record by value, so callers can adjust the locations on a copy first and the
    // stored record is never touched.
    static SpaceCleaningRecord changed(SpaceCleaningRecord record, State state, std::string explanation)
    {
        record.state = state;
        record.explanation = std::move(explanation);
        return record;
    }

    const SpaceCleaningRecord &m_record;
    const CancellationCheck &m_isCancelled;
    const SpaceCleaningSystemCalls &m_calls;
    SpaceCleaningFileOperating *m_trash;
    bool m_acted = false;
};

SpaceCleaningRecord settle(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                           const SpaceCleaningSystemCalls &calls, SpaceCleaningFileOperating *trash)
{
    // An empty check would throw when called, so it is replaced by one that never cancels. The
    // local must live until the decision is made, because `Reconciliation` refers to it.
    const CancellationCheck cancelled = isCancelled ? isCancelled : CancellationCheck([] { return false; });
    if (cancelled())
        return record;
    try {
        record.validated();
    } catch (const SpaceCleaningFilesystem::Failure &) {
        // A record that fails its own validation is handed back untouched; no path in it is looked
        // up.
        return record;
    }
    Reconciliation reconciliation(record, cancelled, calls, trash);
    std::optional<SpaceCleaningRecord> result = reconciliation.decide();
    // A proof cut short by a cancellation looks like a failed one and could send a sound record to
    // review. Such a result is dropped here, unless the disk was changed: then the record has to
    // follow the item.
    if (!result || (cancelled() && !reconciliation.acted()))
        return record;
    result->updatedAt = Date::now();
    return *result;
}

} // namespace

SpaceCleaningRecord reconcile(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                              const SpaceCleaningSystemCalls &calls)
{
    return settle(record, isCancelled, calls, nullptr);
}

SpaceCleaningRecord settleAtStart(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                                  SpaceCleaningFileOperating &trash, const SpaceCleaningSystemCalls &calls)
{
    return settle(record, isCancelled, calls, &trash);
}

// Accepts only a clean into the Trash that ended in review, with a valid proof and no trace of a
// later purge or restore.
bool canReverify(const SpaceCleaningRecord &record)
{
    if (record.state != State::needsReview || record.method != SpaceCleaningMethod::trash)
        return false;
    if (!record.proof || !record.proof->isValid())
        return false;
    if (record.previousTrashURL || record.restoredURL)
        return false;
    // A location equal to the original place says nothing about the Trash, so there would be
    // nothing to verify again.
    if (!record.locationURL || record.locationURL->path() == record.candidate.url.path())
        return false;
    // The item must not lie directly in its isolation folder: with isolation folder "/h/iso", the
    // location "/h/iso/a" is refused, and one in any other folder is accepted.
    return !record.isolationURL ||
           record.locationURL->deletingLastPathComponent().path() != record.isolationURL->path();
}

bool mayHoldIsolatedItem(const SpaceCleaningRecord &record)
{
    // The counterpart of the last test above: here the location must lie directly in the isolation
    // folder. Purges and restores are excluded because moving their item to the original place
    // would not undo them.
    if (record.candidate.simulator || record.previousTrashURL || record.restoredURL || !record.proof ||
        !record.isolationURL || !record.locationURL ||
        record.locationURL->deletingLastPathComponent().path() != record.isolationURL->path())
        return false;
    return record.state == State::isolated;
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
