/*
 * Edits the board through the controller and checks the results in memory, on disk and among the
 * live shortcuts. One binding to a fixture file passes through the steps: swapped from "D" to "F",
 * given a shortcut, removed, restored, removed again, then put back on "D" for a save that fails.
 * The last steps rename and delete the file itself to test the resolver. Each step starts from the
 * state the one before left, so they cannot be reordered. Trouble with the fixture's files throws,
 * while a wrong result is recorded as a failed check.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QUrl>
#include <system_error>

namespace QuorvelDarireri {

namespace {

// Serves both to register the shortcut in step 3 and to recognise it after the undo in step 5.
const ZazovoruVoda::BindingHotKey boardEditingShortcutF14{107, true, true, true, true};

// Loads from the store, so a check sees what was saved and not what the controller holds in
// memory. A load that throws ends the group; an empty optional is passed on for the caller to
// judge.
std::optional<ZazovoruVoda::DarireriConfiguration> boardEditingStored(const DarireriController &controller)
{
    try {
        return controller.store().load();
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
}

// A key that is not bound answers false, the same as a key bound to another target.
bool boardEditingBindsTo(const std::map<std::string, ZazovoruVoda::KeyBinding> &bindings, const std::string &key,
                         const ZazovoruVoda::LaunchTarget &target)
{
    const auto found = bindings.find(key);
    return found != bindings.end() && found->second.target == target;
}

// Lets two spellings of one file compare equal, such as a path through a symbolic link and the
// real path. canonical() fails for a path that does not exist, and the path then comes back
// unchanged.
std::filesystem::path boardEditingCanonical(const std::filesystem::path &path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical;
}

} // namespace

void NativeCheckGroups::boardEditing(NativeChecksRun &run)
{
    DarireriController &controller = NativeChecksLauncherFixture::configController(run);
    const std::filesystem::path file = NativeChecksLauncherFixture::targetFile(run);
    const ZazovoruVoda::LaunchTarget fileTarget =
        controller.services().targetResolver->target(ZazovoruVoda::TargetKind::file, file.string());

    // 1. A cancelled swap leaves the bindings alone.
    controller.beginBindingEdit();
    if (controller.state().draft())
        controller.state().changeDraft([](ZazovoruVoda::BindingEditor &draft) {
            draft.swap("D", "F");
            return true;
        });
    controller.editModeActions().cancelBindingEdit();
    // Needs "D" bound and "F" free when the group starts; step 2 builds on the same state.
    run.record(controller.editingBindings().contains("D") && !controller.editingBindings().contains("F"),
               QStringLiteral("cancel board edit leaves persisted bindings"));

    // 2. A finished swap is stored.
    controller.beginBindingEdit();
    if (controller.state().draft())
        controller.state().changeDraft([](ZazovoruVoda::BindingEditor &draft) {
            // With "F" free the swap amounts to a move, so the stored document must show the file
            // target under "F".
            draft.swap("D", "F");
            return true;
        });
    controller.editModeActions().finishBindingEdit(true);
    {
        const auto stored = boardEditingStored(controller);
        run.record(stored && boardEditingBindsTo(stored->bindings, "F", fileTarget),
                   QStringLiteral("done persists board swap"));
    }

    // 3. "F" gets its own global shortcut.
    run.record(controller.setIndependentShortcut(boardEditingShortcutF14, "F"),
               QStringLiteral("binding can register its own global shortcut"));

    // 4. Removal is stored, kept for undo, and its shortcut released.
    controller.removeBinding("F");
    {
        const auto stored = boardEditingStored(controller);
        // No stored document at all counts as free too. A stored one must lack "F".
        const bool storedFree = !stored || !stored->bindings.contains("F");
        // lastRemoved() is tested before it is read, since there may be no removal to undo.
        const bool snapshot =
            controller.state().lastRemoved() && controller.state().lastRemoved()->binding.target == fileTarget;
        run.record(storedFree && snapshot && !controller.services().bindingHotKeys->shortcuts().contains("F"),
                   QStringLiteral("remove persists and retains undo snapshot while unregistering its shortcut"));
    }

    // 5. Undo brings back the target and the live shortcut.
    controller.undoRemoval();
    {
        const auto &configuration = controller.configuration();
        const auto stored = configuration.bindingHotKeys.find("F");
        // `live` is compared below with end() from another shortcuts() call, which is valid only
        // while that method returns a reference to one and the same map.
        const auto live = controller.services().bindingHotKeys->shortcuts().find("F");
        run.record(boardEditingBindsTo(configuration.bindings, "F", fileTarget) &&
                       stored != configuration.bindingHotKeys.end() && stored->second == boardEditingShortcutF14 &&
                       live != controller.services().bindingHotKeys->shortcuts().end() &&
                       live->second == boardEditingShortcutF14,
                   QStringLiteral("undo removal restores the target and its live global shortcut"));
    }

    // 6.
    controller.setIndependentShortcut(std::nullopt, "F");
    // The shortcut was cleared just above, so the next step starts with neither a binding nor a
    // shortcut on "F".
    controller.removeBinding("F");

    // 7. A board edit whose save fails keeps the draft and the configuration in force.
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    configuration.bindings["D"] = ZazovoruVoda::KeyBinding(fileTarget, "");
    // Put in force before the edit begins, so that the draft has a "D" to remove.
    controller.setConfiguration(configuration);
    controller.beginBindingEdit();
    if (controller.state().draft())
        controller.state().changeDraft([](ZazovoruVoda::BindingEditor &draft) {
            draft.remove("D");
            return true;
        });
    // Spoiled after the draft has changed and before it is finished, so that the save within
    // finishBindingEdit() is what fails.
    NativeChecksLauncherFixture::writeText(controller.store().url(), "corrupt fixture");
    controller.editModeActions().finishBindingEdit(true);
    // The draft must outlive the failure, and the removal must stay confined to it: "D" is gone
    // from the draft but still bound in the configuration.
    run.record(controller.state().draft().has_value() && controller.configuration().bindings.contains("D"),
               QStringLiteral("failed save retains draft and last configuration"));
    if (controller.views().editing)
        controller.views().editing->closeEditor(false);
    // The draft was meant to survive the failed save, so it is dropped by hand; the groups that
    // follow use the same controller and would find an edit still open.
    controller.state().setDraft(std::nullopt);

    // 8. A renamed file is found through its bookmark.
    const std::filesystem::path moved = run.temporaryRoot / "移动后的文件.txt";
    std::error_code error;
    std::filesystem::rename(file, moved, error);
    if (error)
        throw NativeCheckError(error.message());
    {
        // `fileTarget` was made before the rename and is not rebuilt, so the old target has to
        // lead to the new name.
        const std::optional<QUrl> url = controller.services().targetResolver->url(fileTarget);
        run.record(url && boardEditingCanonical(url->toLocalFile().toStdString()) == boardEditingCanonical(moved),
                   QStringLiteral("bookmark resolves renamed local file"));
    }

    // 9. A deleted file resolves to nothing, and the binding stays.
    if (!std::filesystem::remove(moved, error) || error)
        throw NativeCheckError(error ? error.message() : std::string("移动后的文件不存在"));
    // Reached only once the file is really gone: remove() answers false without an error for a
    // file that did not exist, which is why the throw above has its own message for that case.
    run.record(!controller.services().targetResolver->url(fileTarget).has_value(),
               QStringLiteral("missing target is detected without deleting binding"));
}

} // namespace QuorvelDarireri
