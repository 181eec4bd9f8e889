/*
 * Builds the update fixture's root widget on a real controller and modal coordinator, then looks
 * at it from outside. One test follows the row and its blur cover as a dialog opens, changes look
 * and closes; the other reads the theme and appearance that the root hands to its scene and
 * environment. Both keep their preferences in a temporary folder and offer no release but the one
 * made here. The root is built on the controller and the coordinator, so it is declared after them
 * and destroyed before them.
 */
#include "QuorvelDarireri/Checks/Updates/UpdatePresentationFixtureRoot.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace QuorvelDarireri {
namespace UpdatePresentationFixtureRootTestCases {

namespace {

ZazovoruVoda::AppUpdateRelease offered()
{
    ZazovoruVoda::AppUpdateRelease release;
    release.version = "0.2.1";
    release.notes = {{"启动器悬停反馈", std::string("图标与按键框轻微上浮、放大，移开后恢复。")}};
    return release;
}

// Handling one event can post another, so a few turns let follow-up work run as well. No time is
// waited for: a timer that has not yet expired is not reached by these turns.
void settle()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

// The fixture's workbench row stands behind the update dialog as the workbench does behind its dialogs: blurred by
// 8 points, disabled and out of the accessibility tree, while the dialog itself stays usable; a new look while the
// dialog shows pictures the row again, and closing the dialog gives the row back.
TEST(UpdatePresentationFixtureRootTest, TheRowIsBlurredDisabledAndHiddenExactlyWhileAModalShows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults defaults(UserDefaults::locationIn(folder.path().toStdString()));
    AppUpdateController::Options options;
    options.allowsStarting = false;
    options.monitorsNetwork = false;
    AppUpdateController updates(defaults, ZazovoruVoda::Json::object(), std::move(options));
    WorkbenchModalCoordinator modals;
    UpdatePresentationFixtureRoot root(updates, modals);
    root.resize(1120, 758);
    // The dialog is later looked up among the root's children, so the root has to be the host
    // before showUpdates() is called.
    modals.setHostWindow(&root);
    // Makes the offer known without opening anything: the row is still expected to be uncovered
    // after this call. The reply callback ignores the choice, since no choice is tested here.
    updates.updateFound(offered(), true, 0, [](AppUpdateChoice) {});
    // isVisible() is false for a child of a window that was not shown, so the expectations on the
    // row and the cover need this call.
    root.show();
    settle();

    QWidget *entry = root.entry();
    WorkbenchBlurCover *cover = root.rowCover();
    ASSERT_EQ(cover->source(), root.row());
    EXPECT_EQ(cover->radius(), 8);
    // One set of expectations serves before and after the dialog, so closing has to undo both the
    // hiding and the disabling of the row.
    const auto expectRowShown = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(cover->isBlocked());
        EXPECT_FALSE(cover->isVisible());
        EXPECT_TRUE(root.row()->isVisible());
        EXPECT_TRUE(root.row()->isEnabled());
        EXPECT_TRUE(entry->isVisibleTo(&root));
    };
    expectRowShown("before the dialog");

    updates.showUpdates();
    settle();
    ASSERT_TRUE(modals.isPresenting());
    EXPECT_TRUE(cover->isBlocked());
    EXPECT_TRUE(cover->isVisible());
    // With the row itself hidden, this picture is what remains to be seen of it; a null one would
    // leave nothing to blur.
    EXPECT_FALSE(cover->snapshot().isNull());
    EXPECT_FALSE(root.row()->isVisible()) << "nothing of the row is announced under the dialog";
    EXPECT_FALSE(root.row()->isEnabled());
    EXPECT_FALSE(entry->isVisibleTo(&root));
    auto *dialog = root.findChild<QWidget *>(QStringLiteral("updates-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisibleTo(&root));
    // Qt disables the children of a disabled widget, so this would fail if the dialog were placed
    // inside the disabled row.
    EXPECT_TRUE(dialog->isEnabled());

    // The count is compared with its value before the change, and any increase will do, so taking
    // several pictures for one change of look passes too.
    const int pictures = cover->snapshotCount();
    root.setLight(true);
    settle();
    EXPECT_GT(cover->snapshotCount(), pictures) << "the blurred row follows the look";

    updates.dismissDialog();
    settle();
    ASSERT_FALSE(modals.isPresenting());
    expectRowShown("after the dialog closed");
}

// The update fixture is drawn in the blue-green mist look in both appearances, its scene and its theme alike, not in
// the look the other check fixtures share.
TEST(UpdatePresentationFixtureRootTest, TheFixtureIsDrawnInTheMistLookInBothAppearances)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults defaults(UserDefaults::locationIn(folder.path().toStdString()));
    AppUpdateController::Options options;
    options.allowsStarting = false;
    options.monitorsNetwork = false;
    AppUpdateController updates(defaults, ZazovoruVoda::Json::object(), std::move(options));
    WorkbenchModalCoordinator modals;
    UpdatePresentationFixtureRoot root(updates, modals);
    // This root is not shown and no events are processed in this test, so what is read below must
    // be in place as soon as the constructor or setLight() returns.
    const auto *scene = root.findChild<WorkbenchSceneBackground *>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->theme(), ZazovoruVoda::DarireriTheme::qingbiMist);
    EXPECT_FALSE(scene->motionEnabled());
    EXPECT_FALSE(scene->active());
    // Dark comes first, then light, so the second pass also covers a change of appearance on the
    // same root.
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        root.setLight(light);
        const WorkbenchEnvironmentValues look = WorkbenchEnvironment::of(&root);
        EXPECT_EQ(look.theme, ZazovoruVoda::DarireriTheme::qingbiMist);
        EXPECT_EQ(look.appearance,
                  light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);
        EXPECT_DOUBLE_EQ(look.opacity, 0.7);
        EXPECT_FALSE(look.backgroundMotion);
    }
}

} // namespace UpdatePresentationFixtureRootTestCases
} // namespace QuorvelDarireri
