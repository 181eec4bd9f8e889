#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

// Declared among the presentation operations, where the workbench's binding manager finds it; the form itself is
// opened by the launch actions, beside the launch that opens it for a moved item.
void DarireriController::showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                                           std::optional<ZazovoruVoda::LaunchTarget> target)
{
    m_launchActions.showBindingEditor(key, kind, std::move(target));
}

} // namespace QuorvelDarireri
