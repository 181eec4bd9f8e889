// Feeds arbitrary bytes to the quota import reader. Its own refusals (`AIUsageError`) are expected; any other
// exception, a sanitizer report, or an accepted reading that does not survive the export form is a fault.

#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Date now = Date::fromUnixSeconds(1792404000);

    AIQuotaSnapshot snapshot;
    try {
        snapshot = AIQuotaImport::decodeSnapshot(bytes, now);
    } catch (const AIUsageError &) {
        return 0;
    }
    if (snapshot.source != AIQuotaSource::imported)
        std::abort();

    // The export writes whole seconds; the written document must read back and write out the same text. A reading
    // in the first second after 1970 loses its fraction and with it its validity, so it alone may be refused.
    const std::string written = AIQuotaImport::encode(snapshot);
    AIQuotaSnapshot readBack;
    try {
        readBack = AIQuotaImport::decodeSnapshot(written, now);
    } catch (const AIUsageError &) {
        if (snapshot.observedAt.unixSeconds() < 1)
            return 0;
        std::abort();
    }
    if (AIQuotaImport::encode(readBack) != written)
        std::abort();
    return 0;
}
