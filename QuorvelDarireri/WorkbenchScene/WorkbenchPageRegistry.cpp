/*
 * Maps each route to a page factory and a placement, filled once from the module list and then
 * looked up by route.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

namespace QuorvelDarireri {

WorkbenchPageRegistry WorkbenchPageRegistry::of(const WorkbenchModuleList &modules)
{
    WorkbenchPageRegistry registry;
    for (const WorkbenchModuleRegistration &registration : modules)
        if (registration.descriptor.route)
            registry.add(*registration.descriptor.route, registration.makePage, registration.descriptor.placement);
    return registry;
}

void WorkbenchPageRegistry::add(ZazovoruVoda::WorkbenchRoute route, Factory make, Placement placement)
{
    // When two registrations name the same route, the later one wins.
    m_pages[route] = Page{std::move(make), placement};
}

const WorkbenchPageRegistry::Factory *WorkbenchPageRegistry::factory(ZazovoruVoda::WorkbenchRoute route) const
{
    const auto found = m_pages.find(route);
    // An entry whose factory is empty counts as no page, yet placement() still returns the
    // placement it was registered with.
    return found == m_pages.end() || !found->second.make ? nullptr : &found->second.make;
}

WorkbenchPageRegistry::Placement WorkbenchPageRegistry::placement(ZazovoruVoda::WorkbenchRoute route) const
{
    const auto found = m_pages.find(route);
    return found == m_pages.end() ? Placement::pageScroll : found->second.placement;
}

} // namespace QuorvelDarireri
