#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The text of a byte count, the same on every page that shows sizes.
namespace ByteCount {

/// A byte count in decimal units ("0 B", "999 KB", "1 MB", "100.0 GB", "18.4 EB"), or "—" for none.
std::string formatted(std::optional<std::uint64_t> bytes);

} // namespace ByteCount
} // namespace ZazovoruVoda
