#pragma once

#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;
struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace QuorvelDarireri {

/// Window activation through the EWMH root-window protocol (`_NET_ACTIVE_WINDOW`, `_NET_WM_PID`, `_NET_WM_DESKTOP`,
/// `_NET_WM_STATE`), over an X connection of its own so it works whatever Qt platform plugin the widgets use.
/// Requests go to the window manager as a pager's ("source 2"), which openbox's focus-stealing prevention accepts
/// as the user's own. Without a display, or in a Wayland session (where X windows are only the X clients'), it is
/// unavailable and every call answers none or false.
class XcbWindowActivation final : public WindowActivation
{
    Q_OBJECT

public:
    /// Connects to the display named by DISPLAY unless the session is a Wayland session.
    explicit XcbWindowActivation(QObject *parent = nullptr);
    /// Connects to `displayName` (the default display when empty) unless `waylandSession` is true.
    XcbWindowActivation(const std::string &displayName, bool waylandSession, QObject *parent = nullptr);
    ~XcbWindowActivation() override;

    bool isAvailable() const override;
    std::optional<ActiveWindow> activeWindow() const override;
    bool activate(const ActiveWindow &window, std::uint32_t timestamp) override;
    bool makeSticky(std::uint32_t window) override;
    bool takeFocus(std::uint32_t window, std::uint32_t timestamp) override;
    /// Selects the window's focus events on this connection, which the program's own event handling never delays.
    void watchFocus(std::uint32_t window) override;
    bool wasFocusedSinceWatch(std::uint32_t window) override;
    void stopWatchingFocus() override;
    /// Whether the `_NET_WM_CM_Sn` selection of the screen has an owner.
    bool compositesWindows() const override;
    /// `_NET_WM_MOVERESIZE` from the pointer's place on the server, sent over the toolkit's own connection after
    /// the window's catch-up move; the toolkit's own request when the program is not an X client.
    bool startMove(QWindow &window, QPoint pressed) override;

private:
    struct Atoms
    {
        std::uint32_t netActiveWindow = 0;
        std::uint32_t netCurrentDesktop = 0;
        std::uint32_t netWmPid = 0;
        std::uint32_t netWmDesktop = 0;
        std::uint32_t netWmState = 0;
        std::uint32_t netWmStateSticky = 0;
        std::uint32_t wmState = 0;
        std::uint32_t netSupported = 0;
        std::uint32_t netWmMoveResize = 0;
    };
    struct ReplyDeleter
    {
        void operator()(void *pointer) const;
    };
    /// Every reply and error xcb hands out is the caller's to free.
    template <class T> using Reply = std::unique_ptr<T, ReplyDeleter>;
    using PropertyReply = Reply<xcb_get_property_reply_t>;
    /// A focus request for a window the window manager has not taken in yet.
    struct PendingFocus
    {
        std::uint32_t window = 0;
        std::uint32_t timestamp = 0;
    };

    void connectToDisplay(const std::string &displayName);
    bool internAtoms();
    bool connected() const;

    /// The first `longLength` 32-bit units of a property; null when the window cannot be asked (it is gone).
    PropertyReply readProperty(std::uint32_t window, std::uint32_t property, std::uint32_t longLength) const;
    std::optional<std::uint32_t> readActiveWindowId() const;
    static std::optional<std::int32_t> pidOf(const xcb_get_property_reply_t &reply);
    std::optional<std::int32_t> readPid(std::uint32_t window) const;
    bool isManaged(std::uint32_t window) const;

    /// Whether the window manager lists `atom` among the hints it supports.
    bool supports(std::uint32_t atom) const;
    void sendToRoot(std::uint32_t window, std::uint32_t messageType, const std::uint32_t (&data)[5]);
    void requestActivation(std::uint32_t window, std::uint32_t timestamp);
    void watchWindow(std::uint32_t window, bool watch);
    /// Sets what this connection hears of `window`: what the pending focus request and the focus watch need.
    void selectEvents(std::uint32_t window);
    void dropPendingFocus();
    /// Notes a focus change of the watched window when the focus is (or is inside) it.
    void noteFocusIn(std::uint32_t window, std::uint8_t detail);
    /// True when the input focus is on `window` at the moment the server answers.
    bool holdsInputFocus(std::uint32_t window) const;

    void scheduleEventRead() const;
    /// Takes every event off the connection and notes what it says; acting on it is left to readEvents, so a
    /// question that drains the connection never reports to observers from inside the asker's call.
    void drainEvents();
    void readEvents();
    void reportActiveWindow();

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    int m_screenNumber = 0;
    Atoms m_atoms;
    QSocketNotifier *m_notifier = nullptr;
    /// The last window reported (or active when observing began); 0 when none was yet.
    std::uint32_t m_lastReportedWindow = 0;
    std::optional<PendingFocus> m_pendingFocus;
    /// The window whose focus is watched (0 when none) and whether it has had the focus since the watch began.
    std::uint32_t m_focusWatchWindow = 0;
    bool m_focusWatchSawFocus = false;
    /// What drained events said and readEvents has not acted on yet.
    bool m_activeWindowChanged = false;
    bool m_currentDesktopChanged = false;
    bool m_pendingWindowChanged = false;
    mutable bool m_readScheduled = false;
};

} // namespace QuorvelDarireri
