// Feeds arbitrary bytes to the KiwiVM service-info reply decoder. Its own failures (a server code, an invalid
// reply) are expected; any other exception, a sanitizer report, or a reading that fails its own check is a fault.

#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Date observedAt = Date::fromUnixSeconds(1'795'000'000);
    ProviderUsageConfiguration source;
    source.kind = ProviderUsageKind::bandwagon;
    source.name = "VPS";
    source.resourceID = "1234567";
    try {
        const ProviderUsageSnapshot snapshot = ProviderUsageAPIClient::decode(bytes, source, observedAt);
        snapshot.validate(observedAt);
    } catch (const ProviderUsageFailure &failure) {
        if (failure.kind() != ProviderUsageFailure::Kind::invalidResponse &&
            failure.kind() != ProviderUsageFailure::Kind::server)
            std::abort();
    }
    return 0;
}
