#pragma once

#include "ZazovoruVoda/SpaceCleaning/PropertyListNode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads property lists in the two forms the developer tools write: binary ("bplist00") and XML. The readers are
/// pure and bounded: nesting, decoded values and decoded bytes are capped so that a small hostile document (a
/// binary list whose objects refer to each other many times, or to themselves) cannot exhaust memory or the stack.
/// Any fault, including a document over a cap, gives none.
namespace PropertyListReader {

/// Deepest nesting of arrays and dictionaries accepted.
inline constexpr std::size_t kMaximumDepth = 256;
/// Most values one document may decode to (shared references in the binary form count once per use).
inline constexpr std::size_t kMaximumValues = 250'000;
/// Most bytes of texts and data one document may decode to, counted per use.
inline constexpr std::size_t kMaximumDecodedBytes = 16u * 1024 * 1024;

/// The binary form when the bytes start with "bplist00", the XML form otherwise.
std::optional<PropertyListNode> parse(std::string_view bytes);
std::optional<PropertyListNode> parseBinary(std::string_view bytes);
std::optional<PropertyListNode> parseXml(std::string_view bytes);

/// Appends one Unicode scalar value as UTF-8 (both forms decode other encodings into UTF-8 text).
void appendUtf8(std::string &out, char32_t scalar);

} // namespace PropertyListReader
} // namespace ZazovoruVoda
