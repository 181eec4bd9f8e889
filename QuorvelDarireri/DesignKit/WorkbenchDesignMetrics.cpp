#include "QuorvelDarireri/DesignKit/WorkbenchDesignMetrics.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

namespace QuorvelDarireri {

namespace {

// The default palette: light flag false makes `system` resolve to the dark look.
ThemePalette defaultPalette()
{
    return ThemePalette(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::system, 0.7);
}

} // namespace

// Function-local statics are initialised once, thread-safely, on the first call that reaches them.
QColor WorkbenchDefaultColors::ink()
{
    static const QColor colour = defaultPalette().ink();
    return colour;
}

QColor WorkbenchDefaultColors::text()
{
    static const QColor colour = defaultPalette().text();
    return colour;
}

QColor WorkbenchDefaultColors::warning()
{
    static const QColor colour = defaultPalette().warning();
    return colour;
}

} // namespace QuorvelDarireri
