#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

bool DarireriController::commitConfiguration(const ZazovoruVoda::DarireriConfiguration &, bool)
{
    return false;
}

bool DarireriController::saveBinding(const ZazovoruVoda::KeyBinding &, const std::string &, const std::string &,
                                     const std::vector<std::string> &)
{
    return false;
}

bool DarireriController::setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &,
                                                const std::string &)
{
    return false;
}

} // namespace QuorvelDarireri
