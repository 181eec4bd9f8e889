/*
 * Drives an editable combo, a text field lying over a drop-down list, through real focus changes,
 * key presses and clicks, and checks which value ends up accepted. Typed text is pending until the
 * field loses focus, Return is pressed or a commit is called for; it is then trimmed and offered
 * to the owner, whose answer either makes it the accepted value or brings the old one back. The
 * fixture plays that owner: it records each request, can refuse, and can push a new configuration
 * in the middle of a commit. Focus works only in an active window, so the fixture waits for
 * activation before a test begins. Layout, the wrapping widget and rendering are tested without
 * the fixture.
 */
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"

#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBEditableCombo.h"

#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace QuorvelDarireri {
namespace WBEditableComboSurfaceTestCases {

// One fixed palette handed to each configure call on a bare surface, so those tests do not depend
// on an appearance set elsewhere.
const ThemePalette kLight(ZazovoruVoda::DarireriTheme::arWorld, true, ZazovoruVoda::DarireriAppearance::light);

// Gives "01" to "12", padded to two digits with a zero. The index is the month minus one, so "04"
// sits at 3 and "12" at 11, which the index checks below rely on.
QStringList months()
{
    QStringList values;
    for (int month = 1; month <= 12; ++month) {
        values.append(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    }
    return values;
}

// Delivers posted events and then whatever else is waiting. Call it after a click or key that
// opens or closes the list and before reading the panel or the focus, since such work may be
// queued rather than done within the call.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// One combo in a shown, active window, with an owner that records what it was asked and answers as told.
class ComboFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window is the parent of both the combo and the second field and deletes them with
        // itself, so the raw pointers are valid only as long as the window lives.
        window = std::make_unique<QWidget>();
        window->resize(300, 120);
        combo = new WBEditableComboSurface(window.get());
        combo->setGeometry(10, 10, 90, 32);
        elsewhere = new QLineEdit(window.get());
        elsewhere->setGeometry(10, 60, 100, 24);
        // Stands in for the owner. The request is recorded before the decision, so refused values
        // show up in the list as well.
        combo->commitValue = [this](const QString &value) {
            asked.append(value);
            if (!accepting) {
                return false;
            }
            // Calls configure while the combo is still waiting for the answer, as an owner does
            // when it normalises a value and pushes it straight back. The combo has to cope with
            // this re-entry and must not blindly overwrite the pushed value afterwards.
            if (pushDuringCommit) {
                configure(*pushDuringCommit);
            }
            return true;
        };
        configure(QStringLiteral("03"));
        window->show();
        window->activateWindow();
        // Without an active window the field would not get keyboard focus and the editing state
        // could not be tested. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Activation may have put the focus into the field; start from a field nobody is typing in.
        elsewhere->setFocus(Qt::OtherFocusReason);
        // Moving the focus may itself have caused a commit, so the record is emptied and each test
        // starts from no requests.
        asked.clear();
    }

    // Re-sends the full configuration with only the selection, enabled state or suffix changed.
    // Tests also use it to reset the accepted value between steps.
    void configure(const QString &selection, bool enabled = true, const QString &suffix = QStringLiteral("月"))
    {
        combo->configure(QStringLiteral("月份"), selection, months(), suffix, kLight, enabled);
    }

    // Puts the field into editing and selects its text, so the keys replace "03" instead of adding
    // to it. The fatal check leaves only this helper, not the test that called it.
    void startTyping(const QString &text)
    {
        combo->field()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(combo->field()->isEditing());
        combo->field()->selectAll();
        QTest::keyClicks(combo->field(), text);
    }

    /// Sends a key to the field and answers whether it was consumed.
    bool sendKey(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // Qt creates events already accepted. Clearing the flag first means that a key which
        // nobody takes is reported as not consumed.
        event.setAccepted(false);
        QApplication::sendEvent(combo->field(), &event);
        return event.isAccepted();
    }

    std::unique_ptr<QWidget> window;
    WBEditableComboSurface *combo = nullptr;
    QLineEdit *elsewhere = nullptr;
    // Every value the owner was asked about, in order, accepted or not.
    QStringList asked;
    bool accepting = true;
    // When set, the selection the owner pushes during each accepted commit; when empty, the owner
    // only answers.
    std::optional<QString> pushDuringCommit;
};

TEST_F(ComboFixture, FirstEscapeRevertsPendingTextAndTheSecondTravelsOn)
{
    startTyping(QStringLiteral("11"));
    // The drop-down part is told about the field's focus, so its flag has to follow the editing
    // state in both directions.
    EXPECT_TRUE(combo->choices()->fieldFocused());
    EXPECT_TRUE(sendKey(Qt::Key_Escape));
    EXPECT_EQ(combo->field()->text(), QStringLiteral("03"));
    EXPECT_TRUE(combo->field()->isEditing());
    EXPECT_FALSE(sendKey(Qt::Key_Escape)) << "nothing pending: the dialog gets the Escape";
    EXPECT_TRUE(asked.isEmpty()) << "Escape commits nothing";
}

// One row of the commit table. The expected result belongs to the direct commit at the end of the
// test; the other expectations are checked after the field loses its focus.
struct CommitCase
{
    const char *name;
    QString typed;
    bool accepting;
    std::optional<QString> pushed;
    QStringList expectedAsked;
    bool expectedResult;
    QString expectedAccepted;
    QString expectedShown;
};

class ComboCommitTest : public ComboFixture, public testing::WithParamInterface<CommitCase>
{
};

TEST_P(ComboCommitTest, LeavingTheFieldCommits)
{
    const CommitCase &row = GetParam();
    accepting = row.accepting;
    // The owner's behaviour is set before any typing and stays in force for both commits in this
    // test.
    pushDuringCommit = row.pushed;
    startTyping(row.typed);
    // Emptied so that the list compared below holds only what leaving the field asked for.
    asked.clear();
    // Leaving the field ends the editing, which commits.
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(combo->field()->isEditing()) << row.name;
    EXPECT_FALSE(combo->choices()->fieldFocused()) << row.name;
    EXPECT_EQ(asked, row.expectedAsked) << row.name;
    EXPECT_EQ(combo->acceptedValue(), row.expectedAccepted) << row.name;
    EXPECT_EQ(combo->field()->text(), row.expectedShown) << row.name;

    // The same text committed directly gives the same answer.
    configure(QStringLiteral("03"));
    // The field has no focus now, so setting the text starts no editing, and the commit comes from
    // the call alone. The accepted value was put back to "03" first, because the earlier commit
    // may have changed it.
    combo->field()->setText(row.typed);
    EXPECT_EQ(combo->commitTypedValue(), row.expectedResult) << row.name;
}

// The two rows with a push show the rule for re-entry. With "03" accepted, typing "7" while the
// owner pushes "07" ends at "07", because the push changed the value. Typing "3" while it pushes
// "03" ends at "3", because a push of the value already held does not count as a correction.
INSTANTIATE_TEST_SUITE_P(WBEditableComboSurface, ComboCommitTest,
                         testing::Values(CommitCase{"blanks around the text are dropped",
                                                    QStringLiteral("  11 "),
                                                    true,
                                                    std::nullopt,
                                                    {QStringLiteral("11")},
                                                    true,
                                                    QStringLiteral("11"),
                                                    QStringLiteral("11")},
                                         CommitCase{"owner pushes its own form during the call: it stays",
                                                    QStringLiteral("7"),
                                                    true,
                                                    QStringLiteral("07"),
                                                    {QStringLiteral("7")},
                                                    true,
                                                    QStringLiteral("07"),
                                                    QStringLiteral("07")},
                                         CommitCase{"owner pushes the unchanged value: the typed text stays",
                                                    QStringLiteral("3"),
                                                    true,
                                                    QStringLiteral("03"),
                                                    {QStringLiteral("3")},
                                                    true,
                                                    QStringLiteral("3"),
                                                    QStringLiteral("3")},
                                         CommitCase{"a refusal puts the accepted value back",
                                                    QStringLiteral("13"),
                                                    false,
                                                    std::nullopt,
                                                    {QStringLiteral("13")},
                                                    false,
                                                    QStringLiteral("03"),
                                                    QStringLiteral("03")}),
                         [](const testing::TestParamInfo<CommitCase> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rows are named by index, "row0" to "row3", and the readable name
                             // goes into the failure messages.
                             return "row" + std::to_string(info.index);
                         });

// The owner receives the trimmed "05" while the field keeps " 05" with its blank. Rewriting the
// text here would disturb someone who is still editing.
TEST_F(ComboFixture, ReturnCommitsAndKeepsEditing)
{
    startTyping(QStringLiteral(" 05"));
    EXPECT_TRUE(sendKey(Qt::Key_Return));
    EXPECT_EQ(asked, QStringList{QStringLiteral("05")});
    EXPECT_EQ(combo->acceptedValue(), QStringLiteral("05"));
    EXPECT_EQ(combo->field()->text(), QStringLiteral(" 05")) << "the text being edited is not touched";
    EXPECT_TRUE(combo->field()->isEditing());
}

// The accepted value and the marked row follow the owner at once; only the visible text is held
// back while the field is being edited.
TEST_F(ComboFixture, ConfigureWhileTypingKeepsTheTypedText)
{
    startTyping(QStringLiteral("1"));
    configure(QStringLiteral("04"));
    EXPECT_EQ(combo->field()->text(), QStringLiteral("1"));
    EXPECT_EQ(combo->acceptedValue(), QStringLiteral("04"));
    EXPECT_EQ(combo->choices()->indexOfSelectedItem(), 3);
}

TEST_F(ComboFixture, UnmatchedSelectionShowsItsTextAndSelectsNothing)
{
    // "13" is not among the twelve options. It is still shown as given, the index becomes -1 and
    // no row carries a mark.
    configure(QStringLiteral("13"));
    EXPECT_EQ(combo->field()->text(), QStringLiteral("13"));
    EXPECT_EQ(combo->choices()->indexOfSelectedItem(), -1);
    for (const WBPopUpItem &item : combo->choices()->items()) {
        EXPECT_FALSE(item.on) << item.title.toStdString();
    }
    configure(QStringLiteral("12"));
    EXPECT_EQ(combo->choices()->indexOfSelectedItem(), 11);
    EXPECT_TRUE(combo->choices()->items()[11].on);
    // A row's title is the value, a blank and the suffix, whereas the field holds the bare value.
    EXPECT_EQ(combo->choices()->items()[11].title, QStringLiteral("12 月"));
}

TEST_F(ComboFixture, ChoosingWhileTypingReplacesTheTextAndKeepsEditing)
{
    startTyping(QStringLiteral("1"));
    // The Down key is taken by the field and opens the list, so the panel exists once the events
    // are settled.
    EXPECT_TRUE(sendKey(Qt::Key_Down));
    settle();
    WBChoicePopup *popup = combo->choices()->choicePanel();
    ASSERT_NE(popup, nullptr);
    // Rows count from 0, so 8 is "09". The choice replaces the half-typed "1" and goes through the
    // owner like typed text.
    popup->choose(8);
    settle();
    EXPECT_EQ(combo->field()->text(), QStringLiteral("09"));
    EXPECT_EQ(asked.last(), QStringLiteral("09"));
    EXPECT_EQ(combo->acceptedValue(), QStringLiteral("09"));
    EXPECT_TRUE(combo->field()->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), combo->field()) << "the list gives the focus back to the field";
}

// A press on the typed text opens the list, as a press anywhere on a drop-down does, and the value can still be
// typed: into the open list (it picks the row), or into the field once Escape has closed the list.
TEST_F(ComboFixture, APressOnTheTextOpensTheListAndTypingStillTakesAValue)
{
    struct Case
    {
        const char *name;
        bool escapeFirst;
        QString typed;
        QString taken;
    };
    const Case cases[] = {
        {"typed into the open list", false, QStringLiteral("11"), QStringLiteral("11")},
        {"typed into the field after Escape", true, QStringLiteral("07"), QStringLiteral("07")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configure(QStringLiteral("03"));
        // Takes the focus out of the field, since a press opens the list only when nobody is
        // typing. In the second round it also ends the editing left over from the first.
        elsewhere->setFocus(Qt::OtherFocusReason);
        settle();
        // A third of the way across and half way down, which lands on the text part rather than at
        // the right end of the combo.
        const QPoint text(combo->field()->width() / 3, combo->field()->height() / 2);
        QTest::mouseClick(combo->field(), Qt::LeftButton, {}, text);
        settle();
        WBChoicePopup *popup = combo->choices()->choicePanel();
        ASSERT_NE(popup, nullptr) << "the press on the text did not open the list";
        // Keys are sent to the popup next, so it must be the active window first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
        if (c.escapeFirst) {
            QTest::keyClick(popup, Qt::Key_Escape);
            settle();
            ASSERT_EQ(combo->choices()->choicePanel(), nullptr);
            ASSERT_EQ(QApplication::focusWidget(), combo->field()) << "Escape hands the keys to the field";
            // Closing the list leaves "03" in the field. Selecting it makes the typed "07" replace
            // it, and Return then commits.
            combo->field()->selectAll();
            QTest::keyClicks(combo->field(), c.typed);
            QTest::keyClick(combo->field(), Qt::Key_Return);
        } else {
            QTest::keyClicks(popup, c.typed);
            QTest::keyClick(popup, Qt::Key_Return);
        }
        settle();
        // Both ways must end alike: list closed, value accepted and shown, focus in the field.
        EXPECT_EQ(combo->choices()->choicePanel(), nullptr);
        EXPECT_EQ(combo->acceptedValue(), c.taken);
        EXPECT_EQ(combo->field()->text(), c.taken);
        EXPECT_EQ(QApplication::focusWidget(), combo->field());
    }
}

TEST_F(ComboFixture, APressWhileTypingPlacesTheCursorAndADisabledComboOpensNothing)
{
    startTyping(QStringLiteral("1"));
    // Two points from the left edge is before the first character, so the cursor lands at 0.
    QTest::mouseClick(combo->field(), Qt::LeftButton, {}, QPoint(2, combo->field()->height() / 2));
    settle();
    EXPECT_EQ(combo->choices()->choicePanel(), nullptr) << "the user is typing: the press only moves the cursor";
    EXPECT_EQ(combo->field()->cursorPosition(), 0);
    EXPECT_EQ(combo->field()->text(), QStringLiteral("1"));

    // Leaving the field ends the editing and commits the "1"; the configure call then brings back
    // "03" and disables the combo. The next press therefore meets a field nobody is typing in,
    // where only the disabled state keeps the list closed.
    elsewhere->setFocus(Qt::OtherFocusReason);
    configure(QStringLiteral("03"), false);
    QTest::mouseClick(combo->field(), Qt::LeftButton, {}, QPoint(10, combo->field()->height() / 2));
    settle();
    EXPECT_EQ(combo->choices()->choicePanel(), nullptr);
}

TEST_F(ComboFixture, DisabledComboRefusesTypedTextAndDimsItsParts)
{
    configure(QStringLiteral("03"), false);
    // The text is set from code, which works on a disabled field too. The commit is then refused
    // without asking the owner, and the accepted "03" returns.
    combo->field()->setText(QStringLiteral("08"));
    EXPECT_FALSE(combo->commitTypedValue());
    EXPECT_EQ(combo->field()->text(), QStringLiteral("03"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(combo->choices()->isEnabled());
    EXPECT_NEAR(combo->field()->palette().color(QPalette::Text).alphaF(), 0.4, 0.01);
    combo->choices()->performClick();
    EXPECT_EQ(combo->choices()->choicePanel(), nullptr);
}

TEST_F(ComboFixture, WithoutOptionsTheListCannotOpenButTypingWorks)
{
    // An empty option list disables only the drop-down part; the field stays enabled although the
    // combo has nothing to offer.
    combo->configure(QStringLiteral("年"), QStringLiteral("2026"), {}, QString(), kLight, true);
    EXPECT_FALSE(combo->choices()->isEnabled());
    EXPECT_TRUE(combo->field()->isEnabled());
    combo->choices()->performClick();
    EXPECT_EQ(combo->choices()->choicePanel(), nullptr);
}

TEST_F(ComboFixture, AccessibilityTexts)
{
    // The spoken texts are built from the label: the field uses it as it is, the tooltip adds a
    // hint, and the drop-down appends a word for its options and reports the selection as its
    // value.
    EXPECT_EQ(combo->field()->accessibleName(), QStringLiteral("月份"));
    EXPECT_EQ(combo->field()->toolTip(), QStringLiteral("月份：可输入或从下拉列表选择"));
    EXPECT_EQ(combo->choices()->accessibleName(), QStringLiteral("月份选项"));
    EXPECT_EQ(combo->choices()->accessibleValue(), QStringLiteral("03"));
}

TEST_F(ComboFixture, PendingEditCommitBeforeADialogConfirms)
{
    // Nothing being edited: true, nothing asked.
    EXPECT_TRUE(WBEditableComboSurface::commitPendingEdit(window.get()));
    EXPECT_TRUE(WBEditableComboSurface::commitPendingEdit(nullptr));
    EXPECT_TRUE(asked.isEmpty());

    // Refused: false, the accepted value comes back and the field keeps the focus.
    accepting = false;
    startTyping(QStringLiteral("13"));
    EXPECT_FALSE(WBEditableComboSurface::commitPendingEdit(window.get()));
    EXPECT_EQ(combo->field()->text(), QStringLiteral("03"));
    EXPECT_TRUE(combo->field()->isEditing());

    // Accepted: true, and the field gives up the focus (committing once more on the way out).
    accepting = true;
    // Drops the refused "13" from the record. The field has kept its focus, so the next value can
    // be typed without entering it again; selecting all replaces the restored "03".
    asked.clear();
    combo->field()->selectAll();
    QTest::keyClicks(combo->field(), QStringLiteral("10"));
    EXPECT_TRUE(WBEditableComboSurface::commitPendingEdit(window.get()));
    EXPECT_FALSE(combo->field()->isEditing());
    EXPECT_EQ(combo->acceptedValue(), QStringLiteral("10"));
    // The first "10" comes from the commit itself, the second from the focus leaving the field, so
    // an owner must tolerate being asked twice for one value.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
}

struct LayoutCase
{
    const char *name;
    int width;
    QString unit;
    QRect field;
    QRect unitFrame;
};

// With a unit the text is the width less 50, without one the width less 35, and never below 12: 90
// gives 40 or 55, while 50 and 40 fall back to 12. The unit ends 25 before the right edge, so at
// 90 it spans 50 to 65, and its x is held at 0 when the combo is too narrow. Both parts are
// centred in the height of 32.
TEST(WBEditableComboLayoutTest, PartsByWidthAndUnit)
{
    const LayoutCase cases[] = {
        {"90 with a unit", 90, QStringLiteral("月"), QRect(9, 7, 40, 18), QRect(50, 8, 15, 16)},
        {"90 without a unit gives the text 15 more", 90, QString(), QRect(9, 7, 55, 18), QRect(65, 8, 0, 16)},
        {"below 62 with a unit the text keeps 12", 50, QStringLiteral("日"), QRect(9, 7, 12, 18), QRect(10, 8, 15, 16)},
        {"below 47 without a unit the text keeps 12", 40, QString(), QRect(9, 7, 12, 18), QRect(15, 8, 0, 16)},
        {"a very narrow combo keeps the unit at x 0", 20, QStringLiteral("时"), QRect(9, 7, 12, 18),
         QRect(0, 8, 15, 16)},
    };
    for (const LayoutCase &row : cases) {
        QWidget host;
        host.resize(200, 40);
        auto *combo = new WBEditableComboSurface(&host);
        combo->configure(QStringLiteral("值"), QStringLiteral("1"), {QStringLiteral("1")}, row.unit, kLight, true);
        host.show();
        // Resized after the host is shown, because a hidden widget gets its resize event only when
        // it appears. The parts are expected to follow the new width at once.
        combo->resize(row.width, 32);
        EXPECT_EQ(combo->field()->geometry(), row.field) << row.name;
        EXPECT_EQ(combo->unit()->geometry(), row.unitFrame) << row.name;
        EXPECT_EQ(combo->choices()->geometry(), QRect(0, 0, row.width, 32)) << row.name;
    }
}

// With no rule given, the combo accepts any text that is not blank, in trimmed form and even when
// it is not an option. A refusal sends no signal.
TEST(WBEditableComboTest, DefaultAcceptsRefusesBlankText)
{
    WBEditableCombo combo(QStringLiteral("名称"), QStringLiteral("甲"), {QStringLiteral("甲"), QStringLiteral("乙")});
    QSignalSpy changed(&combo, &WBEditableCombo::selectionChanged);
    combo.surface()->field()->setText(QStringLiteral("   "));
    EXPECT_FALSE(combo.surface()->commitTypedValue());
    EXPECT_EQ(combo.surface()->field()->text(), QStringLiteral("甲"));
    EXPECT_EQ(combo.selection(), QStringLiteral("甲"));
    EXPECT_EQ(changed.count(), 0);

    combo.surface()->field()->setText(QStringLiteral(" 丙 "));
    EXPECT_TRUE(combo.surface()->commitTypedValue());
    EXPECT_EQ(combo.selection(), QStringLiteral("丙"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(combo.sizeHint(), QSize(100, 32));
}

TEST(WBEditableComboTest, OwnerRuleDecides)
{
    WBEditableCombo combo(QStringLiteral("小时"), QStringLiteral("08"), {QStringLiteral("08"), QStringLiteral("09")},
                          QStringLiteral("时"), [](const QString &value) {
                              // The flag is needed because toInt returns 0 for text that is no
                              // number, and 0 is a valid hour. "25" does parse but fails the
                              // range, so the selection stays at "08"; "23" passes although it is
                              // not among the options.
                              bool ok = false;
                              const int hour = value.toInt(&ok);
                              return ok && hour >= 0 && hour < 24;
                          });
    combo.surface()->field()->setText(QStringLiteral("25"));
    EXPECT_FALSE(combo.surface()->commitTypedValue());
    EXPECT_EQ(combo.selection(), QStringLiteral("08"));
    combo.surface()->field()->setText(QStringLiteral("23"));
    EXPECT_TRUE(combo.surface()->commitTypedValue());
    EXPECT_EQ(combo.selection(), QStringLiteral("23"));
}

TEST(WBEditableComboRenderTest, RendersEveryLook)
{
    for (const KitRender::AppearanceCase &look : KitRender::kAppearanceCases) {
        QWidget host;
        host.resize(220, 48);
        auto *enabled =
            new WBEditableCombo(QStringLiteral("年份"), QStringLiteral("2026"),
                                {QStringLiteral("2025"), QStringLiteral("2026")}, QStringLiteral("年"), {}, &host);
        enabled->setGeometry(8, 8, 100, 32);
        auto *disabled = new WBEditableCombo(QStringLiteral("月份"), QStringLiteral("03"), months(),
                                             QStringLiteral("月"), {}, &host);
        // The enabled combo spans x 8 to 108 and this one starts at 114, so the pixel sampled at
        // 60, 10 belongs to the enabled one, 2 points below its top edge.
        disabled->setGeometry(114, 8, 90, 32);
        disabled->setEnabled(false);
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("editable-combo"), look.appearance, look.systemLight);
        EXPECT_GT(KitRender::pixelAt(image, QPointF(60, 10)).alpha(), 0);
    }
}

} // namespace WBEditableComboSurfaceTestCases
} // namespace QuorvelDarireri
