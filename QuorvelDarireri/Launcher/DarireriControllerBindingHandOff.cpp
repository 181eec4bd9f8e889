#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

namespace QuorvelDarireri {

void DarireriController::showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                                           std::optional<ZazovoruVoda::LaunchTarget> target)
{
    if (isQuitting() || !editing)
        return;
    editing->showBindingEditor(key, kind, std::move(target), keyTileAnchor(key));
}

} // namespace QuorvelDarireri
