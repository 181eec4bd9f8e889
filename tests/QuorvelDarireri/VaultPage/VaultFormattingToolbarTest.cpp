// The formatting bar over a real editor and controller: which row fits, what each control shows and does, and its
// pictures light and dark (renders/kit/vault-toolbar-*, vault-editor-*).
#include "QuorvelDarireri/VaultPage/VaultFormattingToolbar.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultColorPickerButton.h"
#include "QuorvelDarireri/VaultPage/VaultColorRow.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"

#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <memory>

namespace QuorvelDarireri {
namespace VaultFormattingToolbarTestCases {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;
using ZazovoruVoda::VaultTextStyleRun;
using Row = VaultFormattingToolbar::Row;

// Posted events go out first, so a layout or repaint asked for by the last step is done before the
// queue is worked off. The tests call this after an action whose effect arrives through the event
// loop, such as a popover opening.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// A window with the bar above an editor of one styled text, as the unlocked page stacks them.
class ToolbarFixture : public testing::Test
{
protected:
    // Builds the stack in dependency order: formatting is shared by the bar and the editor, so a
    // click on the bar reaches the text through that one object. The window is shown and settled
    // last, because row choice and geometry depend on laid-out, visible widgets.
    void SetUp() override
    {
        // Each run begins with its location and length, and the runs adjoin without overlap:
        // 0+4=4, 4+1=5, 5+4=9, 9+1=10, 10+4=14. The tests below pick selections by these
        // positions, so changing the text or a length moves what they select.
        const std::vector<VaultTextStyleRun> runs{
            {0, 4, VaultFontFamily::kaiti, 20, true, false, false},
            {4, 1, VaultFontFamily::system, 14, false, false, false},
            {5, 4, VaultFontFamily::system, 14, false, true, true, false, VaultTextColor::red},
            {9, 1, VaultFontFamily::system, 14, false, false, false},
            {10, 4, VaultFontFamily::serif, 16, false, false, false, true, VaultTextColor::automatic,
             VaultHighlightColor::yellow},
            {14, 8, VaultFontFamily::monospaced, 13, false, false, false, false, VaultTextColor::blue},
        };
        window = std::make_unique<QWidget>();
        window->resize(640, 300);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(10);
        WorkbenchEnvironment::apply(window.get(), WorkbenchEnvironmentValues{});
        toolbar = new VaultFormattingToolbar(formatting, window.get());
        column->addWidget(toolbar);
        editor = new VaultPrivateTextEditor(
            model, formatting, &clipboard,
            model.add("私密日记 红字斜体 宋体高亮 mono 123\n第二段：一二三四五六七八九十", runs), window.get());
        column->addWidget(editor, 1);
        window->show();
        settle();
    }

    // The window owns the bar and the editor as children, and both were built on the fixture's
    // model, clipboard and formatting. Dropping it here destroys them while those still live. The
    // toolbar and editor pointers dangle from then on.
    void TearDown() override { window.reset(); }

    // Anchors the selection at `from` and puts the cursor at `to`. Positions count UTF-16 units,
    // and the characters in the fixture's text take one unit apiece, so select(5, 6) covers
    // exactly one character.
    void select(int from, int to)
    {
        QTextCursor cursor(editor->textView()->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->textView()->setTextCursor(cursor);
    }

    // Declared before the window, so even without TearDown the reverse order of destruction would
    // take the widgets first and the objects they work on afterwards.
    FakeVaultEditorModel model;
    FakeVaultEditorClipboard clipboard;
    VaultEditorFormatting formatting;
    std::unique_ptr<QWidget> window;
    VaultFormattingToolbar *toolbar = nullptr;
    VaultPrivateTextEditor *editor = nullptr;
};

// The row widths are measured from the controls' own size hints rather than written as numbers, so
// the test holds with other fonts. What it fixes is the boundary: a width equal to the wide row's
// hint still shows it, one pixel less does not.
TEST_F(ToolbarFixture, TheWideRowShowsWhenItFitsAndTheCompactRowOtherwise)
{
    const int wide = toolbar->controls(Row::wide).row->sizeHint().width();
    const int compact = toolbar->controls(Row::compact).row->sizeHint().width();
    ASSERT_GT(wide, compact);
    // The bar as a whole asks for the wide row's width. Were it to ask for the compact width, a
    // layout that follows the hint could leave it compact even with room to spare.
    EXPECT_EQ(toolbar->sizeHint().width(), wide);
    const struct
    {
        const char *name;
        int width;
        Row expected;
    } cases[] = {
        {"far wider", 1200, Row::wide},
        {"exactly the wide row", wide, Row::wide},
        {"one short", wide - 1, Row::compact},
        {"the compact row", compact, Row::compact},
        {"narrower than both", 200, Row::compact},
        {"wide again", wide + 40, Row::wide},
    };
    for (const auto &row : cases) {
        // Resizes the bar directly, past the window's layout, and checks without settling: the row
        // has to change inside the resize itself. The last case goes from narrow to wide again, so
        // the choice must work in both directions.
        toolbar->resize(row.width, toolbar->height());
        EXPECT_EQ(toolbar->row(), row.expected) << row.name;
        const VaultFormattingToolbar::Controls &shown = toolbar->shownControls();
        EXPECT_TRUE(shown.row->isVisible()) << row.name;
        EXPECT_FALSE(toolbar->controls(row.expected == Row::wide ? Row::compact : Row::wide).row->isVisible())
            << row.name;
        if (row.expected == Row::compact) {
            ASSERT_NE(shown.more, nullptr);
            EXPECT_EQ(shown.textColor, nullptr);
            EXPECT_EQ(shown.clear, nullptr);
            // "更多格式" follows the strikethrough button.
            EXPECT_GT(shown.more->mapTo(shown.row, QPoint()).x(), shown.styles[3]->mapTo(shown.row, QPoint()).x());
        } else {
            EXPECT_EQ(shown.more, nullptr);
            EXPECT_NE(shown.textColor, nullptr);
        }
    }
}

// Reads the option lists from static functions, then the widths from the shown row. The font
// checks depend on the families installed where the test runs: 楷体 has to be there, while 黑体 and
// Menlo must be absent.
TEST_F(ToolbarFixture, TheSelectsOfferTheInstalledFamiliesAndTenSizes)
{
    QStringList families;
    for (const WBSelectOption &option : VaultFormattingToolbar::fontOptions())
        families << option.title;
    // value(0) gives an empty string on an empty list, so a missing family list shows as a failed
    // comparison instead of an out-of-range access.
    EXPECT_EQ(families.value(0), QStringLiteral("系统字体"));
    EXPECT_TRUE(families.contains(QStringLiteral("系统等宽")));
    EXPECT_TRUE(families.contains(QStringLiteral("楷体")));
    EXPECT_FALSE(families.contains(QStringLiteral("黑体")));
    EXPECT_FALSE(families.contains(QStringLiteral("Menlo")));
    QStringList sizes;
    for (const WBSelectOption &option : VaultFormattingToolbar::sizeOptions())
        sizes << option.title;
    EXPECT_EQ(sizes, (QStringList{"10", "12", "14", "16", "18", "20", "22", "24", "26", "28"}));
    EXPECT_EQ(toolbar->shownControls().font->width(), 132);
    EXPECT_EQ(toolbar->shownControls().size->width(), 66);
}

// Selects across runs that differ: positions 0 to 3 are bold 楷体 at 20, position 4 is plain,
// position 5 is italic and red. What the controls show comes from position 0, and the click then
// acts on all six characters.
TEST_F(ToolbarFixture, AStyleButtonShowsTheFirstCharacterAndTurnsTheWholeSelectionOff)
{
    select(0, 6);
    WBButton *bold = toolbar->shownControls().styles[0];
    // The style at the cursor is the button's checked state, as a screen reader reads it.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(bold)->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bold)->role(), QAccessible::CheckBox);
    EXPECT_EQ(toolbar->shownControls().font->selection(), QVariant(int(VaultFontFamily::kaiti)));
    // The size is compared as a double in a QVariant and the font as an int, the types the selects
    // carry. Keep both when changing an option's value.
    EXPECT_EQ(toolbar->shownControls().size->selection(), QVariant(20.0));
    // Its value says so in words as well, on every style button of both rows.
    const bool expected[] = {true, false, false, false};
    // The hidden row is checked as well: both rows follow the same style, so a resize can swap
    // them without a stale state showing.
    for (Row row : {Row::wide, Row::compact})
        for (std::size_t index = 0; index < 4; ++index) {
            QAccessibleInterface *style = QAccessible::queryAccessibleInterface(toolbar->controls(row).styles[index]);
            EXPECT_EQ(style->text(QAccessible::Value),
                      expected[index] ? QStringLiteral("已开启") : QStringLiteral("未开启"))
                << index;
        }
    // A single character from the run at 5 to 8, where italic is set and bold is not, shows that
    // the values follow the selection and are not fixed when the button is made.
    select(5, 6);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toolbar->shownControls().styles[1])->text(QAccessible::Value),
              QStringLiteral("已开启"))
        << "italic at the red text";
    select(0, 6);
    bold->click();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(bold)->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bold)->text(QAccessible::Value), QStringLiteral("未开启"));
    // The click has to reach the model as a save, and the last save is the one inspected. Runs
    // that begin before position 6 must not be bold, including the first, which began bold.
    ASSERT_FALSE(model.saves.empty());
    for (const VaultTextStyleRun &run : model.saves.back().formatting)
        if (run.location() < 6) {
            EXPECT_FALSE(run.bold());
        }
}

// Positions 15 to 17 lie inside the blue run at 14, so the list opens with one current row that is
// not red, and choosing red is a real change. The popup is looked up only after settling, once it
// exists.
TEST_F(ToolbarFixture, AColourRowAppliesItsColourAndClosesOnlyItsPopover)
{
    select(15, 18);
    QAccessibleInterface *picker = QAccessible::queryAccessibleInterface(toolbar->shownControls().textColor);
    EXPECT_TRUE(picker->state().collapsed && !picker->state().expanded) << "the closed list";
    toolbar->shownControls().textColor->click();
    settle();
    ASSERT_TRUE(toolbar->textColorOpen());
    EXPECT_TRUE(picker->state().expanded && !picker->state().collapsed) << "the open list";
    ASSERT_NE(toolbar->textColorPopover()->popup(), nullptr);
    const QList<VaultColorRow *> rows = toolbar->textColorPopover()->popup()->findChildren<VaultColorRow *>();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](VaultColorRow *row) { return row->isCurrent(); }), 1);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("自动"));
    // The check mark is heard as well: the text's colour is the one chosen row of the list.
    for (VaultColorRow *row : rows) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(read->role(), QAccessible::RadioButton) << row->title().toStdString();
        EXPECT_EQ(bool(read->state().checked), row->isCurrent()) << row->title().toStdString();
    }
    VaultColorRow *red = toolbar->textColorPopover()->popup()->findChild<VaultColorRow *>(
        QStringLiteral("qz.vault.editor.text-color.red"));
    ASSERT_NE(red, nullptr);
    red->click();
    settle();
    EXPECT_FALSE(toolbar->textColorOpen());
    EXPECT_TRUE(picker->state().collapsed && !picker->state().expanded) << "closed by the choice";
    EXPECT_EQ(formatting.textColor(), VaultTextColor::red);
    EXPECT_EQ(toolbar->shownControls().textColor->barColor(),
              VaultEditorFormatting::foregroundColor(VaultTextColor::red, {}));
    // The selected run sets no highlight, so choosing a text colour must leave the highlight bar
    // without a colour.
    EXPECT_EQ(toolbar->shownControls().highlight->barColor(), std::nullopt) << "an outlined empty bar";
}

TEST_F(ToolbarFixture, TheMorePopoverHoldsBothListsAndClearing)
{
    // The 更多格式 button belongs to the compact row, so the bar is first made narrower than the wide
    // row.
    toolbar->resize(300, toolbar->height());
    ASSERT_EQ(toolbar->row(), Row::compact);
    select(0, 4);
    toolbar->shownControls().more->click();
    settle();
    ASSERT_TRUE(toolbar->moreOpen());
    QAccessibleInterface *more = QAccessible::queryAccessibleInterface(toolbar->shownControls().more);
    EXPECT_TRUE(more->state().expanded && !more->state().collapsed);
    QWidget *content = toolbar->morePopover()->popup();
    ASSERT_NE(content, nullptr);
    // 7 text colours, as in the colour list of the wide row, 6 highlight rows and 1 row for
    // clearing: 14 in one popover.
    EXPECT_EQ(content->findChildren<VaultColorRow *>().size(), 7 + 6 + 1);
    content->findChild<VaultColorRow *>(QStringLiteral("qz.vault.editor.highlight.yellow"))->click();
    settle();
    EXPECT_FALSE(toolbar->moreOpen());
    EXPECT_TRUE(more->state().collapsed && !more->state().expanded);
    EXPECT_EQ(formatting.highlightColor(), VaultHighlightColor::yellow);

    // Choosing a highlight closed the popover, so it is opened anew for clearing, and the popup is
    // asked for again instead of reusing `content`.
    toolbar->shownControls().more->click();
    settle();
    ASSERT_TRUE(toolbar->moreOpen());
    toolbar->morePopover()->popup()->findChild<VaultColorRow *>(QStringLiteral("qz.vault.editor.more.clear"))->click();
    settle();
    EXPECT_FALSE(toolbar->moreOpen());
    // The selection was bold 楷体 at 20 with a yellow highlight just added. Clearing must return it
    // to a default-constructed style, not just drop the highlight.
    EXPECT_EQ(formatting.style(), VaultCharacterStyle());
}

TEST_F(ToolbarFixture, PicturesOfTheBarAndTheEditorLightAndDark)
{
    select(5, 9);
    for (const bool light : {true, false}) {
        const ZazovoruVoda::DarireriAppearance appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(window.get(), appearance, light);
        // The document is handed to the editor again after the look has changed and before the
        // pictures, so that the text is shown under the new palette.
        editor->updateDocument(model.documents[0]);
        settle();
        window->resize(640, 300);
        settle();
        const QImage wide =
            KitRender::grabOnBackdropAndSave(window.get(), QStringLiteral("vault-editor"), appearance, light);
        // The picture has two pixels to a point: 640 points wide gives 1280.
        EXPECT_EQ(wide.width(), 1280);
        // The automatic text draws in the look's ink.
        EXPECT_EQ(editor->textView()->palette().color(QPalette::Text), WorkbenchEnvironment::paletteOf(editor).ink());
        // With 14 points of margin on both sides the bar gets 432 of the 460 points, which must be
        // too little for the wide row. At 640 it gets 612.
        window->resize(460, 300);
        settle();
        EXPECT_EQ(toolbar->row(), Row::compact);
        KitRender::grabOnBackdropAndSave(window.get(), QStringLiteral("vault-editor-compact"), appearance, light);
        // Back to the wide row first, because the compact row has no text colour control and its
        // pointer is null.
        window->resize(640, 300);
        settle();
        toolbar->shownControls().textColor->click();
        settle();
        ASSERT_NE(toolbar->textColorPopover()->popup(), nullptr);
        KitRender::grabOnBackdropAndSave(toolbar->textColorPopover()->popup(), QStringLiteral("vault-text-colors"),
                                         appearance, light);
        // Closed by hand, so the second look's click starts from a closed list and opens it.
        toolbar->textColorPopover()->setPresented(false);
        settle();
    }
}

} // namespace VaultFormattingToolbarTestCases
} // namespace QuorvelDarireri
