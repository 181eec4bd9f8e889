#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <vector>

namespace QuorvelDarireri {
namespace XcbWindowShapingDetail {

xcb_connection_t *toolkitConnection()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

/// Sets one shape kind of `window` to `region`.
void setShape(xcb_connection_t *connection, std::uint32_t window, xcb_shape_sk_t kind, const QRegion &region)
{
    if (connection == nullptr || window == 0)
        return;
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &rect : region)
        rectangles.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                              static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection);
}

} // namespace XcbWindowShapingDetail

using namespace XcbWindowShapingDetail;

xcb_connection_t *XcbWindowShaping::connection() const
{
    return m_connection != nullptr ? m_connection : toolkitConnection();
}

bool XcbWindowShaping::isAvailable() const
{
    return connection() != nullptr;
}

void XcbWindowShaping::setInputShape(std::uint32_t window, const QRegion &region)
{
    setShape(connection(), window, XCB_SHAPE_SK_INPUT, region);
}

void XcbWindowShaping::setVisibleShape(std::uint32_t window, const QRegion &region)
{
    setShape(connection(), window, XCB_SHAPE_SK_BOUNDING, region);
}

} // namespace QuorvelDarireri
