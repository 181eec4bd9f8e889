// Feeds arbitrary bytes to the device dashboard layout decoder, which also migrates the four earlier schema
// versions. The decoder's own errors are expected; any other exception, a sanitizer report, or a decoded layout
// that the store could not write and read back unchanged is a fault.

#include "ZazovoruVoda/Device/DeviceDashboardGrid.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DeviceDashboardLayout layout;
    try {
        layout = DeviceLayoutStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Whatever the decoder accepts is a current, valid layout that survives its own save format. Errors here are
    // not caught: they would be faults.
    layout.validate();
    const std::string encoded = JsonDocument::encode(layout.toJson());
    if (layout.schemaVersion != DeviceDashboardLayout::kCurrentSchemaVersion ||
        encoded.size() > DeviceLayoutStore::kCapBytes || DeviceLayoutStore::decode(encoded) != layout)
        std::abort();
    // Every accepted layout can be laid out at any width without leaving the grid.
    for (const double width : {500.0, 700.0, 1000.0, 1200.0}) {
        for (const auto &card : DeviceDashboardGrid::packedCards(layout, width))
            if (card.column < 0 || card.column + card.columns > 12 || card.row < 0 || card.rows <= 0)
                std::abort();
    }
    return 0;
}
