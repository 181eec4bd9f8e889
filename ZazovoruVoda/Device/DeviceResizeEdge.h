#pragma once

#include "ZazovoruVoda/Device/DeviceRect.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The edge or corner of a dashboard card that the user drags to resize it. Raw values are the case names.
enum class DeviceResizeEdge { n, s, e, w, ne, nw, se, sw };

template <> struct EnumCases<DeviceResizeEdge>
{
    static constexpr std::array<std::pair<DeviceResizeEdge, std::string_view>, 8> values{{
        {DeviceResizeEdge::n, "n"},
        {DeviceResizeEdge::s, "s"},
        {DeviceResizeEdge::e, "e"},
        {DeviceResizeEdge::w, "w"},
        {DeviceResizeEdge::ne, "ne"},
        {DeviceResizeEdge::nw, "nw"},
        {DeviceResizeEdge::se, "se"},
        {DeviceResizeEdge::sw, "sw"},
    }};
};

/// True when dragging the edge changes the width (east or west).
bool horizontal(DeviceResizeEdge edge);
/// True when dragging the edge changes the height (north or south).
bool vertical(DeviceResizeEdge edge);

/// The rectangle shown while the edge is dragged by `delta` from `origin` (view points, y down): the size along
/// each axis the edge moves follows the pointer (the other way for west and north) and is held between `minimum`
/// and `maximum`, the maximum winning when they disagree; dragging west or north keeps the opposite side in place.
DeviceRect preview(DeviceResizeEdge edge, const DeviceRect &origin, const DeviceSize &delta, const DeviceSize &minimum,
                   const DeviceSize &maximum);

} // namespace ZazovoruVoda
