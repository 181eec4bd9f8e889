#pragma once

#include <limits>
#include <optional>

namespace QuorvelDarireri {

/// The horizontal scroll-gesture state, one instance shared by the keys view and every application grid, so that
/// one swipe turns one page wherever it started.
class HorizontalNavigationGesture
{
public:
    enum class Axis { none, horizontal, vertical };

    Axis axis = Axis::none;
    double totalX = 0;
    double totalY = 0;
    bool turned = false;
    double wheelTotalX = 0;
    std::optional<double> lastWheelTimestamp;
    double lastWheelTurn = -std::numeric_limits<double>::infinity();
};

} // namespace QuorvelDarireri
