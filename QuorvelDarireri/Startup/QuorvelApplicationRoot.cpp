#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"

namespace QuorvelDarireri {

QuorvelApplicationRoot::QuorvelApplicationRoot(DarireriControllerEnvironment launcher,
                                               LauncherSiblingSlots::Factories siblings)
    : m_siblings(std::move(siblings))
{
    launcher.siblings = &m_siblings;
    m_launcher = std::make_unique<DarireriController>(launcher, std::nullopt);
}

QuorvelApplicationRoot::~QuorvelApplicationRoot()
{
    // The launcher lets its siblings go first (they refer to it), then goes itself.
    m_launcher.reset();
}

} // namespace QuorvelDarireri
