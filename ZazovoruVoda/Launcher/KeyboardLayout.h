#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The launcher keyboard: the 38 keys that can carry a binding, in row order, with their virtual key codes
/// (the ANSI layout codes every stored configuration uses). Every walk over the keys follows `keys()`.
namespace KeyboardLayout {

/// "1234567890-=", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM".
const std::vector<std::string> &rows();
/// The 38 key strings, row by row, left to right.
const std::vector<std::string> &keys();
/// Key code to key string for the 38 keys.
const std::map<std::uint16_t, std::string> &keyCodes();

/// True for exactly the 38 key strings (case-sensitive: "q" is not a launcher key).
bool isKey(std::string_view key);
/// The code of one of the 38 keys, or none.
std::optional<std::uint16_t> keyCode(std::string_view key);

} // namespace KeyboardLayout
} // namespace ZazovoruVoda
