#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <functional>
#include <map>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// Which page the scene shows for each route. A page registers a factory that builds its widget over the
/// application model; a route without one shows an empty page area. Scrolling pages sit in the scene's page scroll
/// inside a page canvas; full-height pages (device, cleaning, network) fill the page area and scroll themselves.
class WorkbenchPageRegistry
{
public:
    enum class Placement { pageScroll, fullHeight };

    /// Builds the page; the scene takes ownership of the widget it returns (none: an empty page area).
    using Factory = std::function<QWidget *(WorkbenchAppModel &model)>;

    /// The registry of the program's pages. Each page adds its line in `WorkbenchPageRegistry.cpp`.
    static WorkbenchPageRegistry standard();

    /// Replaces what `route` had.
    void add(ZazovoruVoda::WorkbenchRoute route, Factory make);
    /// The route's factory; none when the route has no page.
    const Factory *factory(ZazovoruVoda::WorkbenchRoute route) const;
    bool contains(ZazovoruVoda::WorkbenchRoute route) const { return factory(route) != nullptr; }
    /// The placement of the route's page: the device, cleaning and network pages manage their own height; every
    /// other route's page scrolls in the scene.
    static Placement placementOf(ZazovoruVoda::WorkbenchRoute route);

private:
    std::map<ZazovoruVoda::WorkbenchRoute, Factory> m_factories;
};

} // namespace QuorvelDarireri
