#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// What the completion page says about a finished cleaning run, from the batch it wrote (if any) and its two
/// counters. Plain values, recomputed on every model change; the page draws them and owns none of them.
struct SpaceCleaningCompletionOutcome
{
    enum class Tone { accent, warning };

    QString title;
    QString symbol;
    Tone tone = Tone::accent;
    /// "成功处理 N 项" and the counts that are at least 1, joined by " · ".
    QString summary;
    int processedCount = 0;
    /// Never-reached items (never below 0) plus the skipped and cancelled ones.
    int notDoneCount = 0;
    int reviewCount = 0;
    int restoredCount = 0;
    /// Indices into the batch's items that are neither trashed, deleted nor restored, in batch order.
    std::vector<std::size_t> remaining;

    static SpaceCleaningCompletionOutcome of(const CleaningHistoryBatchDisplay &batch, int processingTotal,
                                             int processingCompleted);
    /// The symbol of a remaining item by the lower-cased last extension of its original path; "doc" otherwise.
    static QString fileKindSymbol(const std::string &path);
};

} // namespace QuorvelDarireri
