#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"

#include <QColor>

namespace QuorvelDarireri {

/// A tone (an accent, a status colour) as the colour of a text that stands on a wash of that tone or on a tinted
/// ground (the Mini's panel and cards): the tone taken a third of the way to the look's ink. The tone alone falls
/// under 4.5:1 there: the peach look's accent on the Mini's panel, amber and red over their own wash in the light
/// looks, the dark looks' red over its wash on their cards.
struct WorkbenchToneText
{
    static constexpr float kShare = 0.33f;

    static QColor colour(const QColor &tone, const ThemePalette &palette)
    {
        QColor text = workbenchColourMix(tone, palette.ink(), kShare);
        text.setAlphaF(tone.alphaF());
        return text;
    }
};

} // namespace QuorvelDarireri
