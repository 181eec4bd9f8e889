#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QColor>

namespace QuorvelDarireri {

/// The colours of a chart's two series (download and upload, the two lines of a device chart) and of the keys
/// that name them. The first is the accent; the second the look's highlight, in the light looks taken a quarter of
/// the way to the ink, where the highlight alone stood under 3:1 on a card.
struct WorkbenchSeriesColours
{
    static QColor first(const ThemePalette &palette) { return palette.accent(); }
    static QColor second(const ThemePalette &palette)
    {
        const QColor highlight = palette.highlight();
        if (!palette.light())
            return highlight;
        const QColor ink = palette.ink();
        const auto channel = [](float over, float toward) { return 0.75f * over + 0.25f * toward; };
        return QColor::fromRgbF(channel(highlight.redF(), ink.redF()), channel(highlight.greenF(), ink.greenF()),
                                channel(highlight.blueF(), ink.blueF()));
    }
};

} // namespace QuorvelDarireri
