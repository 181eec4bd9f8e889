#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ZazovoruVoda {

/// How the program looks for new releases, stored as its raw value under "UpdatePolicyMode". The cases are in the
/// order in which every choice of them is offered.
enum class UpdateMode {
    /// No background checks: updates are looked for only when the user asks.
    manual,
    /// Background checks; a release found is offered and nothing is downloaded by itself.
    notify,
    /// Background checks; a release found is downloaded by itself and installed when the program quits.
    install,
};

namespace UpdateModes {

inline constexpr std::array<UpdateMode, 3> kAll = {UpdateMode::manual, UpdateMode::notify, UpdateMode::install};

std::string_view rawValue(UpdateMode mode);
/// The mode of a raw value; none for any other text (an empty one, or a raw value with a capital first letter).
std::optional<UpdateMode> parse(std::string_view rawValue);

} // namespace UpdateModes
} // namespace ZazovoruVoda
