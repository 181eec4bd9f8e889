/*
 * Turns the item states of a cleaning batch and two progress counters into the title, symbol, tone
 * and summary line of the completion page. One pass over the items fills the counts and the list
 * of remaining indices; the wording is then chosen from those counts, so the loop has to finish
 * first. A separate lookup maps a path's extension to a symbol name and shares no state with the
 * rest.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCompletionOutcome.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <climits>

namespace QuorvelDarireri {

using State = ZazovoruVoda::SpaceCleaningRecordState;

namespace {

bool isProcessed(State state)
{
    return state == State::trashed || state == State::deleted;
}

// The in-between states count along with failed: an item still marked deleting or restoring has no
// settled result to report.
bool needsReview(State state)
{
    return state == State::prepared || state == State::isolated || state == State::deleting ||
           state == State::restoring || state == State::failed || state == State::needsReview;
}

} // namespace

SpaceCleaningCompletionOutcome SpaceCleaningCompletionOutcome::of(const CleaningHistoryBatchDisplay &batch,
                                                                  int processingTotal, int processingCompleted)
{
    SpaceCleaningCompletionOutcome made;
    int skipped = 0;
    for (std::size_t index = 0; index < batch.items.size(); ++index) {
        const State state = batch.items[index].state;
        made.processedCount += isProcessed(state) ? 1 : 0;
        made.reviewCount += needsReview(state) ? 1 : 0;
        made.restoredCount += state == State::restored ? 1 : 0;
        skipped += state == State::skipped || state == State::cancelled ? 1 : 0;
        // Skipped and cancelled items land here as well as those to review. The indices fit only
        // the batch passed in.
        if (!isProcessed(state) && state != State::restored)
            made.remaining.push_back(index);
    }
    // Subtracted in 64 bits: two counters near the limits must not wrap into a large positive gap.
    const long long unprocessed = (long long)processingTotal - (long long)processingCompleted;
    // With 10 planned, 7 completed and 2 skipped this gives 3 + 2 = 5. More completed than planned
    // counts as a gap of 0.
    made.notDoneCount = int(std::min<long long>(std::max(0LL, unprocessed) + skipped, INT_MAX));

    // The order decides: one item to review outranks any number of successes. The stopped title
    // tests the raw gap, so a run with 3 of 3 completed, all of them skipped, falls through to the
    // last title.
    if (made.reviewCount >= 1)
        made.title = QStringLiteral("本次清理需要核对");
    else if (made.processedCount == 0 && unprocessed >= 1)
        made.title = QStringLiteral("清理已停止");
    else if (made.notDoneCount == 0 && made.processedCount >= 1)
        made.title = QStringLiteral("清理完成");
    else
        made.title = QStringLiteral("本次清理已结束");

    // Chosen apart from the title: that same run of 3 skipped items still gets the pause symbol,
    // since notDoneCount is 3 and nothing was processed.
    if (made.reviewCount >= 1) {
        made.symbol = QStringLiteral("exclamationmark.circle");
        made.tone = Tone::warning;
    } else if (made.notDoneCount >= 1 && made.processedCount == 0) {
        made.symbol = QStringLiteral("pause.circle");
    } else {
        made.symbol = QStringLiteral("checkmark.circle");
    }

    made.summary = QStringLiteral("成功处理 ") + QString::number(made.processedCount) + QStringLiteral(" 项");
    const QString separator = QStringLiteral(" · ");
    if (made.notDoneCount >= 1)
        made.summary += separator + QString::number(made.notDoneCount) + QStringLiteral(" 项跳过或未处理");
    if (made.reviewCount >= 1)
        made.summary += separator + QString::number(made.reviewCount) + QStringLiteral(" 项需要核对");
    if (made.restoredCount >= 1)
        made.summary += separator + QString::number(made.restoredCount) + QStringLiteral(" 项已恢复");
    return made;
}

QString SpaceCleaningCompletionOutcome::fileKindSymbol(const std::string &path)
{
    struct Kind
    {
        const char *symbol;
        QSet<QString> extensions;
    };
    static const Kind kinds[] = {
        {"photo", {"png", "jpg", "jpeg", "heic", "gif", "webp", "tif", "tiff", "svg", "avif"}},
        {"film", {"mov", "mp4", "m4v", "mkv", "avi", "webm"}},
        {"waveform", {"mp3", "m4a", "aac", "wav", "aiff", "flac", "ogg"}},
        {"archivebox", {"zip", "tar", "gz", "bz2", "xz", "7z", "rar", "xcarchive"}},
        {"opticaldiscdrive", {"dmg", "iso"}},
        {"shippingbox", {"pkg"}},
        {"app", {"app"}},
        {"chevron.left.forwardslash.chevron.right",
         {"swift", "js", "ts", "tsx", "jsx", "py", "rs", "go", "c", "h", "cpp", "java", "json", "yaml", "yml", "xml",
          "html", "css", "sh"}},
        {"doc.richtext", {"pdf", "doc", "docx", "rtf", "pages"}},
        {"tablecells", {"xls", "xlsx", "csv", "numbers"}},
        {"doc.text", {"log", "txt", "md"}},
    };
    // "a.tar.gz" yields "gz" and so the archive symbol; a name without a dot yields an empty
    // suffix and falls to "doc".
    const QString extension = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (!extension.isEmpty())
        for (const Kind &kind : kinds)
            if (kind.extensions.contains(extension))
                return QString::fromLatin1(kind.symbol);
    return QStringLiteral("doc");
}

} // namespace QuorvelDarireri
