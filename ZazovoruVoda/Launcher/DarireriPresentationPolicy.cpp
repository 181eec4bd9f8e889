#include "ZazovoruVoda/Launcher/DarireriPresentationPolicy.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

namespace ZazovoruVoda::DarireriPresentationPolicy {

DarireriDefaultView initialView(const DarireriSettings &settings)
{
    if (!settings.actionsEnabled)
        return DarireriDefaultView::applications;
    if (settings.applicationsEnabled)
        return settings.defaultView;
    return DarireriDefaultView::keys;
}

std::vector<std::string> visibleKeys(const DarireriSettings &settings,
                                     const std::map<std::string, KeyBinding> &bindings, bool editing)
{
    std::vector<std::string> keys;
    for (const auto &key : KeyboardLayout::keys())
        if (editing || !settings.hideUnboundKeys || bindings.contains(key))
            keys.push_back(key);
    return keys;
}

} // namespace ZazovoruVoda::DarireriPresentationPolicy
