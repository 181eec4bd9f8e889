// Feeds arbitrary bytes to the three cleaning preference decoders (remembered method, scope, scan options). Their
// own decoding errors are expected; any other exception, a sanitizer report, or an accepted document that does not
// survive its own save format is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPreferenceDocuments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

template <class Document> void roundTrip(std::string_view bytes)
{
    Document document;
    try {
        document = Document::decode(bytes);
    } catch (const ZazovoruVoda::Error &) {
        return;
    }
    const std::string encoded = document.encode();
    if (encoded.size() >= Document::kCapBytes)
        return;
    Document again = Document::decode(encoded);
    // The scope writer always writes both optional lists; an absent list reads back as an empty one.
    if constexpr (std::is_same_v<Document, ZazovoruVoda::SpaceCleaningScopePreference>) {
        if (!document.requestedPaths)
            document.requestedPaths.emplace();
        if (!document.groups)
            document.groups.emplace();
    }
    if (!(again == document))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    roundTrip<ZazovoruVoda::SpaceCleaningMethodPreference>(bytes);
    roundTrip<ZazovoruVoda::SpaceCleaningScopePreference>(bytes);
    roundTrip<ZazovoruVoda::SpaceCleaningScanPreference>(bytes);
    return 0;
}
