/*
 * Drives a select from the outside: options and a selection go in, the button shows them, a row is
 * picked in the popup the button opens, and the value comes back through selection() and
 * selectionChanged. Tests that depend on focus or clicks build a shown, active window through the
 * shared fixture and let queued events run before they look at the outcome. Others use plain
 * widgets to measure widths, step the hover fill or render pictures in each look. A popup can
 * vanish during a click or key press, so a test that must look at it afterwards holds it by a
 * guarded pointer.
 */
#include "QuorvelDarireri/DesignKit/WBSelect.h"

#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"

#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/DialogLookProbe.h"
#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace QuorvelDarireri {
namespace WBSelectTestCases {

// Lets a test write its rows as number and title pairs. The titles are narrow literals and are
// decoded as UTF-8; the number becomes the option's value, which selection() later returns as a
// QVariant.
QList<WBSelectOption> options(std::initializer_list<std::pair<int, const char *>> rows)
{
    QList<WBSelectOption> result;
    for (const auto &[value, title] : rows) {
        result.append(WBSelectOption{value, QString::fromUtf8(title)});
    }
    return result;
}

// Delivers what is already posted, then runs whatever the event loop has ready, without waiting
// for more. A closed popup need not be deleted by then, so tests that kept a pointer to one accept
// it gone or merely hidden.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// A shown, active window holding one select near the top left and a plain button elsewhere.
class SelectFixture : public testing::Test
{
protected:
    // The window takes ownership of the select. A second call replaces the window and destroys the
    // earlier one with its select and button, so pointers from before must not be used. The
    // assertion at the end leaves only this helper when it fails; the calling test still goes on.
    void makeWindow(WBSelect *select, QPoint selectPosition = QPoint(20, 20))
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->move(100, 100);
        // The parent is set before the window is shown, so showing the window shows the select
        // too. No layout is involved, and the geometry given here stays until a test changes it.
        select->setParent(window.get());
        select->setGeometry(QRect(selectPosition, QSize(160, 32)));
        other = new QPushButton(QStringLiteral("别处"), window.get());
        other->setGeometry(250, 200, 100, 32);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window: valid from makeWindow until the window is reset or replaced.
    QPushButton *other = nullptr;
};

TEST_F(SelectFixture, UnmatchedSelectionShowsADisabledPlaceholderThatCannotBeChosen)
{
    // No option has the value 99, so a placeholder with the select's title goes in at index 0 and
    // the real options move to 1 and 2.
    auto *select = new WBSelect(QStringLiteral("刷新间隔"), 99, options({{1, "一秒"}, {2, "两秒"}}));
    makeWindow(select);
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    WBPopUpButton *button = select->button();

    EXPECT_EQ(button->itemTitles(),
              (QStringList{QStringLiteral("刷新间隔"), QStringLiteral("一秒"), QStringLiteral("两秒")}));
    EXPECT_EQ(button->indexOfSelectedItem(), 0);
    EXPECT_EQ(button->accessibleValue(), QStringLiteral("未选择"));
    const QList<WBPopUpItem> items = button->items();
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[1].enabled);
    // With nothing matched no row may carry the mark, the placeholder included, although it is the
    // selected item.
    for (const WBPopUpItem &item : items) {
        EXPECT_FALSE(item.on) << item.title.toStdString();
    }

    button->openChoices();
    WBChoicePopup *popup = button->choicePanel();
    ASSERT_NE(popup, nullptr);
    popup->choose(0);
    EXPECT_EQ(button->choicePanel(), popup) << "choosing the placeholder does nothing, the list stays open";
    // The unmatched value stays as it was given; the select does not fall back to its first
    // option.
    EXPECT_EQ(select->selection(), QVariant(99));
    EXPECT_EQ(changed.count(), 0);
    popup->dismiss();
}

TEST_F(SelectFixture, RowsWithEqualTitlesWriteTheirOwnValues)
{
    // Both rows read the same, so a choice written back by title could not tell them apart.
    // Choosing index 1 has to give the value 2.
    auto *select = new WBSelect(QStringLiteral("模式"), 1, options({{1, "同名"}, {2, "同名"}}));
    makeWindow(select);
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    // The selection 1 matches an option, so there is no placeholder and row indices equal option
    // indices.
    EXPECT_EQ(select->button()->count(), 2);

    select->button()->openChoices();
    select->button()->choicePanel()->choose(1);
    EXPECT_EQ(select->selection(), QVariant(2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0), QVariant(2));
    // The list is let go as soon as a row is chosen: the panel is already null with no events
    // processed in between.
    EXPECT_EQ(select->button()->choicePanel(), nullptr);
    EXPECT_EQ(select->button()->indexOfSelectedItem(), 1);
    EXPECT_FALSE(select->button()->items()[0].on);
    EXPECT_TRUE(select->button()->items()[1].on);
}

TEST_F(SelectFixture, WithoutOptionsTheButtonIsDisabledAndIgnoresHoverClicksAndKeys)
{
    auto *select = new WBSelect(QStringLiteral("空"), 1, {});
    makeWindow(select);
    WBPopUpButton *button = select->button();
    // With reduced motion the fill takes its end value at once, so the zero opacity below cannot
    // be an animation that has yet to take its first step.
    button->setReduceMotion(true);
    EXPECT_FALSE(button->isEnabled());

    // Qt withholds mouse buttons and keys from a disabled widget but still delivers enter events,
    // so the button has to turn the hover down by itself.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(button->hovering());
    EXPECT_EQ(button->feedbackOpacity(), 0);

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Return);
    // A programmatic click does not pass through Qt's event filtering, so this path needs its own
    // check for the disabled state.
    button->performClick();
    EXPECT_EQ(button->choicePanel(), nullptr);
}

TEST_F(SelectFixture, ClickOnTheTriggerOfAnOpenListClosesItWithoutReopening)
{
    auto *select = new WBSelect(QStringLiteral("主题"), 1, options({{1, "浅色"}, {2, "深色"}}));
    makeWindow(select);
    WBPopUpButton *button = select->button();

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 16));
    ASSERT_NE(button->choicePanel(), nullptr);
    EXPECT_TRUE(button->choicePanelFrame().has_value());
    // The next click may delete the popup, and a guarded pointer turns null in that case.
    QPointer<WBChoicePopup> first = button->choicePanel();

    // This one click both closes the list and lands on its trigger. If the button treated it as a
    // fresh click, the list would be open again after the events have run.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 16));
    settle();
    EXPECT_EQ(button->choicePanel(), nullptr);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_FALSE(button->choicePanelFrame().has_value());
}

TEST_F(SelectFixture, ProgrammaticClickTogglesTheList)
{
    auto *select = new WBSelect(QStringLiteral("主题"), 1, options({{1, "浅色"}, {2, "深色"}}));
    makeWindow(select);
    // No mouse event takes part here, so closing on the second call rests on the button's own
    // toggle and not on a press outside the popup.
    select->button()->performClick();
    ASSERT_NE(select->button()->choicePanel(), nullptr);
    select->button()->performClick();
    EXPECT_EQ(select->button()->choicePanel(), nullptr);
}

// One run of keys in an open list. The expected selection is an option's value, not its row index,
// and the change count tells a commit from a plain close.
struct KeyCase
{
    const char *name;
    QList<Qt::Key> keys;
    int expectedSelection;
    int expectedChanges;
};

class SelectKeyTest : public SelectFixture, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(SelectKeyTest, KeysInTheOpenList)
{
    // The middle of three rows is chosen at the start, so a step up and a step down both reach a
    // row without wrapping.
    const KeyCase &row = GetParam();
    auto *select = new WBSelect(QStringLiteral("间隔"), 2, options({{1, "一"}, {2, "二"}, {3, "三"}}));
    makeWindow(select);
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    QTest::keyClick(select->button(), Qt::Key_Space);
    // A key such as Return or Escape closes the list and may delete it, so the pointer is guarded
    // and checked again before each key.
    QPointer<WBChoicePopup> popup = select->button()->choicePanel();
    ASSERT_FALSE(popup.isNull());
    for (Qt::Key key : row.keys) {
        ASSERT_FALSE(popup.isNull()) << row.name;
        QTest::keyClick(popup.data(), key);
    }
    settle();
    EXPECT_EQ(select->button()->choicePanel(), nullptr) << row.name;
    EXPECT_EQ(select->selection(), QVariant(row.expectedSelection)) << row.name;
    EXPECT_EQ(changed.count(), row.expectedChanges) << row.name;
}

// The active row starts at the chosen value 2. Down and Return give 3; two Downs go to 3 and wrap
// to 1, which Enter commits. Tests are named by index because GoogleTest allows only letters,
// digits and underscores in such names, and the sentences above contain spaces.
INSTANTIATE_TEST_SUITE_P(
    WBSelect, SelectKeyTest,
    testing::Values(KeyCase{"down then return chooses the next row", {Qt::Key_Down, Qt::Key_Return}, 3, 1},
                    KeyCase{"up then escape commits nothing", {Qt::Key_Up, Qt::Key_Escape}, 2, 0},
                    KeyCase{"tab closes without committing", {Qt::Key_Down, Qt::Key_Tab}, 2, 0},
                    KeyCase{
                        "down wraps from the last row to the first", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, 1, 1},
                    KeyCase{"space commits the active row", {Qt::Key_Up, Qt::Key_Space}, 1, 1}),
    [](const testing::TestParamInfo<KeyCase> &info) { return "row" + std::to_string(info.index); });

TEST_F(SelectFixture, ClickOutsideClosesWithoutCommittingAndStillReachesItsTarget)
{
    auto *select = new WBSelect(QStringLiteral("间隔"), 1, options({{1, "一"}, {2, "二"}}));
    makeWindow(select);
    QSignalSpy changed(select, &WBSelect::selectionChanged);
    QSignalSpy clicked(other, &QPushButton::clicked);
    select->button()->openChoices();
    // Moves the active row to the second option first, so a close that wrongly committed it would
    // show as the value 2 and one change.
    select->button()->choicePanel()->moveActive(1);

    QTest::mouseClick(other, Qt::LeftButton);
    settle();
    EXPECT_EQ(select->button()->choicePanel(), nullptr);
    // The click that closes the list is not swallowed: the button under it hears it exactly once.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(select->selection(), QVariant(1));
}

TEST_F(SelectFixture, ClosingWithTheKeyboardReturnsFocusToTheReturnTarget)
{
    auto *select = new WBSelect(QStringLiteral("间隔"), 1, options({{1, "一"}, {2, "二"}}));
    makeWindow(select);
    auto *field = new QLineEdit(window.get());
    field->setGeometry(20, 100, 100, 24);
    // A child added to a window that is already shown stays hidden until it is shown itself, and a
    // hidden field could not take the focus.
    field->show();

    // Without a return target the button itself takes the focus back.
    select->button()->openChoices();
    // Lets pending focus changes from the opening arrive before the key is sent; the one after the
    // key does the same for the closing.
    settle();
    QTest::keyClick(select->button()->choicePanel(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), select->button());

    // From here on the same button hands the focus to the field, so this second round differs from
    // the first only in the return target.
    select->button()->setChoiceReturnTarget(field);
    select->button()->openChoices();
    settle();
    QTest::keyClick(select->button()->choicePanel(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

/// How many pixels of the button's face are within a few steps of its palette's accent.
int accentPixels(WBPopUpButton *button)
{
    // The distance is the sum of the three channel differences and must stay below 24: a pixel 7
    // off in each channel (21) counts, one 8 off in each (24) does not. The count is in device
    // pixels of the grabbed picture.
    const QImage face = button->grab().toImage();
    const QColor accent = button->themePalette().accent();
    int count = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor pixel = face.pixelColor(x, y);
            if (std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
                    std::abs(pixel.blue() - accent.blue()) <
                24)
                ++count;
        }
    return count;
}

TEST_F(SelectFixture, TheKeyboardFocusShowsARingOnEveryTriggerButNeverAfterAClick)
{
    const struct
    {
        const char *name;
        WBSelectTrigger trigger;
    } cases[] = {
        {"standard", WBSelectTrigger::standard()},
        {"symbol", WBSelectTrigger::symbol(QStringLiteral("arrow.up.arrow.down"), false)},
        {"symbol with its value", WBSelectTrigger::symbol(QStringLiteral("arrow.up.arrow.down"), true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *select = new WBSelect(QStringLiteral("间隔"), 1, options({{1, "一"}, {2, "二"}}), c.trigger);
        makeWindow(select);
        WBPopUpButton *button = select->button();
        // The window gives its first control the focus as it opens: the focus starts elsewhere.
        other->setFocus(Qt::MouseFocusReason);
        settle();
        // A face may hold accent pixels of its own, so this count is the base that later ones are
        // compared with.
        const int idle = accentPixels(button);

        // The reason passed with the focus is what separates keyboard from mouse here. The edge is
        // 2 × (160 + 32) = 384 points long, so a ring two points wide covers about 768 pixels at
        // ratio 1, well over the 300 asked for.
        button->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(button->hasFocus());
        // A two-point ring along a 160 × 32 edge covers several hundred pixels.
        EXPECT_GT(accentPixels(button) - idle, 300) << "Tab gives the control a ring";

        other->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_EQ(accentPixels(button), idle) << "the ring leaves with the focus";

        // The button does hold the focus again, only for another reason, so the ring cannot depend
        // on hasFocus() alone.
        button->setFocus(Qt::MouseFocusReason);
        settle();
        EXPECT_EQ(accentPixels(button), idle) << "a click shows no ring";
        // Takes the select and its button along, so the next trigger starts in a new window with
        // no focus left over.
        window.reset();
    }
}

TEST_F(SelectFixture, ElevenRowsScrollAndTheSelectedRowIsShownAndActive)
{
    QList<WBSelectOption> many;
    // Values run from 0 to 10 and equal the row indices, so the selection 10 is the last row, the
    // one furthest out of view in an unscrolled list.
    for (int value = 0; value < 11; ++value) {
        many.append(WBSelectOption{value, QStringLiteral("选项 %1").arg(value)});
    }
    auto *select = new WBSelect(QStringLiteral("很多"), 10, many);
    makeWindow(select);
    select->button()->openChoices();
    WBChoicePopup *popup = select->button()->choicePanel();
    ASSERT_NE(popup, nullptr);
    // At 28 a row plus 8, eleven rows would need 11 × 28 + 8 = 316, so the height is held at the
    // maximum and the rest is reached by scrolling.
    EXPECT_EQ(popup->height(), WBChoicePopup::kMaximumHeight);
    EXPECT_EQ(popup->current(), 10);
    EXPECT_TRUE(popup->rows()[10]->active());
    EXPECT_FALSE(popup->rows()[0]->active());
    EXPECT_GT(popup->scroller()->verticalScrollBar()->maximum(), 0);
    // The last row is chosen, so opening has to scroll right to the end, and it does so before any
    // event is processed.
    EXPECT_EQ(popup->scroller()->verticalScrollBar()->value(), popup->scroller()->verticalScrollBar()->maximum());
    EXPECT_TRUE(popup->rows()[10]->chosen());

    const QImage image = KitRender::grab(popup, 2);
    // Saving an image does not create missing folders, so the folder is made first. No assertion
    // reads the saved picture.
    QDir().mkpath(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/kit"));
    image.save(
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/kit/choice-popup-scrolled.png"));
    popup->dismiss();
}

TEST_F(SelectFixture, ListIsAsWideAsItsButtonAtLeastAndOpensBelowIt)
{
    auto *select = new WBSelect(QStringLiteral("短"), 1, options({{1, "甲"}, {2, "乙"}}));
    makeWindow(select);
    select->button()->openChoices();
    WBChoicePopup *popup = select->button()->choicePanel();
    ASSERT_NE(popup, nullptr);
    // The one-character titles need less than the button's 160, so the button's width decides.
    EXPECT_EQ(popup->width(), select->button()->width());
    // Two rows of 28 and 8 around them make 64.
    EXPECT_EQ(popup->height(), 2 * 28 + 8);
    // The popup is placed in screen coordinates, so the button's lower left corner is mapped to
    // them before the gap of 5 is added.
    const QPoint buttonBottomLeft = select->button()->mapToGlobal(QPoint(0, select->button()->height()));
    EXPECT_EQ(popup->pos(), buttonBottomLeft + QPoint(0, 5));
    EXPECT_EQ(popup->accessibleName(), QStringLiteral("短"));
    popup->dismiss();
}

// A list is never narrower than its values: a narrow field (an hour or a minute of a time input) opens a list whose
// rows show their whole titles, whether the list scrolls or not.
TEST_F(SelectFixture, EveryRowOfTheListShowsItsWholeTitle)
{
    struct Case
    {
        const char *name;
        QStringList titles;
        int buttonWidth;
    };
    // Two-digit titles from 00 upwards: a count of 24 ends at 23.
    auto numbered = [](int count) {
        QStringList titles;
        for (int value = 0; value < count; ++value) {
            titles.append(QString::asprintf("%02d", value));
        }
        return titles;
    };
    const std::vector<Case> cases = {
        {"hours, scrolling", numbered(24), 56},
        {"minutes, scrolling", numbered(60), 56},
        {"two values, not scrolling", numbered(2), 40},
        {"long titles, scrolling", QStringList(12, QStringLiteral("每个工作日上午提醒一次")), 80},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QList<WBSelectOption> rows;
        for (int index = 0; index < testCase.titles.size(); ++index) {
            rows.append(WBSelectOption{index, testCase.titles.at(index)});
        }
        auto *select = new WBSelect(QStringLiteral("时间"), 0, rows);
        makeWindow(select);
        // The fixture made the select 160 wide. It is narrowed before the list opens, so that the
        // opening list meets a button too narrow for its titles.
        select->setGeometry(20, 20, testCase.buttonWidth, 32);
        select->button()->openChoices();
        WBChoicePopup *popup = select->button()->choicePanel();
        ASSERT_NE(popup, nullptr);
        EXPECT_GE(popup->width(), testCase.buttonWidth);
        for (WBChoiceRow *row : popup->rows()) {
            QFont font = row->font();
            font.setPixelSize(12);
            const QFontMetrics metrics(font);
            // Eliding returns the title unchanged only if it fits, so equality means the whole
            // title has room in the row's width less 36. A row merely as wide as a 56 button would
            // leave 20 for it.
            EXPECT_EQ(metrics.elidedText(row->title(), Qt::ElideRight, row->width() - 36), row->title())
                << row->width();
        }
        popup->dismiss();
        // Each case gets its own window; the reset destroys the select and its button with the old
        // one.
        window.reset();
    }
}

// A page may stand its select in a lower frame: the button takes that height, and its list still opens below it.
TEST_F(SelectFixture, ASelectGivenAHeightStandsThatHighAndOthersStay32)
{
    auto *select = new WBSelect(QStringLiteral("短"), 1, options({{1, "甲"}, {2, "乙"}}));
    EXPECT_EQ(select->controlHeight(), 32);
    EXPECT_EQ(select->sizeHint().height(), 32);
    // Set before the select has a window, so the height has to be remembered and not merely
    // applied to the present geometry.
    select->setControlHeight(26);
    makeWindow(select);
    // The fixture has just made the select 160 × 32; this keeps its position and gives it the
    // lower frame.
    select->setGeometry(QRect(select->geometry().topLeft(), QSize(96, 26)));
    EXPECT_EQ(select->sizeHint().height(), 26);
    EXPECT_EQ(select->minimumSizeHint().height(), 26);
    EXPECT_EQ(select->button()->geometry(), QRect(0, 0, 96, 26));
    select->button()->openChoices();
    WBChoicePopup *popup = select->button()->choicePanel();
    ASSERT_NE(popup, nullptr);
    // The offset follows the actual height: the list starts 26 + 5 = 31 below the button's top,
    // not 37 as under a button 32 high.
    EXPECT_EQ(popup->pos(), select->button()->mapToGlobal(QPoint(0, 26)) + QPoint(0, 5));
    popup->dismiss();
}

struct MeasureCase
{
    const char *name;
    WBSelectTrigger trigger;
    QString selectedTitle;
    // Empty when no width is proposed, which is not the same as a proposal of 0.
    std::optional<int> proposed;
    // -1: check against the text width instead.
    int expected;
};

TEST(WBSelectMeasureTest, WidthsByTriggerAndProposal)
{
    // A symbol alone stays 32 whatever is proposed. With its value it grows with the text up to
    // 144 but yields to a smaller proposal, such as 20. The standard trigger takes a proposal as
    // it is, even 77, and its minimum of 120 counts only when there is none.
    const MeasureCase cases[] = {
        {"symbol without value is square", WBSelectTrigger::symbol(QStringLiteral("gear"), false), "短", std::nullopt,
         32},
        {"symbol without value never grows", WBSelectTrigger::symbol(QStringLiteral("gear"), false), "短", 300, 32},
        {"symbol with a very long value stops at 144", WBSelectTrigger::symbol(QStringLiteral("gear"), true),
         QStringLiteral("一个非常非常非常非常非常长的选项标题"), std::nullopt, 144},
        {"symbol with value takes a smaller proposal", WBSelectTrigger::symbol(QStringLiteral("gear"), true), "短", 20,
         20},
        {"standard without proposal is at least 120", WBSelectTrigger::standard(), "短", std::nullopt, 120},
        {"standard takes the proposal", WBSelectTrigger::standard(), "短", 77, 77},
    };
    for (const MeasureCase &row : cases) {
        // Measured without a parent or a shown window, so the width comes from the font and the
        // titles and not from a layout.
        WBSelect select(QStringLiteral("标题"), 1, QList<WBSelectOption>{{1, row.selectedTitle}}, row.trigger);
        EXPECT_EQ(select.measuredWidth(row.proposed), row.expected) << row.name;
        EXPECT_EQ(select.sizeHint().height(), 32) << row.name;
    }

    WBSelect valued(QStringLiteral("标题"), 1, QList<WBSelectOption>{{1, QStringLiteral("中等")}},
                    WBSelectTrigger::symbol(QStringLiteral("gear"), true));
    QFont font = valued.font();
    font.setPixelSize(12);
    // The text width is fractional and is rounded up, so the title is not cut short: an advance of
    // 24.3 counts as 25 and gives a select of 63.
    const int text = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("中等"))));
    EXPECT_EQ(valued.measuredWidth(std::nullopt), text + 38);

    // Without a matching option the select's title is measured.
    WBSelect unmatched(QStringLiteral("标题标题"), 5, QList<WBSelectOption>{{1, QStringLiteral("甲")}},
                       WBSelectTrigger::symbol(QStringLiteral("gear"), true));
    // No option has the value 5. The title has four characters and the only option one, so
    // measuring the option instead would give a smaller width.
    const int titleWidth =
        static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("标题标题"))));
    EXPECT_EQ(unmatched.measuredWidth(std::nullopt), titleWidth + 38);
}

TEST(WBSelectTooltipTest, SymbolTriggerNamesTheChosenValue)
{
    WBSelect symbol(QStringLiteral("排序"), 1, QList<WBSelectOption>{{1, QStringLiteral("名称")}},
                    WBSelectTrigger::symbol(QStringLiteral("arrow.up.arrow.down"), false));
    // This trigger shows neither title nor value on its face, so the tooltip carries both.
    // Assistive technology gets them apart, as name and value.
    EXPECT_EQ(symbol.button()->toolTip(), QStringLiteral("排序 · 名称"));
    EXPECT_EQ(symbol.button()->accessibleName(), QStringLiteral("排序"));
    EXPECT_EQ(symbol.button()->accessibleValue(), QStringLiteral("名称"));
    WBSelect standard(QStringLiteral("排序"), 1, QList<WBSelectOption>{{1, QStringLiteral("名称")}});
    EXPECT_EQ(standard.button()->toolTip(), QStringLiteral("排序"));
}

TEST(WBSelectUpdateTest, RepeatedUpdatesWithTheSameOptionsKeepAnOpenList)
{
    QWidget window;
    window.resize(300, 200);
    auto *select =
        new WBSelect(QStringLiteral("间隔"), 1, options({{1, "一"}, {2, "二"}}), WBSelectTrigger::standard(), &window);
    select->setGeometry(10, 10, 160, 32);
    window.show();
    select->button()->openChoices();
    QPointer<WBChoicePopup> popup = select->button()->choicePanel();
    ASSERT_FALSE(popup.isNull());
    // The list passed in is a new object with equal contents, so the select must compare the
    // options themselves to see that nothing changed. Rebuilding the items here would close the
    // list under the person's pointer.
    select->setOptions(options({{1, "一"}, {2, "二"}}));
    select->setSelection(1);
    EXPECT_EQ(select->button()->choicePanel(), popup.data());
    // Checked besides the pointer, because a popup that has begun to close may still exist.
    EXPECT_FALSE(popup->isDismissing());
    popup->dismiss();
}

TEST(WBPopUpButtonFeedbackTest, ReduceMotionJumpsAndOtherwiseTwelveEasedSteps)
{
    QWidget window;
    auto *button = new WBPopUpButton(&window);
    button->addItem(QStringLiteral("甲"));
    window.show();

    button->setReduceMotion(true);
    button->setHovering(true);
    // After a hover change the test asks for the refresh itself, while the highlight below shows
    // its opacity without such a call.
    button->refreshFeedback();
    EXPECT_FALSE(button->feedbackAnimating());
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0.08);
    button->setHighlighted(true);
    // The highlight outweighs the hover that is still on: 0.14 replaces 0.08 and is not added to
    // it.
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0.14);
    button->setHighlighted(false);
    button->setHovering(false);
    button->refreshFeedback();
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0);

    button->setReduceMotion(false);
    button->setHovering(true);
    button->refreshFeedback();
    EXPECT_TRUE(button->feedbackAnimating());
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0) << "the first step comes after 15 ms";
    QList<double> seen;
    double last = button->feedbackOpacity();
    while (button->feedbackAnimating()) {
        // Sleeps until an event arrives, so the loop does not spin between steps. It ends only
        // when the button reports that the animation is over.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Events other than a step also wake the loop; only a changed opacity is recorded.
        if (button->feedbackOpacity() != last) {
            last = button->feedbackOpacity();
            seen.append(last);
        }
    }
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0.08);
    // Ease-out: every step rises, and the first step is the largest.
    ASSERT_GE(seen.size(), 2);
    for (int index = 1; index < seen.size(); ++index) {
        EXPECT_GT(seen[index], seen[index - 1]);
    }
    // One of twelve steps along a quadratic ease-out: 1 − (11/12)² = 23/144, about 0.16 of the
    // way, so the first opacity is near 0.0128.
    EXPECT_NEAR(seen.first(), 0.08 * (1 - (11.0 / 12) * (11.0 / 12)), 1e-12);

    // Disabling ends the hover and the fill goes to nothing.
    button->setReduceMotion(true);
    // The hover is still on from the animation above, so disabling has to clear it. With reduced
    // motion the opacity reaches zero in the same call.
    button->setEnabled(false);
    EXPECT_FALSE(button->hovering());
    EXPECT_DOUBLE_EQ(button->feedbackOpacity(), 0);
}

TEST(WBPopUpButtonRenderTest, FeedbackChangesOnlyTheInterior)
{
    QWidget host;
    host.resize(180, 40);
    auto *button = new WBPopUpButton(&host);
    button->setGeometry(0, 0, 160, 32);
    button->addItem(QStringLiteral("每 5 秒"));
    button->setInterfaceLight(true);
    button->setArtwork(ZazovoruVoda::DarireriAppearance::light);
    button->setReduceMotion(true);
    // At ratio 1 pixels and points coincide, so the 160 × 32 button ends at pixel (159, 31).
    const QImage idle = KitRender::grab(button, 1);
    // Reduced motion was set before the first picture, so the second shows the full feedback and
    // not a step on the way to it.
    button->setHovering(true);
    button->setHighlighted(true);
    const QImage pressed = KitRender::grab(button, 1);
    EXPECT_EQ(idle.size(), pressed.size());
    // The interior takes the accent; outside the rounded corner nothing is drawn in either state, so the shape
    // keeps its size.
    EXPECT_NE(idle.pixelColor(80, 27), pressed.pixelColor(80, 27));
    EXPECT_EQ(idle.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(pressed.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(idle.pixelColor(159, 31).alpha(), 0);
    EXPECT_EQ(pressed.pixelColor(159, 31).alpha(), 0);
}

TEST(WBSelectRenderTest, RendersEveryLook)
{
    for (const KitRender::AppearanceCase &look : KitRender::kAppearanceCases) {
        QWidget host;
        host.resize(560, 48);
        auto *standard = new WBSelect(QStringLiteral("刷新间隔"), 5, options({{5, "每 5 秒"}, {10, "每 10 秒"}}),
                                      WBSelectTrigger::standard(), &host);
        // The value 0 is not among the options, so this select shows its placeholder row.
        auto *placeholder =
            new WBSelect(QStringLiteral("未选的项"), 0, options({{5, "每 5 秒"}}), WBSelectTrigger::standard(), &host);
        auto *symbol = new WBSelect(QStringLiteral("排序"), 1, options({{1, "名称"}}),
                                    WBSelectTrigger::symbol(QStringLiteral("arrow.up.arrow.down"), true), &host);
        auto *disabled =
            new WBSelect(QStringLiteral("停用"), 1, options({{1, "停用"}}), WBSelectTrigger::standard(), &host);
        disabled->setEnabled(false);
        // The selects stand in a row with gaps of 8, each as wide as its size hint. The standard
        // one is at least 120 wide, so the second starts at 8 + 120 + 8 = 136 or later.
        int x = 8;
        for (WBSelect *select : {standard, placeholder, symbol, disabled}) {
            const int width = select->sizeHint().width();
            select->setGeometry(x, 8, width, 32);
            x += width + 8;
        }
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("select"), look.appearance, look.systemLight);
        EXPECT_FALSE(image.isNull());
        // The control draws an opaque face where its title sits.
        EXPECT_GT(KitRender::pixelAt(image, QPointF(standard->x() + 4, standard->y() + 16)).alpha(), 0);
    }
}

TEST(WBChoicePopupRenderTest, RendersTheOpenListInEveryLook)
{
    for (const KitRender::AppearanceCase &look : KitRender::kAppearanceCases) {
        QWidget window;
        window.resize(300, 300);
        auto *select =
            new WBSelect(QStringLiteral("刷新间隔"), 10, options({{5, "每 5 秒"}, {10, "每 10 秒"}, {30, "每 30 秒"}}),
                         WBSelectTrigger::standard(), &window);
        select->setGeometry(10, 10, 160, 32);
        // Applied to the window before the list opens; the popup is expected to take its look from
        // there.
        KitRender::applyEnvironment(&window, look.appearance, look.systemLight);
        window.show();
        select->button()->openChoices();
        WBChoicePopup *popup = select->button()->choicePanel();
        ASSERT_NE(popup, nullptr);
        // The value 10 is row 1, so this activates row 2, and the picture shows the chosen row and
        // the active row as two different ones.
        popup->moveActive(1);
        const QImage image = KitRender::grab(popup, 2);
        KitRender::save(image, QStringLiteral("choice-popup"), look.appearance, look.systemLight);
        // The popup holds the outcome of appearance and system lightness taken together, which is
        // why the expected value goes through resolved().
        EXPECT_EQ(popup->themePalette().appearance(), ThemePalette::resolved(look.appearance, look.systemLight));
        popup->dismiss();
    }
}

/// The median colour of a rectangle of a picture, in the widget's own points.
QColor medianColour(const QImage &image, const QRect &rect)
{
    // Points become device pixels here. QRect::bottom() is the last row inside, hence the + 1: at
    // ratio 2 a rectangle with top 10 and height 4 covers pixel rows 20 to 27. The rectangle must
    // lie within the picture and hold at least one pixel.
    const qreal ratio = image.devicePixelRatio();
    std::vector<std::pair<double, QRgb>> samples;
    for (int y = int(rect.top() * ratio); y < int((rect.bottom() + 1) * ratio); ++y)
        for (int x = int(rect.left() * ratio); x < int((rect.right() + 1) * ratio); ++x)
            samples.emplace_back(DialogLookProbe::luminanceOf(image.pixel(x, y)), image.pixel(x, y));
    // Orders the pixels by luminance only as far as finding the middle one needs. As long as
    // glyphs cover less than half of the rectangle, the result is the ground they stand on.
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Alpha is dropped: the colour comes back opaque.
    return QColor::fromRgb(samples[samples.size() / 2].second);
}

// The lists of 统计周期, 账期起算日, the editor's dates and 保存到 in the dark looks: the rows stand on the list's own
// surface in the look's ink, the row under the keyboard shows, the scroller is the thin kit kind, and without a
// compositor the list is an opaque window cut to its shape rather than a see-through one with black corners.
TEST(WBChoicePopupLookTest, RowsReadOnTheListsSurfaceAndTheActiveRowShowsInEveryLook)
{
    // Day 1 is chosen and is the first row, so the list opens at its top and the rows measured
    // below are in view.
    QList<WBSelectOption> days;
    for (int day = 1; day <= 14; ++day)
        days.append(WBSelectOption{day, QStringLiteral("每月 %1 日").arg(day)});
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        QWidget window;
        window.resize(300, 400);
        auto *select = new WBSelect(QStringLiteral("账期起算日"), 1, days, WBSelectTrigger::standard(), &window);
        select->setGeometry(10, 10, 160, 32);
        KitRender::applyEnvironment(&window, look.appearance, look.light);
        window.show();
        select->button()->openChoices();
        WBChoicePopup *popup = select->button()->choicePanel();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->translucent()) << "the tests run without a compositor";
        EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_FALSE(popup->mask().isEmpty()) << "the opaque list is cut to its rounded shape";
        // Moves the active row off the chosen one, to index 1, so that the comparison below sees
        // the keyboard's mark and not that of the selection.
        popup->moveActive(1);
        settle();
        const QImage image = KitRender::grab(popup, 2);
        if (look.appearance == ZazovoruVoda::DarireriAppearance::light ||
            look.appearance == ZazovoruVoda::DarireriAppearance::dark)
            KitRender::save(image, QStringLiteral("choice-popup-scrolling"), look.appearance, look.light);

        for (const DialogLookProbe::ReadText &text : DialogLookProbe::readTexts(popup, image))
            EXPECT_GE(text.contrast, text.needed) << text.what.toStdString();
        // Read at the middle of the popup in points; an opaque window must leave no transparency
        // there.
        const QColor centre = KitRender::pixelAt(image, QPointF(popup->width() / 2.0, popup->height() / 2.0));
        EXPECT_EQ(centre.alpha(), 255) << "an opaque window paints every pixel of its shape";
        EXPECT_EQ(centre.lightness() >= 128, look.light) << "the list is in the look, not the desktop's grey";

        // The active row against the one below it.
        ASSERT_GE(popup->rows().size(), 3u);
        // Rows lie inside the scroller, so their position is mapped into the popup, whose picture
        // is being measured. Two points come off each side to keep the row's edges out of the
        // median.
        const auto rowRect = [popup](int index) {
            WBChoiceRow *row = popup->rows()[std::size_t(index)];
            return QRect(row->mapTo(popup, QPoint(0, 0)), row->size()).adjusted(2, 2, -2, -2);
        };
        const QColor active = medianColour(image, rowRect(popup->current()));
        // The row after the active one is neither active nor chosen, so it shows the plain
        // surface.
        const QColor resting = medianColour(image, rowRect(popup->current() + 1));
        EXPECT_GE(DialogLookProbe::contrast(active, resting), 1.2)
            << active.name().toStdString() << " against " << resting.name().toStdString();

        QScrollBar *bar = popup->scroller()->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible()) << "fourteen rows scroll";
        EXPECT_LE(bar->width(), 8) << "the thin kit scroller, not a classic bar with arrows";
        EXPECT_LE(popup->rows().front()->geometry().right(), bar->mapTo(popup->scroller(), QPoint(0, 0)).x())
            << "the rows leave the scroller its strip";
        popup->dismiss();
    }
}

TEST(WBChoicePopupPaletteTest, ChangingTheButtonsAppearanceRepaintsTheOpenList)
{
    QWidget window;
    auto *button = new WBPopUpButton(&window);
    button->addItem(QStringLiteral("甲"));
    button->setArtwork(ZazovoruVoda::DarireriAppearance::light);
    window.show();
    button->openChoices();
    WBChoicePopup *popup = button->choicePanel();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->themePalette().appearance(), ZazovoruVoda::DarireriAppearance::light);
    // The list stays open and is not fetched again: the same popup has to take over the new
    // palette while it is on screen.
    button->setArtwork(ZazovoruVoda::DarireriAppearance::indigoTide);
    EXPECT_EQ(popup->themePalette().appearance(), ZazovoruVoda::DarireriAppearance::indigoTide);
    popup->dismiss();
}

TEST(WBPopUpButtonLifetimeTest, DeletingTheButtonClosesItsList)
{
    QWidget window;
    auto *button = new WBPopUpButton(&window);
    button->addItem(QStringLiteral("甲"));
    window.show();
    button->openChoices();
    QPointer<WBChoicePopup> popup = button->choicePanel();
    ASSERT_FALSE(popup.isNull());
    // Nothing dismisses the list first, so the button's destruction alone has to close it. The
    // guarded pointer stays usable whether the popup is deleted or only hidden.
    delete button;
    settle();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

} // namespace WBSelectTestCases
} // namespace QuorvelDarireri
