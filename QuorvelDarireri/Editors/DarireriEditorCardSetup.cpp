/*
 * Fills the host's table of card makers and hands it the parts for the binding form. Nothing is
 * shown here: the host calls a maker when a card is requested, passing the owner and itself, and
 * then presents the card it gets back. Until this has run, the host's methods for these cards find
 * no maker and do not open them.
 */
#include "QuorvelDarireri/Editors/DarireriEditorCardSetup.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/GlobalOpacityMenuView.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Editors/WebVariableForm.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/Platform/ApplicationFolders.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

namespace QuorvelDarireri {

void DarireriEditorCardSetup::install(DarireriEditorHost &host, const ApplicationFolders &folders,
                                      BindingFormSources::Services services)
{
    host.cardMakers.hotKeyForm = [](DarireriPanelOwner &owner, DarireriEditorHost &editing, const std::string &key) {
        return static_cast<CardView *>(new BindingHotKeyForm(owner, editing, key));
    };
    // The folders every scan reads are read once: the desktop's folders do not move while the program runs.
    const std::vector<std::string> defaults = ScanDirectoriesCard::defaultFolders(folders);
    // The list is captured by value because the maker outlives this call and must not hold on to
    // `folders`.
    host.cardMakers.scanDirectoriesCard = [defaults](DarireriPanelOwner &owner, DarireriEditorHost &editing) {
        return static_cast<CardView *>(new ScanDirectoriesCard(owner, editing, defaults));
    };
    host.cardMakers.webVariableForm = [](DarireriPanelOwner &owner, DarireriEditorHost &editing,
                                         const ZazovoruVoda::LaunchTarget &target,
                                         std::function<void(std::optional<std::string>)> completion) -> CardView * {
        try {
            // The completion is copied into the form, not moved, so the handler below can still
            // call it if the constructor throws.
            return new WebVariableForm(owner, editing, target, completion);
        } catch (const ZazovoruVoda::DarireriError &error) {
            // No form to show: the launch hears "none" and the user hears why.
            owner.showToast(error.message(), false);
            if (completion)
                completion(std::nullopt);
            // Null tells the host that the completion has already been answered, so it returns
            // without calling it again.
            return nullptr;
        }
    };
    host.cardMakers.opacityCard = [](DarireriPanelOwner &owner, DarireriEditorHost &) {
        return static_cast<CardView *>(new GlobalOpacityMenuView(owner));
    };
    // The host keeps these parts and passes them to each binding form it creates. `services` is
    // moved from here and must not be used afterwards.
    host.setBindingFormParts(BindingFormSources::parts(host.owner(), std::move(services)));
}

} // namespace QuorvelDarireri
