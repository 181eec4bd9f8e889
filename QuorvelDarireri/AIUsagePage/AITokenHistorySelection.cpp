/*
 * Turns token records into the sums a page can show and cuts a list into pages. make sorts the
 * records, then adds them up in one pass into four clamped totals and two shares; these running
 * sums go through saturatingTokenSum, so extreme counts stop at a bound instead of wrapping. The
 * two AIListPage functions clamp the stored page alike and differ in the end of the list at which
 * page 0 lies.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"

#include <algorithm>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AITokenCounts;

std::int64_t saturatingTokenSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // Two addends can overflow only when they have the same sign, so the sign of b alone tells
    // which bound was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

AIListPage AIListPage::fromStart(std::size_t count, int pageSize, int storedPage)
{
    const std::size_t size = std::size_t(std::max(1, pageSize));
    AIListPage page;
    page.pageCount = int(std::max<std::size_t>(1, (count + size - 1) / size));
    const std::size_t last = count == 0 ? 0 : (count - 1) / size;
    page.shown = int(std::min<std::size_t>(last, std::size_t(std::max(0, storedPage))));
    page.first = std::min(count, std::size_t(page.shown) * size);
    page.end = std::min(count, page.first + size);
    return page;
}

AIListPage AIListPage::fromEnd(std::size_t count, int pageSize, int storedPage)
{
    const std::size_t size = std::size_t(std::max(1, pageSize));
    AIListPage page;
    page.pageCount = int((count + size - 1) / size);
    const std::size_t last = count == 0 ? 0 : (count - 1) / size;
    page.shown = int(std::min<std::size_t>(last, std::size_t(std::max(0, storedPage))));
    // Ten items at size 4: page 0 holds 6..10, page 1 holds 2..6 and page 2 the remaining 0..2.
    const std::size_t fromEnd = std::size_t(page.shown) * size;
    page.end = count > fromEnd ? count - fromEnd : 0;
    page.first = page.end > size ? page.end - size : 0;
    return page;
}

AITokenHistorySelection AITokenHistorySelection::make(std::vector<ZazovoruVoda::AITokenRecord> records,
                                                      const std::vector<ZazovoruVoda::AITokenMonthSummary> &monthly,
                                                      std::optional<AIProvider> provider)
{
    AITokenHistorySelection made;
    // Stable, so records with equal timestamps keep the order they arrived in.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto &a, const auto &b) { return a.timestamp > b.timestamp; });
    made.records = std::move(records);
    // The slots are fixed, codex at 0 and claude at 1; the index computed in the loop relies on
    // this order.
    made.shares = {Share{AIProvider::codex, 0}, Share{AIProvider::claude, 0}};
    const auto clamped = [](std::int64_t total, std::int64_t part) {
        // The clamp follows each addition, so the order of records counts: 5, −8, 3 runs 5, 0, 3
        // and not 5, −3, 0.
        return std::max<std::int64_t>(0, saturatingTokenSum(total, part));
    };
    for (const auto &record : made.records) {
        made.totals.input = clamped(made.totals.input, record.tokens.input);
        made.totals.output = clamped(made.totals.output, record.tokens.output);
        made.totals.cacheRead = clamped(made.totals.cacheRead, record.tokens.cacheRead);
        made.totals.cacheWrite = clamped(made.totals.cacheWrite, record.tokens.cacheWrite);
        Share &share = made.shares[record.provider == AIProvider::codex ? 0 : 1];
        share.tokens = saturatingTokenSum(share.tokens, record.tokens.total());
    }
    for (const auto &month : monthly)
        if (!provider || month.provider == *provider)
            made.months.push_back(month);
    return made;
}

std::int64_t AITokenHistorySelection::shareTotal() const
{
    return saturatingTokenSum(shares[0].tokens, shares[1].tokens);
}

} // namespace QuorvelDarireri
