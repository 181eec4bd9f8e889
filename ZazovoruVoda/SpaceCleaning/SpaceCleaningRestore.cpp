/*
 * Puts a trashed item back or deletes it for good, in both cases only after its tree has matched
 * the recorded proof. `restore` and `purge` turn away records that cannot be acted on, replace
 * empty callbacks and run a short-lived `Restore` or `Purge` object that refers to those
 * callbacks. Each object saves its intent before it moves the item, then checks again and moves.
 * An exception on that path leads to `handleFailure`, which looks at the disk to decide which
 * state can still be claimed.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestore.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRestoreSupport.h"

namespace ZazovoruVoda::SpaceCleaningTransaction {

using SpaceCleaningFilesystem::AncestorCheck;
using SpaceCleaningFilesystem::CancellationCheck;
using SpaceCleaningFilesystem::Failure;
using SpaceCleaningFilesystem::PathLookup;
using SpaceCleaningFilesystem::Snapshot;
using State = SpaceCleaningRecordState;

namespace {

// Left open here; `restoreName` adds the optional number and the closing bracket.
constexpr std::string_view kRestoreMark = "（已恢复";
constexpr int kRestoreNameAttempts = 1000;

/// An empty closure means "never cancelled" and "no objection", as it does for the clean.
CancellationCheck orNever(const CancellationCheck &isCancelled)
{
    return isCancelled ? isCancelled : CancellationCheck([] { return false; });
}
/// An empty closure has no objection; a check that fails refuses with its error's sentence, since a check that
/// could not run has not allowed anything.
PolicyCheck orAllow(const PolicyCheck &validatePolicy)
{
    if (!validatePolicy)
        return [](const SpaceCleaningCandidate &) { return std::optional<std::string>(); };
    // The wrapper refers to the caller's function instead of copying it, so it must not outlive
    // the `restore` or `purge` call that made it.
    return [&validatePolicy](const SpaceCleaningCandidate &candidate) -> std::optional<std::string> {
        try {
            return validatePolicy(candidate);
        } catch (const std::exception &error) {
            return describe(error);
        }
    };
}

/// One restore: the record as last written, advanced step by step.
class Restore
{
public:
    // The record must have a `locationURL`, because it is dereferenced here without a test.
    Restore(const SpaceCleaningRecord &record, SpaceCleaningRestoreConflict conflict,
            const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy, const Persist &persist,
            const TrashDeparture &departed, const SpaceCleaningSystemCalls &calls)
        : m_record(record), m_conflict(conflict), m_isCancelled(isCancelled), m_validatePolicy(validatePolicy),
          m_persist(persist), m_departed(departed), m_calls(calls), m_trashURL(*record.locationURL)
    {
    }

    SpaceCleaningRecord run()
    {
        // A refusal at this point changes only the explanation and the time. The state stays as it
        // was, so the item can be tried again.
        if (auto refusal = m_validatePolicy(m_record.candidate)) {
            m_record.explanation = *refusal;
            m_record.updatedAt = Date::now();
            saveIgnoringFailure(m_record, m_persist);
            return m_record;
        }
        // The two failures differ in what remains possible: a changed parent ends in
        // `needsReview`, which `canRestore` refuses, while an unreachable one keeps `trashed` and
        // allows another attempt.
        switch (SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls)) {
        case AncestorCheck::verified:
            break;
        case AncestorCheck::changed:
            return settle(State::needsReview, "原父目录已变化，未自动恢复；请在文件管理器中核对。");
        case AncestorCheck::unavailable:
            return settle(State::trashed, "原位置暂时无法访问（权限或所在卷变化），未恢复；废纸篓中的项目保持可恢复，"
                                          "可稍后重试。");
        }
        try {
            return move();
        } catch (const std::exception &error) {
            return handleFailure(describe(error));
        }
    }

private:
    SpaceCleaningRecord move()
    {
        // This first proof also supplies the root identity that the move is given and the lease
        // for the second proof.
        const Snapshot trashed = verifyProof(m_record, m_trashURL, m_isCancelled, nullptr, m_calls);
        const SpaceCleaningURL &original = m_record.candidate.url;
        SpaceCleaningURL target = original;
        // Any choice other than `skip` leads to a new name, so an item already at the original
        // place is not overwritten.
        if (!isLocationFree(target, m_calls)) {
            if (m_conflict == SpaceCleaningRestoreConflict::skip) {
                m_record.explanation = "原位置已有同名项目，已跳过；废纸篓中的项目仍可恢复。";
                m_record.updatedAt = Date::now();
                m_persist(m_record);
                return m_record;
            }
            target = freeRestoreURL(original, m_calls);
        }

        // Target and state are saved before the move, so a process that dies later leaves a record
        // naming both places where the item can be. If this save throws, nothing has moved yet.
        m_record.restoredURL = target;
        m_record.state = State::restoring;
        m_record.explanation = "已记录恢复意图，正在恢复完整项目。";
        m_record.updatedAt = Date::now();
        m_persist(m_record);

        // The disk and the user's wishes may have changed during the proof and the save, so
        // cancellation, parent folders and target are tested again before the move.
        if (m_isCancelled() ||
            SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls) != AncestorCheck::verified ||
            !isLocationFree(target, m_calls)) {
            // The item is still in the Trash, so the announced target must not stay in a record
            // that says `trashed`.
            m_record.restoredURL.reset();
            return settle(State::trashed, "恢复已取消，或原位置出现同名项目；未覆盖任何内容。");
        }
        const Snapshot again = verifyProof(m_record, m_trashURL, m_isCancelled, trashed.lease, m_calls);
        if (auto refusal = m_validatePolicy(m_record.candidate)) {
            m_record.restoredURL.reset();
            return settle(State::trashed, *refusal);
        }
        // The Trash item as proven now, not as recorded: the Trash move legitimately changed its change time.
        SpaceCleaningFilesystem::moveItem(m_trashURL, target, trashed.proof.rootIdentity, m_calls);
        // The moved item is proven at its target with the lease of the proof taken just before the
        // move. Only then are the emptied Trash place and the parent folders checked.
        verifyProofSettled(m_record, target, again.lease, m_calls);
        if (!isLocationFree(m_trashURL, m_calls) ||
            SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls) != AncestorCheck::verified)
            throw Failure("恢复后位置核验未通过。");
        return restored(target == original ? "已恢复到原位置。请重新扫描后再处理此项目。"
                                           : "已保留原有同名项目，并以新名称恢复。请重新扫描后再处理。");
    }

    // Tries the explanations from best to worst: proven at the target, proven in the Trash, Trash
    // unreadable, and finally `needsReview`. A move that succeeded before a later step threw can
    // therefore still end as `restored`.
    SpaceCleaningRecord handleFailure(const std::string &failure)
    {
        if (m_record.restoredURL && provesSettled(*m_record.restoredURL) && isLocationFree(m_trashURL, m_calls) &&
            SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls) == AncestorCheck::verified)
            return restored("已核验项目恢复到记录位置。请重新扫描后再处理。");
        if (provesSettled(m_trashURL)) {
            m_record.restoredURL.reset();
            return settle(State::trashed, "恢复未完成，原废纸篓项目仍可核验：" + failure);
        }
        // An unreadable Trash does not show that the item is gone. `trashed` is kept only if no
        // target was chosen or the target is missing; a Trash place that is itself missing goes on
        // to `needsReview`.
        if (SpaceCleaningFilesystem::lookup(m_trashURL, m_calls).kind == PathLookup::Kind::unavailable &&
            (!m_record.restoredURL ||
             SpaceCleaningFilesystem::lookup(*m_record.restoredURL, m_calls).kind == PathLookup::Kind::missing)) {
            m_record.restoredURL.reset();
            return settle(State::trashed, "暂时无法读取废纸篓中的项目，未恢复；恢复入口保留，可稍后重试。");
        }
        return settle(State::needsReview, "恢复中断，未覆盖或重复移动项目：" + failure);
    }

    // The state is read from what `settle` returns, because the save can yield another one; the
    // departure from the Trash is announced only for a record that is still `restored`.
    SpaceCleaningRecord restored(std::string explanation)
    {
        SpaceCleaningRecord result = settle(State::restored, std::move(explanation));
        if (result.state == State::restored)
            announceDeparture(m_departed, m_trashURL);
        return result;
    }

    // False means "not proven", not "not there": a missing item, a changed tree and a read error
    // all give the same answer.
    bool provesSettled(const SpaceCleaningURL &url) const
    {
        try {
            verifyProofSettled(m_record, url, nullptr, m_calls);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // Callers must return this result rather than `m_record`, since `saveFinal` decides which
    // record comes out.
    SpaceCleaningRecord settle(State state, std::string explanation)
    {
        m_record.state = state;
        m_record.explanation = std::move(explanation);
        m_record.updatedAt = Date::now();
        return saveFinal(m_record, m_persist);
    }

    SpaceCleaningRecord m_record;
    SpaceCleaningRestoreConflict m_conflict;
    const CancellationCheck &m_isCancelled;
    const PolicyCheck &m_validatePolicy;
    const Persist &m_persist;
    const TrashDeparture &m_departed;
    const SpaceCleaningSystemCalls &m_calls;
    const SpaceCleaningURL m_trashURL;
};

/// The purge's state: the input record (what is true while the item stays in the Trash) and the working copy that
/// follows the item into its isolation folder.
class Purge
{
public:
    // Keeps a reference to the input record, which must outlive this object, and a copy that
    // changes as the purge proceeds.
    Purge(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
          const Persist &persist, const TrashDeparture &departed, const SpaceCleaningSystemCalls &calls)
        : m_input(record), m_working(record), m_isCancelled(isCancelled), m_validatePolicy(validatePolicy),
          m_persist(persist), m_departed(departed), m_calls(calls), m_trashURL(*record.locationURL)
    {
    }

    SpaceCleaningRecord run()
    {
        SpaceCleaningDevelopmentPolicy::Lookup development;
        // Both the original place and the Trash place are tested, before the caller's policy is
        // asked and before anything is written.
        if (development.reason(m_input.candidate.url) || development.reason(m_trashURL))
            return explainOnly("开发环境或版本资料保持保护，可恢复或在文件管理器中复核，不执行永久删除。");
        if (auto refusal = m_validatePolicy(m_input.candidate))
            return explainOnly(*refusal);
        try {
            return isolateAndDelete();
        } catch (const std::exception &error) {
            return handleFailure(describe(error));
        }
    }

private:
    SpaceCleaningRecord isolateAndDelete()
    {
        const Snapshot trashed = verifyProof(m_input, m_trashURL, m_isCancelled, nullptr, m_calls);
        // The contents can be judged only now, since the proof delivers the nodes of the tree; the
        // test in `run` sees just the two paths.
        if (!allowsDevelopmentContent(m_input.candidate))
            if (auto reason = SpaceCleaningDevelopmentPolicy::reasonForSnapshot(trashed.nodes))
                return keepInTrash(*reason + " 可从清理记录恢复，未永久删除。");

        // The folder lies beside the Trash item and carries the record's `id`, which `validated`
        // checks, plus a random part that gives each attempt its own name. An item "/T/a.txt" gets
        // the location "/T/<prefix><id>-<random>/a.txt".
        const SpaceCleaningURL isolation = m_trashURL.deletingLastPathComponent().appendingPathComponent(
            std::string(SpaceCleaningFilesystem::kIsolationPrefix) + m_input.id.text() + "-" + Uuid::random().text(),
            true);
        // This record is saved before the move, so `locationURL` already names the isolated place
        // while `previousTrashURL` names where the item still is. After an interruption both
        // places are known.
        m_working.previousTrashURL = m_trashURL;
        m_working.isolationURL = isolation;
        m_working.locationURL = isolation.appendingPathComponent(m_trashURL.lastPathComponent());
        m_working.state = State::prepared;
        m_working.explanation = "已记录本批次项目永久删除意图。";
        m_working.updatedAt = Date::now();
        m_persist(m_working);

        // Until the move, every exit goes through `keepInTrash`, whose save under the same `id`
        // supersedes the intent just written.
        if (m_isCancelled())
            return keepInTrash("已取消永久删除。");
        if (auto refusal = m_validatePolicy(m_input.candidate))
            return keepInTrash(*refusal);
        // The Trash folder is not the item's scanned parent, so there is no recorded chain to check here.
        SpaceCleaningFilesystem::createIsolationDirectory(isolation, std::nullopt, m_calls);
        SpaceCleaningFilesystem::moveItem(m_trashURL, *m_working.locationURL, trashed.proof.rootIdentity, m_calls);
        // Saved only once the move has returned. If this save throws, the item no longer proves in
        // the Trash and `handleFailure` ends in `needsReview`.
        m_working.state = State::isolated;
        m_working.updatedAt = Date::now();
        m_persist(m_working);

        // Proven again at the new place, and it is this snapshot, not the one from the Trash, that
        // the deletion receives.
        const Snapshot isolated = verifyProof(m_working, *m_working.locationURL, m_isCancelled, trashed.lease, m_calls);
        const PolicyCheck &policy = m_validatePolicy;
        const SpaceCleaningCandidate &candidate = m_input.candidate;
        // The policy is asked about the original candidate, whatever working record is passed in.
        // The closure holds references, which stay valid because it is used during this call.
        SpaceCleaningRecord result = deleteIsolated(
            m_working, isolated, m_isCancelled,
            [&policy, &candidate](const SpaceCleaningRecord &) { return policy(candidate); }, m_persist, m_calls);
        if (result.state == State::deleted)
            announceDeparture(m_departed, m_trashURL);
        return result;
    }

    SpaceCleaningRecord handleFailure(const std::string &failure)
    {
        // The item is proven in the Trash, so an isolation folder from this attempt can go, and
        // only if it is empty.
        if (provesSettled(m_trashURL)) {
            if (m_working.isolationURL)
                SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*m_working.isolationURL, m_calls);
            return keepInTrash("本次永久删除未完成，项目仍在废纸篓：" + failure);
        }
        const bool trashUnavailable =
            SpaceCleaningFilesystem::lookup(m_trashURL, m_calls).kind == PathLookup::Kind::unavailable;
        // True when the failure came before the intent was set up, the locations then being equal,
        // or when the isolated place is found missing. An isolated place that cannot be read does
        // not count.
        const bool itemNeverLeft =
            m_working.locationURL == m_input.locationURL ||
            (m_working.locationURL &&
             SpaceCleaningFilesystem::lookup(*m_working.locationURL, m_calls).kind == PathLookup::Kind::missing);
        if (trashUnavailable && itemNeverLeft) {
            // Only a folder named by this purge is removed; one that the input record already
            // carried is left alone.
            if (m_working.isolationURL && m_working.isolationURL != m_input.isolationURL)
                SpaceCleaningFilesystem::removeIsolationDirectoryIfEmpty(*m_working.isolationURL, m_calls);
            return keepInTrash("暂时无法读取废纸篓中的项目，未永久删除；恢复和永久删除入口保留。");
        }
        // The working copy is saved here, not the input, because it names both the isolated and
        // the earlier Trash place for the user to check.
        m_working.state = State::needsReview;
        m_working.explanation = "永久删除尚未确认完成，请核对记录位置；未重复删除：" + failure;
        m_working.updatedAt = Date::now();
        return saveFinal(m_working, m_persist);
    }

    /// The input record, still describing the item in the Trash, with a new explanation.
    SpaceCleaningRecord keepInTrash(std::string explanation)
    {
        // Starting from the input drops the isolation folder and locations that this purge had put
        // into the working copy.
        SpaceCleaningRecord result = m_input;
        result.state = State::trashed;
        result.explanation = std::move(explanation);
        result.updatedAt = Date::now();
        return saveFinal(result, m_persist);
    }

    // For refusals before the first save: the state is not touched, and a failure to store the
    // sentence does not become an error.
    SpaceCleaningRecord explainOnly(std::string explanation)
    {
        SpaceCleaningRecord result = m_input;
        result.explanation = std::move(explanation);
        result.updatedAt = Date::now();
        saveIgnoringFailure(result, m_persist);
        return result;
    }

    bool provesSettled(const SpaceCleaningURL &url) const
    {
        try {
            verifyProofSettled(m_input, url, nullptr, m_calls);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    const SpaceCleaningRecord &m_input;
    SpaceCleaningRecord m_working;
    const CancellationCheck &m_isCancelled;
    const PolicyCheck &m_validatePolicy;
    const Persist &m_persist;
    const TrashDeparture &m_departed;
    const SpaceCleaningSystemCalls &m_calls;
    // Stays on the Trash place while `m_working.locationURL` moves on to the isolation folder.
    const SpaceCleaningURL m_trashURL;
};

} // namespace

// Puts the mark before the extension, which is cut off together with its dot: "notes.txt" keeps 9
// - 3 - 1 = 5 characters and gives "notes（已恢复）.txt", or "notes（已恢复 2）.txt" for `n` = 2. A name
// without extension gets the mark at its end.
std::string restoreName(std::string_view name, int n)
{
    const std::string extension = SpaceCleaningURL::fileURL("/" + std::string(name)).pathExtension();
    const std::string_view stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
    std::string result(stem);
    result += kRestoreMark;
    if (n >= 2)
        result += " " + std::to_string(n);
    result += "）";
    if (!extension.empty())
        result += "." + extension;
    return result;
}

// Takes the first free name, starting without a number, and throws after 1000 taken ones. The
// answer holds only for the moment of the test, which is why `move` checks the target again before
// using it.
SpaceCleaningURL freeRestoreURL(const SpaceCleaningURL &target, const SpaceCleaningSystemCalls &calls)
{
    const SpaceCleaningURL folder = target.deletingLastPathComponent();
    const std::string name = target.lastPathComponent();
    for (int n = 1; n <= kRestoreNameAttempts; ++n) {
        SpaceCleaningURL candidate = folder.appendingPathComponent(restoreName(name, n), target.hasDirectoryPath());
        if (isLocationFree(candidate, calls))
            return candidate;
    }
    throw Failure("无法找到空闲的恢复名称，未覆盖现有项目。");
}

SpaceCleaningRecord restore(const SpaceCleaningRecord &record, SpaceCleaningRestoreConflict conflict,
                            const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
                            const Persist &persist, const TrashDeparture &departed,
                            const SpaceCleaningSystemCalls &calls)
{
    // These locals must live as long as the `Restore` object, which keeps references to them.
    const CancellationCheck cancelled = orNever(isCancelled);
    const PolicyCheck policy = orAllow(validatePolicy);
    // Returned as received, without a save and without a new `updatedAt`.
    if (!isActionable(record) || cancelled())
        return record;
    return Restore(record, conflict, cancelled, policy, persist, departed, calls).run();
}

SpaceCleaningRecord purge(const SpaceCleaningRecord &record, bool permanentConfirmed,
                          const CancellationCheck &isCancelled, const PolicyCheck &validatePolicy,
                          const Persist &persist, const TrashDeparture &departed, const SpaceCleaningSystemCalls &calls)
{
    const CancellationCheck cancelled = orNever(isCancelled);
    const PolicyCheck policy = orAllow(validatePolicy);
    // Without the explicit confirmation nothing is read, written or moved, and the record comes
    // back unchanged.
    if (!permanentConfirmed || !isActionable(record) || cancelled())
        return record;
    return Purge(record, cancelled, policy, persist, departed, calls).run();
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
