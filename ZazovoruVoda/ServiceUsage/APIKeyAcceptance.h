#pragma once

#include <cstddef>
#include <string_view>

namespace ZazovoruVoda {

/// The most bytes of UTF-8 any stored API key may have.
inline constexpr std::size_t kMaximumAPIKeyBytes = 4096;

/// The rule for a DeepSeek API key, checked by its secret store, its client and its model: not empty, at most
/// 4,096 bytes of UTF-8, and no white space, line break, control or format scalar anywhere (the key is not trimmed
/// first, so a pasted key with a trailing line break is refused rather than silently altered).
bool isAcceptableAPIKey(std::string_view key);

/// The rule for a stored service-usage key: not empty and at most 4,096 bytes of valid UTF-8; any characters.
bool isStorableUsageKey(std::string_view key);

/// The rule for a KiwiVM key in a request: storable and without control scalars (spaces are fine: they are
/// percent-encoded).
bool isSendableUsageKey(std::string_view key);

} // namespace ZazovoruVoda
