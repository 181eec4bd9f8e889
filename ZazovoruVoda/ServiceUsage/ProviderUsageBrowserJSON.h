#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultMessage.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The JSON discipline of the browser connector. Every reader runs the key check before decoding, so a message
/// with a key outside its set is refused as a whole even though decoding alone would ignore the key. Messages are
/// written compactly, UUIDs in upper case, times and amounts as JSON numbers.
namespace ProviderUsageBrowserJSON {

inline constexpr std::array<std::string_view, 6> requestKeys = {
    "version", "requestID", "sourceID", "orderID", "createdAt", "expiresAt",
};

inline constexpr std::array<std::string_view, 13> resultKeys = {
    "version",    "requestID", "sourceID", "orderID",   "status",        "observedAt",        "documentID",
    "generation", "gbLimit",   "gbUsed",   "gbBalance", "resetDateText", "retryAfterSeconds",
};

/// The key check: `bytes` is 1 to 16,384 bytes of JSON whose top level is an object with no key outside
/// `allowed`. Throws `ProviderUsageBrowserProtocolError` invalidMessage for a size, a top-level array or a foreign
/// key, and `DecodingError` (dataCorrupted) for bytes that are not a JSON object or array at all.
void validateKeys(std::string_view bytes, std::span<const std::string_view> allowed);

/// `validateKeys` returning the parsed object, so callers need not parse the bytes twice.
Json parseWithKeys(std::string_view bytes, std::span<const std::string_view> allowed);

/// The key check with the message's key set, then decoding (`DecodingError`). Validity is the caller's business.
ProviderUsageBrowserRequestMessage decodeRequest(std::string_view bytes);
ProviderUsageBrowserResultMessage decodeResult(std::string_view bytes);

/// Compact JSON. Throws `EncodingError` for a number that is not finite or text that is not UTF-8.
std::string encode(const ProviderUsageBrowserRequestMessage &request);
std::string encode(const ProviderUsageBrowserResultMessage &result);
std::string encodeCompact(const Json &value);

} // namespace ProviderUsageBrowserJSON
} // namespace ZazovoruVoda
