#pragma once

#include "QuorvelDarireri/Platform/WindowStacking.h"

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace QuorvelDarireri {

/// The stacking order from the window manager's `_NET_CLIENT_LIST_STACKING` (bottom to top, reversed here), each
/// window's owner from `_NET_WM_PID` and its layer from `_NET_WM_STATE` (above, below, hidden) and
/// `_NET_WM_WINDOW_TYPE` (dock), its desktop from `_NET_WM_DESKTOP` against `_NET_CURRENT_DESKTOP`, over an X
/// connection of its own.
class XcbWindowStacking final : public WindowStacking
{
public:
    /// Connects to DISPLAY (or `displayName`); without a display it is unavailable and answers nothing.
    explicit XcbWindowStacking(const std::string &displayName = {});
    ~XcbWindowStacking() override;
    XcbWindowStacking(const XcbWindowStacking &) = delete;
    XcbWindowStacking &operator=(const XcbWindowStacking &) = delete;

    bool isAvailable() const override { return m_connection != nullptr; }
    std::vector<StackedWindow> frontToBack() const override;

    /// The layer a window's state and type atoms give it, and whether it is hidden (minimised); pure, for tests.
    struct Placement
    {
        int layer = 0;
        bool hidden = false;
    };
    struct Atoms
    {
        std::uint32_t clientListStacking = 0;
        std::uint32_t wmPid = 0;
        std::uint32_t wmState = 0;
        std::uint32_t stateAbove = 0;
        std::uint32_t stateBelow = 0;
        std::uint32_t stateHidden = 0;
        std::uint32_t windowType = 0;
        std::uint32_t typeDock = 0;
        std::uint32_t wmDesktop = 0;
        std::uint32_t currentDesktop = 0;
    };
    static Placement placementOf(const std::vector<std::uint32_t> &states, const std::vector<std::uint32_t> &types,
                                 const Atoms &atoms);
    /// Whether a window whose `_NET_WM_DESKTOP` is `windowDesktop` shows while the root's `_NET_CURRENT_DESKTOP` is
    /// `currentDesktop`: on that desktop or on all (0xFFFFFFFF); a missing value counts as shown.
    static bool isOnCurrentDesktop(const std::vector<std::uint32_t> &windowDesktop,
                                   const std::vector<std::uint32_t> &currentDesktop);

private:
    std::vector<std::uint32_t> readAtoms(std::uint32_t window, std::uint32_t property, std::uint32_t type) const;

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    Atoms m_atoms;
};

} // namespace QuorvelDarireri
