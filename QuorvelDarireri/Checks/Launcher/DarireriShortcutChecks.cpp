/*
 * Takes the launcher's shortcut through a direct set, a preview, a cancel, a save, three failing
 * saves and a restored default. Every step acts on the state the previous one left, so their order
 * matters. After a step that must change nothing, the live registrations are compared, and in most
 * cases the bytes of the configuration file as well. A separate hot key on the same registry plays
 * the outside program that already holds a combination.
 */
#include "QuorvelDarireri/Checks/Launcher/DarireriShortcutChecks.h"

#include "QuorvelDarireri/Checks/Launcher/LauncherShortcutCheckFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::BindingHotKey;

// Function keys with Ctrl, Alt and Super: no preset uses them, and no desktop binds them.
constexpr BindingHotKey kDarireriShortcutFirstCustom{64, true, true, false, true};   // F17
// Differs from the first combination, so a check can tell the previewed or saved one from the one
// still active.
constexpr BindingHotKey kDarireriShortcutSecondCustom{106, true, true, false, true}; // F16
// Serves both as the workbench's own combination and as the launcher candidate that must collide
// with it.
constexpr BindingHotKey kDarireriShortcutWorkbench{107, true, true, false, true};    // F14
// Held only by the separate `conflict` hot key, so a refusal of it cannot come from the
// controller's own two groups.
constexpr BindingHotKey kDarireriShortcutExternal{113, true, true, false, true};     // F15
/// The recorder's default launcher combination: Alt D.
constexpr BindingHotKey kDarireriShortcutDefault{2, false, true, false, false};

} // namespace

void DarireriShortcutChecks::run(CheckCounts &counts, const QStringList &)
{
    LauncherShortcutCheckFixture fixture("quorvel-launcher-hotkey-native-");
    DarireriController &controller = fixture.controller();
    WorkbenchShortcutRecorder recorder;
    // Built on the controller's registry so that both compete for the same grabs. It is declared
    // after the fixture and so destroyed before the registry it refers to.
    GlobalHotKey conflict(fixture.registry());

    // Reads the live hot key service and not the configuration, so a change that was only stored
    // does not pass as registered.
    const auto launcherIs = [&](const BindingHotKey &combination) {
        return controller.services().hotKey->shortcut() == combination;
    };
    // A workbench shortcut that is absent counts as a mismatch, so a lost registration fails the
    // check.
    const auto workbenchIs = [&](const BindingHotKey &combination) {
        const auto &shortcuts = controller.services().bindingHotKeys->shortcuts();
        const auto found = shortcuts.find(GlobalBindingHotKeys::workbenchKey);
        return found != shortcuts.end() && found->second == combination;
    };
    const auto begin = [&] { recorder.begin(controller, WorkbenchShortcutTarget::darireri); };

    // A std::exception ends the remaining steps with a single failure, and the releases after the
    // block still run.
    try {
        // Only the launcher's group is registered at first.
        fixture.prepare([](ZazovoruVoda::DarireriSettings &settings) { settings.workbenchHotKey.reset(); });

        // `currentChoice()` must be empty because the combination belongs to no preset.
        const bool installed = controller.setDarireriHotKey(kDarireriShortcutFirstCustom);
        counts.record(installed && launcherIs(kDarireriShortcutFirstCustom) &&
                          !controller.services().hotKey->currentChoice(),
                      QStringLiteral("recorded arbitrary launcher shortcut installs a real Carbon registration"));

        bool reloaded = false;
        // Has its own handler, so a file that cannot be loaded fails this one check and the later
        // steps still run.
        try {
            const auto stored = controller.store().load();
            reloaded = stored && stored->settings.effectiveDarireriHotKey() == kDarireriShortcutFirstCustom;
        } catch (const std::exception &) {
            reloaded = false;
        }
        counts.record(reloaded, QStringLiteral("arbitrary launcher combination survives store reload"));

        // Raw bytes are compared instead of parsed settings, so even a rewrite with the same
        // meaning would show up.
        const QByteArray initialBytes = fixture.readConfigurationBytes();

        begin();
        recorder.record(kDarireriShortcutSecondCustom);
        counts.record(recorder.target() == WorkbenchShortcutTarget::darireri &&
                          recorder.draft() == kDarireriShortcutSecondCustom &&
                          launcherIs(kDarireriShortcutFirstCustom) && fixture.configurationBytesEqual(initialBytes),
                      QStringLiteral("darireri recorder previews without replacing the active combination"));

        recorder.dismiss();
        counts.record(launcherIs(kDarireriShortcutFirstCustom) && fixture.configurationBytesEqual(initialBytes),
                      QStringLiteral("cancelled launcher recording preserves configuration and registration"));

        // The dismissal dropped the earlier draft, so the combination has to be recorded again
        // before it can be saved.
        begin();
        recorder.record(kDarireriShortcutSecondCustom);
        const bool savedSecond = recorder.save();
        counts.record(savedSecond && launcherIs(kDarireriShortcutSecondCustom) &&
                          controller.configuration().settings.darireriHotKey == kDarireriShortcutSecondCustom,
                      QStringLiteral("darireri recorder explicitly saves its captured combination"));

        // `prepare` removed the workbench shortcut, so the second group is first registered here,
        // next to the launcher's saved combination.
        counts.record(controller.setWorkbenchHotKey(kDarireriShortcutWorkbench),
                      QStringLiteral("independent workbench registration coexists with arbitrary launcher shortcut"));

        // Taken once both shortcuts are stored. The three failing saves below are measured against
        // this state and `groupsKept`.
        const QByteArray savedBytes = fixture.readConfigurationBytes();
        const auto groupsKept = [&] {
            return launcherIs(kDarireriShortcutSecondCustom) && workbenchIs(kDarireriShortcutWorkbench);
        };

        // The result of the save is kept, because the recorder is dismissed before the check so
        // that the next step starts afresh.
        begin();
        recorder.record(kDarireriShortcutWorkbench);
        const bool savedCollision = recorder.save();
        recorder.dismiss();
        counts.record(!savedCollision && groupsKept() && fixture.configurationBytesEqual(savedBytes),
                      QStringLiteral("darireri-workbench collision preserves both registered groups"));

        // A check of its own, since without this reservation the save below would meet no conflict
        // and prove nothing.
        counts.record(conflict.registerHotKey(kDarireriShortcutExternal) == HotKeyStatus::noErr,
                      QStringLiteral("custom launcher conflict fixture reserves a distinct combination"));

        begin();
        recorder.record(kDarireriShortcutExternal);
        const bool savedExternal = recorder.save();
        recorder.dismiss();
        // Frees the combination as soon as the attempt is over, so the later steps run without an
        // outside holder.
        conflict.unregister();
        counts.record(!savedExternal && groupsKept() && fixture.configurationBytesEqual(savedBytes),
                      QStringLiteral("external arbitrary launcher conflict restores the previous main and binding "
                                     "groups"));

        // The candidate recorded next is free, as the launcher has moved on to the second
        // combination. The refusal must therefore come from the file, whose damaged bytes have to
        // stay as they are.
        const QByteArray damagedBytes = QByteArrayLiteral("invalid fixture configuration");
        fixture.writeConfigurationBytes(damagedBytes);
        begin();
        recorder.record(kDarireriShortcutFirstCustom);
        const bool savedDamaged = recorder.save();
        recorder.dismiss();
        counts.record(!savedDamaged && groupsKept() && fixture.configurationBytesEqual(damagedBytes),
                      QStringLiteral("failed custom shortcut persistence rolls back all registrations and preserves "
                                     "damaged bytes"));

        // Puts the valid file back, so the last step does not run against the damaged one.
        fixture.writeConfigurationBytes(savedBytes);
        begin();
        recorder.restoreDefault();
        // The draft is read before the dismissal, which ends the recording it belongs to.
        const std::optional<BindingHotKey> candidate = recorder.draft();
        recorder.dismiss();
        counts.record(candidate == kDarireriShortcutDefault && launcherIs(kDarireriShortcutSecondCustom),
                      QStringLiteral("restore-default remains an unsaved launcher candidate until explicit Save"));
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("darireri shortcut native fixture: ") + QString::fromUtf8(error.what()));
    }

    // Needed when an exception left the block with the recorder open or the outside combination
    // still held. Both come before the fixture's take-down, which destroys the controller that the
    // recorder was working on.
    recorder.dismiss();
    conflict.unregister();
    fixture.tearDown();
}

} // namespace QuorvelDarireri
