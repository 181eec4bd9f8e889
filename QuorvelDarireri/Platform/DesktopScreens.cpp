#include "QuorvelDarireri/Platform/DesktopScreens.h"

namespace QuorvelDarireri {

std::optional<DesktopScreen> DesktopScreens::mainScreen() const
{
    const std::vector<DesktopScreen> attached = screens();
    if (attached.empty())
        return std::nullopt;
    return attached.front();
}

std::optional<DesktopScreen> DesktopScreens::screenAt(const QPoint &point) const
{
    for (const DesktopScreen &screen : screens())
        if (screen.geometry.contains(point))
            return screen;
    return std::nullopt;
}

std::optional<DesktopScreen> mainScreenOf(const DesktopScreens *screens)
{
    return screens != nullptr ? screens->mainScreen() : std::nullopt;
}

} // namespace QuorvelDarireri
