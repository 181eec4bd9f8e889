// Feeds arbitrary bytes to the file-identity decoder, and the same bytes to the URL reader both identities and
// candidates rely on. Decoding errors are expected; any other exception, a sanitizer report, or an accepted value
// that does not survive its own text form is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    if (const auto url = SpaceCleaningURL::parse(bytes)) {
        const auto again = SpaceCleaningURL::parse(url->absoluteString());
        if (!again || *again != *url)
            std::abort();
        if (url->isFileURL() && (url->path().empty() || url->path().front() != '/'))
            std::abort();
    }

    SpaceCleaningFileIdentity identity;
    try {
        identity = decodeJson<SpaceCleaningFileIdentity>(JsonDocument::parse(bytes));
    } catch (const Error &) {
        return 0;
    }
    const auto again =
        decodeJson<SpaceCleaningFileIdentity>(JsonDocument::parse(JsonDocument::encode(encodeJson(identity))));
    if (again != identity || again.fileKey() != identity.fileKey())
        std::abort();
    return 0;
}
