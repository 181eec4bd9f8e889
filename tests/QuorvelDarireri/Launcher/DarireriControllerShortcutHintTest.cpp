/*
 * Runs one table of hot key settings through the fixture's controller, whose hot key objects
 * register with a fake registry, and reads back the two texts of the shortcut hint. Each row binds
 * a web target to A, stores its prefix, applies the hot keys and rebuilds the content before the
 * hint is looked at. The expected strings therefore depend on what was applied as well as on what
 * was configured.
 */
#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;

namespace DarireriControllerShortcutHintTestCases {

namespace {

BindingHotKey shortcutHintCombination(const std::string &key, bool control, bool option)
{
    // The key name must be one that keyCode knows, since its result is dereferenced here. With
    // "D", false, true the combination holds option and no control, which the table expects to
    // read as Alt D.
    return BindingHotKey{*KeyboardLayout::keyCode(key), control, option, false, false};
}

} // namespace

// The footer names the live global hot keys exactly as every other launcher text does (the core's title), so the
// footer, the binding list and the editor cards never disagree about a combination.
TEST(DarireriControllerShortcutHint, FooterShowsTheLiveHotKeysInTheCoreForm)
{
    struct Case
    {
        const char *name;
        std::optional<BindingHotKey> launcher;
        std::optional<KeyShortcutPrefix> prefix;
        // Optional, so that a row can tell a missing text from an empty one: the third row wants
        // no text at all.
        std::optional<QString> shownPrefix;
        std::optional<QString> shownSummon;
    };
    const Case cases[] = {
        {"option D", shortcutHintCombination("D", false, true), std::nullopt, std::nullopt, QStringLiteral("Alt D")},
        {"control option space", bindingHotKey(HotKeyChoice::controlOptionSpace), std::nullopt, std::nullopt,
         QStringLiteral("Ctrl Alt 空格")},
        {"no launcher hot key", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"direct-launch prefix wins", shortcutHintCombination("D", false, true),
         KeyShortcutPrefix{true, true, false, false}, QStringLiteral("Ctrl Alt"), QStringLiteral("Alt D")},
    };
    for (const Case &row : cases) {
        // The service outlives the controller's hot-key objects, which let go of their grabs when destroyed.
        FakeHotKeyRegistry registry;
        DarireriPanelFixture f;
        f.controller->testing().setHotKey(std::make_unique<GlobalHotKey>(registry));
        f.controller->testing().setBindingHotKeys(std::make_unique<GlobalBindingHotKeys>(registry));
        f.configure([&](DarireriConfiguration &c) {
            c.bindings["A"] = KeyBinding(QuorvelDarireriTests::panelFixtureWebTarget("alpha"), "");
            c.settings.directLaunchPrefix = row.prefix;
        });
        // The map is taken from the configuration as it now stands, so the row's prefix has to be
        // stored before this call.
        const auto statuses = f.controller->commitActions().applyHotKeys(
            row.launcher, LauncherCommitActions::hotKeyMap(f.controller->configuration()));
        // A status reported here would make the texts below meaningless, so the row stops before
        // they are read.
        ASSERT_EQ(statuses, DarireriController::HotKeyStatuses{}) << row.name;
        f.controller->rebuildContent();

        ASSERT_TRUE(f.controller->views().shortcutHint) << row.name;
        EXPECT_EQ(f.controller->views().shortcutHint->prefix(), row.shownPrefix) << row.name;
        EXPECT_EQ(f.controller->views().shortcutHint->summon(), row.shownSummon) << row.name;
        // Comparing with title() ties the hint to the core's own wording and not just to the
        // literals of the table. A row without a launcher has no title to compare.
        if (row.launcher) {
            EXPECT_EQ(f.controller->views().shortcutHint->summon(), QString::fromStdString(row.launcher->title()))
                << row.name;
        }
    }
}

} // namespace DarireriControllerShortcutHintTestCases
