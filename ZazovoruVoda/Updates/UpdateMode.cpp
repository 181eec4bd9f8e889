/*
 * Converts an update mode to its stored text and back; parsing compares against the same names
 * that are written, so both directions stay in step.
 */
#include "ZazovoruVoda/Updates/UpdateMode.h"

namespace ZazovoruVoda::UpdateModes {

std::string_view rawValue(UpdateMode mode)
{
    switch (mode) {
    case UpdateMode::manual:
        return "manual";
    case UpdateMode::notify:
        return "notify";
    case UpdateMode::install:
        return "install";
    }
    // Reached only by a value outside the three enumerators.
    return "manual";
}

std::optional<UpdateMode> parse(std::string_view text)
{
    for (const UpdateMode mode : kAll)
        if (rawValue(mode) == text)
            return mode;
    return std::nullopt;
}

} // namespace ZazovoruVoda::UpdateModes
