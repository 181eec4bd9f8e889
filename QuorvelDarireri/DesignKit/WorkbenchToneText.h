#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"

#include <QColor>

namespace QuorvelDarireri {

/// A tone (an accent, a status colour) as the colour of a text that stands on a wash of that tone or on a tinted
/// ground (the Mini's panel and cards): in the light looks the tone taken a third of the way to the ink, since the
/// tone alone falls under 4.5:1 there (the peach look's accent on the Mini's panel, amber on its own wash); the
/// dark looks' tones are light on a deep ground and stand as they are.
struct WorkbenchToneText
{
    static constexpr float kLightShare = 0.33f;

    static QColor colour(const QColor &tone, const ThemePalette &palette)
    {
        if (!palette.light())
            return tone;
        QColor text = workbenchColourMix(tone, palette.ink(), kLightShare);
        text.setAlphaF(tone.alphaF());
        return text;
    }
};

} // namespace QuorvelDarireri
