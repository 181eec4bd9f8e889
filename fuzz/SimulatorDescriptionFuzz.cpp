// Feeds arbitrary bytes to the property-list reader (binary and XML forms) and to the simulator device
// description rules built on it. Refusals are expected; a sanitizer report, a crash, or an accepted device that
// breaks the description rules or does not survive its stored JSON form is a fault.

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The description rules read the bytes through `PropertyListReader::parse` first thing, whatever they hold,
    // so that call is the reader's fuzzing too; a second parse of the same bytes here would only halve the rate.
    constexpr std::string_view kFolder = "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b";
    const auto device = SpaceCleaningSimulators::deviceFromDescription(bytes, kFolder);
    if (!device)
        return 0;
    if (device->udid != "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B" || device->name.empty())
        std::abort();
    if (device->lastUsedAt && !(std::fabs(device->lastUsedAt->unixSeconds()) < 1e11))
        std::abort();
    // Texts from a property list may hold any bytes; a device that cannot be written is refused by the encoder,
    // one that is written must read back unchanged.
    std::string encoded;
    try {
        encoded = JsonDocument::encodeCompact(device->toJson());
    } catch (const EncodingError &) {
        return 0;
    }
    if (SpaceCleaningSimulatorDevice::fromJson(JsonDocument::parse(encoded), "") != *device)
        std::abort();
    (void)SpaceCleaningSimulators::proof(*device, SpaceCleaningFileIdentity{}, 0);
    return 0;
}
