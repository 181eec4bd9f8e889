#pragma once

#include "QuorvelDarireri/Editors/BindingFormSources.h"

namespace QuorvelDarireri {

class ApplicationFolders;
class DarireriEditorHost;

/// Gives the launcher's card host the cards that live beside the binding form: the per-binding hot-key form, the
/// scan-directories card (whose default rows are the desktop's application folders), the web-variable form, the
/// interface-opacity card, and the binding form's candidate list and target sources. Called once by the
/// composition root.
struct DarireriEditorCardSetup
{
    static void install(DarireriEditorHost &host, const ApplicationFolders &folders,
                        BindingFormSources::Services services);
};

} // namespace QuorvelDarireri
