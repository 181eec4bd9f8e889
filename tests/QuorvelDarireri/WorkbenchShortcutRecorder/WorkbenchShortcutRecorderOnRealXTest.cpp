// The recording dialog on a real X server (Xvfb with openbox, a session of this test's own) while the combination
// pressed is one the program holds as a global shortcut: the key reaches the program through the X server's grab,
// not as a key press in the window, exactly as on a user's desktop, and the server tells the window that a grab
// began. Keys come from xdotool through XTest, pressed briefly and held as a person holds them. Runs on the xcb
// platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorderFixture.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace QuorvelDarireriTests {
namespace WorkbenchShortcutRecorderOnRealXTestCases {

using QuorvelDarireri::HotKeyEvent;
using QuorvelDarireri::HotKeyEventKind;
using QuorvelDarireri::HotKeyRegistry;
using QuorvelDarireri::WorkbenchShortcutSetting;
using QuorvelDarireri::WorkbenchShortcutTarget;
using QuorvelDarireri::XcbHotKeyRegistry;
using QuorvelDarireri::TestSupport::processUntil;
using ZazovoruVoda::BindingHotKey;
namespace HotKeyStatus = QuorvelDarireri::HotKeyStatus;

const BindingHotKey kControlOptionK{40, true, true, false, false};

bool xdotool(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    return run.waitForFinished(15000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

TEST(WorkbenchShortcutRecorderOnRealX, AGlobalShortcutPressedOrHeldInTheDialogBecomesTheCandidateAndKeepsItOpen)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        /// How long the keys stay down; past about 0.4 s a grab used to read as the window losing the focus.
        int heldMilliseconds;
    };
    const Case cases[] = {
        {"a brief press", 0},
        {"a press held for a second", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutRecorderFixture fixture;
        WorkbenchShortcutSetting *row = fixture.addRow(WorkbenchShortcutTarget::workbench, 0);
        ASSERT_TRUE(fixture.showActive());
        // The program's own hot-key service, holding the combination; its handler stands in for the launcher's,
        // which offers the press to an open recording first and otherwise acts on it.
        XcbHotKeyRegistry registry;
        ASSERT_TRUE(registry.isAvailable());
        int offered = 0;
        int released = 0;
        int acted = 0;
        HotKeyRegistry::HandlerReference handler = 0;
        registry.installHandler(
            [&](const HotKeyEvent &event) {
                if (event.kind == HotKeyEventKind::released) {
                    ++released;
                } else {
                    ++offered;
                    if (!row->recorder().handleKey(kControlOptionK))
                        ++acted;
                }
                return HotKeyStatus::noErr;
            },
            handler);
        HotKeyRegistry::HotKeyReference reference = 0;
        ASSERT_EQ(registry.registerHotKey(kControlOptionK, {QuorvelDarireri::fourCharCode("TEST"), 1}, reference),
                  HotKeyStatus::noErr);
        QuorvelDarireri::WorkbenchShortcutCaptureControl *capture = fixture.open(*row);
        ASSERT_NE(capture, nullptr);
        ASSERT_TRUE(processUntil([&] { return capture->hasFocus(); }));

        ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k")}));
        ASSERT_TRUE(processUntil([&] { return offered > 0; }));
        if (c.heldMilliseconds > 0)
            QTest::qWait(c.heldMilliseconds);
        ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("k+alt+ctrl")}));
        // The grab ends with the release; what the window hears of it comes with it.
        ASSERT_TRUE(processUntil([&] { return released > 0; }));
        for (int pass = 0; pass < 20; ++pass)
            QuorvelDarireri::TestSupport::serveEvents();

        EXPECT_EQ(offered, 1);
        EXPECT_EQ(acted, 0) << "the press acted instead of being recorded";
        EXPECT_TRUE(row->recorder().isPresented()) << "the dialog closed";
        EXPECT_EQ(row->recorder().draft(), kControlOptionK);
        EXPECT_TRUE(fixture.window->isActiveWindow());

        // Another window taking the focus still ends the recording.
        QWidget other;
        other.resize(200, 120);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_FALSE(row->recorder().isPresented());
        registry.removeHandler(handler);
    }
}

// A click on the dialog's empty space takes the focus off the capture field; Return is still the default "保存"
// there, as long as no push button holds the focus. The window takes the focus on a click nobody under the pointer
// takes, as the workbench's root and scene views do.
TEST(WorkbenchShortcutRecorderOnRealX, ReturnSavesTheCandidateAfterAClickOnTheDialogsEmptySpace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    const BindingHotKey controlShiftL{37, true, false, true, false};
    ShortcutRecorderFixture fixture;
    fixture.window->setFocusPolicy(Qt::ClickFocus);
    WorkbenchShortcutSetting *row = fixture.addRow(WorkbenchShortcutTarget::darireri, 0);
    ASSERT_TRUE(fixture.showActive());
    QuorvelDarireri::WorkbenchShortcutCaptureControl *capture = fixture.open(*row);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(processUntil([&] { return capture->hasFocus(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+l")}));
    ASSERT_TRUE(processUntil([&] { return row->recorder().draft() == controlShiftL; }))
        << "the pressed combination became the candidate";

    // Between the hint and the field, inside the body's padding: nothing there takes a click.
    auto *frame = fixture.dialog()->findChild<QuorvelDarireri::WorkbenchDialogFrame *>();
    ASSERT_NE(frame, nullptr);
    const QPoint empty = frame->mapToGlobal(QPoint(8, capture->mapTo(frame, QPoint(0, 0)).y() - 6));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(empty.x()),
                         QString::number(empty.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(processUntil([&] { return !capture->hasFocus(); })) << "the click took the focus off the field";
    ASSERT_TRUE(row->recorder().isPresented());

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(processUntil([&] { return !row->recorder().isPresented(); })) << "Return left the dialog open";
    EXPECT_EQ(fixture.controller().services().hotKey->shortcut(), controlShiftL);
    EXPECT_EQ(row->button()->text(), QStringLiteral("Ctrl Shift L"));
}

} // namespace WorkbenchShortcutRecorderOnRealXTestCases
} // namespace QuorvelDarireriTests
