// The main menu's keys pressed on a real X server (Xvfb with openbox, a session of this test's own) as a person
// presses them, through xdotool, while a text field of the workbench window has the focus: the field keeps the keys
// it edits with, and every other key of the menu acts on the window. Runs on the xcb platform in the test entry of
// its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace WorkbenchMainMenuOnRealXTestCases {
namespace {

using QuorvelDarireri::TestSupport::xdotool;

/// The window holding the X server's keyboard focus, as another client reads it.
std::optional<quint64> focusedWindow()
{
    return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus"));
}

} // namespace

TEST(WorkbenchMainMenuOnRealX, TheMenusKeysActAnywhereInTheWindowAndAFocusedFieldKeepsItsEditKeys)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
    WorkbenchAppModelEnvironment modelEnvironment;
    modelEnvironment.deviceAcceptance = true;
    auto model =
        std::make_unique<WorkbenchAppModel>(owner.get(), WorkbenchModuleSlots{}, false, std::move(modelEnvironment));
    XcbWindowActivation activation;
    ASSERT_TRUE(activation.isAvailable());
    WorkbenchWindowEnvironment environment;
    environment.screens = &displayScreens();
    environment.windowActivation = &activation;
    // openbox composites nothing: the window shows and hides without a fade.
    environment.windowFacts = &withoutCompositor;
    WorkbenchWindowController controller(owner, std::move(model), std::move(environment), false);
    WorkbenchAppModel &workbench = controller.model();
    WorkbenchCancelWindow *window = controller.window();

    // A field of a page, with the focus, as when the user types a city or a note.
    auto *field = new QLineEdit(controller.rootView());
    field->setObjectName(QStringLiteral("main-menu-field"));
    field->setGeometry(200, 200, 300, 32);
    controller.show(std::nullopt, std::nullopt);
    const auto windowId = quint64(window->winId());
    ASSERT_TRUE(processUntil([&] { return focusedWindow() == windowId; }))
        << "the window takes the keyboard focus (focus: " << focusedWindow().value_or(0) << ")";
    field->setFocus();
    ASSERT_TRUE(processUntil([&] { return field->hasFocus(); }));

    const auto press = [](const char *keys) {
        return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(keys)})
            .has_value();
    };
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("quorvel")}));
    ASSERT_TRUE(processUntil([&] { return field->text() == QStringLiteral("quorvel"); }))
        << field->text().toStdString();

    const QRect screen = window->screen()->geometry();
    struct Step
    {
        const char *name;
        const char *keys;
        std::function<bool()> done;
    };
    const Step steps[] = {
        // The field's own keys stay the field's.
        {"Ctrl A selects the field's text", "ctrl+a",
         [&] { return field->selectedText() == QStringLiteral("quorvel"); }},
        {"Ctrl X cuts it", "ctrl+x", [&] { return field->text().isEmpty(); }},
        {"Ctrl V pastes it back", "ctrl+v", [&] { return field->text() == QStringLiteral("quorvel"); }},
        {"Ctrl Z undoes the paste", "ctrl+z", [&] { return field->text().isEmpty(); }},
        // The menu's keys act on the window while the field keeps the focus.
        {"Ctrl , opens the settings on the general tab", "ctrl+comma",
         [&] {
             return workbench.route() == ZazovoruVoda::WorkbenchRoute::settings &&
                    workbench.settingsTab() == ZazovoruVoda::WorkbenchSettingsTab::general;
         }},
        {"Ctrl Alt 1 gives the compact acceptance size", "ctrl+alt+1",
         [&] { return window->size() == QSize(900, 620) && window->geometry().center() == screen.center(); }},
        {"Ctrl Alt 2 gives the standard acceptance size", "ctrl+alt+2",
         [&] { return window->size() == QSize(1120, 758) && window->geometry().center() == screen.center(); }},
        {"F11 takes the window to full screen", "F11",
         [&] {
             return workbench.isFullScreen() && window->geometry() == screen && !controller.fullScreenTransition();
         }},
        {"Ctrl Super F takes it out again", "ctrl+super+f",
         [&] { return !workbench.isFullScreen() && window->size() == QSize(1120, 758); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(press(step.keys));
        EXPECT_TRUE(processUntil(step.done));
        EXPECT_TRUE(field->hasFocus()) << "the keys never move the focus out of the field";
    }

    // Last, as the confirmation lies over the window and takes the keys.
    ASSERT_TRUE(press("ctrl+q"));
    EXPECT_TRUE(processUntil([&] { return workbench.confirmingQuit(); }));
    EXPECT_FALSE(workbench.quitting());

    // The confirmation withdrawn, Ctrl W closes the window.
    workbench.setConfirmingQuit(false);
    ASSERT_TRUE(press("ctrl+w"));
    EXPECT_TRUE(processUntil([&] { return !window->isVisible(); }));
    EXPECT_FALSE(workbench.windowVisible());
}

} // namespace WorkbenchMainMenuOnRealXTestCases
