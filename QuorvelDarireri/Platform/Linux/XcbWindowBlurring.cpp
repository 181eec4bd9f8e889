#include "QuorvelDarireri/Platform/Linux/XcbWindowBlurring.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace QuorvelDarireri {

xcb_connection_t *XcbWindowBlurring::connection() const
{
    if (m_connection != nullptr)
        return m_connection;
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

std::uint32_t XcbWindowBlurring::atom(xcb_connection_t *x)
{
    if (x != m_atomConnection || m_atom == XCB_ATOM_NONE) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(kPropertyName)), kPropertyName), nullptr);
        m_atom = reply != nullptr ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
        m_atomConnection = x;
        std::free(reply);
    }
    return m_atom;
}

bool XcbWindowBlurring::isAvailable() const
{
    return connection() != nullptr;
}

void XcbWindowBlurring::blurBehind(std::uint32_t window, const QRegion &region)
{
    xcb_connection_t *x = connection();
    if (x == nullptr || window == XCB_WINDOW_NONE)
        return;
    const std::uint32_t property = atom(x);
    if (property == XCB_ATOM_NONE)
        return;
    std::vector<std::uint32_t> values;
    values.reserve(std::size_t(region.rectCount()) * 4);
    for (const QRect &rect : region) {
        values.push_back(std::uint32_t(rect.x()));
        values.push_back(std::uint32_t(rect.y()));
        values.push_back(std::uint32_t(rect.width()));
        values.push_back(std::uint32_t(rect.height()));
    }
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, std::uint32_t(values.size()),
                        values.data());
    xcb_flush(x);
}

void XcbWindowBlurring::stopBlurBehind(std::uint32_t window)
{
    xcb_connection_t *x = connection();
    if (x == nullptr || window == XCB_WINDOW_NONE)
        return;
    if (const std::uint32_t property = atom(x); property != XCB_ATOM_NONE) {
        xcb_delete_property(x, window, property);
        xcb_flush(x);
    }
}

} // namespace QuorvelDarireri
