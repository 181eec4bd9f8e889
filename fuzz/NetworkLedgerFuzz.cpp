// Feeds arbitrary bytes to the network ledger decoder (`device-network.json`). The decoder's own errors are
// expected; any other exception, a sanitizer report, or an accepted ledger that does not survive its own save format
// or that the roll-up would change is a fault.

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DeviceNetworkLedger ledger;
    try {
        ledger = DeviceNetworkLedger::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // An accepted ledger is within its limits, so the roll-up leaves it alone, and writing it and reading it back
    // gives the same ledger. Errors here are not caught: they would be faults.
    DeviceNetworkLedger compacted = ledger;
    compacted.compact();
    if (compacted != ledger)
        std::abort();
    const std::string encoded = ledger.encode();
    if (DeviceNetworkLedger::decode(encoded) != ledger)
        std::abort();
    return 0;
}
