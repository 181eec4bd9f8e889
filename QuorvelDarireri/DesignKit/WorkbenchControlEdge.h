#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"

#include <QColor>

namespace QuorvelDarireri {

/// The edge by which a control is found where nothing else draws it (a field's rim, a switch's rim and knob while
/// off): ink mixed over the background, 0.62 in the light looks and 0.56 in the dark ones, which stands 3:1 from
/// the look's backgrounds, cards and fields.
struct WorkbenchControlEdge
{
    static QColor colour(const ThemePalette &palette)
    {
        return workbenchColourMix(palette.background(), palette.ink(), palette.light() ? 0.62f : 0.56f);
    }
};

} // namespace QuorvelDarireri
