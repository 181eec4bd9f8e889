/*
 * Checks that a refused shortcut change leaves the earlier state in force. Typically one owner
 * takes a chord, then the controller or another owner asks for the same one, and the state
 * afterwards is compared with the state before. The first half runs a controller of its own
 * through a shared prefix, an independent shortcut and the applications shortcut; the second half
 * sets bare hot-key owners against each other. One fixture holds these objects and releases their
 * chords when the group ends, also by an exception. Where a blocking chord cannot be taken, the
 * check is skipped, not failed.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QDateTime>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::BindingHotKey;
using ZazovoruVoda::HotKeyChoice;

// This chord and the next two differ only in their first value (64, 90, 105), so the group's own
// shortcuts do not collide with one another by accident.
const BindingHotKey collisionsShortcutF17{64, true, true, true, true};
const BindingHotKey collisionsApplicationChord{90, true, true, true, true};
const BindingHotKey collisionsShortcutF13{105, true, true, true, true};
// Has to be the same chord as HotKeyChoice::controlOptionSpace: step 12 lets one owner take it by
// that name and another ask for it by these values. If the two drifted apart, there would be no
// conflict to refuse.
const BindingHotKey collisionsControlOptionSpace{49, true, true, false, false};
const ZazovoruVoda::KeyShortcutPrefix collisionsPrefix{true, true, true, true};

/// What the controller holds, in memory, in the registry and on disk, to compare after a refused change.
struct CollisionsSnapshot
{
    // Held by value, as are the other members, so a snapshot does not follow later changes in the
    // controller.
    ZazovoruVoda::DarireriConfiguration configuration;
    std::map<std::string, BindingHotKey> shortcuts;
    QByteArray bytes;

    // The braces fill the members by position, so the three values must stay in the order of the
    // declarations.
    static CollisionsSnapshot of(const DarireriController &controller)
    {
        return {controller.configuration(), controller.services().bindingHotKeys->shortcuts(),
                NativeCheckDrivers::readFileBytes(controller.store().url())};
    }
    // Compares all three members, the file byte for byte, so even a rewrite with equal settings
    // but other formatting counts as a change.
    friend bool operator==(const CollisionsSnapshot &, const CollisionsSnapshot &) = default;
};

// A key without a registration answers false, as does one registered with a different chord.
bool collisionsHolds(const std::map<std::string, BindingHotKey> &shortcuts, const std::string &key,
                     const BindingHotKey &chord)
{
    const auto found = shortcuts.find(key);
    return found != shortcuts.end() && found->second == chord;
}

/// The suite's other owners of chords and the prefix controller, released however the group ends.
struct CollisionsFixture
{
    explicit CollisionsFixture(NativeChecksRun &run) : run(run) {}

    // A reference to the run of the caller, which outlives the fixture; the destructor still reads
    // it.
    NativeChecksRun &run;
    // Empty until the group has made its controller, and still empty in the destructor if making
    // it throws.
    std::unique_ptr<DarireriController> controller;
    GlobalBindingHotKeys external{NativeChecksLauncherFixture::suiteHotKeys()};
    GlobalBindingHotKeys secondExternal{NativeChecksLauncherFixture::suiteHotKeys()};
    GlobalHotKey first{NativeChecksLauncherFixture::suiteHotKeys()};
    GlobalHotKey second{NativeChecksLauncherFixture::suiteHotKeys()};

    // Runs on a normal end, on an early return and on an exception. A destructor is noexcept by
    // default, so nothing called here may let an exception out.
    ~CollisionsFixture()
    {
        // This is the controller shared with the other groups, not the fixture's own, and it may
        // never have been made. Only its panel and toast are put away; the controller itself
        // stays.
        if (DarireriController *layout = run.configController.get()) {
            if (layout->views().panel)
                layout->views().panel->hide();
            NativeCheckDrivers::cancelToast(*layout);
        }
        first.unregister();
        second.unregister();
        secondExternal.unregisterAll();
        // With a controller, `external` is handed to the common take-down together with it.
        // Without one, its chords still have to be given back here.
        if (controller)
            NativeCheckDrivers::tearDownShortcutConfig(&external, *controller);
        else
            external.unregisterAll();
    }
};

void collisionsPrefixAndApplicationShortcut(NativeChecksRun &run, CollisionsFixture &fixture)
{
    DarireriController &controller = *fixture.controller;
    // The chord the prefix gives to "-", worked out beforehand so that another owner can occupy
    // exactly that one. Without it the conflict cannot be staged, hence the throw.
    const std::optional<BindingHotKey> minus = collisionsPrefix.shortcut("-");
    if (!minus)
        throw NativeCheckError("共享前缀没有 - 的快捷键");

    // 1. A document with an independent shortcut on "=" and no prefix yet.
    ZazovoruVoda::DarireriConfiguration document;
    // Clears the workbench shortcut, so this document asks only for the chord of "=".
    document.settings.workbenchHotKey.reset();
    const ZazovoruVoda::LaunchTarget script = NativeChecksLauncherFixture::scriptTarget(run, controller);
    document.bindings["="] = ZazovoruVoda::KeyBinding(script, "");
    document.bindings["-"] = ZazovoruVoda::KeyBinding(script, "");
    // Only "=" gets its own chord. "-" is bound without one, so its chord can come only from the
    // prefix, and the later checks tell the two kinds apart by these keys.
    document.bindingHotKeys["="] = collisionsShortcutF17;
    const bool committed = controller.commitConfiguration(document, false);
    run.record(committed, QStringLiteral("isolated shortcut fixture registers its existing independent shortcut"));
    // The checks below build on this document. Returning leaves only this function; the checks
    // without a controller still run.
    if (!committed)
        return;

    // 2, 3. The prefix while another owner holds the chord of "-".
    CollisionsSnapshot before = CollisionsSnapshot::of(controller);
    // "D" is merely the name under which `external` files the chord; the conflict lies in the
    // chord, which equals that of "-". Status 0 means it was taken. Otherwise no check is recorded
    // and a skip line is printed.
    std::int32_t status = fixture.external.registerHotKeys({{"D", *minus}});
    if (status == 0) {
        // The prefix needs the chord of "-", which is taken, so the whole change must be refused.
        // A half-applied prefix would show up as a difference in one of the snapshot's three
        // parts.
        const bool changed = controller.setDirectLaunchPrefix(collisionsPrefix);
        run.record(!changed && CollisionsSnapshot::of(controller) == before,
                   QStringLiteral("external prefix conflict rolls back configuration disk and active shortcuts"));
    } else {
        NativeChecksLauncherFixture::printSkip("prefix conflict fixture chord occupied (" + std::to_string(status) +
                                               ")");
    }

    // 4. Freed, the prefix registers the bound keys, and "=" keeps its own chord.
    fixture.external.unregisterAll();
    // Works only after the release above, since "-" now needs the chord that `external` held.
    const bool prefixed = controller.setDirectLaunchPrefix(collisionsPrefix);
    const auto &shortcuts = controller.services().bindingHotKeys->shortcuts();
    // "=" must still have the chord from the document and not one made from the prefix, while "-"
    // must have exactly the prefix's.
    run.record(prefixed && collisionsHolds(shortcuts, "=", collisionsShortcutF17) &&
                   collisionsHolds(shortcuts, "-", *minus) &&
                   controller.commitActions().activeDirectLaunchPrefix() == collisionsPrefix,
               QStringLiteral("shared prefix registers bound keys while independent shortcut remains authoritative"));

    // 5, 6. The application-view shortcut while another owner holds it.
    before = CollisionsSnapshot::of(controller);
    status = fixture.external.registerHotKeys({{"D", collisionsApplicationChord}});
    if (status == 0) {
        const bool changed = controller.setApplicationViewHotKey(collisionsApplicationChord);
        run.record(!changed && CollisionsSnapshot::of(controller) == before,
                   QStringLiteral("external application shortcut conflict preserves prefix and independent shortcuts"));
    } else {
        NativeChecksLauncherFixture::printSkip("application shortcut fixture chord occupied (" +
                                               std::to_string(status) + ")");
    }

    // 7 to 9. Freed, it registers and toggles the applications view.
    fixture.external.unregisterAll();
    // The condition itself registers the shortcut. If that is refused, one failure is recorded and
    // the two toggle checks are left out, as they would have no registered action to test.
    if (!controller.setApplicationViewHotKey(collisionsApplicationChord)) {
        run.record(false, QStringLiteral("application view shortcut registers as a separate real action"));
    } else {
        run.record(collisionsHolds(controller.services().bindingHotKeys->shortcuts(),
                                   GlobalBindingHotKeys::applicationsKey, collisionsApplicationChord) &&
                       controller.commitActions().applicationViewHotKeyText() == collisionsApplicationChord.title(),
                   QStringLiteral("application view shortcut registers as a separate real action"));
        // Calls the handler directly with the key of the applications shortcut. The same call
        // comes twice: the first must open the panel in its search view, the second must close it,
        // so the second depends on the first.
        controller.launchActions().handleBindingHotKey(GlobalBindingHotKeys::applicationsKey);
        run.record(controller.views().panel && controller.views().panel->isVisible() && controller.state().searchView(),
                   QStringLiteral("application shortcut action directly opens the application view without "
                                  "sending system keys"));
        controller.launchActions().handleBindingHotKey(GlobalBindingHotKeys::applicationsKey);
        run.record(controller.views().panel && !controller.views().panel->isVisible(),
                   QStringLiteral("repeating application shortcut action closes its own panel"));
    }

    // 10. Clearing the prefix drops only what it derived.
    const bool cleared = controller.setDirectLaunchPrefix(std::nullopt);
    const auto &remaining = controller.services().bindingHotKeys->shortcuts();
    // Of the three registrations, only "-" came from the prefix and must vanish; "=" and the
    // applications key must keep their chords.
    run.record(cleared && !controller.commitActions().activeDirectLaunchPrefix() && !remaining.contains("-") &&
                   collisionsHolds(remaining, "=", collisionsShortcutF17) &&
                   collisionsHolds(remaining, GlobalBindingHotKeys::applicationsKey, collisionsApplicationChord),
               QStringLiteral("disabling shared prefix retains independent and application shortcuts"));

    // 11. A clear whose save is refused keeps the prefix, the registrations and the unreadable file.
    if (controller.setDirectLaunchPrefix(collisionsPrefix)) {
        // This and the next line make copies. References could follow the controller's state, and
        // the comparison after the refused change would then prove nothing.
        const ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
        const auto registrations = controller.services().bindingHotKeys->shortcuts();
        // CollisionsSnapshot does not fit here: the file is expected to hold this damaged text
        // afterwards, not what it held before.
        const QByteArray damaged = QByteArrayLiteral("damaged shortcut fixture");
        NativeCheckDrivers::writeFileBytes(controller.store().url(), damaged);
        // Memory and registrations must come back to the copies, and the file must keep the
        // damaged bytes, which shows that the failed save did not write over them.
        const bool changed = controller.setDirectLaunchPrefix(std::nullopt);
        run.record(!changed && controller.configuration() == configuration &&
                       controller.services().bindingHotKeys->shortcuts() == registrations &&
                       NativeCheckDrivers::readFileBytes(controller.store().url()) == damaged,
                   QStringLiteral("failed shortcut save restores shared prefix and preserves damaged temporary data"));
    }
}

void collisionsWithoutController(NativeChecksRun &run, CollisionsFixture &fixture)
{
    // 12. A per-binding key keeps its chord when a new one is refused.
    const std::int32_t status = fixture.secondExternal.registerHotKeys({{"D", collisionsShortcutF13}});
    if (status != 0) {
        NativeChecksLauncherFixture::printSkip("per-binding hotkey fixture chord occupied (" + std::to_string(status) +
                                               ")");
    } else {
        // A separate owner for the chord that `secondExternal` asks for next. It lives only in
        // this branch.
        GlobalHotKey holder(NativeChecksLauncherFixture::suiteHotKeys());
        const std::int32_t held = holder.registerChoice(HotKeyChoice::controlOptionSpace);
        if (held != 0) {
            NativeChecksLauncherFixture::printSkip("per-binding hotkey fixture conflict chord occupied (" +
                                                   std::to_string(held) + ")");
        } else {
            // Asks to replace the chord of "D" with the one `holder` has. The answer must be
            // non-zero and "D" must still have its first chord: a replacement that drops the old
            // one before the new one is granted would fail here.
            const std::int32_t refused = fixture.secondExternal.registerHotKeys({{"D", collisionsControlOptionSpace}});
            run.record(refused != 0 && collisionsHolds(fixture.secondExternal.shortcuts(), "D", collisionsShortcutF13),
                       QStringLiteral("per-binding hotkey conflict retains its prior registered shortcut"));
        }
        // Released on both branches, because step 13 registers the same combination for
        // `fixture.first`.
        holder.unregister();
    }

    // 13. A hot key keeps its combination when a new one is refused.
    const std::int32_t firstStatus = fixture.first.registerChoice(HotKeyChoice::controlOptionSpace);
    const std::int32_t secondStatus = fixture.second.registerChoice(HotKeyChoice::optionSpace);
    if (firstStatus == 0 && secondStatus == 0) {
        const std::int32_t refused = fixture.second.registerChoice(HotKeyChoice::controlOptionSpace);
        run.record(refused != 0 && fixture.second.currentChoice() == HotKeyChoice::optionSpace,
                   QStringLiteral("hotkey conflict retains the previous registered combination"));
    } else {
        // Prints both statuses, so that the non-zero one shows which of the two combinations was
        // unavailable.
        NativeChecksLauncherFixture::printSkip("hotkey collision fixture: one of the test chords is already in use (" +
                                               std::to_string(firstStatus) + ", " + std::to_string(secondStatus) + ")");
    }
}

} // namespace

void NativeCheckGroups::sharedPrefixAndCollisions(NativeChecksRun &run)
{
    // Built before the controller, so that its destructor also cleans up when a later line throws.
    CollisionsFixture fixture{run};
    fixture.controller = NativeCheckDrivers::makeFixtureController(run.temporaryRoot / "shortcut-config");
    // The applications shortcut checks look at this controller's panel, so it is made before they
    // run.
    fixture.controller->startupActions().makePanel();
    fixture.controller->state().testing().setLastScan(QDateTime::currentDateTimeUtc());

    collisionsPrefixAndApplicationShortcut(run, fixture);
    collisionsWithoutController(run, fixture);
    // 14. The fixture's destructor takes everything down.
}

} // namespace QuorvelDarireri
