/*
 * Walks one controller and one recorder through the life of the workbench shortcut: set, record,
 * cancel, save, two refusals, two interruptions and clearing. After each step it compares the
 * settings in memory, the registered hot keys and the configuration file, since a fault may show
 * in just one of them. The steps run in order and lean on each other: the first combination has to
 * be active before recording starts, and the second has to be saved before the refusals can be
 * measured against it. An exception skips the remaining steps and counts as one failed check, and
 * the cleanup runs in both cases.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchShortcutChecks.h"

#include "QuorvelDarireri/Checks/Launcher/LauncherShortcutCheckFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <optional>
#include <stdexcept>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::BindingHotKey;

// Function keys with Ctrl, Alt and Super: no preset uses them, and no desktop binds them.
constexpr BindingHotKey kWorkbenchShortcutFirst{90, true, true, false, true};    // F20
constexpr BindingHotKey kWorkbenchShortcutSecond{80, true, true, false, true};   // F19
// Held by a second registration object in the conflict step, so it has to differ from the two
// combinations the recorder saves.
constexpr BindingHotKey kWorkbenchShortcutExternal{79, true, true, false, true}; // F18

} // namespace

void WorkbenchShortcutChecks::run(CheckCounts &counts, const QStringList &)
{
    LauncherShortcutCheckFixture fixture("quorvel-workbench-shortcut-native-");
    DarireriController &controller = fixture.controller();
    WorkbenchShortcutRecorder recorder;
    // A second holder of hot keys on the fixture's registry. It claims nothing until the external
    // conflict step and lets go before the panel steps.
    GlobalBindingHotKeys conflict(fixture.registry());

    // Looks at what is registered, not at what is configured; a missing workbench entry counts as
    // a mismatch.
    const auto bindingIs = [&](const BindingHotKey &combination) {
        const auto &shortcuts = controller.services().bindingHotKeys->shortcuts();
        const auto found = shortcuts.find(GlobalBindingHotKeys::workbenchKey);
        return found != shortcuts.end() && found->second == combination;
    };
    const auto storedIs = [&](const BindingHotKey &combination) {
        return controller.configuration().settings.workbenchHotKey == combination;
    };
    // The outer optional tells whether a configuration could be loaded, the inner one is the
    // shortcut in it. A cleared shortcut is an engaged outer value with an empty inner one, so it
    // cannot be mistaken for a failed load.
    const auto reloadedShortcut = [&]() -> std::optional<std::optional<BindingHotKey>> {
        try {
            if (const auto stored = controller.store().load())
                return stored->settings.workbenchHotKey;
        } catch (const std::exception &) {
        }
        return std::nullopt;
    };
    const auto begin = [&] { recorder.begin(controller, WorkbenchShortcutTarget::workbench); };
    // Both ends have to let go: the recorder is no longer presented and the controller's pointer
    // to it is null.
    const auto recorderReleased = [&] {
        return !recorder.isPresented() && controller.services().workbenchShortcutRecorder.isNull();
    };

    try {
        // Starts without a workbench shortcut, so the first check can only pass through the
        // registration made here.
        fixture.prepare([](ZazovoruVoda::DarireriSettings &settings) { settings.workbenchHotKey.reset(); });

        const bool registered = controller.setWorkbenchHotKey(kWorkbenchShortcutFirst);
        counts.record(registered && bindingIs(kWorkbenchShortcutFirst),
                      QStringLiteral("workbench shortcut registers through the production transaction"));

        // Taken after the first combination is set, so recording and cancelling are compared with
        // a file that already holds a shortcut.
        const QByteArray initialBytes = fixture.readConfigurationBytes();

        begin();
        recorder.record(kWorkbenchShortcutSecond);
        counts.record(recorder.isPresented() && recorder.draft() == kWorkbenchShortcutSecond &&
                          storedIs(kWorkbenchShortcutFirst) && bindingIs(kWorkbenchShortcutFirst) &&
                          fixture.configurationBytesEqual(initialBytes),
                      QStringLiteral("recording only changes its candidate, never the active shortcut or saved "
                                     "bytes"));

        recorder.dismiss();
        counts.record(recorderReleased() && fixture.configurationBytesEqual(initialBytes),
                      QStringLiteral("cancel removes recorder ownership and preserves saved shortcut"));

        begin();
        recorder.record(kWorkbenchShortcutSecond);
        const bool saved = recorder.save();
        const auto reloaded = reloadedShortcut();
        counts.record(saved && storedIs(kWorkbenchShortcutSecond) && bindingIs(kWorkbenchShortcutSecond) && reloaded &&
                          *reloaded == kWorkbenchShortcutSecond,
                      QStringLiteral("explicit save persists and installs the captured workbench combination"));

        const QByteArray savedBytes = fixture.readConfigurationBytes();
        // The outcome comes in as arguments because the callers read it before they dismiss the
        // recorder; the other terms describe what must have stayed.
        const auto refusedAndKept = [&](bool savedNow, bool hadError) {
            return !savedNow && hadError && storedIs(kWorkbenchShortcutSecond) && bindingIs(kWorkbenchShortcutSecond) &&
                   fixture.configurationBytesEqual(savedBytes);
        };

        begin();
        // Uses the launcher's effective shortcut of this configuration, so the collision holds
        // whichever combination that is.
        recorder.record(controller.configuration().settings.effectiveDarireriHotKey());
        const bool savedCollision = recorder.save();
        const bool collisionError = recorder.error().has_value();
        recorder.dismiss();
        counts.record(refusedAndKept(savedCollision, collisionError),
                      QStringLiteral("darireri shortcut collision keeps the recorder open and preserves old "
                                     "registration"));

        counts.record(conflict.registerHotKeys({{GlobalBindingHotKeys::workbenchKey, kWorkbenchShortcutExternal}}) ==
                          HotKeyStatus::noErr,
                      QStringLiteral("native conflict fixture reserves a separate combination"));

        begin();
        recorder.record(kWorkbenchShortcutExternal);
        const bool savedExternal = recorder.save();
        const bool externalError = recorder.error().has_value();
        recorder.dismiss();
        // Released before the result is recorded, which changes nothing for refusedAndKept: it
        // looks at the controller's registration, not at this one.
        conflict.unregisterAll();
        counts.record(refusedAndKept(savedExternal, externalError),
                      QStringLiteral("OS registration conflict rolls back without replacing the working shortcut"));

        DarireriPanel *panel = controller.views().panel;
        if (panel == nullptr)
            throw std::runtime_error("the launcher panel was not made");
        begin();
        recorder.attach(panel);
        // Nothing in this function shows the panel, so the attached recorder has to turn down even
        // a combination that is registered at this moment.
        counts.record(!recorder.handleKey(kWorkbenchShortcutSecond),
                      QStringLiteral("a hidden window cannot consume a registered shortcut"));

        // The window system's word that the recording window lost the keyboard.
        QEvent deactivate(QEvent::WindowDeactivate);
        // sendEvent returns after the handlers have run, so the recorder must have let go by the
        // next statement, without a turn of the event loop.
        QCoreApplication::sendEvent(panel, &deactivate);
        counts.record(recorderReleased(), QStringLiteral("window focus loss cancels production shortcut recording"));

        // The deactivation ended the previous session, so closing needs a new one with the panel
        // attached again.
        begin();
        recorder.attach(panel);
        QCloseEvent close;
        QCoreApplication::sendEvent(panel, &close);
        counts.record(!recorder.isPresented() && fixture.configurationBytesEqual(savedBytes),
                      QStringLiteral("closing the recording host cancels without saving"));

        const bool cleared = controller.setWorkbenchHotKey(std::nullopt);
        const auto afterClear = reloadedShortcut();
        // The reload must succeed and yield no shortcut; a file that cannot be loaded fails this
        // check.
        counts.record(
            cleared &&
                !controller.services().bindingHotKeys->shortcuts().contains(GlobalBindingHotKeys::workbenchKey) &&
                afterClear && !afterClear->has_value(),
            QStringLiteral("clearing the workbench shortcut unregisters it and survives reload"));
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("workbench shortcut fixture: ") + QString::fromUtf8(error.what()));
    }

    // An exception can leave a recording open or the conflicting combination held, so both are
    // ended while the fixture's controller and registry still exist.
    recorder.dismiss();
    conflict.unregisterAll();
    fixture.tearDown();
}

} // namespace QuorvelDarireri
