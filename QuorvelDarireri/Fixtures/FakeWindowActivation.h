#pragma once

#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <set>
#include <vector>

namespace QuorvelDarireri {

/// A window system whose active window the test sets. Every request is logged; windows the test closed refuse
/// them, as a real window manager's would. Activations are reported only when the test simulates one.
class FakeWindowActivation final : public WindowActivation
{
public:
    enum class CallKind { activate, makeSticky, takeFocus };

    struct Call
    {
        CallKind kind = CallKind::activate;
        std::uint32_t window = 0;
        /// The pid the caller named (activate only).
        std::optional<std::int32_t> pid;
        /// The time stamp the caller passed (activate and takeFocus).
        std::uint32_t timestamp = 0;

        friend bool operator==(const Call &, const Call &) = default;
    };

    bool available = true;
    std::optional<ActiveWindow> active;
    /// Windows that no longer exist: every request naming one answers false (and is still logged).
    std::set<std::uint32_t> closedWindows;
    std::vector<Call> calls;
    /// The window whose focus is watched (0 when none) and whether it had the focus since.
    std::uint32_t focusWatch = 0;
    bool focusWatchSawFocus = false;

    bool isAvailable() const override { return available; }
    std::optional<ActiveWindow> activeWindow() const override { return available ? active : std::nullopt; }

    bool activate(const ActiveWindow &window, std::uint32_t timestamp) override
    {
        calls.push_back({CallKind::activate, window.window, window.pid, timestamp});
        return accepts(window.window);
    }

    bool makeSticky(std::uint32_t window) override
    {
        calls.push_back({CallKind::makeSticky, window, std::nullopt, 0});
        return accepts(window);
    }

    bool takeFocus(std::uint32_t window, std::uint32_t timestamp) override
    {
        calls.push_back({CallKind::takeFocus, window, std::nullopt, timestamp});
        return accepts(window);
    }

    /// A watch starts with what is active now, as the real one asks the server for the focus once it listens.
    void watchFocus(std::uint32_t window) override
    {
        focusWatch = window;
        focusWatchSawFocus = active && active->window == window;
    }

    bool wasFocusedSinceWatch(std::uint32_t window) override
    {
        return window != 0 && window == focusWatch && focusWatchSawFocus;
    }

    void stopWatchingFocus() override
    {
        focusWatch = 0;
        focusWatchSawFocus = false;
    }

    /// The window manager made `window` active: it becomes the active window and, unless it was the last one
    /// reported, the observer hears of it, as the real one reports each change once. A watched window notes the
    /// focus at once, whenever the program gets to hear of it.
    void simulateActivation(const ActiveWindow &window)
    {
        active = window;
        if (window.window == focusWatch && focusWatch != 0)
            focusWatchSawFocus = true;
        if (m_lastReportedWindow == window.window)
            return;
        m_lastReportedWindow = window.window;
        Q_EMIT windowActivated(window);
    }

    /// The user switched to another virtual desktop.
    void simulateDesktopSwitch() { Q_EMIT currentDesktopChanged(); }

    /// No window is active for a moment (the desktop has the focus); the observer is not told.
    void simulateNoActiveWindow() { active.reset(); }

    /// The calls of one kind, in order.
    std::vector<Call> callsOf(CallKind kind) const
    {
        std::vector<Call> result;
        for (const Call &call : calls)
            if (call.kind == kind)
                result.push_back(call);
        return result;
    }

private:
    std::uint32_t m_lastReportedWindow = 0;

    bool accepts(std::uint32_t window) const { return available && window != 0 && !closedWindows.contains(window); }
};

} // namespace QuorvelDarireri
