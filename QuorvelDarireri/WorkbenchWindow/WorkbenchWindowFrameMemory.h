#pragma once

#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <QRect>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class DesktopScreens;
class UserDefaults;

/// The frame autosave of a window: its frame and the visible frame of its screen, under
/// "NSWindow Frame <name>" in the program's settings domain, as the text "x y width height sx sy sw sh" in the
/// stored screen convention (origin bottom left of the main screen, y up). A later run puts the window back where
/// the user left it, kept on a screen that still exists.
class WorkbenchWindowFrameMemory
{
public:
    /// Over the desktop's `screens`; none: no screen attached, so nothing is saved or brought back.
    WorkbenchWindowFrameMemory(UserDefaults &defaults, std::string name, const DesktopScreens *screens);

    static std::string keyFor(const std::string &name) { return "NSWindow Frame " + name; }
    const std::string &name() const { return m_name; }

    /// The saved frame in Qt's coordinates, moved and shrunk into the visible area of the screen it lies on
    /// (the main screen when it lies on none), never below `minimumSize`; none when nothing valid is saved.
    std::optional<QRect> restore(const QSize &minimumSize) const;
    /// Saves `frame` (Qt's coordinates); nothing when it equals what is saved.
    void save(const QRect &frame);

    /// The text form, and back; none for text that is not eight numbers with a positive size.
    static std::string format(const ZazovoruVoda::ScreenRect &frame, const ZazovoruVoda::ScreenRect &screen);
    static std::optional<ZazovoruVoda::ScreenRect> parseFrame(const std::string &text);

private:
    UserDefaults &m_defaults;
    std::string m_name;
    const DesktopScreens *m_screens;
};

} // namespace QuorvelDarireri
