#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

namespace QuorvelDarireri {

/// The look the desktop widgets draw with, as the application model holds it.
struct WorkbenchLook
{
    bool light = false;
    ZazovoruVoda::DarireriTheme theme = ZazovoruVoda::DarireriTheme::arWorld;
    ZazovoruVoda::DarireriAppearance appearance = ZazovoruVoda::DarireriAppearance::dark;
    double opacity = 0.7;

    friend bool operator==(const WorkbenchLook &, const WorkbenchLook &) = default;
};

} // namespace QuorvelDarireri
