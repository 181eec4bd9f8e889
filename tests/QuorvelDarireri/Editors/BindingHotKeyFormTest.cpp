/*
 * Drives the hot-key form and its recorder with synthetic key presses and checks what is shown,
 * spoken and stored. A press goes to the form's handleKeyDown, an accepted combination becomes the
 * pending value shown by the recorder, and save hands that value to the panel owner. The owner and
 * the editing host are fakes whose call logs tell what was stored and when the form asked to
 * close. A form picks its starting state from the owner's configuration, so a test fills that in
 * before it makes the form. The last test renders the form in both palettes.
 */
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"

#include "QuorvelDarireri/Editors/HotKeyRecorder.h"
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <vector>

using namespace QuorvelDarireri;
namespace BindingHotKeyFormTestCases {

using ZazovoruVoda::BindingHotKey;

// Stored codes of the keys these tests press (the launcher's key table).
constexpr std::uint16_t kCodeK = 40;
constexpr std::uint16_t kCodeQ = 12;
constexpr std::uint16_t kCode1 = 18;
constexpr std::uint16_t kCodeSpace = 49;

// The X keycode travels as the event's native scan code. With 0 there, the stored code has to come
// from the Qt key instead, which is how most rows below are written.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 x11Keycode = 0)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, x11Keycode, 0, 0);
}

// The four flags are neighbouring bools, so the compiler won't notice a swapped pair. In the
// form's text option reads as Alt and command as Super: code 40 with only option set is shown as
// "Alt K".
BindingHotKey hotKey(std::uint16_t code, bool control, bool option, bool shift, bool command)
{
    BindingHotKey value;
    value.keyCode = code;
    value.control = control;
    value.option = option;
    value.shift = shift;
    value.command = command;
    return value;
}

struct CombinationCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 x11Keycode;
    BindingHotKey expected;
};

// A screen reader meets the recorder as a control it can press to record, whose value is the combination it shows.
TEST(HotKeyRecorderTest, AssistiveTechnologyReadsTheCombinationAsItsValueAndPressesItToRecord)
{
    HotKeyRecorder recorder;
    recorder.setAccessibleName(QStringLiteral("录制快捷键"));
    recorder.resize(306, 46);
    recorder.show();
    recorder.setValue(QStringLiteral("Ctrl+Alt+K"));
    // Qt's accessibility cache owns the interface, so the test must not delete it.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&recorder);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("录制快捷键"));
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("Ctrl+Alt+K"));
    // The interface obtained above is asked again on purpose: its value has to follow the
    // recorder, not stay what it was when the interface was first queried.
    recorder.setValue(std::nullopt);
    EXPECT_TRUE(read->text(QAccessible::Value).isEmpty());

    QAccessibleActionInterface *actions = read->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Stops here if the press action isn't offered, as the doAction below would then say nothing
    // about recording.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(recorder.recording());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(recorder.recording());
}

TEST(HotKeyRecorderTest, AKeyPressBecomesTheStoredCodeOfItsPlaceAndTheFourFlags)
{
    const CombinationCase cases[] = {
        {"Ctrl Alt K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 0, hotKey(kCodeK, true, true, false, false)},
        {"Super Space", Qt::Key_Space, Qt::MetaModifier, 0, hotKey(kCodeSpace, false, false, false, true)},
        // AZERTY types A where a US keyboard has Q: the place decides, as it does for the global grabs.
        {"the physical key wins over the layout", Qt::Key_A, Qt::ControlModifier, 24,
         hotKey(kCodeQ, true, false, false, false)},
        // Shift turns 1 into "!"; the X keycode still names the key.
        {"shifted digit by its place", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 10,
         hotKey(kCode1, true, false, true, false)},
        {"keypad flag ignored", Qt::Key_K, Qt::AltModifier | Qt::KeypadModifier, 0,
         hotKey(kCodeK, false, true, false, false)},
        {"a key outside the table", Qt::Key_Print, Qt::ControlModifier, 0,
         hotKey(HotKeyRecorder::kUnnamedKeyCode, true, false, false, false)},
    };
    // The conversion is static and runs without a recorder or a form, so these rows test only the
    // mapping. It refuses nothing: Ctrl+Print still yields a value, with the unnamed code and the
    // control flag set, and turning that down is left to the form. Row four traces the place rule:
    // Key_Exclam with X keycode 10 gives 18 with control and shift.
    for (const auto &row : cases) {
        const QKeyEvent event = press(row.key, row.modifiers, row.x11Keycode);
        EXPECT_EQ(HotKeyRecorder::combination(event), row.expected) << row.name;
    }
}

// Gives K and Q the same target but a stored shortcut to Q alone. That difference picks the
// starting state in the tests: a form for "K" has nothing stored and records at once, while a form
// for "Q" starts idle and shows Ctrl Alt Q.
class BindingHotKeyFormTest : public testing::Test
{
protected:
    BindingHotKeyFormTest()
    {
        ZazovoruVoda::KeyBinding binding;
        binding.target.kind = ZazovoruVoda::TargetKind::app;
        binding.target.name = "Files";
        binding.target.location = "/usr/share/applications/org.gnome.Nautilus.desktop";
        owner.configuration.bindings["K"] = binding;
        owner.configuration.bindings["Q"] = binding;
        // The default initializer of stored has already run when this body starts, so the value is
        // complete here.
        owner.configuration.bindingHotKeys["Q"] = stored;
    }

    /// What a screen reader says for the line under the recorder.
    static QString spokenLine(const BindingHotKeyForm &form)
    {
        return QAccessible::queryAccessibleInterface(form.errorLabel())->text(QAccessible::Name);
    }

    /// A refusal is an alert, said while the recorder keeps the focus; the hint and the success note are not.
    static QAccessible::Role lineRole(const BindingHotKeyForm &form)
    {
        return QAccessible::queryAccessibleInterface(form.errorLabel())->role();
    }

    // Hands the press straight to the form, with no window focus or event loop needed. The result
    // is true when the form has taken the press and false when it leaves it to the caller.
    bool send(BindingHotKeyForm &form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QKeyEvent event = press(key, modifiers);
        return form.handleKeyDown(event);
    }

    // Ctrl Alt Q. Tests compare a form's value with this same constant to show that the stored
    // combination was loaded or kept.
    const BindingHotKey stored = hotKey(kCodeQ, true, true, false, false);
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeDarireriEditing host;
};

// An empty shown marks a row as a refusal, and the test picks its branch and the expected
// accessible role by that. A row for an accepted press must therefore fill it in.
struct RecordingCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    /// The recorder's text afterwards; empty when the press is refused.
    QString shown;
    // The exact text under the recorder after the press, compared both as displayed and as spoken.
    QString line;
};

TEST_F(BindingHotKeyFormTest, RecordingTakesValidCombinationsAndKeepsWaitingAfterARefusal)
{
    // The two refusals have separate texts, and each refused row breaks just one rule: K and
    // Shift+K have a named key but no Ctrl, Alt or Super, while Ctrl+Print has its modifier but a
    // key without a name.
    const QString modifierRule = QStringLiteral("快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。");
    const QString namedKeyRule = QStringLiteral("请选择字母、数字、方向键、功能键或空格等按键。");
    const QString success = QStringLiteral("在任意应用中直接打开这个绑定");
    const RecordingCase cases[] = {
        {"control option K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("Ctrl Alt K"), success},
        {"K alone", Qt::Key_K, Qt::NoModifier, QString(), modifierRule},
        {"shift alone is not enough", Qt::Key_K, Qt::ShiftModifier, QString(), modifierRule},
        {"a key without a name", Qt::Key_Print, Qt::ControlModifier, QString(), namedKeyRule},
        {"option Tab is recorded", Qt::Key_Tab, Qt::AltModifier, QStringLiteral("Alt Tab"), success},
        {"Return is recorded, not pressed", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("Ctrl Return"),
         success},
        {"super Space", Qt::Key_Space, Qt::MetaModifier, QStringLiteral("Super 空格"), success},
    };
    for (const auto &row : cases) {
        // A new form for each row, so that neither a recorded value nor a refusal carries over.
        // The owner is shared by the rows, so its empty call log at the end of a row speaks for
        // the earlier rows too.
        BindingHotKeyForm form(owner, host, "K");
        ASSERT_TRUE(form.recorder()->recording()) << row.name; // no stored shortcut: records at once
        EXPECT_EQ(form.errorLabel()->text(), QStringLiteral("包含 Ctrl、Alt 或 Super，按 Esc 取消录制")) << row.name;
        EXPECT_EQ(lineRole(form), QAccessible::StaticText) << row.name;
        // True for refused presses as well: while recording, the form uses up the press and
        // explains the refusal in the line, so the caller doesn't act on the key.
        EXPECT_TRUE(send(form, row.key, row.modifiers)) << row.name;
        EXPECT_EQ(form.errorLabel()->text(), row.line) << row.name;
        EXPECT_EQ(spokenLine(form), row.line) << row.name;
        EXPECT_EQ(lineRole(form), row.shown.isEmpty() ? QAccessible::AlertMessage : QAccessible::StaticText)
            << row.name;
        if (row.shown.isEmpty()) {
            EXPECT_TRUE(form.showsFailure()) << row.name;
            // A refusal leaves the recorder recording with no value, so the user can press again
            // without starting over.
            EXPECT_TRUE(form.recorder()->recording()) << row.name;
            EXPECT_FALSE(form.value()) << row.name;
            EXPECT_FALSE(form.recorder()->value()) << row.name;
            // The next press is tried at once.
            EXPECT_TRUE(send(form, Qt::Key_K, Qt::AltModifier)) << row.name;
            EXPECT_EQ(form.recorder()->value(), QStringLiteral("Alt K")) << row.name;
            EXPECT_EQ(lineRole(form), QAccessible::StaticText) << row.name; // the success note is no alarm
        } else {
            EXPECT_FALSE(form.showsFailure()) << row.name;
            EXPECT_FALSE(form.recorder()->recording()) << row.name;
            EXPECT_EQ(form.recorder()->value(), row.shown) << row.name;
        }
        EXPECT_TRUE(owner.calls.empty()) << row.name; // recording never stores
    }
}

TEST_F(BindingHotKeyFormTest, EscapeTabAndModifierPressesWhileRecording)
{
    BindingHotKeyForm form(owner, host, "Q");
    EXPECT_FALSE(form.recorder()->recording());
    EXPECT_EQ(form.recorder()->value(), QStringLiteral("Ctrl Alt Q"));
    EXPECT_FALSE(send(form, Qt::Key_K, Qt::ControlModifier)); // idle: nothing is taken

    form.recorder()->setRecording(true);
    // Taken although it yields no combination, and recording goes on. Were it treated as a
    // finished press, Ctrl+K could never be entered, because Ctrl goes down first.
    EXPECT_TRUE(send(form, Qt::Key_Control, Qt::ControlModifier)); // a modifier alone waits for the key
    EXPECT_TRUE(form.recorder()->recording());
    EXPECT_TRUE(send(form, Qt::Key_Escape));
    EXPECT_FALSE(form.recorder()->recording());
    EXPECT_EQ(form.value(), stored);            // Escape keeps the previous combination
    EXPECT_FALSE(send(form, Qt::Key_Escape));   // idle: the controller treats it as a close request
    EXPECT_FALSE(form.interceptCloseRequest()); // unchanged: the host closes at once

    form.recorder()->setRecording(true);
    // Shift+Tab ends the recording and is still reported as not taken, so that the caller can move
    // the focus. Alt+Tab differs: the recording test above expects it to be stored as a shortcut.
    EXPECT_FALSE(send(form, Qt::Key_Backtab, Qt::ShiftModifier)); // goes on to move the focus backwards
    EXPECT_FALSE(form.recorder()->recording());
}

TEST_F(BindingHotKeyFormTest, UnsavedChangesClearingAndSaving)
{
    {
        BindingHotKeyForm form(owner, host, "Q");
        form.recorder()->setRecording(true);
        // Records exactly what is stored for Q, so the pending and the stored value are equal
        // though a recording took place.
        send(form, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(form.hasUnsavedChanges()); // the same combination again is no change
        // Clearing changes only the pending value. The stored shortcut goes when save passes
        // "none" to the owner, and only then is the host asked to close.
        form.clear();
        EXPECT_TRUE(form.hasUnsavedChanges());
        EXPECT_FALSE(form.recorder()->value());
        EXPECT_TRUE(form.save());
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"setIndependentShortcut|Q|none"}));
        EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
    }
    // The fakes belong to the fixture and keep their logs from the block above; without clearing
    // them the exact comparison below would also see the first save.
    owner.calls.clear();
    host.calls.clear();
    {
        // "保存" stores even without a change.
        BindingHotKeyForm form(owner, host, "Q");
        EXPECT_TRUE(form.save());
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"setIndependentShortcut|Q|set"}));
    }
}

TEST_F(BindingHotKeyFormTest, ARefusedSaveKeepsTheFormAndItsPendingValue)
{
    // Makes the fake owner turn the shortcut down, which the form has to report instead of
    // closing.
    owner.shortcutAnswer = false;
    BindingHotKeyForm form(owner, host, "K");
    send(form, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier); // another key's shortcut
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.errorLabel()->text(), QStringLiteral("快捷键被占用或无法保存，请重新设置。"));
    EXPECT_EQ(spokenLine(form), QStringLiteral("快捷键被占用或无法保存，请重新设置。"));
    EXPECT_EQ(lineRole(form), QAccessible::AlertMessage);
    EXPECT_TRUE(form.showsFailure());
    // Comparing with stored works for this "K" form because the press above was Ctrl Alt Q, the
    // same combination. The refused value stays pending.
    EXPECT_EQ(form.value(), stored);
    // No close request reached the host, so the form stays open for another try.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(BindingHotKeyFormTest, NothingHappensWhileQuitting)
{
    BindingHotKeyForm form(owner, host, "K");
    // Set after the form was made and had begun to record: the form has to look at the flag at
    // each press and save, not just once when it is built.
    owner.quitting = true;
    send(form, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(form.value());
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(BindingHotKeyFormTest, RegisteredShortcutsReachOnlyARecordingForm)
{
    BindingHotKeyForm form(owner, host, "Q");
    // This way in takes a finished combination instead of a key event. An idle form answers false
    // and keeps its value, so the caller knows the shortcut wasn't used up.
    EXPECT_FALSE(form.recordHotKey(hotKey(kCodeK, false, true, false, false)));
    EXPECT_EQ(form.value(), stored);
    form.recorder()->setRecording(true);
    EXPECT_TRUE(form.isRecordingHotKey());
    EXPECT_TRUE(form.recordHotKey(hotKey(kCodeK, false, true, false, false)));
    EXPECT_EQ(form.recorder()->value(), QStringLiteral("Alt K"));
}

TEST_F(BindingHotKeyFormTest, TheDiscardConfirmationTakesEscapeAndTheTabOrder)
{
    BindingHotKeyForm form(owner, host, "Q");
    form.resize(BindingHotKeyForm::kWidth, BindingHotKeyForm::kHeight);
    // Creates the unsaved change that the question depends on. An unchanged form answers false to
    // interceptCloseRequest and no question appears.
    form.clear();
    const QList<QWidget *> normal = form.keyboardControls();
    // Asserted before the index below is used. The recorder is second in the Tab order.
    ASSERT_EQ(normal.size(), 5);
    EXPECT_EQ(normal[1], form.recorder());

    EXPECT_TRUE(form.interceptCloseRequest());
    ASSERT_TRUE(form.confirmation());
    form.showDiscardConfirmation(); // a second request adds nothing
    EXPECT_EQ(form.findChildren<ShadeView *>().size(), 1);
    const QList<QWidget *> confirming = form.keyboardControls();
    // While the question is up, its two answers replace the form's five controls in the Tab order,
    // with the one that goes back first.
    ASSERT_EQ(confirming.size(), 2);
    EXPECT_EQ(static_cast<ActionButton *>(confirming[0])->text(), QStringLiteral("返回"));
    EXPECT_EQ(static_cast<ActionButton *>(confirming[1])->text(), QStringLiteral("放弃修改"));

    // While it asks, the form's own controls stay readable beside the question: the recorder still tells which
    // combination would be dropped.
    const auto readChildren = [&form] {
        // Queried anew on each call, so the second reading reflects the form after the question is
        // gone. Without an interface the list stays empty and the searches below fail instead of
        // crashing.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&form);
        std::vector<QObject *> children;
        for (int index = 0; read != nullptr && index < read->childCount(); ++index)
            children.push_back(read->child(index) ? read->child(index)->object() : nullptr);
        return children;
    };
    const std::vector<QObject *> asking = readChildren();
    EXPECT_NE(std::find(asking.begin(), asking.end(), form.recorder()), asking.end());
    EXPECT_NE(std::find(asking.begin(), asking.end(), form.findChild<ShadeView *>()), asking.end());

    EXPECT_FALSE(send(form, Qt::Key_K, Qt::ControlModifier)); // not recorded while asking
    // Here Escape answers the question and is taken; it neither closes the form nor restores the
    // cleared shortcut.
    EXPECT_TRUE(send(form, Qt::Key_Escape));
    EXPECT_FALSE(form.confirmation());
    EXPECT_FALSE(form.value()); // the edit is still pending
    // Dismissed, the controls are read again.
    const std::vector<QObject *> again = readChildren();
    EXPECT_NE(std::find(again.begin(), again.end(), form.recorder()), again.end());

    form.showDiscardConfirmation();
    // Index 1 is the discarding answer. The log then holds exactly one close request, which also
    // shows that dismissing the question earlier asked for none.
    static_cast<ActionButton *>(form.keyboardControls()[1])->invoke();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
}

// Saves pictures of three states for each palette. The checks cover only whether saving succeeded;
// nothing here compares the images.
TEST(BindingHotKeyFormRenderTest, RecordingAndRecordedLightAndDark)
{
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeDarireriEditing host;
    owner.configuration.bindingHotKeys["Q"] = hotKey(kCodeQ, true, true, false, false);
    for (const bool light : {true, false}) {
        // Declared first in the loop body and so destroyed last: both forms of a pass live and are
        // drawn entirely within its palette.
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        const QColor ground = light ? QColor(226, 232, 236) : QColor(36, 32, 29);
        const QString suffix = light ? QStringLiteral("-light") : QStringLiteral("-dark");
        BindingHotKeyForm recording(owner, host, "K");
        // K without a modifier is refused, so the first picture shows a form that is still
        // recording with the refusal in its line.
        const QKeyEvent refused = press(Qt::Key_K);
        recording.handleKeyDown(refused);
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&recording, ground),
                                                     QStringLiteral("hot-key-form-recording") + suffix));
        BindingHotKeyForm recorded(owner, host, "Q");
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&recorded, ground),
                                                     QStringLiteral("hot-key-form-recorded") + suffix));
        // Reuses the form just drawn, so the recorder behind the question is empty in the third
        // picture.
        recorded.clear();
        recorded.showDiscardConfirmation();
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&recorded, ground),
                                                     QStringLiteral("hot-key-form-confirmation") + suffix));
    }
}

} // namespace BindingHotKeyFormTestCases
