#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

namespace ZazovoruVoda {

HorizontalNavigation HorizontalNavigation::destination(bool showingApplications, int page, double direction,
                                                       const DarireriSettings &settings)
{
    const bool backward = direction < 0;
    const bool forward = direction > 0;
    // The list layout scrolls vertically only.
    if ((!backward && !forward) || settings.resultLayout == ResultLayout::list)
        return none();
    const HorizontalNavigation turn = HorizontalNavigation::page(backward ? -1 : +1);

    if (settings.scrollSwitchesViews && settings.actionsEnabled) {
        if (showingApplications) {
            if (!settings.applicationsEnabled)
                return none();
            if (backward && page == 0)
                return actions();
            return turn;
        }
        return forward && settings.applicationsEnabled ? applications() : none();
    }
    if (showingApplications && settings.applicationsEnabled)
        return turn;
    return none();
}

} // namespace ZazovoruVoda
