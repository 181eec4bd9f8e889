#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"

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
        return workbenchColourMix(highlight, palette.ink(), 0.25f);
    }
};

} // namespace QuorvelDarireri
