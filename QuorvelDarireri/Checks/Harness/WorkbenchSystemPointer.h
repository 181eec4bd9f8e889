#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The image the X server shows as the pointer now (XFixes), as premultiplied-free ARGB pixels.
struct SystemCursorImage
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;

    /// Same hot spot and the same pixels.
    bool sameAs(const SystemCursorImage &other) const
    {
        return hotX == other.hotX && hotY == other.hotY && width == other.width && height == other.height &&
               pixels == other.pixels;
    }
};

/// The real pointer and the cursor the X server shows, through a display connection of the checks' own. Every
/// operation answers its neutral result when there is no X display (no DISPLAY, or the server lacks XTEST or
/// XFIXES).
class WorkbenchSystemPointer
{
public:
    /// Moves the real pointer to a root-window position (device pixels) with an XTest motion, as a mouse would;
    /// false when nothing could be sent.
    static bool move(int x, int y);
    /// Clicks the first button of the real pointer at a root-window position (device pixels): an XTest motion
    /// there, then a press and a release, as a mouse would. The window manager and the program see a user's click
    /// (the window clicked takes the keyboard first under a window manager that focuses on click); false when
    /// nothing could be sent.
    static bool click(int x, int y);
    /// Where the real pointer is on the root window (device pixels).
    static std::optional<std::pair<int, int>> location();
    /// The cursor image shown now.
    static std::optional<SystemCursorImage> cursorImage();
};

} // namespace QuorvelDarireri
