#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QColor>

namespace QuorvelDarireri {

/// The edge by which a control is found where nothing else draws it (a field's rim, a switch's rim and knob while
/// off): ink mixed over the background, 0.62 in the light looks and 0.56 in the dark ones, which stands 3:1 from
/// the look's backgrounds, cards and fields.
struct WorkbenchControlEdge
{
    static QColor colour(const ThemePalette &palette)
    {
        const QColor ink = palette.ink();
        const QColor under = palette.background();
        const float share = palette.light() ? 0.62f : 0.56f;
        const auto channel = [share](float over, float below) { return share * over + (1 - share) * below; };
        return QColor::fromRgbF(channel(ink.redF(), under.redF()), channel(ink.greenF(), under.greenF()),
                                channel(ink.blueF(), under.blueF()));
    }
};

} // namespace QuorvelDarireri
