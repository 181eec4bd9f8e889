#pragma once

#include "ZazovoruVoda/Launcher/DarireriDefaultView.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

struct DarireriSettings;

/// Which view the launcher panel opens on and which keys its key grid shows.
namespace DarireriPresentationPolicy {

/// The application view when the keys panel is off; the settings' default view when both panels are on; else the
/// keys view.
DarireriDefaultView initialView(const DarireriSettings &settings);

/// The keys to show, in keyboard order: every key while `editing` or unless unbound keys are hidden, else the
/// bound keys only.
std::vector<std::string> visibleKeys(const DarireriSettings &settings,
                                     const std::map<std::string, KeyBinding> &bindings, bool editing);

} // namespace DarireriPresentationPolicy
} // namespace ZazovoruVoda
