/*
 * Maps each tone to the palette colour of the same name, looked up anew on each call.
 */
#include "QuorvelDarireri/HomePage/HomeTone.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

namespace QuorvelDarireri {

QColor homeToneColor(HomeTone tone, const ThemePalette &palette)
{
    switch (tone) {
    case HomeTone::ink:
        return palette.ink();
    case HomeTone::text:
        return palette.text();
    case HomeTone::secondaryText:
        return palette.secondaryText();
    case HomeTone::accent:
        return palette.accent();
    case HomeTone::success:
        return palette.success();
    case HomeTone::warning:
        return palette.warning();
    case HomeTone::danger:
        return palette.danger();
    }
    // Reached just for a value outside the enumerators, since each of them returns from the
    // switch.
    return palette.ink();
}

} // namespace QuorvelDarireri
