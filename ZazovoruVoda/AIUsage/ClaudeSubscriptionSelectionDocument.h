#pragma once

#include <cstddef>
#include <string_view>

namespace ZazovoruVoda::ClaudeSubscriptionSelectionDocument {

/// The only text the application writes to the selection file (46 bytes, no line end).
inline constexpr std::string_view kDedicatedSelectionText = R"({"version":1,"useDedicatedConfiguration":true})";
/// A selection file of this size or more is refused.
inline constexpr std::size_t kRefusedSizeBytes = 1025;

/// The choice the selection file's bytes record: true for the dedicated login. Throws `AIUsageError` "selection" for
/// 1,025 bytes or more, a value other than an object, a `version` other than the integer 1 or a
/// `useDedicatedConfiguration` that is missing or not a Boolean; `DecodingError` for bytes that are not one JSON
/// value or nest deeper than any document may. Other keys are ignored.
bool decode(std::string_view bytes);

} // namespace ZazovoruVoda::ClaudeSubscriptionSelectionDocument
