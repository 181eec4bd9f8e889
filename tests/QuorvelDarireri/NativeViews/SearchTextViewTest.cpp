/*
 * Drives the search field with key, input method and mouse events and compares the exact order of
 * the callbacks it makes. Each test builds a fixture whose callbacks append strings to one log,
 * and take() hands that log over and empties it. Events are sent synchronously, so everything
 * between two calls of nextPass() happens in a single pass of the event loop. That matters for
 * compositions: the key that commits one still belongs to the input method in the same pass, and
 * only a key in a later pass becomes a command.
 */
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

namespace SearchTextViewTestCases {

using QuorvelDarireri::SearchCommand;
using QuorvelDarireri::SearchTextView;

/// The field inside a shown window with every callback recorded; the owner consumes the four launcher commands.
struct Fixture
{
    // Declared before the field, whose initialiser passes it as the parent. The window deletes the
    // field, so the fixture never does.
    QWidget window;
    SearchTextView *field = new SearchTextView(&window);
    std::vector<std::string> calls;

    Fixture()
    {
        window.resize(300, 40);
        field->setGeometry(0, 0, 300, 28);
        field->applyStyle();
        field->changed = [this](const QString &text) { calls.push_back("changed|" + text.toStdString()); };
        field->editingChanged = [this] { calls.push_back("editing"); };
        // The caret position is read at the moment of the callback, which lets a test tell whether
        // the report came before or after the caret moved.
        field->clicked = [this] { calls.push_back("clicked|" + std::to_string(field->cursorPosition())); };
        // The return value tells the field whether the owner has used up the command. For the
        // others, such as moveLeft and deleteBackward, false lets the field carry out its normal
        // editing.
        field->command = [this](SearchCommand command) {
            calls.push_back("command|" + SearchTextView::commandName(command).toStdString());
            return command == SearchCommand::submit || command == SearchCommand::cancel ||
                   command == SearchCommand::moveUp || command == SearchCommand::moveDown;
        };
        window.show();
        field->setFocus();
    }

    // The text has to be passed for keys that type something, because a line edit inserts the
    // event's text and not its key code. Key_A with no text would leave the field unchanged.
    void key(int code, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(field, &release);
    }
    // Each call replaces the whole composition instead of adding to it, so typing "ni" is sent as
    // "n" and then "ni". The attribute puts a visible cursor behind the last character.
    void preedit(const QString &text)
    {
        QList<QInputMethodEvent::Attribute> attributes;
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1);
        QInputMethodEvent event(text, attributes);
        QCoreApplication::sendEvent(field, &event);
    }
    // The event carries an empty composition along with the commit string, so it ends the
    // composition and inserts the text in one step.
    void commit(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    }
    // Swapping empties the log, so the next expectation sees just what was recorded since this
    // call.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    /// Ends this pass of the event loop, as the next key press of the user would find it.
    static void nextPass() { QCoreApplication::processEvents(); }
};

TEST(SearchTextView, KeysDuringACompositionNeverReachTheOwner)
{
    struct Row
    {
        const char *name;
        int key;
        QString text;
    };
    const Row rows[] = {
        {"Return", Qt::Key_Return, QStringLiteral("\r")},
        {"keypad Enter", Qt::Key_Enter, QStringLiteral("\r")},
        {"Escape", Qt::Key_Escape, QStringLiteral("\x1b")},
        {"Up", Qt::Key_Up, {}},
        {"Down", Qt::Key_Down, {}},
        {"Tab", Qt::Key_Tab, QStringLiteral("\t")},
        {"digit 2 (candidate choice)", Qt::Key_2, QStringLiteral("2")},
    };
    // A fresh fixture for each key, since a key may change or end the composition that the next
    // row relies on.
    for (const Row &row : rows) {
        Fixture fixture;
        fixture.preedit(QStringLiteral("nih"));
        ASSERT_TRUE(fixture.field->hasMarkedText()) << row.name;
        // Taking the log here also removes the composition's own entry, so that the loop below
        // looks at nothing but the key's effects.
        EXPECT_EQ(fixture.take(), (std::vector<std::string>{"editing"})) << row.name << ": a composition update";
        fixture.key(row.key, row.text);
        // rfind with position 0 matches only at the start of the string. Other entries are
        // allowed; a command is not.
        for (const std::string &call : fixture.take())
            EXPECT_EQ(call.rfind("command|", 0), std::string::npos) << row.name << " reached the owner: " << call;
        // The focus can be judged only while the window is active; when it is not, focusWidget()
        // may be null and the second half lets the row pass.
        EXPECT_TRUE(fixture.window.isAncestorOf(QApplication::focusWidget()) || !fixture.window.isActiveWindow())
            << row.name << ": Tab during a composition does not move the focus away";
    }
}

TEST(SearchTextView, CommitReportsOnceThenOneReturnActsOnce)
{
    Fixture fixture;
    fixture.preedit(QStringLiteral("n"));
    fixture.preedit(QStringLiteral("ni"));
    fixture.preedit(QStringLiteral("nihao"));
    // Each update of the composition reports editing, and none reports changed, because nothing
    // has been committed yet.
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"editing", "editing", "editing"}));
    EXPECT_TRUE(fixture.field->text().isEmpty()) << "marked text is not the committed text";

    // The input method commits on Return and hands the same key on in this pass: it is still the method's key.
    fixture.commit(QStringLiteral("你好"));
    fixture.key(Qt::Key_Return, QStringLiteral("\r"));
    // Both entries come from the commit. The Return that follows adds nothing, neither a submit
    // nor a second change.
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"editing", "changed|你好"}));
    EXPECT_EQ(fixture.field->text(), QStringLiteral("你好"));

    EXPECT_TRUE(QuorvelDarireri::DarireriPanel::holdsMarkedText(fixture.field))
        << "the panel leaves the committing key to the input method too";
    // This pass is what releases the keys. Without it the next Return would still count as the
    // committing key and no submit would be recorded.
    Fixture::nextPass();
    EXPECT_FALSE(QuorvelDarireri::DarireriPanel::holdsMarkedText(fixture.field));
    fixture.key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"command|submit"}));
    fixture.key(Qt::Key_Escape, QStringLiteral("\x1b"));
    fixture.key(Qt::Key_Down);
    fixture.key(Qt::Key_Up);
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"command|cancel", "command|moveDown", "command|moveUp"}));
}

TEST(SearchTextView, UnmarkTextDiscardsTheCompositionAndCommandsFlowAgain)
{
    Fixture fixture;
    fixture.preedit(QStringLiteral("abc"));
    fixture.take();
    // Discarding differs from committing: the text stays empty, no change is reported, and the
    // Return below submits in the same pass, with no nextPass() in between.
    fixture.field->unmarkText();
    EXPECT_FALSE(fixture.field->hasMarkedText());
    EXPECT_TRUE(fixture.field->text().isEmpty());
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"editing"})) << "no committed change";
    fixture.key(Qt::Key_Return, QStringLiteral("\r"));
    fixture.key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(fixture.take(), (std::vector<std::string>{"command|submit", "command|cancel"}));
}

TEST(SearchTextView, UnconsumedCommandsEditNormally)
{
    Fixture fixture;
    fixture.key(Qt::Key_A, QStringLiteral("a"));
    fixture.key(Qt::Key_B, QStringLiteral("b"));
    fixture.key(Qt::Key_C, QStringLiteral("c"));
    // For every typed letter editing comes first and changed second, with the whole text so far.
    // Letters are not offered to the owner as commands.
    EXPECT_EQ(fixture.take(),
              (std::vector<std::string>{"editing", "changed|a", "editing", "changed|ab", "editing", "changed|abc"}));
    // The caret goes from 3 to 2 because the owner declined moveLeft. Backspace then removes the
    // "b" before it, and "abc" becomes "ac".
    fixture.key(Qt::Key_Left);
    EXPECT_EQ(fixture.field->cursorPosition(), 2);
    fixture.key(Qt::Key_Backspace);
    EXPECT_EQ(fixture.field->text(), QStringLiteral("ac"));
    EXPECT_EQ(fixture.take(),
              (std::vector<std::string>{"command|moveLeft", "command|deleteBackward", "editing", "changed|ac"}));
}

TEST(SearchTextView, ProgrammaticTextCallsNothing)
{
    Fixture fixture;
    // Text set by code must stay silent, or an owner that writes the field in answer to a change
    // would be called back by its own write.
    fixture.field->setText(QStringLiteral("firefox"));
    fixture.field->clear();
    EXPECT_TRUE(fixture.take().empty());
}

TEST(SearchTextView, AClickIsReportedBeforeTheCaretMoves)
{
    Fixture fixture;
    fixture.field->setText(QStringLiteral("some text"));
    // setText() leaves the caret at the end, where the click will put it too. Starting from 0
    // makes the positions before and after the click differ.
    fixture.field->setCursorPosition(0);
    QuorvelDarireriTests::CellMouse::press(*fixture.field, QPointF(290, 14));
    QuorvelDarireriTests::CellMouse::release(*fixture.field, QPointF(290, 14));
    const auto calls = fixture.take();
    ASSERT_FALSE(calls.empty());
    // Only the first entry is compared, so the click must be the first thing reported, whatever
    // else is recorded after it.
    EXPECT_EQ(calls.front(), "clicked|0");
    EXPECT_EQ(fixture.field->cursorPosition(), 9) << "the caret then goes where the click was";
}

TEST(SearchTextView, ModifiedKeysAreNoCommands)
{
    EXPECT_EQ(SearchTextView::commandForKey(Qt::Key_Return, Qt::NoModifier), SearchCommand::submit);
    // The keypad modifier only says where the key sits on the keyboard, so it does not count as a
    // modified key, while Control on Return does.
    EXPECT_EQ(SearchTextView::commandForKey(Qt::Key_Enter, Qt::KeypadModifier), SearchCommand::submit);
    EXPECT_EQ(SearchTextView::commandForKey(Qt::Key_Return, Qt::ControlModifier), SearchCommand::none);
    EXPECT_EQ(SearchTextView::commandForKey(Qt::Key_A, Qt::NoModifier), SearchCommand::none);
}

} // namespace SearchTextViewTestCases
