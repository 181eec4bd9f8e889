// The launcher settings' buttons that wait on what they started (a folder or application dialog, an application
// scan) pressed on a real X server (Xvfb with openbox, a session of this test's own) as a person presses them,
// through xdotool: while they wait they are disabled, and when the wait ends the keyboard focus is on them again,
// not on the control Qt passed it to meanwhile (the next row's switch, the dialog's frame, the page header). Runs on
// the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriRescanButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchDarireriWaitingButtonsOnRealXTestCases {

using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::xdotool;

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

/// Brings `window` up with the keyboard, as the workbench window has it when the person works in it.
bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

/// A click of the first button in the middle of `button`, moved to and pressed through the X server. The pointer is
/// first brought over the button as the program sees it: on a busy machine the window manager may still be placing
/// the window when the test reads where the button is, and a click at a stale place would press nothing.
bool press(QWidget *button)
{
    QPoint centre;
    const bool over = processUntil([&] {
        centre = button->mapToGlobal(button->rect().center());
        return TestSupport::movePointer(centre) && button->underMouse();
    });
    return over && TestSupport::realClick(centre, button->window()->windowHandle());
}

/// What the person sees of the chooser the model opened: a window-modal dialog over `window` that takes the keyboard,
/// as the file dialog does. The person closes it; as with the file dialog, the answer comes once it is gone.
bool closeStandInDialog(QWidget *window, QuorvelDarireriTests::FakeFileChooser::State &chooser)
{
    auto dialog = std::make_unique<QDialog>(window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->resize(320, 200);
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return false;
    const auto dialogWindow = quint64(dialog->winId());
    // The X server hands the keys to the dialog once the window manager has given it the input focus.
    if (!processUntil([&] {
            return QuorvelDarireri::TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == dialogWindow;
        }))
        return false;
    if (!xdotool({QStringLiteral("key"), QStringLiteral("Escape")}) ||
        !processUntil([&] { return !dialog->isVisible(); }))
        return false;
    chooser.answer(std::nullopt);
    return true;
}

TEST(WorkbenchDarireriWaitingButtonsOnRealX, TheFocusIsBackOnTheButtonOfTheSectionWhenItsWaitEnds)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    using WorkbenchDarireriSectionFixture::Section;
    struct Case
    {
        const char *name;
        std::function<WBButton *(Section &)> button;
        /// Whether the button waits until the test ends the wait (a dialog the person closes), or on its own.
        bool answered;
    };
    const Case cases[] = {
        {"添加目录, its folder dialog closed",
         [](Section &s) {
             s.section->setMoreOpen(true);
             return s.section->findChild<WBButton *>(QStringLiteral("qz.settings.darireri.add-directory"));
         },
         true},
        {"重新扫描应用, its scan over",
         [](Section &s) { return s.section->findChild<WorkbenchDarireriRescanButton *>(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Section s;
        s.host->resize(860, 1040);
        WBButton *button = c.button(s);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(activate(s.host.get()));
        ASSERT_TRUE(processUntil([&] { return !button->visibleRegion().isEmpty(); })) << "the button is on screen";
        // The section with 更多 open stands about as tall as the screen's 1080 rows: moved to the top, its buttons
        // stay on the screen wherever the window manager first placed it beside the run's other windows.
        s.host->move(0, 0);
        const QRect screen = s.host->screen()->geometry();
        ASSERT_TRUE(processUntil([&] { return screen.contains(button->mapToGlobal(button->rect().bottomRight())); }))
            << "the window stands where its buttons are on the screen";

        ASSERT_TRUE(press(button));
        if (c.answered) {
            ASSERT_TRUE(processUntil([&] { return s.chooserState->isOpen(); })) << "the dialog opened";
            EXPECT_FALSE(button->isEnabled()) << "the button waits while its dialog is open";
            ASSERT_TRUE(closeStandInDialog(s.host.get(), *s.chooserState));
        }
        EXPECT_TRUE(processUntil([&] { return button->isEnabled() && button->hasFocus(); }))
            << "the focus is on " << focusName().toStdString();
    }
}

TEST(WorkbenchDarireriWaitingButtonsOnRealX, TheFocusIsBackOnChooseApplicationWhenItsDialogCloses)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    QuorvelDarireriTests::WorkbenchBindingFixture fixture;
    ASSERT_TRUE(activate(fixture.window.get()));
    fixture.openManager();
    fixture.inspection.openKey("1");
    fixture.settle();
    ASSERT_NE(fixture.editor(), nullptr);
    auto *choose = fixture.editor()->findChild<WBButton *>(QStringLiteral("qz.darireri.binding.chooseApplication"));
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(processUntil([&] { return !choose->visibleRegion().isEmpty(); })) << "the button is on screen";

    ASSERT_TRUE(press(choose));
    ASSERT_TRUE(processUntil([&] { return fixture.chooser->isOpen(); })) << "the dialog opened";
    EXPECT_FALSE(choose->isEnabled()) << "the form waits while its dialog is open";
    // The person closes the dialog without choosing.
    ASSERT_TRUE(closeStandInDialog(fixture.window.get(), *fixture.chooser));
    EXPECT_TRUE(processUntil([&] { return choose->isEnabled() && choose->hasFocus(); }))
        << "the focus is on " << focusName().toStdString();
    EXPECT_EQ(fixture.presented(), 2) << "the editor stays open over the manager";
}

} // namespace WorkbenchDarireriWaitingButtonsOnRealXTestCases
} // namespace QuorvelDarireri
