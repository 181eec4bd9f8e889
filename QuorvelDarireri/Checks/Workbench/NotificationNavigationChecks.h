#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class DarireriController;
class NotificationRouteOwner;

/// The self-check suite of the way a clicked notification leads into the workbench, nested in `--self-check`. It
/// starts a whole launcher in the background start-up mode (a hidden workbench over calendar, AI usage and device
/// modules on fakes that refuse every permission and read nothing of the machine), routes AI, temperature,
/// traffic-budget and reminder targets through the product's routing decision and through a real router observing
/// a private notification centre, and records 17 checks. It prints no summary of its own.
class NotificationNavigationChecks
{
public:
    struct Options
    {
        /// Where the fixture folder is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// What the routing sees of the fixture's launcher; the launcher's own route owner when none (a test plants
        /// a fault through it). Direct routing and the router both go through it.
        std::function<NotificationRouteOwner *(DarireriController &launcher)> routeOwner;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);
};

} // namespace QuorvelDarireri
