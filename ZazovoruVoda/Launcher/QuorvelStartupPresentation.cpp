#include "ZazovoruVoda/Launcher/QuorvelStartupPresentation.h"

#include <algorithm>

namespace ZazovoruVoda {

QuorvelStartupPresentation startupPresentation(const std::vector<std::string> &arguments)
{
    const auto has = [&](std::string_view switchName) {
        return std::find(arguments.begin(), arguments.end(), switchName) != arguments.end();
    };
    if (has("--background"))
        return QuorvelStartupPresentation::background;
    if (has("--launcher") || has("--darireri") || has("--material-preview"))
        return QuorvelStartupPresentation::darireri;
    return QuorvelStartupPresentation::workbench;
}

} // namespace ZazovoruVoda
