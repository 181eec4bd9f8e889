#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <map>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// Which page the scene shows for each route, taken from the registrations of the workbench's modules and pages; a
/// route without a page shows the empty page area. Scrolling pages sit in the scene's page scroll inside a page
/// canvas; full-height pages fill the page area and scroll themselves.
class WorkbenchPageRegistry
{
public:
    using Placement = WorkbenchPagePlacement;
    /// Builds the page; the scene takes ownership of the widget it returns (none: an empty page area).
    using Factory = WorkbenchModuleRegistration::PageFactory;

    /// The pages of `modules`: each registration with a route contributes its factory and placement.
    static WorkbenchPageRegistry of(const WorkbenchModuleList &modules);

    /// Replaces what `route` had.
    void add(ZazovoruVoda::WorkbenchRoute route, Factory make, Placement placement = Placement::pageScroll);
    /// The route's factory; none when the route has no page.
    const Factory *factory(ZazovoruVoda::WorkbenchRoute route) const;
    bool contains(ZazovoruVoda::WorkbenchRoute route) const { return factory(route) != nullptr; }
    /// How the route's page stands in the scene (its empty state too); a route nobody registered scrolls.
    Placement placement(ZazovoruVoda::WorkbenchRoute route) const;

private:
    struct Page
    {
        Factory make;
        Placement placement = Placement::pageScroll;
    };
    std::map<ZazovoruVoda::WorkbenchRoute, Page> m_pages;
};

} // namespace QuorvelDarireri
