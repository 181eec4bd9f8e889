#include "QuorvelDarireri/Platform/Linux/XcbWindowStacking.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace QuorvelDarireri {

namespace {

struct XcbWindowStackingFree
{
    void operator()(void *reply) const { std::free(reply); }
};

} // namespace

XcbWindowStacking::XcbWindowStacking(const std::string &displayName)
{
    const auto display = connectXcbDisplay(displayName);
    if (!display)
        return;
    m_connection = display->connection;
    m_root = display->root;
    struct Wanted
    {
        const char *name;
        std::uint32_t *atom;
    };
    const Wanted wanted[] = {
        {"_NET_CLIENT_LIST_STACKING", &m_atoms.clientListStacking},
        {"_NET_WM_PID", &m_atoms.wmPid},
        {"_NET_WM_STATE", &m_atoms.wmState},
        {"_NET_WM_STATE_ABOVE", &m_atoms.stateAbove},
        {"_NET_WM_STATE_BELOW", &m_atoms.stateBelow},
        {"_NET_WM_STATE_HIDDEN", &m_atoms.stateHidden},
        {"_NET_WM_WINDOW_TYPE", &m_atoms.windowType},
        {"_NET_WM_WINDOW_TYPE_DOCK", &m_atoms.typeDock},
        {"_NET_WM_DESKTOP", &m_atoms.wmDesktop},
        {"_NET_CURRENT_DESKTOP", &m_atoms.currentDesktop},
    };
    for (const Wanted &entry : wanted) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(entry.name)), entry.name);
        std::unique_ptr<xcb_intern_atom_reply_t, XcbWindowStackingFree> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr));
        if (!reply) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        *entry.atom = reply->atom;
    }
}

XcbWindowStacking::~XcbWindowStacking()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

std::vector<std::uint32_t> XcbWindowStacking::readAtoms(std::uint32_t window, std::uint32_t property,
                                                        std::uint32_t type) const
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(m_connection, 0, window, property, type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, XcbWindowStackingFree> reply(
        xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(values, values + std::max(count, 0));
}

bool XcbWindowStacking::isOnCurrentDesktop(const std::vector<std::uint32_t> &windowDesktop,
                                           const std::vector<std::uint32_t> &currentDesktop)
{
    constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;
    if (windowDesktop.empty() || currentDesktop.empty())
        return true;
    return windowDesktop.front() == kEveryDesktop || windowDesktop.front() == currentDesktop.front();
}

XcbWindowStacking::Placement XcbWindowStacking::placementOf(const std::vector<std::uint32_t> &states,
                                                            const std::vector<std::uint32_t> &types, const Atoms &atoms)
{
    const auto has = [](const std::vector<std::uint32_t> &list, std::uint32_t atom) {
        return atom != 0 && std::find(list.begin(), list.end(), atom) != list.end();
    };
    Placement placement;
    placement.hidden = has(states, atoms.stateHidden);
    if (has(types, atoms.typeDock))
        placement.layer = 20;
    else if (has(states, atoms.stateAbove))
        placement.layer = 3;
    else if (has(states, atoms.stateBelow))
        placement.layer = -1;
    return placement;
}

std::vector<StackedWindow> XcbWindowStacking::frontToBack() const
{
    if (m_connection == nullptr)
        return {};
    std::vector<std::uint32_t> stacking = readAtoms(m_root, m_atoms.clientListStacking, XCB_ATOM_WINDOW);
    std::reverse(stacking.begin(), stacking.end());
    const std::vector<std::uint32_t> current = readAtoms(m_root, m_atoms.currentDesktop, XCB_ATOM_CARDINAL);
    std::vector<StackedWindow> windows;
    for (const std::uint32_t window : stacking) {
        const Placement placement = placementOf(readAtoms(window, m_atoms.wmState, XCB_ATOM_ATOM),
                                                readAtoms(window, m_atoms.windowType, XCB_ATOM_ATOM), m_atoms);
        if (placement.hidden)
            continue;
        StackedWindow entry;
        entry.window = window;
        entry.layer = placement.layer;
        entry.onCurrentDesktop = isOnCurrentDesktop(readAtoms(window, m_atoms.wmDesktop, XCB_ATOM_CARDINAL), current);
        const std::vector<std::uint32_t> pid = readAtoms(window, m_atoms.wmPid, XCB_ATOM_CARDINAL);
        if (!pid.empty() && pid.front() != 0 &&
            pid.front() <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            entry.pid = static_cast<std::int32_t>(pid.front());
        windows.push_back(entry);
    }
    return windows;
}

} // namespace QuorvelDarireri
