#pragma once

#include <QColor>

namespace QuorvelDarireri {

class ThemePalette;

/// The palette role a home figure is drawn in; the cards resolve it against the palette in force, so the rules that
/// choose it stay free of any widget.
enum class HomeTone { ink, text, secondaryText, accent, success, warning, danger };

QColor homeToneColor(HomeTone tone, const ThemePalette &palette);

} // namespace QuorvelDarireri
