#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionSelectionDocument.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

namespace ZazovoruVoda::ClaudeSubscriptionSelectionDocument {

bool decode(std::string_view bytes)
{
    if (bytes.size() >= kRefusedSizeBytes)
        throw AIUsageError::invalid("selection");
    // The shared parse refuses a nesting no document of the program has, before any value is built from it.
    const Json selection = JsonDocument::parseOrDiscarded(bytes);
    if (selection.is_discarded())
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", "selection");
    if (!selection.is_object())
        throw AIUsageError::invalid("selection");
    const auto version = selection.find("version");
    const auto dedicated = selection.find("useDedicatedConfiguration");
    if (version == selection.end() || !version->is_number_integer() || *version != 1 || dedicated == selection.end() ||
        !dedicated->is_boolean())
        throw AIUsageError::invalid("selection");
    return dedicated->get<bool>();
}

} // namespace ZazovoruVoda::ClaudeSubscriptionSelectionDocument
