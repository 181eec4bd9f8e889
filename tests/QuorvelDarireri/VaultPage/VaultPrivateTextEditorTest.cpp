// The private editor over the model as it sees it: what reaches the model and when, what comes in and goes out, and
// what a lock leaves behind.
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <memory>

namespace QuorvelDarireri {
namespace VaultPrivateTextEditorTestCases {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultTextStyleRun;
using Runs = std::vector<VaultTextStyleRun>;

VaultTextStyleRun plain(std::int64_t location, std::int64_t length)
{
    return {location, length, VaultFontFamily::system, 14, false, false, false};
}

VaultTextStyleRun bold(std::int64_t location, std::int64_t length)
{
    return {location, length, VaultFontFamily::system, 14, true, false, false};
}

std::string describe(const Runs &runs)
{
    std::string text;
    for (const VaultTextStyleRun &run : runs)
        text += run.toJson().dump() + "\n";
    return text;
}

class EditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(480, 320);
        new QVBoxLayout(window.get());
        WorkbenchEnvironment::apply(window.get(), WorkbenchEnvironmentValues{});
    }

    void TearDown() override
    {
        editor.reset();
        window.reset();
    }

    VaultPrivateTextEditor &open(const ZazovoruVoda::PrivateDocument &document)
    {
        editor = std::make_unique<VaultPrivateTextEditor>(model, formatting, &clipboard, document, window.get());
        window->layout()->addWidget(editor.get());
        window->show();
        editor->textView()->setFocus();
        QApplication::processEvents();
        return *editor;
    }

    VaultBodyTextView &view() { return *editor->textView(); }

    void place(int from, int to)
    {
        QTextCursor cursor(view().document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }

    FakeVaultEditorModel model;
    FakeVaultEditorClipboard clipboard;
    VaultEditorFormatting formatting;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<VaultPrivateTextEditor> editor;
};

TEST_F(EditorFixture, LoadingSavesNothingAndAKeystrokeSavesTheWholeBodyAndItsRunsOnce)
{
    open(model.add("密码本", Runs{bold(0, 2), plain(2, 1)}));
    EXPECT_TRUE(model.saves.empty());
    EXPECT_FALSE(view().document()->isUndoAvailable());
    place(3, 3);
    QTest::keyClick(&view(), Qt::Key_A);
    ASSERT_EQ(model.saves.size(), 1u);
    EXPECT_EQ(model.saves[0].body, "密码本a");
    EXPECT_TRUE(model.saves[0].formatting == (Runs{bold(0, 2), plain(2, 2)}));
}

TEST_F(EditorFixture, AnUpdateEchoingWhatTheEditorSavedChangesNothingAndAnOutsideChangeReloads)
{
    ZazovoruVoda::PrivateDocument &document = model.add("abc");
    open(document);
    place(3, 3);
    QTest::keyClick(&view(), Qt::Key_D);
    editor->updateDocument(*model.find(model.selected));
    EXPECT_EQ(view().document()->availableUndoSteps() > 0, true) << "an echo must not reload (and lose the history)";
    EXPECT_EQ(view().textCursor().position(), 4);

    // A body the model changed from elsewhere, shorter than the caret's place.
    ZazovoruVoda::PrivateDocument changed = *model.find(model.selected);
    changed.body = "xy";
    changed.formatting = Runs{bold(0, 2)};
    editor->updateDocument(changed);
    EXPECT_EQ(VaultEditorFormatting::bodyText(*view().document()), QStringLiteral("xy"));
    EXPECT_TRUE(VaultEditorFormatting::styleRuns(*view().document()) == changed.formatting);
    EXPECT_EQ(view().textCursor().position(), 2);
    EXPECT_FALSE(view().textCursor().hasSelection());
    EXPECT_EQ(model.saves.size(), 1u) << "reloading saves nothing";
}

TEST_F(EditorFixture, AChangeAfterTheSelectionMovedIsDropped)
{
    open(model.add("first"));
    model.add("second");
    model.selected = model.documents[1].id;
    place(5, 5);
    QTest::keyClick(&view(), Qt::Key_X);
    EXPECT_TRUE(model.saves.empty());
    EXPECT_EQ(model.documents[1].body, "second");
}

TEST_F(EditorFixture, UndoAndRedoOfTypingAndFormattingReachTheModelExactly)
{
    open(model.add("abcd"));
    place(0, 2);
    formatting.toggleFontTrait(2);
    place(4, 4);
    QTest::keyClicks(&view(), QStringLiteral("e"));
    ASSERT_EQ(model.saves.size(), 2u);
    view().undo();
    view().undo();
    ASSERT_EQ(model.saves.size(), 4u);
    EXPECT_EQ(model.saves[3].body, "abcd");
    EXPECT_TRUE(model.saves[3].formatting == (Runs{plain(0, 4)}));
    view().redo();
    EXPECT_TRUE(model.saves.back().formatting == (Runs{bold(0, 2), plain(2, 2)}));
}

// Ctrl+B, Ctrl+I and Ctrl+U format as the bar's buttons do, over a selection and for what the caret types, even with
// a window shortcut on the same keys; pressed again they take the style off.
TEST_F(EditorFixture, StyleKeysFormatTheSelectionAndWhatTheCaretTypes)
{
    int stolen = 0;
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Bold), QKeySequence(QKeySequence::Italic),
                                     QKeySequence(QKeySequence::Underline)}) {
        auto *shortcut = new QShortcut(keys, window.get());
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++stolen; });
    }
    struct Case
    {
        const char *name;
        Qt::Key key;
        VaultTextStyleRun styled;
    };
    const Case cases[] = {
        {"Ctrl+B", Qt::Key_B, {0, 2, VaultFontFamily::system, 14, true, false, false}},
        {"Ctrl+I", Qt::Key_I, {0, 2, VaultFontFamily::system, 14, false, true, false}},
        {"Ctrl+U", Qt::Key_U, {0, 2, VaultFontFamily::system, 14, false, false, true}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        editor.reset();
        model.documents.clear();
        model.selected.reset();
        model.saves.clear();
        open(model.add("abcd"));
        place(0, 2);
        QTest::keyClick(&view(), row.key, Qt::ControlModifier);
        ASSERT_FALSE(model.saves.empty());
        EXPECT_TRUE(model.saves.back().formatting == (Runs{row.styled, plain(2, 2)}))
            << describe(model.saves.back().formatting);
        EXPECT_EQ(model.saves.back().body, "abcd") << "the key types no letter";
        QTest::keyClick(&view(), row.key, Qt::ControlModifier);
        EXPECT_TRUE(model.saves.back().formatting == (Runs{plain(0, 4)}));

        // At the caret the style goes to what is typed next.
        place(4, 4);
        QTest::keyClick(&view(), row.key, Qt::ControlModifier);
        QTest::keyClicks(&view(), QStringLiteral("e"));
        const VaultTextStyleRun &style = row.styled;
        const VaultTextStyleRun typed(4, 1, style.family(), style.size(), style.bold(), style.italic(),
                                      style.underline());
        EXPECT_TRUE(model.saves.back().formatting == (Runs{plain(0, 4), typed}))
            << describe(model.saves.back().formatting);
    }
    EXPECT_EQ(stolen, 0);
}

TEST_F(EditorFixture, PastedAndDroppedRichTextArrivesPlainInTheTypingStyle)
{
    open(model.add("ab", Runs{bold(0, 2)}));
    auto html = std::make_unique<QMimeData>();
    html->setHtml(QStringLiteral("<span style=\"color:red;font-size:30px\"><i>红</i>字</span>"));
    html->setText(QString::fromUtf8("红字\r\n尾"));
    QApplication::clipboard()->setMimeData(html.release());
    place(2, 2);
    view().paste();
    ASSERT_EQ(model.saves.size(), 1u);
    EXPECT_EQ(model.saves[0].body, "ab红字\n尾");
    EXPECT_TRUE(model.saves[0].formatting == (Runs{bold(0, 6)})) << describe(model.saves[0].formatting);

    auto picture = std::make_unique<QMimeData>();
    picture->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QApplication::clipboard()->setMimeData(picture.release());
    view().paste();
    EXPECT_EQ(model.saves.size(), 1u) << "nothing without text";
}

TEST_F(EditorFixture, ACommittedCompositionSavesOnceAndTheInputMethodIsToldTheTextIsSensitive)
{
    open(model.add("你"));
    EXPECT_TRUE(view().inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhSensitiveData);
    place(1, 1);
    for (const char *preedit : {"h", "ha", "hao"}) {
        QInputMethodEvent composing(QString::fromUtf8(preedit), {});
        QApplication::sendEvent(&view(), &composing);
    }
    EXPECT_TRUE(model.saves.empty()) << "composing is not an edit";
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("好"));
    QApplication::sendEvent(&view(), &commit);
    ASSERT_EQ(model.saves.size(), 1u);
    EXPECT_EQ(model.saves[0].body, "你好");
}

TEST_F(EditorFixture, CopyAndCutGoOnlyThroughThePrivateClipboard)
{
    open(model.add("secret words", Runs{bold(0, 6)}));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    place(0, 6);
    QTest::keySequence(&view(), QKeySequence::Copy);
    EXPECT_EQ(clipboard.copies, QStringList{QStringLiteral("secret")});
    // One copy, plain and rich: the rich text is the selection alone, its bold kept.
    ASSERT_EQ(clipboard.richCopies.size(), 1);
    EXPECT_TRUE(clipboard.richCopies[0].contains(QStringLiteral("font-weight:700")))
        << clipboard.richCopies[0].toStdString();
    EXPECT_TRUE(clipboard.richCopies[0].contains(QStringLiteral("secret")));
    EXPECT_FALSE(clipboard.richCopies[0].contains(QStringLiteral("words")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    clipboard.refuse = true;
    QTest::keySequence(&view(), QKeySequence::Cut);
    EXPECT_EQ(model.saves.size(), 0u) << "a refused copy deletes nothing";
    clipboard.refuse = false;
    QTest::keySequence(&view(), QKeySequence::Cut);
    ASSERT_EQ(model.saves.size(), 1u);
    EXPECT_EQ(model.saves[0].body, " words");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(EditorFixture, ABusyModelMakesTheTextReadOnlyUntilTheNextUpdate)
{
    open(model.add("abc"));
    model.isBusy = true;
    editor->updateDocument(model.documents[0]);
    EXPECT_TRUE(view().isReadOnly());
    place(3, 3);
    QTest::keyClick(&view(), Qt::Key_Z);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("字"));
    QApplication::sendEvent(&view(), &commit);
    EXPECT_TRUE(model.saves.empty());
    EXPECT_EQ(VaultEditorFormatting::bodyText(*view().document()), QStringLiteral("abc"));
    model.isBusy = false;
    editor->updateDocument(model.documents[0]);
    EXPECT_FALSE(view().isReadOnly());
}

TEST_F(EditorFixture, ALockWipesTheTextItsUndoHistoryAndTheControllerWithoutSaving)
{
    open(model.add("top secret", Runs{bold(0, 3), plain(3, 7)}));
    place(10, 10);
    QTest::keyClicks(&view(), QStringLiteral("!!"));
    place(0, 3);
    formatting.toggleFontTrait(2);
    const std::size_t saves = model.saves.size();
    ASSERT_TRUE(view().document()->isUndoAvailable());
    model.lock();
    EXPECT_TRUE(view().document()->isEmpty());
    EXPECT_FALSE(view().document()->isUndoAvailable());
    EXPECT_FALSE(view().document()->isRedoAvailable());
    EXPECT_EQ(formatting.editor(), nullptr);
    EXPECT_EQ(formatting.style(), VaultCharacterStyle());
    EXPECT_EQ(model.saves.size(), saves);
    view().undo();
    EXPECT_TRUE(view().document()->isEmpty());
    editor.reset();
    EXPECT_TRUE(model.clearers.empty());
}

TEST_F(EditorFixture, ClosingTheEditorUnregistersItsClearerAndDetachesTheController)
{
    open(model.add("abc"));
    EXPECT_EQ(model.clearers.size(), 1u);
    EXPECT_EQ(formatting.editor(), editor->textView());
    editor.reset();
    EXPECT_TRUE(model.clearers.empty());
    EXPECT_EQ(formatting.editor(), nullptr);
}

} // namespace VaultPrivateTextEditorTestCases
} // namespace QuorvelDarireri
