#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Storage/PropertyListValue.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The program's settings domain `user-defaults.json`: one JSON object from key to value. Booleans, integers,
/// reals, texts, arrays and objects are stored as themselves; a date is stored as {"$date": seconds since
/// 2001-01-01} and bytes as {"$data": Base64 text}, so that their type survives a round trip.
namespace UserDefaultsDocument {

inline constexpr std::string_view kFileName = "user-defaults.json";
/// Larger documents are refused as damaged.
inline constexpr std::size_t kCapBytes = 1048576;

/// Decodes a document. Throws `DecodingError` for anything but a JSON object of valid values, and for one nested
/// deeper than `JsonDocument::kMaximumNestingDepth`.
PropertyListDictionary decode(std::string_view bytes);
/// Encodes a domain, keys sorted.
std::string encode(const PropertyListDictionary &domain);

/// The domain stored at `url`; empty when no file exists there. Throws `FileError` or `DecodingError` for a file
/// that cannot be read (a link, a folder, an oversized or damaged document), which the caller keeps untouched.
PropertyListDictionary load(const std::filesystem::path &url);
/// Writes the domain through the atomic writer, creating missing folders.
void save(const PropertyListDictionary &domain, const std::filesystem::path &url);

/// "user-defaults.preserved-<UUID>.json" beside the document at `url`.
std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid);
/// Copies the document at `url`, byte for byte, to a new preserved path and returns that path. Throws `FileError`
/// and then leaves both files as they were.
std::filesystem::path keepAside(const std::filesystem::path &url);

} // namespace UserDefaultsDocument
} // namespace ZazovoruVoda
