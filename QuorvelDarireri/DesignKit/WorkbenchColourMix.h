#pragma once

#include <QColor>

namespace QuorvelDarireri {

/// `from` taken `share` of the way towards `toward`, channel by channel (0 gives `from`, 1 gives `toward`); opaque.
/// The looks derive their quieter and deeper tones this way: a control's edge, a second chart series, a title over
/// its own wash.
inline QColor workbenchColourMix(const QColor &from, const QColor &toward, float share)
{
    const auto channel = [share](float a, float b) { return (1 - share) * a + share * b; };
    return QColor::fromRgbF(channel(from.redF(), toward.redF()), channel(from.greenF(), toward.greenF()),
                            channel(from.blueF(), toward.blueF()));
}

} // namespace QuorvelDarireri
