#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

namespace QuorvelDarireri {

SearchableItem DarireriController::workbenchSearchItem()
{
    const std::string legacyName(ApplicationNames::legacyProductName);
    return SearchableItem{std::string(ApplicationNames::ownBundleIdentifier) + ".open-workbench",
                          std::string(ApplicationNames::productName),
                          {legacyName},
                          {legacyName}};
}

bool DarireriController::indexWorkbenchSearchItem(SearchableIndex &index) const
{
    if (m_bundle.identifier != std::string(ApplicationNames::ownBundleIdentifier))
        return false;
    if (m_bundle.flag("QuorvelUIReview") || m_bundle.flag("QuorvelDeviceAcceptance"))
        return false;
    // Even an empty QUORVEL_DATA_DIRECTORY marks a run that is not the user's everyday installation.
    if (m_environmentDirectory)
        return false;
    if (!index.isIndexingAvailable()) {
        // An installed program (or a folder that takes no entries) stands behind no item of its own: one a build
        // tree left over the same home would show the program twice.
        index.removeItem(workbenchSearchItem().uniqueIdentifier);
        return false;
    }
    index.indexItem(workbenchSearchItem());
    return true;
}

} // namespace QuorvelDarireri
