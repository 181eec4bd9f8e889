/*
 * Drives the recorder behind the shortcut rows of the settings with synthetic key events, direct
 * calls on the recorder and the controller's hot-key handlers. Each test starts with an active
 * window holding a workbench row and a launcher row; opening a row presents its dialog and puts
 * its recorder into the controller's services. A key sent to the capture control, or a hot key
 * arriving meanwhile, changes the draft, and only a save hands the draft to the controller. The
 * tests therefore compare three places: the recorder, the controller's configuration and services,
 * and the bytes of the configuration file.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorderFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace QuorvelDarireriTests {
namespace WorkbenchShortcutRecorderTestCases {

using QuorvelDarireri::WorkbenchShortcutCaptureControl;
using QuorvelDarireri::WorkbenchShortcutRecorder;
using QuorvelDarireri::WorkbenchShortcutSetting;
using QuorvelDarireri::WorkbenchShortcutTarget;
using ZazovoruVoda::BindingHotKey;

// Both messages are compared word for word with the recorder's error and with the accessible name
// of the label, so a changed wording has to change here too.
constexpr const char *kMissingModifier = "快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。";
constexpr const char *kUnnamedKey = "请选择字母、数字、方向键、功能键或空格等按键。";

// The flags after the key code stand for Ctrl, Alt, Shift and Super, in that order: only the
// second is set here, which gives Alt F.
const BindingHotKey kAltF{3, false, true, false, false};

// Delivers one key press to the widget at once, whichever widget has the focus and without Qt's
// shortcut handling. No release follows. With autoRepeat set, the press counts as the repeat of a
// key already held down.
void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {},
           bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

// The members are public because the table of ways to lose the window reaches them through a
// reference to this class, from lambdas written in a derived test.
class WorkbenchShortcutRecorderTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A new configuration comes with Alt F for the workbench; these cases start without one.
        ASSERT_TRUE(fixture.controller().setWorkbenchHotKey(std::nullopt));
        workbenchRow = fixture.addRow(WorkbenchShortcutTarget::workbench, 0);
        launcherRow = fixture.addRow(WorkbenchShortcutTarget::darireri, 1);
        // A recording ends when its window stops being the active one, so no test can start
        // without this. A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(fixture.showActive());
    }

    // The workbench row's recorder. The launcher row has a separate one, which the tests reach
    // through launcherRow.
    WorkbenchShortcutRecorder &recorder() { return workbenchRow->recorder(); }

    ShortcutRecorderFixture fixture;
    WorkbenchShortcutSetting *workbenchRow = nullptr;
    WorkbenchShortcutSetting *launcherRow = nullptr;
};

// Opens the dialog afresh for each key and checks the three outcomes: a recorded candidate, a
// refusal with its message while the dialog stays, and a cancel that closes it.
TEST_F(WorkbenchShortcutRecorderTest, KeyPressesInTheFieldBecomeTheCandidateOrSayWhyNot)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<BindingHotKey> draft; // none: the candidate stays as it was
        const char *error;                  // nullptr: no message
        bool stillOpen;
    };
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Shift alone does not count as a modifier, so Shift R is refused like plain R, while Ctrl
    // Shift R is taken. Qt reports Tab with Shift as Key_Backtab; it must come out as key 48 with
    // the Shift flag, the same key code as Super Tab. Escape cancels with or without modifiers, so
    // it can never be recorded.
    const Case cases[] = {
        {"plain R", Qt::Key_R, Qt::NoModifier, std::nullopt, kMissingModifier, true},
        {"Shift R", Qt::Key_R, Qt::ShiftModifier, std::nullopt, kMissingModifier, true},
        {"Super [ has no name", Qt::Key_BracketLeft, Qt::MetaModifier, std::nullopt, kUnnamedKey, true},
        {"Ctrl Alt Space", Qt::Key_Space, ctrlAlt, BindingHotKey{49, true, true, false, false}, nullptr, true},
        {"Ctrl Shift R", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier,
         BindingHotKey{15, true, false, true, false}, nullptr, true},
        {"Super Tab is recorded", Qt::Key_Tab, Qt::MetaModifier, BindingHotKey{48, false, false, false, true}, nullptr,
         true},
        {"Ctrl Shift-Tab is Tab with Shift", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         BindingHotKey{48, true, false, true, false}, nullptr, true},
        {"Alt Return is recorded", Qt::Key_Return, Qt::AltModifier, BindingHotKey{36, false, true, false, false},
         nullptr, true},
        {"Escape cancels", Qt::Key_Escape, Qt::NoModifier, std::nullopt, nullptr, false},
        {"Ctrl Alt Escape cancels too", Qt::Key_Escape, ctrlAlt, std::nullopt, nullptr, false},
    };
    // With a shortcut already stored, a refused key must leave Alt F as the draft; starting from
    // none, an untouched draft would look the same as a cleared one.
    fixture.controller().setWorkbenchHotKey(kAltF);
    // Read after Alt F has been set, so that any later difference could only come from the
    // recording.
    const std::string bytes = fixture.launcher.fileBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbenchShortcutCaptureControl *capture = fixture.open(*workbenchRow);
        ASSERT_NE(capture, nullptr);
        ASSERT_TRUE(capture->hasFocus());
        press(capture, c.key, c.modifiers);
        EXPECT_EQ(recorder().isPresented(), c.stillOpen);
        if (c.stillOpen) {
            // A case without a draft of its own expects the stored Alt F: plain R, for example,
            // leaves it in place and only adds the message.
            EXPECT_EQ(recorder().draft(), c.draft ? c.draft : std::optional<BindingHotKey>(kAltF));
            EXPECT_EQ(recorder().error(), c.error ? std::optional<QString>(QString::fromUtf8(c.error)) : std::nullopt);
            // The draft can be dereferenced here because it starts as Alt F and a refusal does not
            // clear it.
            EXPECT_EQ(capture->valueText(), QString::fromStdString(recorder().draft()->title()));
            auto *shownError =
                fixture.dialog()->findChild<QLabel *>(QStringLiteral("qz.settings.workbenchShortcut.error"));
            // The label exists only while there is a message, so a key that is accepted must leave
            // none to be found.
            EXPECT_EQ(shownError != nullptr, c.error != nullptr);
            if (shownError != nullptr) {
                // Said as it appears, while the focus stays on the capture control.
                QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(shownError);
                EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
                EXPECT_EQ(alert->text(QAccessible::Name), QString::fromUtf8(c.error));
            }
            // Closes the dialog without saving, so the next case opens it again with Alt F as its
            // draft.
            recorder().dismiss();
        } else {
            // A cancel has to clear both places: the services' pointer, through which hot keys
            // find an open recording, and the coordinator's list of dialogs.
            EXPECT_FALSE(fixture.controller().services().workbenchShortcutRecorder);
            EXPECT_EQ(fixture.window->coordinator.topmostPresentation(), std::nullopt);
        }
        EXPECT_EQ(fixture.launcher.fileBytes(), bytes) << "recording writes nothing";
        EXPECT_EQ(fixture.controller().configuration().settings.workbenchHotKey, kAltF);
    }
}

// Keys that mean something to a dialog keep that meaning without modifiers: Tab moves the focus,
// Return saves. With Ctrl, Alt or Super they are recorded instead, as Alt Return and Super Tab are
// in the table above.
TEST_F(WorkbenchShortcutRecorderTest, DialogKeysWithoutModifiersReachTheDialogAndAHeldKeyRecordsOnce)
{
    WorkbenchShortcutCaptureControl *capture = fixture.open(*workbenchRow);
    ASSERT_NE(capture, nullptr);
    // Plain Tab moves on to the dialog's first button; Shift-Tab comes back.
    press(capture, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(capture->hasFocus());
    EXPECT_EQ(recorder().draft(), std::nullopt) << "the workbench starts without a shortcut";
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Sent to whichever widget now has the focus, since the way back starts there and not in the
    // capture field.
    press(focused, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(capture->hasFocus());
    // Space reaches the dialog (nothing records it).
    press(capture, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(recorder().draft(), std::nullopt);
    EXPECT_FALSE(recorder().error());

    // A held key: the first press records, the repeats are swallowed without recording.
    press(capture, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    const BindingHotKey controlK{40, true, false, false, false};
    EXPECT_EQ(recorder().draft(), controlK);
    // The repeat carries J, not K, on purpose of the check: if repeats were recorded, the draft
    // would turn into Ctrl J, whereas a repeated K would leave Ctrl K either way.
    press(capture, Qt::Key_J, Qt::ControlModifier, QStringLiteral("j"), true);
    EXPECT_EQ(recorder().draft(), controlK);

    // Return presses "保存": the candidate is committed and the dialog closes.
    press(capture, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The save is seen in three places: the dialog is gone, the configuration holds Ctrl K, and
    // the row's button shows it.
    EXPECT_FALSE(recorder().isPresented());
    EXPECT_EQ(fixture.controller().configuration().settings.workbenchHotKey, controlK);
    EXPECT_EQ(workbenchRow->button()->text(), QStringLiteral("Ctrl K"));
}

// Runs every way of losing the window against a recording that already has a candidate, and
// expects the same clean end each time: nothing open, no draft, nothing written.
TEST_F(WorkbenchShortcutRecorderTest, LosingTheWindowsAttentionCancelsAndWritesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(ShortcutRecorderFixture &, WorkbenchShortcutRecorderTest &)> lose;
    };
    // Declared before the table because several cases capture it by reference. It is hidden after
    // each turn.
    QWidget other;
    const Case cases[] = {
        {"another window becomes active",
         [&other](ShortcutRecorderFixture &, WorkbenchShortcutRecorderTest &) {
             other.show();
             other.activateWindow();
             // activateWindow only asks the window system; this call sets the active window inside
             // Qt as well.
             QApplication::setActiveWindow(&other);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
        {"the window closes", [](ShortcutRecorderFixture &f, WorkbenchShortcutRecorderTest &) { f.window->close(); }},
        {"the window is minimised",
         [](ShortcutRecorderFixture &f, WorkbenchShortcutRecorderTest &) { f.window->showMinimized(); }},
        {"a click in another window",
         [&other](ShortcutRecorderFixture &, WorkbenchShortcutRecorderTest &) {
             other.show();
             // This case requests no activation; the press itself is delivered straight to the
             // other window.
             QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(&other, &click);
         }},
        {"another row's recording starts",
         [](ShortcutRecorderFixture &, WorkbenchShortcutRecorderTest &t) {
             // Starts the launcher's recorder while the workbench's is open. The services must now
             // point to the new one, and dismissing it lets the common checks below expect no
             // recorder at all.
             t.launcherRow->recorder().begin(*t.fixture.launcher.controller, WorkbenchShortcutTarget::darireri);
             EXPECT_EQ(t.fixture.controller().services().workbenchShortcutRecorder, &t.launcherRow->recorder());
             t.launcherRow->recorder().dismiss();
         }},
        {"the row leaves the page",
         [](ShortcutRecorderFixture &, WorkbenchShortcutRecorderTest &t) { t.workbenchRow->hide(); }},
        {"the launcher terminates",
         [](ShortcutRecorderFixture &f, WorkbenchShortcutRecorderTest &) {
             // Runs the termination step while the process goes on. It comes last in the table, so
             // no other case uses a controller that has already been told to terminate.
             f.controller().quitActions().applicationWillTerminate();
         }},
    };
    const std::string bytes = fixture.launcher.fileBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to the row or the window: one case hides the row,
        // others close or minimise the window.
        workbenchRow->show();
        if (!fixture.window->isVisible() || fixture.window->isMinimized())
            fixture.window->showNormal();
        ASSERT_TRUE(fixture.showActive());
        WorkbenchShortcutCaptureControl *capture = fixture.open(*workbenchRow);
        ASSERT_NE(capture, nullptr);
        press(capture, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("g"));
        // Without a candidate at this point, the later check that the draft is gone would prove
        // nothing.
        ASSERT_TRUE(recorder().draft());
        c.lose(fixture, *this);
        // Delivers what is still queued, so an ending that passes through posted events is counted
        // too.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(recorder().isPresented());
        EXPECT_FALSE(recorder().draft());
        EXPECT_FALSE(recorder().isMonitoring());
        EXPECT_FALSE(fixture.controller().services().workbenchShortcutRecorder);
        EXPECT_FALSE(fixture.window->coordinator.isPresenting());
        EXPECT_EQ(fixture.launcher.fileBytes(), bytes);
        EXPECT_EQ(fixture.controller().configuration().settings.workbenchHotKey, std::nullopt);
        other.hide();
    }
}

// The workbench blurs its page behind every dialog: it disables the page, then hides it. The recording dialog is
// such a dialog, so that hide must not end the recording it was opened for; a plain hide of the page still does.
TEST_F(WorkbenchShortcutRecorderTest, APageBlurredBehindTheRowsOwnDialogKeepsTheRecording)
{
    // The row sits in a page of its own, not directly in the window as the fixture's rows do, so
    // hiding the page hides the row with it.
    auto *page = new QWidget(fixture.window.get());
    page->setGeometry(0, 200, 400, 100);
    auto *row = new WorkbenchShortcutSetting(fixture.controller(), WorkbenchShortcutTarget::darireri, page);
    row->adjustSize();
    page->show();
    // The page was created after the host and would lie above it; raising the host puts the dialog
    // on top again.
    fixture.window->host->raise();
    ASSERT_NE(fixture.open(*row), nullptr);
    ASSERT_TRUE(row->recorder().isPresented());

    // Disabling must come before hiding. That order marks the blur: here the page is hidden while
    // disabled, in the second half while enabled.
    page->setEnabled(false);
    page->hide();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(row->recorder().isPresented());
    EXPECT_EQ(fixture.controller().services().workbenchShortcutRecorder, &row->recorder());

    page->setEnabled(true);
    // Shown again first, because hiding a widget that is already hidden sends no hide event and
    // the second half would test nothing.
    page->show();
    page->hide();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(row->recorder().isPresented());
    EXPECT_FALSE(fixture.controller().services().workbenchShortcutRecorder);
}

// Follows the draft through save for both targets. A successful save closes the dialog; a refused
// one keeps the dialog, the draft and the message, and leaves file and configuration as they were.
TEST_F(WorkbenchShortcutRecorderTest, SavingCommitsThroughTheControllerAndAFailureKeepsTheDialog)
{
    // The launcher: a new combination is saved and registered; "恢复默认" brings Alt D back only on "保存".
    WorkbenchShortcutRecorder &launcher = launcherRow->recorder();
    const BindingHotKey controlShiftL{37, true, false, true, false};
    launcher.begin(fixture.controller(), WorkbenchShortcutTarget::darireri);
    // A recording starts from the combination in force, not from an empty draft.
    EXPECT_EQ(launcher.draft(), fixture.controller().configuration().settings.effectiveDarireriHotKey());
    launcher.record(controlShiftL);
    const std::string before = fixture.launcher.fileBytes();
    ASSERT_TRUE(launcher.save());
    EXPECT_FALSE(launcher.isPresented());
    // Asks the hot-key service, not the configuration, which shows that the new combination was
    // also put to use.
    EXPECT_EQ(fixture.controller().services().hotKey->shortcut(), controlShiftL);
    EXPECT_NE(fixture.launcher.fileBytes(), before);
    EXPECT_EQ(launcherRow->button()->text(), QStringLiteral("Ctrl Shift L"));

    launcher.begin(fixture.controller(), WorkbenchShortcutTarget::darireri);
    launcher.restoreDefault();
    EXPECT_EQ(launcher.draft(), ZazovoruVoda::DarireriSettings::defaultDarireriHotKey);
    EXPECT_EQ(fixture.controller().services().hotKey->shortcut(), controlShiftL) << "nothing applies before saving";
    ASSERT_TRUE(launcher.save());
    EXPECT_EQ(fixture.controller().services().hotKey->shortcut(),
              ZazovoruVoda::DarireriSettings::defaultDarireriHotKey);
    EXPECT_EQ(launcherRow->button()->text(), QStringLiteral("Alt D"));

    // A combination another program holds: the message of the commit, the dialog stays, nothing changes.
    const BindingHotKey taken{5, true, true, false, false}; // Ctrl Alt G
    // The fake registry refuses this one combination and accepts others, which is why Alt F can be
    // saved afterwards in the same dialog.
    fixture.launcher.registry.refused[taken] = kTaken;
    recorder().begin(fixture.controller(), WorkbenchShortcutTarget::workbench);
    recorder().record(taken);
    const std::string held = fixture.launcher.fileBytes();
    EXPECT_FALSE(recorder().save());
    EXPECT_TRUE(recorder().isPresented());
    ASSERT_TRUE(recorder().error());
    // The dialog repeats the controller's own message; the recorder has no separate wording for a
    // failed commit.
    EXPECT_EQ(recorder().error(), QString::fromStdString(fixture.controller().state().lastSaveError().value_or("")));
    EXPECT_EQ(recorder().draft(), taken);
    EXPECT_EQ(fixture.launcher.fileBytes(), held);
    EXPECT_EQ(fixture.controller().configuration().settings.workbenchHotKey, std::nullopt);

    // Another combination saves; "清除" then saves none and the row asks for a shortcut again.
    recorder().record(kAltF);
    ASSERT_TRUE(recorder().save());
    // The workbench shortcut is kept among the binding hot keys under a key of its own, while the
    // launcher's has a service to itself.
    EXPECT_EQ(fixture.controller().services().bindingHotKeys->shortcuts().at(
                  QuorvelDarireri::GlobalBindingHotKeys::workbenchKey),
              kAltF);
    EXPECT_EQ(workbenchRow->button()->text(), QStringLiteral("Alt F"));
    recorder().begin(fixture.controller(), WorkbenchShortcutTarget::workbench);
    // The same call that gave the launcher Alt D empties the draft here, because the workbench has
    // no default to go back to.
    recorder().restoreDefault();
    EXPECT_EQ(recorder().draft(), std::nullopt);
    ASSERT_TRUE(recorder().save());
    EXPECT_EQ(fixture.controller().configuration().settings.workbenchHotKey, std::nullopt);
    EXPECT_EQ(workbenchRow->button()->text(), QStringLiteral("设置快捷键"));
}

// Calls the handlers that run when a registered hot key fires. While a recording is open they must
// pass the combination to it, since such a press does not arrive as a key event in the field.
TEST_F(WorkbenchShortcutRecorderTest, TheControllersHotKeysFeedAnOpenRecordingInsteadOfActing)
{
    QuorvelDarireri::DarireriController &controller = fixture.controller();
    // The panel has to exist before its visibility can show that the launcher key did not toggle
    // it.
    controller.startupActions().makePanel();
    const auto launcherCombination = controller.services().hotKey->shortcut();
    ASSERT_TRUE(launcherCombination);
    WorkbenchShortcutCaptureControl *capture = fixture.open(*workbenchRow);
    ASSERT_NE(capture, nullptr);

    controller.startupActions().handleDarireriHotKey();
    EXPECT_EQ(recorder().draft(), launcherCombination);
    EXPECT_FALSE(controller.views().panel->isVisible()) << "the panel did not toggle";

    controller.launchActions().handleBindingHotKey("A");
    // Binding A's own combination replaces the launcher's, so each press that arrives overwrites
    // the draft.
    EXPECT_EQ(recorder().draft(), kControlOptionA);
    EXPECT_TRUE(fixture.launcher.controller->launches.empty()) << "nothing launched";

    // Not capturing (the window is not active): the press acts as usual.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(recorder().isPresented()) << "losing the window ended the recording";
    // The same call that launched nothing before now launches once, which shows that the open
    // recording was what held it back.
    controller.launchActions().handleBindingHotKey("A");
    EXPECT_EQ(fixture.launcher.controller->launches.size(), 1u);
}

// Checks the row itself: its texts and names, the dialog it opens, and that neither a held Return
// nor a disabled row opens one.
TEST_F(WorkbenchShortcutRecorderTest, TheRowShowsTheShortcutInForceAndOpensTheDialogOnceForAHeldKey)
{
    EXPECT_EQ(workbenchRow->button()->text(), QStringLiteral("设置快捷键"));
    EXPECT_EQ(workbenchRow->button()->objectName(), QStringLiteral("qz.settings.workbenchShortcut"));
    EXPECT_EQ(workbenchRow->button()->accessibleName(), QStringLiteral("设置工作台快捷键"));
    EXPECT_EQ(launcherRow->button()->accessibleName(), QStringLiteral("设置启动器快捷键"));
    EXPECT_EQ(launcherRow->button()->text(),
              QString::fromStdString(fixture.controller().configuration().settings.effectiveDarireriHotKey().title()));
    EXPECT_EQ(workbenchRow->button()->height(), 28);

    workbenchRow->button()->setFocus();
    press(workbenchRow->button(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(recorder().isPresented());
    const auto presentation = fixture.window->coordinator.topmostPresentation();
    ASSERT_TRUE(presentation);
    EXPECT_EQ(presentation->width, 470);
    // The width is checked twice: as the presentation asks for it and as the host lays it out.
    EXPECT_EQ(fixture.window->host->dialogGeometry(presentation->id).width(), 470);
    // The repeat goes to the button again although the dialog is open, as when Return is kept
    // down; a second presentation would make the count 2.
    press(workbenchRow->button(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    EXPECT_EQ(fixture.window->coordinator.presentations().size(), 1u);

    // A disabled row ignores its button.
    recorder().dismiss();
    workbenchRow->setEnabled(false);
    // Disabling the row disables the button inside it, and click() does nothing on a disabled
    // button.
    workbenchRow->button()->click();
    EXPECT_FALSE(recorder().isPresented());
}

} // namespace WorkbenchShortcutRecorderTestCases
} // namespace QuorvelDarireriTests
