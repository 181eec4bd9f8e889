/*
 * Checks how start-up copes with shortcuts that another owner already holds, and how a later retry
 * recovers. The fixture plays that other owner: it takes two binding chords and, where one is
 * free, a main shortcut before the controller starts its hot keys. The binding chords are released
 * first and the main shortcut later, so each retry shows the effect of one release. Later steps
 * build on the registrations left by earlier ones, and a conflict that can't be set up is skipped,
 * not failed.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QDateTime>

namespace QuorvelDarireri {

namespace {

// The explicit chords use function keys while the prefix chords below use - and =, so the two
// kinds don't collide although both set all four modifier flags.
const ZazovoruVoda::BindingHotKey startupShortcutF17{64, true, true, true, true};
const ZazovoruVoda::BindingHotKey startupShortcutF18{79, true, true, true, true};
const ZazovoruVoda::KeyShortcutPrefix startupPrefix{true, true, true, true};

bool startupProblemNames(const std::optional<std::string> &problem, const char *key)
{
    // Looks for the key followed by the Chinese word for "key": for "1" that is "1 键". An absent
    // problem counts as empty text and names nothing.
    return problem.value_or("").find(std::string(key) + " 键") != std::string::npos;
}

/// The suite's other owner of chords and the controller, released however the group ends.
struct StartupShortcutFixture
{
    std::unique_ptr<DarireriController> controller;
    GlobalBindingHotKeys external{NativeChecksLauncherFixture::suiteHotKeys()};
    GlobalHotKey externalMain{NativeChecksLauncherFixture::suiteHotKeys()};

    // The body runs while all three members are alive, after a normal end, an early return or an
    // exception alike, so the chords don't stay taken. The controller is still null if building it
    // threw, and then just the two outside owners are released.
    ~StartupShortcutFixture()
    {
        if (controller)
            NativeCheckDrivers::tearDownStartupShortcuts(&external, &externalMain, *controller);
        else {
            external.unregisterAll();
            externalMain.unregister();
        }
    }
};

} // namespace

void NativeCheckGroups::startupShortcuts(NativeChecksRun &run)
{
    // 1. The controller, the other owner's registry and main hot key, the occupied choice and the document.
    StartupShortcutFixture fixture;
    fixture.controller = NativeCheckDrivers::makeFixtureController(run.temporaryRoot / "startup-shortcuts");
    DarireriController &controller = *fixture.controller;
    controller.startupActions().makePanel();
    controller.state().testing().setLastScan(QDateTime::currentDateTimeUtc());

    std::vector<ZazovoruVoda::HotKeyChoice> choices;
    for (const ZazovoruVoda::HotKeyChoice choice : ZazovoruVoda::allCases<ZazovoruVoda::HotKeyChoice>())
        choices.push_back(choice);
    // The search leaves externalMain holding the choice it returns, and that hold is the conflict
    // the main shortcut checks need. The result is empty when no choice could be registered.
    const std::optional<ZazovoruVoda::HotKeyChoice> occupied =
        NativeCheckDrivers::firstRegistrableChoice(choices, fixture.externalMain);
    // The expected map and the outside owner need both chords, so without them the run stops with
    // an error rather than a failed check.
    const std::optional<ZazovoruVoda::BindingHotKey> minus = startupPrefix.shortcut("-");
    const std::optional<ZazovoruVoda::BindingHotKey> equals = startupPrefix.shortcut("=");
    if (!minus || !equals)
        throw NativeCheckError("共享前缀没有 - 或 = 的快捷键");

    ZazovoruVoda::DarireriConfiguration document;
    document.settings.darireriHotKey.reset();
    document.settings.workbenchHotKey.reset();
    // The controller is given the very choice the other owner holds, so its main shortcut can't
    // register at start-up.
    if (occupied)
        document.settings.hotKey = *occupied;
    // Keys without a chord of their own inherit prefix plus key. Keys 1 and 2 get explicit chords
    // below, so - and = are the ones that inherit.
    document.settings.directLaunchPrefix = startupPrefix;
    const ZazovoruVoda::LaunchTarget script = NativeChecksLauncherFixture::scriptTarget(run, controller);
    for (const char *key : {"1", "2", "-", "="})
        document.bindings[key] = ZazovoruVoda::KeyBinding(script, "");
    document.bindingHotKeys["1"] = startupShortcutF17;
    document.bindingHotKeys["2"] = startupShortcutF18;

    // 2. Another owner holds the explicit chord of "1" and the prefix chord of "-".
    const std::int32_t externalStatus = fixture.external.registerHotKeys({{"D", startupShortcutF17}, {"E", *minus}});
    // The names D and E are only the other owner's labels; the chords are what clash. A status
    // other than 0 means the conflict wasn't set up, so the later checks would prove nothing.
    if (externalStatus != 0) {
        NativeChecksLauncherFixture::printSkip("startup partial-registration fixture chord occupied (" +
                                               std::to_string(externalStatus) + ")");
        return;
    }

    // 3. Start-up keeps every key it can register and names the others.
    controller.setConfiguration(document);
    // Saved as well as set, because later steps compare the file's bytes and select the saved
    // choice again.
    try {
        controller.store().save(controller.configuration());
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
    controller.startupActions().startHotKeys();
    // Of the four keys, 1 and - are held elsewhere, so one explicit and one inherited chord
    // remain.
    const std::map<std::string, ZazovoruVoda::BindingHotKey> partial{{"2", startupShortcutF18}, {"=", *equals}};
    run.record(controller.services().bindingHotKeys->shortcuts() == partial,
               QStringLiteral("startup conflicts retain every available explicit and inherited shortcut"));
    // One inherited key, -, is not registered, so the shared prefix must count as inactive even
    // though = works.
    run.record(startupProblemNames(controller.state().bindingHotKeyProblem(), "1") &&
                   startupProblemNames(controller.state().bindingHotKeyProblem(), "-") &&
                   !startupProblemNames(controller.state().bindingHotKeyProblem(), "2") &&
                   !controller.commitActions().activeDirectLaunchPrefix(),
               QStringLiteral("startup reports failed keys and hides an incomplete shared-prefix hint"));

    // 4. Once the other owner lets go, a retry registers everything.
    fixture.external.unregisterAll();
    // The same call runs again on top of the partial registration and must end with the full set
    // and no problem text.
    controller.startupActions().startHotKeys();
    run.record(controller.services().bindingHotKeys->shortcuts() == document.effectiveBindingHotKeys() &&
                   controller.commitActions().activeDirectLaunchPrefix() == startupPrefix &&
                   !controller.state().bindingHotKeyProblem(),
               QStringLiteral("startup retry restores the complete prefix after external conflicts clear"));

    // 5.
    if (!occupied) {
        NativeChecksLauncherFixture::printSkip(
            "main shortcut retry fixture: all available Space combinations are already occupied");
        return;
    }

    // 6, 7. Re-selecting the main shortcut while it is held elsewhere changes nothing.
    const ZazovoruVoda::DarireriConfiguration configurationBefore = controller.configuration();
    // A copy from before the retry, like the configuration and the file bytes; a refused attempt
    // must leave all three equal.
    const auto shortcutsBefore = controller.services().bindingHotKeys->shortcuts();
    const std::filesystem::path file = controller.store().url();
    const QByteArray bytesBefore = NativeCheckDrivers::readFileBytes(file);
    // The value equals the saved one, so no setting changes, yet the call must still try to
    // register it and return false.
    const bool refused = !controller.updateSettings(NativeCheckDrivers::mainShortcut(*occupied));
    run.record(refused && !controller.services().hotKey->currentChoice() &&
                   controller.configuration() == configurationBefore &&
                   controller.services().bindingHotKeys->shortcuts() == shortcutsBefore &&
                   NativeCheckDrivers::readFileBytes(file) == bytesBefore,
               QStringLiteral("reselecting an occupied startup shortcut reports failure and preserves current "
                              "registrations"));

    // 8. Freed, the same saved choice registers.
    fixture.externalMain.unregister();
    // The same call now succeeds, so an unchanged value must not be skipped as nothing to do.
    const bool retried = controller.updateSettings(NativeCheckDrivers::mainShortcut(*occupied));
    run.record(retried && controller.services().hotKey->currentChoice() == occupied &&
                   !controller.state().hotKeyProblem() &&
                   controller.services().bindingHotKeys->shortcuts() == shortcutsBefore,
               QStringLiteral("reselecting the same saved shortcut genuinely retries a failed startup registration"));

    // 9 to 11. A retry whose save fails leaves the main shortcut unregistered and the file untouched.
    controller.services().hotKey->unregister();
    const QByteArray damaged = QByteArrayLiteral("startup retry save failure");
    NativeCheckDrivers::writeFileBytes(file, damaged);
    // The chord is free by now, so the damaged file is what makes this call fail. A registration
    // made on the way must not outlast the failed save.
    const bool failedSave = !controller.updateSettings(NativeCheckDrivers::mainShortcut(*occupied));
    run.record(failedSave && !controller.services().hotKey->currentChoice() &&
                   controller.services().bindingHotKeys->shortcuts() == shortcutsBefore &&
                   NativeCheckDrivers::readFileBytes(file) == damaged,
               QStringLiteral("failed retry persistence restores the prior unregistered main shortcut state"));
    // 12. The fixture's destructor takes everything down.
}

} // namespace QuorvelDarireri
