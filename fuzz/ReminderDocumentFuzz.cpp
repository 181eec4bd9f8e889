// Feeds arbitrary bytes to the reminder document decoder. The decoder's own errors are expected; any other
// exception, a sanitizer report, or an accepted document that does not survive its own save format is a fault.

#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    ReminderSnapshot snapshot;
    try {
        snapshot = ReminderStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Whatever the decoder accepts, a save must be able to write and read back unchanged. Errors here are not
    // caught: they would be faults.
    snapshot.validate();
    const std::string encoded = ReminderStore::encode(snapshot);
    if (encoded.size() <= ReminderStore::kCapBytes && ReminderStore::decode(encoded) != snapshot)
        std::abort();
    return 0;
}
