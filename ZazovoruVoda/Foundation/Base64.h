#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

using Bytes = std::vector<std::uint8_t>;

/// Standard Base64 (RFC 4648 alphabet, with padding), the form of every byte field in a document.
namespace Base64 {

std::string encode(const Bytes &bytes);
/// Strict decoding: padded to a multiple of four, no white space, no characters outside the alphabet.
std::optional<Bytes> decode(std::string_view text);

} // namespace Base64
} // namespace ZazovoruVoda
