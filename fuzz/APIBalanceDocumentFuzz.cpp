// Feeds arbitrary bytes to the API-balance document decoder and its checks. The decoder's own errors are expected;
// any other exception, a sanitizer report, a decoded document that does not survive its own save format, or an
// accepted balance whose exact sum does not hold is a fault.

#include "ZazovoruVoda/Foundation/Decimal.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace ZazovoruVoda;

/// Short inputs are also read as one decimal: its plain text must read back as the same value.
void checkDecimal(std::string_view bytes)
{
    const auto value = Decimal::parse(bytes);
    if (!value)
        return;
    const auto again = Decimal::parse(value->text());
    if (!again || *again != *value || !(*value - *value).isZero() || *value + Decimal() != *value)
        std::abort();
}

void checkAcceptedBalances(const APIBalanceDocument &document)
{
    for (const auto &[id, state] : document.states) {
        if (!state.snapshot)
            continue;
        for (const auto &balance : state.snapshot->balances)
            if (*balance.totalValue() != *balance.grantedValue() + *balance.toppedUpValue())
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (size <= 256)
        checkDecimal(bytes);

    APIBalanceDocument document;
    try {
        document = APIBalanceStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Whatever the decoder accepts, the store must write and read back unchanged. Errors here are not caught:
    // they would be faults.
    if (APIBalanceStore::decode(APIBalanceStore::encode(document)) != document)
        std::abort();

    try {
        document.validate(Date{750000000});
    } catch (const Error &) {
        return 0;
    }
    checkAcceptedBalances(document);
    return 0;
}
