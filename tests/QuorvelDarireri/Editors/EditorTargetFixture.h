#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <string>

namespace QuorvelDarireriTests {

/// A target as the editor cards receive it from a source: its kind, its shown name and where it lives.
inline ZazovoruVoda::LaunchTarget editorTarget(ZazovoruVoda::TargetKind kind, const std::string &name,
                                               const std::string &location)
{
    ZazovoruVoda::LaunchTarget made;
    made.kind = kind;
    made.name = name;
    made.location = location;
    return made;
}

} // namespace QuorvelDarireriTests
