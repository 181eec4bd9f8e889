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
/// The mode's name wherever it is offered: the settings choice and the first-use question.
constexpr std::string_view title(UpdateMode mode)
{
    switch (mode) {
    case UpdateMode::manual:
        return "仅手动";
    case UpdateMode::notify:
        return "自动检查并提醒";
    case UpdateMode::install:
        return "自动下载并安装";
    }
    return {};
}

} // namespace UpdateModes
} // namespace ZazovoruVoda
