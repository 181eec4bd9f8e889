// Feeds arbitrary bytes to the quota history reader and hands what it accepted to the history's update and to the
// chart segmentation. Decoder refusals are expected; a crash, a sanitizer report, an update that breaks the
// history's order or cap, or a segment that breaks its own rules is a fault.

#include "ZazovoruVoda/AIUsage/AIQuotaHistorySegmentation.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<AIQuotaSnapshot> history;
    try {
        history = AIUsageHistoryState::decodeQuotaHistory(bytes);
    } catch (const DecodingError &) {
        return 0;
    }

    for (const AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        for (const auto &segment : AIQuotaHistorySegmentation::segments(history, provider, 3600)) {
            if (segment.points.empty())
                std::abort();
            for (std::size_t i = 1; i < segment.points.size(); ++i)
                if (!(segment.points[i - 1].date < segment.points[i].date) ||
                    segment.points[i - 1].usedPercent > segment.points[i].usedPercent)
                    std::abort();
        }
    }

    // Neither file may be written: the state is created without write permission.
    const Date now = Date::fromUnixSeconds(1792404000);
    AIUsageHistoryState state(AITokenLedgerStore{"/nonexistent/token-ledger.json"}, "/nonexistent/quota-history.json",
                              AITokenLedger(now), {}, false, false);
    const AIUsageHistoryUpdate update = state.update({}, history, now, false);
    if (update.tokenError || update.quotaError)
        std::abort();
    if (update.quotaHistory.size() > AIUsageHistoryState::kMaximumQuotaReadings)
        std::abort();
    if (!std::is_sorted(update.quotaHistory.begin(), update.quotaHistory.end(), AIUsageHistoryState::precedes))
        std::abort();
    try {
        const std::string written = AIUsageHistoryState::encodeQuotaHistory(update.quotaHistory);
        if (AIUsageHistoryState::decodeQuotaHistory(written) != update.quotaHistory)
            std::abort();
    } catch (const Error &) {
        // The reader refuses what the writer could not write (non-finite numbers; text is UTF-8 once parsed), so
        // a history that was read must always write back.
        std::abort();
    }
    return 0;
}
