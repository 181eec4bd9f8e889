/*
 * Turns the enabled flag, the raw flags and the animated amounts into levels from 0 to 1, and
 * blends a style's three opacities by them.
 */
#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

double level(bool enabled, bool flag, double amount)
{
    if (!enabled)
        return 0.0;
    if (amount < 0)
        return flag ? 1.0 : 0.0;
    return std::clamp(amount, 0.0, 1.0);
}

} // namespace

double WBButtonStyleContext::hoverLevel() const
{
    return level(enabled, hovering, hoverAmount);
}

double WBButtonStyleContext::pressLevel() const
{
    return level(enabled, pressed, pressAmount);
}

double feedbackOpacity(const WBButtonStyleContext &context, double idle, double hovered, double pressed)
{
    const double hoverValue = idle + (hovered - idle) * context.hoverLevel();
    // Press mixes from the hover result, not from idle: 0, 0.08 and 0.14 with hover 1 and press
    // 0.5 give 0.11.
    return hoverValue + (pressed - hoverValue) * context.pressLevel();
}

} // namespace QuorvelDarireri
