/*
 * Checks that quitting neither loses nor silently stores an unsaved edit in two floating editor
 * forms, the per-key shortcut and the scan directories. Each form is opened through the editor
 * host, changed by invoking its own button, and then given the quit answers directly through
 * handleQuitDraftResponse. The checks compare the permission to quit with the state of the draft,
 * the panel and the configuration file. Both parts share one controller and its file, and the
 * second starts from the configuration that the first one leaves.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

namespace QuorvelDarireri {

namespace {

namespace Drivers = NativeCheckDrivers;

/// The card the editor panel shows now, when it is of the kind asked for.
template <class Card> Card *quitProtectionOpenCard(const DarireriController &controller)
{
    // Walks from the editor host to its panel, to the popover surface inside it and to the card on
    // that surface. Each step may be absent and then gives nullptr, and so does a card of another
    // type, because qobject_cast fails on it. Callers thus learn with one test whether the wanted
    // form is open.
    if (!controller.views().editing)
        return nullptr;
    DarireriPanel *editorPanel = controller.views().editing->editorPanel();
    if (editorPanel == nullptr)
        return nullptr;
    auto *surface = editorPanel->findChild<BindingPopoverSurface *>();
    return surface ? qobject_cast<Card *>(surface->card()) : nullptr;
}

bool quitProtectionHasEditorPanel(const DarireriController &controller)
{
    return controller.views().editing && controller.views().editing->editorPanel() != nullptr;
}

/// Nothing pending lets the quit go on at once.
bool quitProtectionQuitsAtOnce(DarireriController &controller)
{
    // The pending test comes first and short-circuits, so resolveUnsavedChangesBeforeQuit is only
    // called when no form edit is waiting.
    return !controller.quitActions().pendingFormEdit() && controller.quitActions().resolveUnsavedChangesBeforeQuit();
}

/// The per-key shortcut form: unchanged it never blocks, cleared it is unsaved, and each quit answer keeps, drops
/// or persists the draft; a failed save keeps both the old configuration and the draft.
void quitProtectionShortcutForm(NativeChecksRun &run, DarireriController &controller)
{
    const std::filesystem::path file = controller.store().url();
    // showBindingHotKeyEditor is called on the concrete host, hence the cast. With another kind of
    // host the editor is not opened, which the null test below is there to record.
    if (auto *host = dynamic_cast<DarireriEditorHost *>(controller.views().editing.get()))
        host->showBindingHotKeyEditor("D");
    BindingHotKeyForm *form = quitProtectionOpenCard<BindingHotKeyForm>(controller);
    // Only this part ends here: the scan-directory part still runs, and the caller still tears the
    // controller down.
    if (form == nullptr) {
        run.record(false, QStringLiteral("shortcut quit-protection fixture opens"));
        return;
    }
    run.record(quitProtectionQuitsAtOnce(controller),
               QStringLiteral("unchanged shortcut form does not block quitting"));
    // Raw bytes rather than a loaded configuration, so any rewrite that alters the file shows up
    // in the comparisons below.
    const QByteArray baseline = Drivers::readFileBytes(file);

    // The button is found by its visible title, Chinese for "Clear", so the title here must match
    // the form's. If none is found, nothing changes and the next check fails for want of a pending
    // edit.
    if (ActionButton *clear =
            Drivers::button(QStringLiteral("清除"), Drivers::views<ActionButton>(Drivers::subviews(form))))
        clear->invoke();
    run.record(controller.quitActions().pendingFormEdit(),
               QStringLiteral("clearing a shortcut marks its floating form as unsaved on quit"));

    // The result says whether the quit may go on. All answers are tried on the same draft, so
    // their order matters: continue and discard come first because the form must still be open
    // with its draft afterwards, while a successful save closes the panel.
    bool allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::secondButton);
    run.record(!allowed && form->hasUnsavedChanges() && quitProtectionHasEditorPanel(controller) &&
                   Drivers::readFileBytes(file) == baseline,
               QStringLiteral("continue editing cancels quit without discarding the shortcut draft"));

    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::thirdButton);
    run.record(allowed && Drivers::readFileBytes(file) == baseline,
               QStringLiteral("discard-and-quit never persists a shortcut draft"));

    const QByteArray damaged("quit shortcut save failure");
    // Content that is no configuration is there to make the next save fail. The save is expected
    // to leave these bytes as they are.
    Drivers::writeFileBytes(file, damaged);
    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::firstButton);
    const auto kept = controller.configuration().bindingHotKeys.find("D");
    // The same chord that quitProtection stores under D; the two must be changed together.
    const bool keptChord = kept != controller.configuration().bindingHotKeys.end() &&
                           kept->second == ZazovoruVoda::BindingHotKey{80, true, true, true, true};
    // Comparing pointers shows that the very same form is still open, not a new one filled from
    // the stored configuration, which would have lost the draft.
    const bool formKept = quitProtectionOpenCard<BindingHotKeyForm>(controller) == form;
    run.record(!allowed && formKept && form->hasUnsavedChanges() && quitProtectionHasEditorPanel(controller) &&
                   keptChord && Drivers::readFileBytes(file) == damaged,
               QStringLiteral("shortcut save failure cancels quit and retains the original configuration and draft"));

    // With the readable file back, the same answer on the same draft must now succeed.
    Drivers::writeFileBytes(file, baseline);
    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::firstButton);
    // Loaded from the store again, so the check sees that D's shortcut is gone from what was saved
    // and not just from the controller's memory.
    const std::optional<ZazovoruVoda::DarireriConfiguration> loaded = controller.store().load();
    run.record(allowed && !quitProtectionHasEditorPanel(controller) && loaded && loaded->bindingHotKeys.count("D") == 0,
               QStringLiteral("save-and-quit persists the shortcut change before allowing termination"));
}

/// The scan-directory card under the same four answers.
void quitProtectionScanDirectories(NativeChecksRun &run, DarireriController &controller)
{
    const std::filesystem::path file = controller.store().url();
    const std::string rootPath = run.temporaryRoot.string();
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    // One known directory, so removing it leaves an empty list to look for after the save. It is
    // both set and saved, because the form and the file baseline must start from the same list.
    configuration.scanDirectories = {rootPath};
    controller.setConfiguration(configuration);
    controller.store().save(controller.configuration());
    if (controller.views().editing)
        controller.views().editing->showScanDirectories();
    ScanDirectoriesCard *card = quitProtectionOpenCard<ScanDirectoriesCard>(controller);
    if (card == nullptr) {
        run.record(false, QStringLiteral("scan-directory quit-protection fixture opens"));
        return;
    }
    run.record(quitProtectionQuitsAtOnce(controller),
               QStringLiteral("unchanged scan-directory form does not block quitting"));
    const QByteArray baseline = Drivers::readFileBytes(file);

    // If no remove button is found, the removal is skipped and the pending check below fails.
    if (auto *remove = qobject_cast<ActionButton *>(
            Drivers::scanDirectoryRemoveButton(Drivers::views<ActionButton>(card->keyboardControls()))))
        remove->invoke();
    run.record(controller.quitActions().pendingFormEdit(),
               QStringLiteral("removing a scan directory marks its floating form as unsaved on quit"));

    bool allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::secondButton);
    run.record(!allowed && card->hasUnsavedChanges() && quitProtectionHasEditorPanel(controller) &&
                   Drivers::readFileBytes(file) == baseline,
               QStringLiteral("continue editing retains the scan-directory draft and persisted directories"));
    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::thirdButton);
    run.record(allowed && Drivers::readFileBytes(file) == baseline,
               QStringLiteral("discard-and-quit never persists scan-directory changes"));

    const QByteArray damaged("quit scan-directory save failure");
    Drivers::writeFileBytes(file, damaged);
    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::firstButton);
    const bool cardKept = quitProtectionOpenCard<ScanDirectoriesCard>(controller) == card;
    // The draft has dropped rootPath while the configuration must still hold it, so a failed save
    // may not carry the draft into memory.
    run.record(!allowed && cardKept && card->hasUnsavedChanges() && quitProtectionHasEditorPanel(controller) &&
                   controller.configuration().scanDirectories == std::vector<std::string>{rootPath} &&
                   Drivers::readFileBytes(file) == damaged,
               QStringLiteral("scan-directory save failure cancels quit and keeps the form and stored configuration"));

    Drivers::writeFileBytes(file, baseline);
    allowed = controller.quitActions().handleQuitDraftResponse(DarireriAlert::firstButton);
    const std::optional<ZazovoruVoda::DarireriConfiguration> loaded = controller.store().load();
    run.record(allowed && !quitProtectionHasEditorPanel(controller) && loaded && loaded->scanDirectories.empty(),
               QStringLiteral("save-and-quit persists scan-directory changes before allowing termination"));
}

} // namespace

void NativeCheckGroups::quitProtection(NativeChecksRun &run)
{
    // Kept in run, so this controller outlives the group. The one changed by the quit checks is
    // local and has a folder of its own.
    run.configController = Drivers::makeFixtureController(run.temporaryRoot / "config");
    {
        ZazovoruVoda::DarireriConfiguration configuration = run.configController->configuration();
        configuration.settings.workbenchHotKey.reset();
        run.configController->setConfiguration(configuration);
    }

    // The name has a space and non-ASCII characters, so the binding saved below carries a path
    // with both.
    const std::filesystem::path targetFile = run.temporaryRoot / "目标 中文.txt";
    Drivers::writeFileBytes(targetFile, QByteArrayLiteral("test"));

    const std::unique_ptr<DarireriController> controller =
        Drivers::makeFixtureController(run.temporaryRoot / "quit-drafts");
    ZazovoruVoda::DarireriConfiguration configuration = controller->configuration();
    configuration.settings.workbenchHotKey.reset();
    configuration.bindings["D"] = ZazovoruVoda::KeyBinding(
        controller->services().targetResolver->target(ZazovoruVoda::TargetKind::file, targetFile.string()), "");
    // D is the key whose form is opened, and without a shortcut there would be nothing to clear.
    configuration.bindingHotKeys["D"] = ZazovoruVoda::BindingHotKey{80, true, true, true, true};
    controller->setConfiguration(configuration);
    // The checks compare against the file, so it must hold this configuration before the first
    // form opens.
    controller->store().save(controller->configuration());
    controller->startupActions().makePanel();
    controller->state().beginScan();
    // A pending edit the checks did not expect must not hold the run at a modal alert: it answers "continue".
    controller->quitActions().setQuitDraftAlertPresenter(
        [](const DarireriAlert &) { return DarireriAlert::secondButton; });

    quitProtectionShortcutForm(run, *controller);
    quitProtectionScanDirectories(run, *controller);
    // Reached also when a part has returned early. It needs a live controller, so it comes before
    // the pointer goes out of scope.
    Drivers::tearDown(*controller);
}

} // namespace QuorvelDarireri
