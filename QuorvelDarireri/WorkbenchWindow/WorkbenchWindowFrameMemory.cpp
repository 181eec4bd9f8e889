#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowFrameMemory.h"

#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include <cmath>
#include <sstream>

namespace QuorvelDarireri {

WorkbenchWindowFrameMemory::WorkbenchWindowFrameMemory(UserDefaults &defaults, std::string name,
                                                       const DesktopScreens *screens)
    : m_defaults(defaults), m_name(std::move(name)), m_screens(screens)
{
}

std::string WorkbenchWindowFrameMemory::format(const ZazovoruVoda::ScreenRect &frame,
                                               const ZazovoruVoda::ScreenRect &screen)
{
    std::ostringstream text;
    for (double value : {frame.x, frame.y, frame.width, frame.height, screen.x, screen.y, screen.width, screen.height})
        text << std::lround(value) << ' ';
    return text.str();
}

std::optional<ZazovoruVoda::ScreenRect> WorkbenchWindowFrameMemory::parseFrame(const std::string &text)
{
    std::istringstream stream(text);
    double values[8] = {};
    for (double &value : values)
        if (!(stream >> value) || !std::isfinite(value))
            return std::nullopt;
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return ZazovoruVoda::ScreenRect{values[0], values[1], values[2], values[3]};
}

std::optional<QRect> WorkbenchWindowFrameMemory::restore(const QSize &minimumSize) const
{
    const std::optional<std::string> text = m_defaults.string(keyFor(m_name));
    const std::optional<DesktopScreen> main = mainScreenOf(m_screens);
    if (!text || !main)
        return std::nullopt;
    const std::optional<ZazovoruVoda::ScreenRect> stored = parseFrame(*text);
    if (!stored)
        return std::nullopt;
    QRect frame = ScreenCoordinates::fromStored(*stored, main->geometry);

    const QRect visible = m_screens->screenAt(frame.center()).value_or(*main).availableGeometry;
    frame.setWidth(std::max(minimumSize.width(), std::min(frame.width(), visible.width())));
    frame.setHeight(std::max(minimumSize.height(), std::min(frame.height(), visible.height())));
    frame.moveLeft(
        std::clamp(frame.left(), visible.left(), std::max(visible.left(), visible.right() + 1 - frame.width())));
    frame.moveTop(
        std::clamp(frame.top(), visible.top(), std::max(visible.top(), visible.bottom() + 1 - frame.height())));
    return frame;
}

void WorkbenchWindowFrameMemory::save(const QRect &frame)
{
    const std::optional<DesktopScreen> main = mainScreenOf(m_screens);
    if (!main || frame.isEmpty())
        return;
    const QRect visible = m_screens->screenAt(frame.center()).value_or(*main).availableGeometry;
    const std::string text = format(ScreenCoordinates::toStored(frame, main->geometry),
                                    ScreenCoordinates::toStored(visible, main->geometry));
    if (m_defaults.string(keyFor(m_name)) == text)
        return;
    m_defaults.setValue(keyFor(m_name), ZazovoruVoda::PropertyListValue::string(text));
}

} // namespace QuorvelDarireri
