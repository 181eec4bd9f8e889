#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace QuorvelDarireri {

/// Keeps the program's small windows (drop-down lists, pop-overs, the launcher panel, the island, the desktop
/// cards: every top-level tool or pop-up window) out of the task bar and the pager. Watches the application's
/// widgets and, each time such a window is about to be mapped, adds `_NET_WM_STATE_SKIP_TASKBAR` and
/// `_NET_WM_STATE_SKIP_PAGER` to its `_NET_WM_STATE` over the toolkit's own X connection, the one that maps it, so
/// the window manager reads them when it takes the window in (it drops them when a window is withdrawn, so a
/// window shown again gets them again). A window hidden and shown again at once may be mapped before the window
/// manager has withdrawn it, and lose them after they were looked at: once it is on screen, a window missing them
/// asks the window manager for them. Outside an X11 session it does nothing.
class XcbTaskbarExclusion final : public QObject
{
    Q_OBJECT

public:
    /// Watches every widget of the application from now on.
    explicit XcbTaskbarExclusion(QObject *parent = nullptr);
    ~XcbTaskbarExclusion() override;

    /// Whether `widget` is one of the windows kept out of the task bar: a top-level tool or pop-up window, or one
    /// marked with `kSkipsTaskbarProperty`.
    static bool excludes(const QWidget &widget);
    /// Adds the two states to `window`'s `_NET_WM_STATE`, keeping the states it holds; false when the window is
    /// gone or there is no X connection.
    bool exclude(std::uint32_t window);
    /// Whether `window`'s `_NET_WM_STATE` holds both states.
    bool excluded(std::uint32_t window);
    /// Asks the window manager to add the two states to a window it manages; false when the window is gone or
    /// there is no X connection.
    bool requestExclusion(std::uint32_t window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    xcb_connection_t *connection() const;
    bool internAtoms();
    /// The window's `_NET_WM_STATE`; nothing when the window is gone.
    std::optional<std::vector<std::uint32_t>> states(std::uint32_t window);

    std::uint32_t m_netWmState = 0;
    std::uint32_t m_skipTaskbar = 0;
    std::uint32_t m_skipPager = 0;
    /// Windows shown and not yet on screen.
    std::vector<std::uint32_t> m_mapping;
};

} // namespace QuorvelDarireri
