// Feeds arbitrary bytes to the top-entry document decoder. The decoder's own errors are expected; any other
// exception, a sanitizer report, or an accepted document that does not survive its own save format is a fault.
// Every accepted value also goes through the editing rules, which must keep it storable.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniPacking.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    WorkbenchTopEntryPreferences preferences;
    try {
        preferences = WorkbenchTopEntryStore::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    const std::string encoded = WorkbenchTopEntryStore::encode(preferences);
    if (WorkbenchTopEntryStore::decode(encoded) != preferences)
        std::abort();

    const std::vector<WorkbenchMiniCardID> &available = WorkbenchMiniCardID::builtIn();
    const auto displayed = preferences.displayedCards(available, {});
    if (WorkbenchMiniPacking::pack(displayed).size() != displayed.size())
        std::abort();
    preferences.normalize(available, {});
    if (!preferences.cardOrder.empty())
        preferences.move(preferences.cardOrder.back(), preferences.cardOrder.front(), false);
    if (!preferences.visibleCards.empty())
        preferences.setVisible(preferences.visibleCards.front(), false, true);
    preferences.validate();
    return 0;
}
