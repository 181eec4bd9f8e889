// The isolated launcher and workbench that self-checks build: the workbench hears the launcher's commits as the
// running program's does, so the launcher panel's appearance toggle changes the workbench's look too.

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"

#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QTest>

namespace QuorvelDarireri {
namespace CheckIsolatedLauncherTestCases {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVodaTests::TemporaryFolder;

TEST(CheckIsolatedLauncher, TheLauncherPanelsAppearanceToggleReachesTheWorkbench)
{
    TemporaryFolder folder;
    std::unique_ptr<DarireriController> launcher = makeIsolatedCheckLauncher(folder.path(), "--self-check");
    WorkbenchAppModel &model = attachIsolatedCheckWorkbench(*launcher, folder.path(), {})->model();
    launcher->startupActions().makePanel();
    launcher->testing().setFocusTransitionUntil(QDateTime(QDate(9999, 12, 31), QTime(0, 0)));

    struct Case
    {
        bool light;
        const char *toggle;
        DarireriAppearance saved;
    };
    const Case cases[] = {{true, "切换深色外观", DarireriAppearance::dark},
                          {false, "切换浅色外观", DarireriAppearance::light}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toggle);
        model.setLightAppearance(c.light);
        ASSERT_EQ(model.light(), c.light);
        launcher->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return launcher->views().panel != nullptr && launcher->views().panel->isVisible(); }, 5000));
        ActionButton *toggle = nullptr;
        for (ActionButton *button : launcher->views().content->findChildren<ActionButton *>())
            if (button->accessibleName() == QString::fromUtf8(c.toggle))
                toggle = button;
        ASSERT_NE(toggle, nullptr);
        toggle->click();
        EXPECT_EQ(launcher->configuration().settings.workbenchAppearance, c.saved);
        // The workbench takes the change from the launcher's notice, on a later turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.light() != c.light; }, 30000));
        EXPECT_EQ(model.appearance(), c.saved);
        launcher->presentationActions().hide(false);
    }

    launcher->siblings().replaceWorkbench(nullptr);
    if (launcher->services().hotKey)
        launcher->services().hotKey->unregister();
    if (launcher->services().bindingHotKeys)
        launcher->services().bindingHotKeys->unregisterAll();
    launcher.reset();
}

} // namespace CheckIsolatedLauncherTestCases
} // namespace QuorvelDarireri
