/*
 * Turns the cleaning history into folded texts and answers search queries from them. build joins
 * each batch's date spellings, method, status and zone into one shared text and makes one further
 * text per item; project folds the query, splits it into terms and tests them against those texts.
 * project copies what it finds into its result, so a result does not depend on the index staying
 * alive. The free functions at the end supply the words that get indexed and a one-call form of
 * build followed by project.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchIndex.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningRecordState;

namespace CleaningHistorySearchIndexRules {

bool isUnsettled(SpaceCleaningRecordState state)
{
    switch (state) {
    case SpaceCleaningRecordState::prepared:
    case SpaceCleaningRecordState::isolated:
    case SpaceCleaningRecordState::deleting:
    case SpaceCleaningRecordState::restoring:
    case SpaceCleaningRecordState::failed:
    case SpaceCleaningRecordState::needsReview:
        return true;
    default:
        return false;
    }
}

// An empty std::function throws when called, so a caller that passes no callback counts as not
// cancelled.
bool asked(const CleaningHistorySearchCancelled &isCancelled)
{
    return isCancelled && isCancelled();
}

/// The folded query's terms, split at every white-space character (ideographic spaces included).
std::vector<std::string> terms(std::string_view foldedQuery)
{
    std::vector<std::string> result;
    std::string current;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(foldedQuery.data());
    const auto length = static_cast<std::int32_t>(foldedQuery.size());
    // U8_NEXT moves i past one whole code point, so a multi-byte character is not cut in two. For
    // an ill-formed sequence it sets c negative; such bytes are no separator and stay in the term.
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            // Leading or doubled white space finds current empty and adds nothing, so "a  b" gives
            // just a and b. An empty term must not get in, since find would report it in every
            // text.
            if (!current.empty())
                result.push_back(std::move(current));
            current.clear();
        } else {
            current.append(foldedQuery.substr(std::size_t(start), std::size_t(i - start)));
        }
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

bool containsAll(const std::string &text, const std::vector<const std::string *> &terms)
{
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string *term) { return text.find(*term) != std::string::npos; });
}

/// The four spellings a batch date is found by, with one set of formatters for a whole index: making an ICU
/// formatter costs far more than formatting with it.
class DateSpeller
{
public:
    explicit DateSpeller(const std::string &timeZoneIdentifier)
    {
        // Padded and unpadded dates are both needed: 5 March 2024 at 09:07 gives 2024年03月05日 09:07
        // and 2024年3月5日, and the words 3月5日 do not occur in the first.
        static constexpr std::array<const char16_t *, 4> kPatterns{u"yyyy年MM月dd日 HH:mm", u"yyyy年M月d日",
                                                                   u"yyyy-MM-dd HH:mm", u"yyyy/MM/dd HH:mm"};
        // Gregorian whatever the locale's default calendar, in the zone the caller chose.
        const icu::Locale locale("zh_CN@calendar=gregorian");
        const std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneIdentifier)));
        for (const char16_t *pattern : kPatterns) {
            // ICU calls do nothing when handed a status that already holds a failure, so each
            // pattern starts with a fresh one. A pattern that fails is left out, and texts then
            // returns fewer spellings.
            UErrorCode status = U_ZERO_ERROR;
            auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), locale, status);
            if (U_FAILURE(status))
                continue;
            // setTimeZone copies the zone, so one local object serves all the formatters and may
            // be freed when the constructor ends.
            formatter->setTimeZone(*zone);
            m_formatters.push_back(std::move(formatter));
        }
    }

    std::vector<std::string> texts(ZazovoruVoda::Date date) const
    {
        std::vector<std::string> result;
        if (!date.isFinite())
            return result;
        for (const auto &formatter : m_formatters) {
            // format appends to its target, so each spelling starts from a new string. ICU dates
            // count milliseconds, hence the factor of 1000.
            icu::UnicodeString text;
            formatter->format(date.unixSeconds() * 1000.0, text);
            std::string utf8;
            result.push_back(text.toUTF8String(utf8));
        }
        return result;
    }

private:
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> m_formatters;
};

} // namespace CleaningHistorySearchIndexRules

CleaningHistoryBatchSummary::CleaningHistoryBatchSummary(const CleaningHistoryBatchDisplay &batch)
    : allocatedBytes(batch.allocatedBytes()), restorableCount(batch.restorableCount()),
      purgeableCount(batch.purgeableCount()), status(statusFor(batch)), hasAttention(hasAttentionFor(batch))
{
}

// Unresolved items decide first, and the processed count then only picks between two words. With
// none unresolved, one trashed, one skipped and one restored item give 2 processed of 3, so 部分完成;
// one trashed and one restored give 2 of 2, so 已完成; two skipped give 0, so 未完成.
std::string CleaningHistoryBatchSummary::statusFor(const CleaningHistoryBatchDisplay &batch)
{
    std::size_t processed = 0;
    bool anyNotRestored = false;
    for (const auto &item : batch.items) {
        if (item.state == SpaceCleaningRecordState::trashed || item.state == SpaceCleaningRecordState::deleted ||
            item.state == SpaceCleaningRecordState::restored)
            ++processed;
        if (item.state != SpaceCleaningRecordState::restored)
            anyNotRestored = true;
    }
    if (batch.unresolvedCount() > 0)
        return processed > 0 ? "部分完成" : "需要核对";
    if (anyNotRestored) {
        if (processed == batch.items.size())
            return "已完成";
        return processed > 0 ? "部分完成" : "未完成";
    }
    return "已恢复";
}

bool CleaningHistoryBatchSummary::hasAttentionFor(const CleaningHistoryBatchDisplay &batch)
{
    if (batch.unresolvedCount() > 0)
        return true;
    // Neither state counts as processed in statusFor, so a batch that reads 已完成 does not get the
    // mark through this test.
    return std::any_of(batch.items.begin(), batch.items.end(), [](const CleaningHistoryItemDisplay &item) {
        return item.state == SpaceCleaningRecordState::skipped || item.state == SpaceCleaningRecordState::cancelled;
    });
}

std::optional<CleaningHistorySearchIndex>
CleaningHistorySearchIndex::build(const std::vector<CleaningHistoryBatchDisplay> &batches,
                                  const std::string &timeZoneIdentifier,
                                  const CleaningHistorySearchCancelled &isCancelled)
{
    using namespace CleaningHistorySearchIndexRules;
    const DateSpeller speller(timeZoneIdentifier);
    CleaningHistorySearchIndex index;
    index.entries.reserve(batches.size());
    for (const auto &batch : batches) {
        if (asked(isCancelled))
            return std::nullopt;
        Entry entry;
        entry.batch = batch;
        entry.summary = CleaningHistoryBatchSummary(batch);
        std::string shared;
        for (const auto &text : speller.texts(batch.date))
            shared += text + " ";
        // Query terms hold no white space, so the spaces between the fields keep a term from
        // matching across the end of one field and the start of the next.
        shared += SpaceCleaningHistorySearch::methodText(batch.method) + " " + entry.summary.status + " " +
                  timeZoneIdentifier;
        entry.sharedText = ZazovoruVoda::Text::folded(shared);
        entry.itemText.reserve(batch.items.size());
        for (const auto &item : batch.items) {
            if (asked(isCancelled))
                return std::nullopt;
            // itemText[i] belongs to batch.items[i]. project walks both by one index, so every
            // item needs its text, in the same order.
            entry.itemText.push_back(ZazovoruVoda::Text::folded(item.name + " " + item.originalURL.path() + " " +
                                                                item.statusText + " " +
                                                                SpaceCleaningHistorySearch::stateWords(item.state)));
        }
        index.totalItemCount += int(batch.items.size());
        index.restorableCount += entry.summary.restorableCount;
        index.entries.push_back(std::move(entry));
    }
    index.batchCount = int(batches.size());
    return index;
}

std::optional<CleaningHistorySearchProjection>
CleaningHistorySearchIndex::project(std::string_view query, const CleaningHistorySearchCancelled &isCancelled) const
{
    using namespace CleaningHistorySearchIndexRules;
    // The query goes through the same folding as the indexed texts; otherwise differences that
    // folding removes would prevent a match.
    const std::vector<std::string> queryTerms = terms(ZazovoruVoda::Text::folded(query));
    CleaningHistorySearchProjection projection;
    std::vector<const std::string *> remaining;
    for (const auto &entry : entries) {
        if (asked(isCancelled))
            return std::nullopt;
        remaining.clear();
        // A term found in the shared text holds for every item of the batch and is settled here.
        // For the query 废纸篓 report, a batch with the trash method leaves only report for its items
        // to match, while a permanently deleted one needs both terms within one item.
        for (const auto &term : queryTerms)
            if (entry.sharedText.find(term) == std::string::npos)
                remaining.push_back(&term);
        CleaningHistorySearchMatch match;
        if (remaining.empty()) {
            match.items = entry.batch.items;
        } else {
            for (std::size_t i = 0; i < entry.itemText.size(); ++i) {
                if (asked(isCancelled))
                    return std::nullopt;
                // The remaining terms must all be in one item; two items holding one term each do
                // not match.
                if (containsAll(entry.itemText[i], remaining))
                    match.items.push_back(entry.batch.items[i]);
            }
        }
        // With no terms every batch is listed, even one without items; otherwise a batch needs a matching item.
        if (!queryTerms.empty() && match.items.empty())
            continue;
        projection.itemCount += int(match.items.size());
        match.batch = entry.batch;
        match.summary = entry.summary;
        projection.matches.push_back(std::move(match));
    }
    return projection;
}

namespace SpaceCleaningHistorySearch {

bool isActiveQuery(std::string_view query)
{
    return !ZazovoruVoda::Text::trimmed(query).empty();
}

std::string methodText(ZazovoruVoda::SpaceCleaningMethod method)
{
    return method == ZazovoruVoda::SpaceCleaningMethod::trash ? "移入废纸篓" : "永久删除";
}

// An item can be found by either phrase where a state has two. The switch has no default, so a
// compiler that warns about unhandled enumerators can point at a newly added state.
std::string stateWords(SpaceCleaningRecordState state)
{
    switch (state) {
    case SpaceCleaningRecordState::trashed:
        return "已移入废纸篓 可恢复";
    case SpaceCleaningRecordState::deleted:
        return "已永久删除 已删除";
    case SpaceCleaningRecordState::restored:
        return "已恢复";
    case SpaceCleaningRecordState::skipped:
        return "已跳过 未处理";
    case SpaceCleaningRecordState::cancelled:
        return "已取消 未处理";
    case SpaceCleaningRecordState::failed:
        return "处理失败 未完成";
    case SpaceCleaningRecordState::prepared:
    case SpaceCleaningRecordState::isolated:
    case SpaceCleaningRecordState::deleting:
    case SpaceCleaningRecordState::restoring:
    case SpaceCleaningRecordState::needsReview:
        break;
    }
    return "需要核对";
}

std::vector<std::string> dateTexts(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier)
{
    return CleaningHistorySearchIndexRules::DateSpeller(timeZoneIdentifier).texts(date);
}

std::vector<CleaningHistorySearchMatch> matches(const std::vector<CleaningHistoryBatchDisplay> &batches,
                                                std::string_view query, const std::string &timeZoneIdentifier)
{
    // Without a callback neither step can be cancelled, so both give a value here; the checks only
    // guard the optionals before they are used.
    const auto index = CleaningHistorySearchIndex::build(batches, timeZoneIdentifier);
    if (!index)
        return {};
    auto projection = index->project(query);
    return projection ? std::move(projection->matches) : std::vector<CleaningHistorySearchMatch>{};
}

} // namespace SpaceCleaningHistorySearch

} // namespace QuorvelDarireri
