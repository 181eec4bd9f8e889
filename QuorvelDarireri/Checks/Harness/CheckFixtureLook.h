#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

namespace QuorvelDarireri {

/// The look the self-checks' fixture windows are drawn in: the dark arWorld theme at 0.7 opacity, without background
/// motion, whatever the user's own settings are.
inline WorkbenchEnvironmentValues checkFixtureLook()
{
    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::arWorld;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    look.appearance = ZazovoruVoda::DarireriAppearance::dark;
    return look;
}

} // namespace QuorvelDarireri
