// Feeds arbitrary bytes to the decoding of the Claude login selection file `claude-subscription-selection.json`.
// Its refusals (the AI usage error "selection", the JSON reader's error) are expected; any other exception, a
// sanitizer report, a choice read from 1,025 bytes or more, or one that disagrees with the document's own two keys
// is a fault.

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionSelectionDocument.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZazovoruVoda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    bool dedicated = false;
    try {
        dedicated = ClaudeSubscriptionSelectionDocument::decode(bytes);
    } catch (const AIUsageError &error) {
        if (error.message() != "selection")
            std::abort();
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    if (size >= ClaudeSubscriptionSelectionDocument::kRefusedSizeBytes)
        std::abort();
    // An accepted file is one object whose version is 1 and whose choice is the Boolean just returned.
    const Json document = JsonDocument::parseOrDiscarded(bytes);
    if (document.is_discarded() || !document.is_object() || document.value("version", Json()) != Json(1) ||
        document.value("useDedicatedConfiguration", Json()) != Json(dedicated))
        std::abort();
    return 0;
}
