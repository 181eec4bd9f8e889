/*
 * Computes WCAG contrast from linearised sRGB channels and shifts a text colour until it reads on
 * its ground. `onGround` measures each candidate with `contrast`, which rests on `luminance`,
 * while `mixed` does the blending for it and for `over`.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchReadableText.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::WorkbenchReadableText {

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

QColor over(const QColor &top, const QColor &below)
{
    // The top colour is rebuilt without its alpha, which becomes the share instead: 0 gives
    // `below`, 1 gives `top`.
    return mixed(below.toRgb(), QColor(top.red(), top.green(), top.blue()), top.alphaF());
}

double contrast(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor onGround(const QColor &text, const QColor &ground, const QColor &towards, double ratio)
{
    const QColor opaque = text.toRgb();
    if (contrast(opaque, ground) >= ratio)
        return opaque;
    // Each step mixes from the starting colour, 2% further each time; step 50 reaches `towards`,
    // which is the answer even when it misses the ratio.
    for (int step = 1; step <= 50; ++step) {
        const QColor moved = mixed(opaque, towards.toRgb(), step / 50.0);
        if (contrast(moved, ground) >= ratio)
            return moved;
    }
    return towards.toRgb();
}

} // namespace QuorvelDarireri::WorkbenchReadableText
