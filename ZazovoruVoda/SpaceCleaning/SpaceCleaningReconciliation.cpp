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

constexpr std::string_view kTrashUnavailable =
    "暂时无法核对废纸篓中的项目，恢复入口保留；恢复或永久删除前会重新完整核验。";
constexpr std::string_view kTrashedExplanation = "已移到废纸篓，完整项目身份和内容核验一致。";

/// Reads only; every question it cannot answer counts against the more hopeful outcome.
class Reconciliation
{
public:
    Reconciliation(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                   const SpaceCleaningSystemCalls &calls)
        : m_record(record), m_isCancelled(isCancelled), m_calls(calls)
    {
    }

    std::optional<SpaceCleaningRecord> decide() const
    {
        switch (m_record.state) {
        case State::prepared:
            return m_record.previousTrashURL ? interruptedPurge() : interruptedClean();
        case State::isolated:
        case State::deleting:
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
    std::optional<SpaceCleaningRecord> interruptedClean() const
    {
        const SpaceCleaningCandidate &candidate = m_record.candidate;
        const auto current = SpaceCleaningFilesystem::identity(candidate.url, m_calls);
        const bool untouched = SpaceCleaningFilesystem::checkAncestors(candidate, m_calls) == AncestorCheck::verified &&
                               current && *current == candidate.identity &&
                               (!m_record.locationURL || isLocationFree(*m_record.locationURL, m_calls));
        if (untouched)
            return changed(State::skipped, "上次操作尚未移动项目，原文件仍在原位；未重新执行。");
        return changed(State::needsReview, "上次操作中断，请核对原位置和记录的隔离位置；未重复移动或删除。");
    }

    std::optional<SpaceCleaningRecord> interruptedPurge() const
    {
        const SpaceCleaningURL &trashURL = *m_record.previousTrashURL;
        const auto &location = m_record.locationURL;
        if (location && isLocationFree(*location, m_calls) && proves(trashURL)) {
            SpaceCleaningRecord result = m_record;
            result.locationURL = trashURL;
            result.isolationURL.reset();
            return changed(std::move(result), State::trashed,
                           "永久删除在隔离移动前中断；已核验完整项目仍在原废纸篓位置，恢复入口保留。未继续删除。");
        }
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
        if (restoredURL &&
            SpaceCleaningFilesystem::checkAncestors(m_record.candidate, m_calls) == AncestorCheck::verified &&
            proves(*restoredURL) && location && isLocationFree(*location, m_calls))
            return changed(State::restored, "已核验中断前的恢复完成，未重复移动。");
        if (location && proves(*location)) {
            SpaceCleaningRecord result = m_record;
            result.restoredURL.reset();
            return changed(std::move(result), State::trashed, "项目仍在已记录的废纸篓位置，未重复恢复。");
        }
        return changed(State::needsReview, "恢复中断后的身份或位置无法确认，请在文件管理器中核对。");
    }

    std::optional<SpaceCleaningRecord> trashed() const
    {
        if (!m_record.locationURL || !m_record.proof)
            return std::nullopt;
        const PathLookup found = SpaceCleaningFilesystem::lookup(*m_record.locationURL, m_calls);
        switch (found.kind) {
        case PathLookup::Kind::missing:
            return changed(State::needsReview,
                           "废纸篓中已找不到该项目，可能已清空废纸篓或被移走；已停用自动恢复和永久删除。");
        case PathLookup::Kind::unavailable:
            if (m_record.explanation == kTrashUnavailable)
                return std::nullopt;
            return changed(State::trashed, std::string(kTrashUnavailable));
        case PathLookup::Kind::present:
            break;
        }
        if (!isProofRootMatch(*found.identity, m_record.proof->rootIdentity))
            return changed(State::needsReview, "废纸篓中的项目已变化，已停用自动恢复和永久删除。");
        if (m_record.explanation == kTrashUnavailable)
            return changed(State::trashed, std::string(kTrashedExplanation));
        return std::nullopt;
    }

    std::optional<SpaceCleaningRecord> reviewed() const
    {
        if (!canReverify(m_record))
            return std::nullopt;
        const PathLookup found = SpaceCleaningFilesystem::lookup(*m_record.locationURL, m_calls);
        if (found.kind != PathLookup::Kind::present ||
            !isProofRootMatch(*found.identity, m_record.proof->rootIdentity) || !proves(*m_record.locationURL))
            return std::nullopt;
        return changed(State::trashed, "已重新完整核验，项目仍在废纸篓的记录位置，恢复与永久删除入口已恢复。");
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
    static SpaceCleaningRecord changed(SpaceCleaningRecord record, State state, std::string explanation)
    {
        record.state = state;
        record.explanation = std::move(explanation);
        return record;
    }

    const SpaceCleaningRecord &m_record;
    const CancellationCheck &m_isCancelled;
    const SpaceCleaningSystemCalls &m_calls;
};

} // namespace

SpaceCleaningRecord reconcile(const SpaceCleaningRecord &record, const CancellationCheck &isCancelled,
                              const SpaceCleaningSystemCalls &calls)
{
    const CancellationCheck cancelled = isCancelled ? isCancelled : CancellationCheck([] { return false; });
    if (cancelled())
        return record;
    try {
        record.validated();
    } catch (const SpaceCleaningFilesystem::Failure &) {
        return record;
    }
    std::optional<SpaceCleaningRecord> result = Reconciliation(record, cancelled, calls).decide();
    if (!result || cancelled())
        return record;
    result->updatedAt = Date::now();
    return *result;
}

bool canReverify(const SpaceCleaningRecord &record)
{
    if (record.state != State::needsReview || record.method != SpaceCleaningMethod::trash)
        return false;
    if (!record.proof || !record.proof->isValid())
        return false;
    if (record.previousTrashURL || record.restoredURL)
        return false;
    if (!record.locationURL || record.locationURL->path() == record.candidate.url.path())
        return false;
    return !record.isolationURL ||
           record.locationURL->deletingLastPathComponent().path() != record.isolationURL->path();
}

} // namespace ZazovoruVoda::SpaceCleaningTransaction
