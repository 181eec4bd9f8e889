// Feeds arbitrary bytes to the token ledger reader, then merges a scan into what it accepted. Refusals
// (`AIUsageError`, `DecodingError`) are expected; a crash, a sanitizer report, an accepted ledger that does not
// survive its written form, or a merge that leaves an invalid ledger is a fault.

#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::optional<AITokenLedger> decoded;
    try {
        decoded = AITokenLedgerStore::decode(bytes);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    AITokenLedger ledger = *decoded;
    try {
        if (AITokenLedgerStore::decode(AITokenLedgerStore::encode(ledger)) != ledger)
            std::abort();
    } catch (const Error &) {
        std::abort();
    }

    // A scan at the ledger's own time and a month later: a merge either fails whole or leaves a valid ledger.
    const Date now = ledger.updatedAt();
    const std::vector<AITokenRecord> scan = {
        AITokenRecord("fuzz-1", AIProvider::codex, now.addingSeconds(-10), "m", {1, 2, 3, 4}),
        AITokenRecord("fuzz-2", AIProvider::claude, now.addingSeconds(-4000000), "m", {5, 0, 0, 0}),
    };
    for (const Date at : {now, now.addingSeconds(2678400 + 86400)}) {
        const AITokenLedger before = ledger;
        try {
            ledger.merge(scan, at);
        } catch (const AIUsageError &) {
            if (ledger != before)
                std::abort();
            continue;
        }
        try {
            ledger.validate();
            (void)ledger.monthlySummaries(std::nullopt, at);
        } catch (const AIUsageError &) {
            std::abort();
        }
    }
    return 0;
}
