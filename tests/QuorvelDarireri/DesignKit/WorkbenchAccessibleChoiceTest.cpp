// What a screen reader hears of the kit's choices through Qt's accessibility interfaces: a drawn choice carries its
// chosen state as a checked or selected state (never as a description), and a pop-up button is a combo box named by
// its label and valued by its choice.
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"

#include "QuorvelDarireri/CalendarPage/CalendarCountingRuleEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineModes.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBTextTabs.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModeChoice.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/VaultPage/VaultTextList.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriMoreButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchAccessibleChoiceTestCases {

// Reads the kit's controls the way assistive technology does, through QAccessibleInterface, and
// compares role, name, value, description and state with what each case expects. Factories in the
// case tables build a control on a host; the test shows the host, lets settle() deliver posted and
// pending events, and then asks accessible() for the interface. Several tests then change the
// control and read the same interface again, so its answers must follow the control and not be a
// copy made at the start. Hosts are locals that own their controls, so an interface is of use only
// until its host goes.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A failed expectation is only recorded and null is still returned, because a fatal assertion
// needs a function returning void. Callers therefore assert on the result before using it. Qt
// keeps ownership of the interface; it must not be deleted here.
QAccessibleInterface *accessible(QWidget *widget)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(interface, nullptr);
    return interface;
}

/// One drawn choice of a page or of the kit: how to make it chosen or not, and what it must read as.
struct ChoiceCase
{
    const char *name;
    /// Makes the control inside `host`, chosen or not.
    std::function<QAbstractButton *(QWidget &host, bool chosen)> make;
    QAccessible::Role role;
    // This flag and the next two say where the chosen state shows: as checked, selected or
    // expanded. A radio button sets both of the first two, so when chosen it must read as checked
    // and as selected.
    bool checkable;
    bool selectable;
    bool expandable = false;
    /// The value read while chosen and while not; none: the choice gives no value.
    const char *chosenValue = "";
    // Compared with the value read while not chosen. A text tab uses the pair unevenly: it reads a
    // value while chosen and none otherwise.
    const char *otherValue = "";
};

// Each entry is built twice on separate hosts, once not chosen and once chosen. The factory
// returns the button that carries the state, which can be a part inside the widget it builds.
const ChoiceCase kChoices[] = {
    {"scan type tile",
     [](QWidget &host, bool chosen) {
         auto *tile = new SpaceCleaningModeChoice(ZazovoruVoda::SpaceCleaningScanMode::largeFiles, &host);
         tile->setSelected(chosen);
         return tile;
     },
     QAccessible::RadioButton, true, true, false, "已选择", "未选择"},
    {"scan scope choice",
     [](QWidget &host, bool chosen) {
         auto *scope = new SpaceCleaningScopeChoiceButton(QStringLiteral("全部位置"),
                                                          QStringLiteral("space-cleaning-scope-global"), &host);
         scope->setSelected(chosen);
         return scope;
     },
     QAccessible::RadioButton, true, true, false, "已选择", "未选择"},
    {"scope card, viewed",
     [](QWidget &host, bool chosen) {
         // The card holds two choices of different kinds, and this case and the next pick one each
         // by object name. Those names have to match the ones the tile gives its buttons, or
         // findChild() returns null and the case fails.
         auto *tile = new SpaceCleaningScopeTile(CleaningScopeGroup::downloads, &host);
         SpaceCleaningScopeTile::State state;
         state.active = chosen;
         tile->setState(state);
         return tile->findChild<QAbstractButton *>(QStringLiteral("space-cleaning-scope-tile-downloads"));
     },
     QAccessible::RadioButton, true, true, false, "正在查看", "未查看"},
    {"scope card's include switch",
     [](QWidget &host, bool chosen) {
         auto *tile = new SpaceCleaningScopeTile(CleaningScopeGroup::downloads, &host);
         SpaceCleaningScopeTile::State state;
         // Set in both runs, so that the included flag is the only thing that differs between
         // them.
         state.custom = true;
         state.included = chosen;
         tile->setState(state);
         return tile->findChild<QAbstractButton *>(QStringLiteral("space-cleaning-scope-toggle-downloads"));
     },
     QAccessible::CheckBox, true, false, false, "已包含", "未包含"},
    {"deadline mode segment",
     [](QWidget &host, bool chosen) -> QAbstractButton * {
         // The segment read below is the second one, which has to be the one for the date mode:
         // with date it is chosen, with none it is not.
         auto *modes = new CalendarDeadlineModes(
             chosen ? ZazovoruVoda::ReminderDeadlineMode::date : ZazovoruVoda::ReminderDeadlineMode::none, &host);
         return modes->segments().at(1);
     },
     QAccessible::RadioButton, true, true},
    {"private text row",
     [](QWidget &host, bool chosen) {
         // The chosen state goes in through the constructor, so this covers a row that is born
         // chosen and not one that is changed later. The identifier is random because nothing here
         // reads it.
         return new VaultTextRow(ZazovoruVoda::Uuid::random(), QStringLiteral("旅行清单"), QStringLiteral("今天"),
                                 chosen, &host);
     },
     QAccessible::ListItem, false, true},
    {"counting basis",
     [](QWidget &host, bool chosen) -> QAbstractButton * {
         ZazovoruVoda::ReminderCountingRule rule;
         // The button read is the second, so it must stand for weekdays; everyday leaves it not
         // chosen.
         rule.daysBasis = chosen ? ZazovoruVoda::ReminderDayBasis::weekdays : ZazovoruVoda::ReminderDayBasis::everyday;
         auto *editor = new CalendarCountingRuleEditor(
             rule, [] {}, [](ZazovoruVoda::ReminderCountingRule) {}, &host);
         return editor->basisButtons().at(1);
     },
     QAccessible::RadioButton, true, true},
    {"text tab",
     [](QWidget &host, bool chosen) -> QAbstractButton * {
         // The items are 1 and 2 and the tab read is the second. Selecting 2 makes it the chosen
         // one, selecting 1 leaves it unchosen.
         auto *tabs = new WBTextTabs(
             {1, 2}, chosen ? 2 : 1, [](const QVariant &item) { return item.toString() + "月"; }, &host);
         return tabs->tabs().at(1);
     },
     QAccessible::PageTab, false, true, false, "已选择", ""},
    {"more launcher options disclosure",
     [](QWidget &host, bool chosen) {
         auto *more = new WorkbenchDarireriMoreButton(&host);
         // For a disclosure, chosen means open: the state shows as expanded, and neither checked
         // nor selected may appear.
         more->setOpen(chosen);
         return more;
     },
     QAccessible::Button, false, false, true, "已展开", "已折叠"},
    {"row of a select's list",
     [](QWidget &host, bool chosen) {
         const ThemePalette palette(ZazovoruVoda::DarireriTheme::qingbiMist, true,
                                    ZazovoruVoda::DarireriAppearance::light);
         return new WBChoiceRow(QStringLiteral("2 秒"), palette, chosen, true, {}, {}, &host);
     },
     // The row is named by its title alone: the selected state says which one is chosen.
     QAccessible::ListItem, false, true},
    {"action of a pop-up menu",
     [](QWidget &host, bool) {
         // The chosen argument is ignored. A menu action has no state to carry, so both runs
         // expect all flags off and an empty value.
         auto *button = new ClickableButton(QStringLiteral("锁定位置"), &host);
         WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::menuItem);
         return button;
     },
     QAccessible::MenuItem, false, false},
    {"cleaning dialog option",
     [](QWidget &host, bool chosen) {
         auto *row =
             new SpaceCleaningChoiceRow(QStringLiteral("保留两者"), QStringLiteral("恢复的项目另起名称"), {}, &host);
         row->setSelected(chosen);
         return row;
     },
     QAccessible::RadioButton, true, true, false, "已选择", "未选择"},
    {"kit switch",
     [](QWidget &host, bool chosen) {
         auto *button = new ClickableButton(QStringLiteral("粗体"), &host);
         // Here the state is handed to mark() itself. An on/off control is checkable but not
         // selectable, unlike the choices that belong to a group.
         WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::onOff, chosen);
         return button;
     },
     QAccessible::CheckBox, true, false},
};

TEST(WorkbenchAccessibleChoice, AChoiceReadsItsChosenStateAsAStateAndNotAsADescription)
{
    for (const ChoiceCase &c : kChoices) {
        // Reading the unchosen state as well catches a control that reports itself as chosen at
        // all times.
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (chosen ? ", chosen" : ", not chosen"));
            QWidget host;
            QAbstractButton *control = c.make(host, chosen);
            host.resize(400, 120);
            host.show();
            settle();
            QAccessibleInterface *interface = accessible(control);
            ASSERT_NE(interface, nullptr);
            EXPECT_EQ(interface->role(), c.role);
            // A copy taken at this moment, not a live view; the checks below all look at the same
            // reading.
            const QAccessible::State state = interface->state();
            EXPECT_EQ(bool(state.checkable), c.checkable);
            // A control that is not checkable must never read as checked, even when chosen. The
            // private text row, for one, expects checked false and selected true. The selected and
            // expanded checks follow the same pattern.
            EXPECT_EQ(bool(state.checked), c.checkable && chosen);
            EXPECT_EQ(bool(state.selectable), c.selectable);
            EXPECT_EQ(bool(state.selected), c.selectable && chosen);
            EXPECT_EQ(bool(state.expandable), c.expandable);
            EXPECT_EQ(bool(state.expanded), c.expandable && chosen);
            EXPECT_EQ(interface->text(QAccessible::Value), QString::fromUtf8(chosen ? c.chosenValue : c.otherValue));
            EXPECT_FALSE(interface->text(QAccessible::Name).isEmpty());
            // The description carries help only: the state is never spoken twice as a word.
            for (const char *word : {"已选择", "未选择", "已开启", "未开启", "已展开", "已折叠"})
                EXPECT_FALSE(interface->text(QAccessible::Description).contains(QString::fromUtf8(word))) << word;
            QAccessibleActionInterface *actions = interface->actionInterface();
            // A drawn choice has to be operable and not only readable, so it must offer at least
            // one action.
            ASSERT_NE(actions, nullptr);
            EXPECT_FALSE(actions->actionNames().isEmpty());
        }
    }
}

TEST(WorkbenchAccessibleChoice, PressingAChoiceThroughItsActionClicksItAndTheNewStateIsAnnounced)
{
    QWidget host;
    auto *button = new ClickableButton(QStringLiteral("斜体"), &host);
    WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::onOff, false);
    // The state is flipped by this handler and nowhere else in the test, so a changed checked
    // state proves that the action arrived as a click. Naming the button as context ends the
    // connection together with it.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        WorkbenchAccessibleChoice::setChosen(button, !WorkbenchAccessibleChoice::isChosen(button));
    });
    host.show();
    settle();
    QAccessibleInterface *interface = accessible(button);
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(interface->actionInterface(), nullptr);
    // value(0) gives an empty string for an empty list, so a control with no actions fails the
    // comparison and does not crash the test.
    EXPECT_EQ(interface->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());
    interface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(interface->state().checked);
    // The second toggle goes through the same interface pointer, which shows that the state is
    // looked up at each reading.
    interface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(interface->state().checked);
    // Disabled, it offers no press.
    button->setEnabled(false);
    EXPECT_FALSE(interface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

TEST(WorkbenchAccessibleChoice, AGivenValueIsTheValueAndNeverTheDescription)
{
    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget &host)> make;
        QAccessible::Role role;
        // Whether a press action is expected. The plain widget used as a group has nothing to
        // press.
        bool pressable;
    };
    const Case cases[] = {
        {"a plain button", [](QWidget &host) { return new ClickableButton(QStringLiteral("按名称排序"), &host); },
         QAccessible::Button, true},
        {"a kit button",
         [](QWidget &host) { return new WBButton(QStringLiteral("按大小排序"), WBButtonStyle(), &host); },
         QAccessible::Button, true},
        {"a group of options", [](QWidget &host) { return new QWidget(&host); }, QAccessible::Grouping, false},
        {"a chosen option keeps its role",
         [](QWidget &host) {
             auto *button = new ClickableButton(QStringLiteral("移入废纸篓"), &host);
             // Marked before it is given a value: setValue() must not turn the radio button back
             // into an ordinary button.
             WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::oneOfGroup, true);
             return button;
         },
         QAccessible::RadioButton, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        QWidget *widget = c.make(host);
        // Replaces the button texts as the name, so one expected name serves every case, including
        // the group that has no text.
        widget->setAccessibleName(QStringLiteral("名称"));
        host.show();
        settle();
        // Asked before the value is given: the interface Qt made then is replaced.
        ASSERT_NE(accessible(widget), nullptr);
        WorkbenchAccessibleChoice::setValue(widget, QStringLiteral("升序"));
        // Asked for again, since a pointer taken before the value was set may refer to the
        // replaced interface.
        QAccessibleInterface *interface = accessible(widget);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), c.role);
        // The bus carries no value text: a screen reader hears the value after the name.
        EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("名称，升序"));
        EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("升序"));
        EXPECT_TRUE(interface->text(QAccessible::Description).isEmpty());
        // From here on the same interface is kept while the value is cleared and set again. Only
        // the first value may replace the interface; later ones must show through the one a reader
        // already holds.
        WorkbenchAccessibleChoice::setValue(widget, QString());
        EXPECT_TRUE(interface->text(QAccessible::Value).isEmpty());
        WorkbenchAccessibleChoice::setValue(widget, QStringLiteral("降序"));
        EXPECT_EQ(interface->text(QAccessible::Value), QStringLiteral("降序"));
        QAccessibleActionInterface *actions = interface->actionInterface();
        // The null check comes first because a widget that cannot be pressed may have no action
        // interface at all.
        const bool presses =
            actions != nullptr && (actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_EQ(presses, c.pressable);
    }
}

// A tooltip that only repeats the name is not read again as the description; one that says more still is.
TEST(WorkbenchAccessibleChoice, ATooltipRepeatingTheNameIsNotReadAgainAsTheDescription)
{
    const struct
    {
        const char *tip;
        const char *description;
    } cases[] = {{"2026年3月2日 星期一", ""}, {"春节", "春节"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        QWidget host;
        // Made without text, so the name can only come from the accessible name set next.
        auto *day = new ClickableButton(QString(), &host);
        day->setAccessibleName(QStringLiteral("2026年3月2日 星期一"));
        day->setToolTip(QString::fromUtf8(c.tip));
        // Marking comes after the name and the tooltip are in place, as for a day that is already
        // filled in; the selected state is checked at the end along with the texts.
        WorkbenchAccessibleChoice::mark(day, WorkbenchAccessibleChoice::Kind::currentButton, true);
        host.show();
        settle();
        QAccessibleInterface *interface = accessible(day);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("2026年3月2日 星期一"));
        // The first tip equals the name and must vanish, the second differs and must be read in
        // full, and the empty one must not be filled from elsewhere.
        EXPECT_EQ(interface->text(QAccessible::Description), QString::fromUtf8(c.description));
        EXPECT_TRUE(interface->state().selected);
    }
}

TEST(WorkbenchAccessibleChoice, ADisclosureReadsExpandedOrCollapsedAsItsState)
{
    QWidget host;
    auto *button = new ClickableButton(QStringLiteral("设置重置时间"), &host);
    // Starts closed, which fixes the order of the loop below: the first press opens, the second
    // closes.
    WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::disclosure, false);
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        WorkbenchAccessibleChoice::setChosen(button, !WorkbenchAccessibleChoice::isChosen(button));
    });
    host.show();
    settle();
    QAccessibleInterface *interface = accessible(button);
    ASSERT_NE(interface, nullptr);
    // It stays a button and not a check box; only the expandable state tells it from an ordinary
    // one.
    EXPECT_EQ(interface->role(), QAccessible::Button);
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded ? "opened" : "closed again");
        // A disclosure is worked by the press action, where an on/off control uses toggle.
        interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        const QAccessible::State state = interface->state();
        EXPECT_TRUE(state.expandable);
        EXPECT_EQ(bool(state.expanded), expanded);
        // Collapsed is a flag of its own beside expanded. Clearing one without setting the other
        // would leave a closed disclosure with no state to read.
        EXPECT_EQ(bool(state.collapsed), !expanded);
        EXPECT_FALSE(state.checkable);
        EXPECT_FALSE(state.selectable);
    }
}

/// One pop-up button as a page places it, and what a screen reader must hear of it.
struct ComboCase
{
    const char *name;
    // Returns the pop-up button itself, as that is the widget whose interface is read, even where
    // a select or a settings row is built around it.
    std::function<WBPopUpButton *(QWidget &host)> make;
    const char *label;
    const char *value;
    /// What the face shows, the text on the desktop's bus; none when it is the value.
    const char *shown = nullptr;
};

QList<WBSelectOption> intervals()
{
    // A choice is picked by its number and shown by its text: 2.0 shows "2 秒", while a number
    // outside the list, such as 9.0, matches nothing.
    return {{1.0, QStringLiteral("1 秒")}, {2.0, QStringLiteral("2 秒")}, {5.0, QStringLiteral("5 秒")}};
}

const ComboCase kCombos[] = {
    {"a select on its own",
     [](QWidget &host) {
         auto *select = new WBSelect(QStringLiteral("统计周期"), 2.0, intervals(), WBSelectTrigger::standard(), &host);
         return select->button();
     },
     "统计周期", "2 秒"},
    {"a select in a settings row",
     [](QWidget &host) {
         // The select's own title differs from the row's title on purpose. The name expected is
         // the row's, so the row must pass its title on to the control placed in it.
         auto *select = new WBSelect(QStringLiteral("间隔"), 5.0, intervals());
         new WBSettingRow(QStringLiteral("设备采样间隔"), QStringLiteral("隐藏时降低性能采样频率"), select, &host);
         return select->button();
     },
     "设备采样间隔", "5 秒"},
    {"a select with no matching choice",
     [](QWidget &host) {
         // 9.0 is none of the intervals. The value then says that nothing is chosen while the face
         // shows the select's title, which is why this case gives a shown text of its own.
         auto *select = new WBSelect(QStringLiteral("刷新频率"), 9.0, intervals(), WBSelectTrigger::standard(), &host);
         return select->button();
     },
     "刷新频率", "未选择", "刷新频率"},
    {"a bare pop-up button in a settings row",
     [](QWidget &host) {
         // There is no select here to supply a title, so the name can come only from the row.
         auto *button = new WBPopUpButton;
         button->addItem(QStringLiteral("迷你信息面板"));
         button->addItem(QStringLiteral("工作台"));
         // Chooses the first item explicitly, so the expected value does not rest on which item a
         // new button starts with.
         button->selectItem(0);
         new WBSettingRow(QStringLiteral("默认打开"), QString(), button, &host);
         return button;
     },
     "默认打开", "迷你信息面板"},
};

TEST(WBPopUpButtonAccessibility, AComboBoxIsNamedByItsLabelAndValuedByItsChoice)
{
    for (const ComboCase &c : kCombos) {
        SCOPED_TRACE(c.name);
        QWidget host;
        WBPopUpButton *button = c.make(host);
        host.resize(480, 60);
        host.show();
        settle();
        QAccessibleInterface *interface = accessible(button);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), QAccessible::ComboBox);
        EXPECT_EQ(interface->text(QAccessible::Name), QString::fromUtf8(c.label));
        EXPECT_EQ(interface->text(QAccessible::Value), QString::fromUtf8(c.value));
        // The choice is already the value; as a description too it would be heard twice.
        EXPECT_NE(interface->text(QAccessible::Description), QString::fromUtf8(c.value));
        EXPECT_TRUE(interface->state().hasPopup);
        // Nothing has been opened yet: the button has a pop-up, but it does not read as expanded.
        EXPECT_FALSE(interface->state().expanded);
        // The desktop's accessibility bus has no value text for a combo box: what it shows is its text there,
        // the select's own title while nothing is chosen.
        const QString shown = QString::fromUtf8(c.shown != nullptr ? c.shown : c.value);
        QAccessibleTextInterface *text = interface->textInterface();
        ASSERT_NE(text, nullptr);
        // Both sides count UTF-16 units, so Chinese characters and digits count alike: "2 秒" has
        // three.
        EXPECT_EQ(text->characterCount(), shown.size());
        // An end of -1 asks for everything up to the end and has to give the same as the full
        // count does in the next check.
        EXPECT_EQ(text->text(0, -1), shown);
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        // The end offset is exclusive, so 1 to 2 is the one character at index 1: the space in "2
        // 秒", or "新" in "刷新频率".
        EXPECT_EQ(text->text(1, 2), shown.mid(1, 1));
        EXPECT_EQ(interface->editableTextInterface(), nullptr) << "the shown choice is read, not typed";
    }
}

TEST(WBPopUpButtonAccessibility, TheComboBoxesTextFollowsTheChoice)
{
    QWidget host;
    auto *select = new WBSelect(QStringLiteral("统计周期"), 1.0, intervals(), WBSelectTrigger::standard(), &host);
    host.show();
    settle();
    QAccessibleInterface *interface = accessible(select->button());
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(interface->textInterface(), nullptr);
    // Read once before the change, so that the later reading is known to come from the new
    // selection.
    EXPECT_EQ(interface->textInterface()->text(0, -1), QStringLiteral("1 秒"));
    // The selection is changed from code with no list opened, and the interface fetched earlier
    // must already give the new text.
    select->setSelection(5.0);
    EXPECT_EQ(interface->textInterface()->text(0, -1), QStringLiteral("5 秒"));
}

TEST(WBPopUpButtonAccessibility, ShowingTheMenuOpensTheListAndReadsAsExpandedUntilItCloses)
{
    QWidget host;
    auto *select = new WBSelect(QStringLiteral("统计周期"), 1.0, intervals(), WBSelectTrigger::standard(), &host);
    host.resize(400, 300);
    host.show();
    host.activateWindow();
    settle();
    QAccessibleInterface *interface = accessible(select->button());
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(interface->actionInterface(), nullptr);
    // The action must be offered before it is invoked; otherwise a list that fails to open below
    // would leave the cause unclear.
    ASSERT_TRUE(interface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    interface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    settle();
    // The frame has a value only while the list is open. Checking it first ties the expanded state
    // below to a list that is really there.
    ASSERT_TRUE(select->button()->choicePanelFrame().has_value());
    EXPECT_TRUE(interface->state().expanded);
    EXPECT_FALSE(interface->state().collapsed);
    // Called while the list is open, this closes it, as the next checks show: the same call serves
    // for opening and closing.
    select->button()->openChoices();
    settle();
    EXPECT_FALSE(select->button()->choicePanelFrame().has_value());
    EXPECT_FALSE(interface->state().expanded);
    EXPECT_TRUE(interface->state().collapsed);
}

TEST(WBSettingRowAccessibility, ARowReadsItsPaintedTitleAndItsStatusWord)
{
    // The function audit's rows: the title and the status pill are painted, the explanation under them too.
    struct Case
    {
        const char *name;
        const char *title;
        const char *subtitle;
        const char *status;
    };
    const Case cases[] = {
        {"healthy", "本机存储", "配置与历史记录可读写", "正常"},
        {"a problem", "顶部入口", "需要桌面会话支持", "已关闭"},
        {"no explanation", "网络监控", "", "规则已启用"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        // Made without a parent and handed to the row below, and kept in a variable because its
        // status word is read and changed later.
        auto *pill = new WBStatusPill(QString::fromUtf8(c.status), true);
        auto *row = new WBSettingRow(QString::fromUtf8(c.title), QString::fromUtf8(c.subtitle), pill, &host);
        host.resize(520, 60);
        // The host has no layout, so the row is given its size by hand.
        row->resize(520, 52);
        host.show();
        settle();
        // The title and the explanation are painted, not labels of their own; one interface, that
        // of the text block, reads them as its name and description. The pill is a separate
        // element with its own name.
        QAccessibleInterface *text = accessible(row->textBlock());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(QAccessible::Name), QString::fromUtf8(c.title));
        EXPECT_EQ(text->text(QAccessible::Description), QString::fromUtf8(c.subtitle));
        QAccessibleInterface *status = accessible(pill);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(QAccessible::Name), QString::fromUtf8(c.status));
        // The title and then the explanation change after both interfaces were fetched, so a text
        // copied when the interface was made would fail here.
        pill->setTitle(QStringLiteral("异常"));
        EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("异常"));
        row->setSubtitle(QStringLiteral("稍后重试"));
        EXPECT_EQ(text->text(QAccessible::Description), QStringLiteral("稍后重试"));
    }
}

TEST(WBContentPopupAccessibility, APopoverWindowIsNamedAsTheControlItOpensFrom)
{
    struct Case
    {
        const char *name;
        std::function<void(QPushButton &anchor)> prepare;
        // The name given to the popover itself; null leaves it to take its name from the anchor.
        const char *popupName;
        const char *expected;
    };
    const Case cases[] = {
        {"a named anchor", [](QPushButton &anchor) { anchor.setAccessibleName(QStringLiteral("外观主题")); }, nullptr,
         "外观主题"},
        {"an anchor with only its text", [](QPushButton &anchor) { anchor.setText(QStringLiteral("更多")); }, nullptr,
         "更多"},
        {"a popover named of its own",
         [](QPushButton &anchor) { anchor.setAccessibleName(QStringLiteral("外观主题")); }, "选择颜色", "选择颜色"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *anchor = new QPushButton(&window);
        // The anchor gets its name or text before the popover is built, so it does not matter
        // whether the popover reads it when made or when shown.
        c.prepare(*anchor);
        window.resize(400, 300);
        window.show();
        settle();
        // The popover may be deleted while it is being dismissed. The QPointer then turns null,
        // and deleting null at the end of the loop does nothing.
        QPointer<WBContentPopup> popup = new WBContentPopup(anchor, new QWidget, ZazovoruVoda::DarireriTheme::arWorld,
                                                            true, ZazovoruVoda::DarireriAppearance::system, false, 240);
        // Set before the popover is presented. Its own name must win over the anchor's, so the
        // third case expects "选择颜色" and not "外观主题".
        if (c.popupName)
            popup->setAccessibleName(QString::fromUtf8(c.popupName));
        popup->present();
        settle();
        QAccessibleInterface *interface = accessible(popup);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->text(QAccessible::Name), QString::fromUtf8(c.expected));
        // Dismissed and settled before the delete, so events posted by the closing are handled
        // while the window and its anchor still exist.
        popup->dismiss();
        settle();
        delete popup.data();
    }
}

} // namespace WorkbenchAccessibleChoiceTestCases
} // namespace QuorvelDarireri
