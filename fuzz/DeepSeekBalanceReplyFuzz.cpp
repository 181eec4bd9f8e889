// Feeds arbitrary bytes to the DeepSeek balance reply decoder. Its own failure is expected; any other exception,
// a sanitizer report, or a reading that fails its own check is a fault.

#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Date observedAt = Date::fromUnixSeconds(1'795'000'000);
    const APIBalanceConfiguration source(Uuid(), APIBalanceProvider::deepseek, "DeepSeek", std::nullopt, observedAt,
                                         true);
    try {
        const APIBalanceSnapshot snapshot = APIBalanceClient::decode(bytes, source, observedAt);
        snapshot.validate(observedAt);
        if (snapshot.balances.empty() || snapshot.balances.size() > 2)
            std::abort();
    } catch (const APIBalanceFailure &failure) {
        if (failure.kind() != APIBalanceFailure::Kind::invalidResponse)
            std::abort();
    }
    return 0;
}
