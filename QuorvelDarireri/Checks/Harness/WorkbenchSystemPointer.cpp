/*
 * Drives and reads the real X pointer over one lazily opened display connection that the
 * operations share. Movement and clicks go out as XTEST requests through XCB, while position and
 * cursor image are read through Xlib and XFixes. Each operation first tests what it needs of the
 * shared state, so a missing display or extension ends in false or an empty optional rather than a
 * call on a null connection.
 */
#include "QuorvelDarireri/Checks/Harness/WorkbenchSystemPointer.h"

// Xlib's headers define macros (None, Bool, CursorShape ...) that clash with Qt; this file includes no Qt header
// and keeps its own translation unit.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace QuorvelDarireri {

namespace {

// One connection for the run, opened on first use; the pointer checks move and read the pointer many times.
struct SystemPointerDisplay
{
    Display *display = nullptr;
    xcb_connection_t *connection = nullptr;
    Window root = 0;
    bool fixes = false;
    bool xtest = false;
};

// The static initialiser runs once, even with several threads calling, and its outcome is kept:
// after a failed opening, later calls get the same empty state and do not try again.
SystemPointerDisplay &systemPointerDisplay()
{
    static SystemPointerDisplay opened = [] {
        SystemPointerDisplay result;
        const char *name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            return result;
        result.display = XOpenDisplay(nullptr);
        if (result.display == nullptr)
            return result;
        // Xlib and XCB share this one connection, so it belongs to the Xlib display and must not
        // be disconnected separately.
        result.connection = XGetXCBConnection(result.display);
        result.root = DefaultRootWindow(result.display);
        int eventBase = 0;
        int errorBase = 0;
        result.fixes = XFixesQueryExtension(result.display, &eventBase, &errorBase) != 0;
        // XFixes expects a client to announce its version before it sends other requests;
        // cursorImage relies on this having happened.
        if (result.fixes) {
            int major = 4;
            int minor = 0;
            XFixesQueryVersion(result.display, &major, &minor);
        }
        // XCB keeps this reply in its own cache, so it must not be freed here.
        const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(result.connection, &xcb_test_id);
        result.xtest = xtest != nullptr && xtest->present != 0;
        return result;
    }();
    return opened;
}

} // namespace

bool WorkbenchSystemPointer::move(int x, int y)
{
    SystemPointerDisplay &opened = systemPointerDisplay();
    if (opened.connection == nullptr || !opened.xtest)
        return false;
    const xcb_void_cookie_t cookie =
        xcb_test_fake_input_checked(opened.connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME,
                                    xcb_window_t(opened.root), std::int16_t(x), std::int16_t(y), 0);
    // Waits for the server's verdict, so on true the motion has already been processed. The error
    // is owned by the caller; free accepts the null of a success.
    xcb_generic_error_t *error = xcb_request_check(opened.connection, cookie);
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}

bool WorkbenchSystemPointer::click(int x, int y)
{
    SystemPointerDisplay &opened = systemPointerDisplay();
    if (opened.connection == nullptr || !opened.xtest)
        return false;
    constexpr std::uint8_t kFirstButton = 1;
    // The three requests are queued before any answer is awaited, and the server handles them in
    // this order. The press and release carry no position: they happen where the motion put the
    // pointer.
    const xcb_void_cookie_t cookies[] = {
        xcb_test_fake_input_checked(opened.connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME,
                                    xcb_window_t(opened.root), std::int16_t(x), std::int16_t(y), 0),
        xcb_test_fake_input_checked(opened.connection, XCB_BUTTON_PRESS, kFirstButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                    0),
        xcb_test_fake_input_checked(opened.connection, XCB_BUTTON_RELEASE, kFirstButton, XCB_CURRENT_TIME, XCB_NONE, 0,
                                    0, 0),
    };
    bool sent = true;
    // Goes through the remaining cookies even after a failure, so each error is collected and
    // freed; one failure is enough to make the result false.
    for (const xcb_void_cookie_t cookie : cookies) {
        xcb_generic_error_t *error = xcb_request_check(opened.connection, cookie);
        sent = sent && error == nullptr;
        std::free(error);
    }
    return sent;
}

std::optional<std::pair<int, int>> WorkbenchSystemPointer::location()
{
    SystemPointerDisplay &opened = systemPointerDisplay();
    if (opened.display == nullptr)
        return std::nullopt;
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    // Zero means the pointer is on another screen than this root window, so the coordinates would
    // not describe a place on it.
    if (XQueryPointer(opened.display, opened.root, &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask) == 0)
        return std::nullopt;
    return std::make_pair(rootX, rootY);
}

std::optional<SystemCursorImage> WorkbenchSystemPointer::cursorImage()
{
    SystemPointerDisplay &opened = systemPointerDisplay();
    if (opened.display == nullptr || !opened.fixes)
        return std::nullopt;
    XFixesCursorImage *image = XFixesGetCursorImage(opened.display);
    if (image == nullptr)
        return std::nullopt;
    SystemCursorImage result;
    result.width = image->width;
    result.height = image->height;
    result.hotX = image->xhot;
    result.hotY = image->yhot;
    // Widened before multiplying. A 24 by 24 cursor gives 576 pixels, stored row after row.
    const std::size_t count = std::size_t(image->width) * std::size_t(image->height);
    result.pixels.reserve(count);
    // Xlib hands the 32-bit pixels out as longs.
    for (std::size_t index = 0; index < count; ++index)
        result.pixels.push_back(std::uint32_t(image->pixels[index]));
    // Xlib allocates the structure and its pixels together, so this one call releases both, and
    // only after the copy is done.
    XFree(image);
    return result;
}

} // namespace QuorvelDarireri
