// The calendar layout checks' view of the page: the shown tree, texts gathered under an identifier, the bounded
// month layout, the seven-day list's own scroll view, the form's fit inside the window and the polling wait. Each
// probe is shown a sound fixture and the same fixture with one fault planted, which it must reject.

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace QuorvelDarireri {
namespace CalendarLayoutProbeTestCases {

namespace Probe = CalendarLayoutProbe;
using namespace std::chrono_literals;

// Builds small widget trees with fixed geometry and compares what the probe functions report about
// them with values known beforehand. The child and shownRoot helpers lay out a tree, with the
// object name serving as the identifier the probes look up, and show makes it visible before a
// layout probe reads it. Two larger fixtures, columnsPage and scrollFixture, hand back the root
// together with raw pointers to the parts a case disturbs or compares. Tests that plant a fault
// build a new tree for each case, so one fault cannot leak into the next. The last test swaps the
// wait's clock and sleep for its own, which lets it compare exact pauses.
QWidget *child(QWidget *parent, const QString &name, QRect geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Despite its name, the root comes back hidden. Children are added first and shown together with
// it by show(); a child added after that stays hidden until it is shown itself. The root has no
// parent, so the returned pointer is its sole owner, and the children die with it.
std::unique_ptr<QWidget> shownRoot(int width, int height)
{
    auto root = std::make_unique<QWidget>();
    root->setGeometry(0, 0, width, height);
    return root;
}

void show(QWidget &root)
{
    root.show();
    // Delivers the events queued by showing the window, so that a probe called next meets a
    // settled tree.
    QCoreApplication::processEvents();
}

TEST(CalendarLayoutProbe, TheWalkVisitsShownNodesOnceRootFirstAndStopsAtItsLimit)
{
    auto root = shownRoot(400, 300);
    for (int index = 0; index < 12; ++index)
        child(root.get(), QStringLiteral("n%1").arg(index), QRect(0, index * 10, 50, 10));
    // Created before the root is shown, so it becomes visible with its siblings and is then hidden
    // explicitly. As the newest child it would otherwise be the first one visited.
    QWidget *hidden = child(root.get(), QStringLiteral("hidden"), QRect(0, 0, 50, 10));
    show(*root);
    hidden->hide();

    const QList<QWidget *> all = Probe::nodes(root.get());
    // The root and its twelve numbered children make 13; the hidden child adds nothing.
    EXPECT_EQ(all.size(), 13);
    EXPECT_EQ(all.first(), root.get());
    EXPECT_FALSE(all.contains(hidden));
    // The last child is visited first.
    EXPECT_EQ(all.at(1)->objectName(), QStringLiteral("n11"));
    // The limit counts the root too: five nodes are the root and four of its children.
    const QList<QWidget *> limited = Probe::nodes(root.get(), 5);
    EXPECT_EQ(limited.size(), 5);
    EXPECT_EQ(limited.first(), root.get());
}

TEST(CalendarLayoutProbe, FindingAndPressingSearchTheWholeWalkOfSixteenThousandNodes)
{
    // The first child is visited last: behind nine thousand later siblings it lies past the home page probes'
    // shorter walk, but inside this suite's own.
    auto root = shownRoot(400, 300);
    // Must be created before the fillers, since siblings are walked from last to first and the
    // test needs this button at the very end of the walk.
    auto *target = new QPushButton(root.get());
    target->setObjectName(QStringLiteral("far-button"));
    target->setGeometry(10, 10, 80, 24);
    int clicks = 0;
    QObject::connect(target, &QPushButton::clicked, [&clicks] { ++clicks; });
    for (int index = 0; index < 9000; ++index)
        child(root.get(), QStringLiteral("filler"), QRect(0, 0, 1, 1));
    show(*root);

    // Guards the premise of the test: the walk covers 9002 nodes (root, button and 9000 fillers)
    // and ends at the button. If it stopped earlier, the lookups below would not exercise the long
    // walk.
    ASSERT_EQ(Probe::nodes(root.get()).last(), target);
    const std::optional<QRect> found = Probe::findElement(QStringLiteral("far-button"), root.get());
    ASSERT_TRUE(found.has_value());
    // Only the size is compared, which keeps the check independent of where the window stands.
    EXPECT_EQ(found->size(), QSize(80, 24));
    EXPECT_TRUE(Probe::press(QStringLiteral("far-button"), root.get()));
    EXPECT_EQ(clicks, 1);
}

TEST(CalendarLayoutProbe, TheFirstButtonOfAnIdentifierAnswersThePressEvenWhenItRefuses)
{
    auto root = shownRoot(400, 300);
    auto *later = new QPushButton(QStringLiteral("保存"), root.get());
    later->setObjectName(QStringLiteral("twin"));
    later->setGeometry(10, 10, 80, 24);
    // Made last, so the walk meets it first.
    auto *refusing = new QPushButton(QStringLiteral("保存"), root.get());
    refusing->setObjectName(QStringLiteral("twin"));
    refusing->setGeometry(10, 40, 80, 24);
    int clicks = 0;
    // Only the button that must not be pressed is counted. A count of 0 therefore means that this
    // one stayed untouched, while the return value of press tells whether the other one accepted.
    QObject::connect(later, &QPushButton::clicked, [&clicks] { ++clicks; });
    show(*root);
    const QList<QWidget *> walk = Probe::nodes(root.get());
    // The expectations below have meaning only if the refusing button really comes first in the
    // walk, so the test stops here if the order differs.
    ASSERT_LT(walk.indexOf(refusing), walk.indexOf(later));

    refusing->setEnabled(false);
    EXPECT_FALSE(Probe::press(QStringLiteral("twin"), root.get())) << "the disabled first button refuses";
    EXPECT_EQ(clicks, 0) << "no later button of the identifier is pressed in its place";
    // With the same button enabled again the press succeeds, which shows that the refusal came
    // from its disabled state and not from the duplicated identifier.
    refusing->setEnabled(true);
    EXPECT_TRUE(Probe::press(QStringLiteral("twin"), root.get()));
    EXPECT_EQ(clicks, 0) << "the first button took the press";
}

TEST(CalendarLayoutProbe, TextGathersLabelsAndValuesUnderEveryCarrierOfTheIdentifier)
{
    auto root = shownRoot(400, 300);
    QWidget *list = child(root.get(), QStringLiteral("qz.calendar.upcomingAgenda"), QRect(0, 0, 300, 200));
    // The row has no identifier of its own; its text can only be found by descending from the list
    // that carries one.
    auto *row = new QPushButton(QStringLiteral("滚动待办 24"), list);
    row->setGeometry(0, 0, 200, 30);
    // Here the identifier sits on the text field itself, so its own value has to be gathered, not
    // just that of its descendants.
    auto *field = new QLineEdit(QStringLiteral("新增事项授权草稿"), root.get());
    field->setObjectName(QStringLiteral("qz.calendar.editor.title"));
    field->setGeometry(0, 220, 200, 30);
    auto *gone = new QLabel(QStringLiteral("不可见的行"), list);
    show(*root);
    // Hidden after the tree is shown, so the label exists under the list with its text intact and
    // visibility alone must keep it out of the result.
    gone->hide();

    struct Case
    {
        const char *name;
        QString identifier;
        QString contained;
        bool expected;
    };
    const Case cases[] = {
        {"row text under the list", QStringLiteral("qz.calendar.upcomingAgenda"), QStringLiteral("滚动待办 24"), true},
        {"field value", QStringLiteral("qz.calendar.editor.title"), QStringLiteral("新增事项授权草稿"), true},
        {"a hidden row is not read", QStringLiteral("qz.calendar.upcomingAgenda"), QStringLiteral("不可见"), false},
        {"nothing carries the identifier", QStringLiteral("qz.calendar.nothing"), QStringLiteral("滚动"), false},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(Probe::text(testCase.identifier, root.get()).contains(testCase.contained), testCase.expected)
            << testCase.name;
    // Stricter than the table's last case, which would also pass if some unrelated text came back.
    EXPECT_TRUE(Probe::text(QStringLiteral("qz.calendar.nothing"), root.get()).isEmpty());
}

/// A two-column page at 1120 points: content width 1070, the month card at 45 % of 1058, the side column beside it.
struct MonthPage
{
    // Owns the widgets that the raw pointers below refer to, so those are valid only as long as
    // this page lives. Moving the struct hands over the root without moving the widgets
    // themselves.
    std::unique_ptr<QWidget> root;
    QWidget *month = nullptr;
    QWidget *selected = nullptr;
    QWidget *upcoming = nullptr;
    QWidget *pending = nullptr;
    QWidget *workspace = nullptr;
    // Cells by position in the week: index 0 carries 2026-10-11 and index 6 carries 2026-10-17.
    QList<QWidget *> days;
};

// Builds the sound page from which each faulty one is made. Across, 1070 less a gap of 12 leaves
// 1058; 45 % of that is about 476 for the month, and the other 582 start at 25 + 476 + 12 = 513.
// Down, both columns start at 60 and end at 710 with a gap of 10 between their cards: 460 to 470
// on the left, 360 to 370 on the right. Changing one number usually means changing its neighbours.
MonthPage columnsPage()
{
    MonthPage page;
    page.root = shownRoot(1120, 758);
    page.workspace = child(page.root.get(), QStringLiteral("qz.calendar.workspace"), QRect(25, 40, 1070, 690));
    page.month = child(page.root.get(), QStringLiteral("qz.calendar.monthCard"), QRect(25, 60, 476, 400));
    page.selected = child(page.root.get(), QStringLiteral("qz.calendar.selectedAgenda"), QRect(25, 470, 476, 240));
    page.upcoming = child(page.root.get(), QStringLiteral("qz.calendar.upcomingAgenda"), QRect(513, 60, 582, 300));
    page.pending = child(page.root.get(), QStringLiteral("qz.calendar.pendingReminders"), QRect(513, 370, 582, 340));
    for (int day = 0; day < 7; ++day)
        page.days << child(page.month,
                           QStringLiteral("qz.calendar.day.2026-10-%1").arg(day + 11, 2, 10, QLatin1Char('0')),
                           QRect(8 + day * 66, 80, 62, 48));
    show(*page.root);
    return page;
}

TEST(CalendarLayoutProbe, BoundedMonthLayoutRejectsEachPlantedFault)
{
    struct Case
    {
        const char *name;
        // Changes the finished, already shown page in place; an empty function leaves it sound.
        std::function<void(MonthPage &)> plant;
        bool expected;
    };
    // The faults are small departures from columnsPage. Pending resized to 330 ends at 700 instead
    // of 710. Pending moved to 365 with height 345 still ends at 710, so just the gap shrinks,
    // from 10 to 5. The workspace cut to 658 ends at 698, which is 60 above the window's 758,
    // against 28 on the sound page.
    const Case cases[] = {
        {"sound two-column page", [](MonthPage &) {}, true},
        {"a day cell 70 points high", [](MonthPage &page) { page.days[3]->resize(62, 70); }, false},
        {"a day cell 39 points high", [](MonthPage &page) { page.days[0]->resize(62, 39); }, false},
        {"no day cell shown",
         [](MonthPage &page) {
             // With each cell hidden there is nothing to measure, and an empty set must count as a
             // failure rather than pass because no cell breaks the rule.
             for (QWidget *day : page.days)
                 day->hide();
         },
         false},
        {"month card taller than 600.5", [](MonthPage &page) { page.month->resize(476, 610); }, false},
        {"month card not at 45 %", [](MonthPage &page) { page.month->resize(520, 400); }, false},
        {"side column not level with the month", [](MonthPage &page) { page.upcoming->move(513, 66); }, false},
        {"selected day and long-term tasks not level at the bottom",
         [](MonthPage &page) { page.pending->resize(582, 330); }, false},
        {"long-term tasks not 10 points below the seven days",
         [](MonthPage &page) { page.pending->setGeometry(513, 365, 582, 345); }, false},
        {"workspace ends 60 points above the bottom", [](MonthPage &page) { page.workspace->resize(1070, 658); },
         false},
        {"the seven-day list missing", [](MonthPage &page) { page.upcoming->hide(); }, false},
        // Every node whose identifier begins like a day cell's is measured as one.
        {"a 28-point control under the day cells' prefix",
         [](MonthPage &page) {
             // The explicit show is needed because a child added to a visible parent starts
             // hidden. It is placed in the selected-day card, outside the month card, so the
             // identifier's prefix alone makes it a cell, and its 28 points are then too low.
             child(page.selected, QStringLiteral("qz.calendar.day.add"), QRect(400, 8, 28, 28))->show();
         },
         false},
        {"a hidden control under the prefix is no cell",
         [](MonthPage &page) {
             // The same control as in the case above but hidden, so visibility is the one
             // difference between the two verdicts.
             child(page.selected, QStringLiteral("qz.calendar.day.add"), QRect(400, 8, 28, 28))->hide();
         },
         true},
    };
    for (const Case &testCase : cases) {
        // A new page per case; the pointers used by the fault belong to this one and die with it
        // at the end of the loop body.
        MonthPage page = columnsPage();
        testCase.plant(page);
        // Lets the planted change take effect before the page is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(Probe::boundedMonthLayout(page.root.get()), testCase.expected) << testCase.name;
    }
}

TEST(CalendarLayoutProbe, BoundedMonthLayoutStacksBelow760PointsOfContent)
{
    // Builds a one-column page 650 points wide and answers the probe's verdict. With selectedTop
    // at 420 the cards follow each other at gaps of 10: 410 to 420, 620 to 630 and 930 to 940. At
    // 415 the first gap is 5 and the second grows to 15. The tree is destroyed on return, after
    // the verdict is taken.
    const auto stacked = [](int selectedTop) {
        auto root = shownRoot(700, 1200);
        child(root.get(), QStringLiteral("qz.calendar.workspace"), QRect(25, 0, 650, 1180));
        QWidget *month = child(root.get(), QStringLiteral("qz.calendar.monthCard"), QRect(25, 10, 650, 400));
        child(root.get(), QStringLiteral("qz.calendar.selectedAgenda"), QRect(25, selectedTop, 650, 200));
        child(root.get(), QStringLiteral("qz.calendar.upcomingAgenda"), QRect(25, 630, 650, 300));
        child(root.get(), QStringLiteral("qz.calendar.pendingReminders"), QRect(25, 940, 650, 200));
        child(month, QStringLiteral("qz.calendar.day.2026-10-15"), QRect(0, 80, 90, 48));
        show(*root);
        return Probe::boundedMonthLayout(root.get());
    };
    EXPECT_TRUE(stacked(420));
    // Only 5 points under the month card.
    EXPECT_FALSE(stacked(415));
}

TEST(CalendarLayoutProbe, DayCellFramesAreTheShownNodesUnderThePrefixInWalkOrder)
{
    MonthPage page = columnsPage();
    page.days[2]->hide();
    QCoreApplication::processEvents();
    const QList<QRect> cells = Probe::dayCellFrames(page.root.get());
    // Seven cells less the hidden one. Stopping on a mismatch also keeps first() below from being
    // called on an empty list.
    ASSERT_EQ(cells.size(), 6);
    // The last child is walked first.
    EXPECT_EQ(cells.first(), Probe::frame(page.days[6]).value());
    // A null root is accepted and gives an empty list.
    EXPECT_TRUE(Probe::dayCellFrames(nullptr).isEmpty());
}

TEST(CalendarLayoutProbe, AnActionIsCenteredOnlyWithRoomOnBothSidesAndInsideTheInsetCard)
{
    struct Case
    {
        const char *name;
        // In the root's coordinates, like the card edges noted below.
        QRect action;
        bool expected;
    };
    // The card is 300 × 200 at (50, 50); its centre is at x = 200 and its inset edges at 64, 336, 64 and 236.
    const Case cases[] = {
        {"centred with room", QRect(160, 120, 80, 28), true},
        {"filling the inset height, edges touching", QRect(160, 64, 80, 172), true},
        {"41 points narrower than the card", QRect(70, 120, 259, 28), true},
        {"exactly 40 points narrower", QRect(70, 120, 260, 28), false},
        {"1.5 points off centre", QRect(161, 120, 81, 28), true},
        {"2 points off centre", QRect(162, 120, 80, 28), false},
        {"reaching into the top inset", QRect(160, 60, 80, 28), false},
        {"reaching into the bottom inset", QRect(160, 215, 80, 28), false},
        {"resting on the bottom inset edge", QRect(160, 208, 80, 28), true},
    };
    // Two pairs mark the limits. A width of 259 leaves 41 points and passes, while 260 leaves 40
    // and fails although its centre, 70 + 130 = 200, is exact. A centre at 161 + 40.5 = 201.5
    // passes, while one at 162 + 40 = 202 fails.
    for (const Case &testCase : cases) {
        auto root = shownRoot(600, 400);
        QWidget *card = child(root.get(), QStringLiteral("qz.calendar.pendingReminders"), QRect(50, 50, 300, 200));
        // The action is a child of the card, so its position is shifted by the card's own (50, 50)
        // to land where the table says: x = 160 becomes 110 inside the card.
        child(card, QStringLiteral("qz.calendar.pending.all-action"), testCase.action.translated(-50, -50));
        show(*root);
        EXPECT_EQ(Probe::actionIsCentered(QStringLiteral("qz.calendar.pending.all-action"),
                                          QStringLiteral("qz.calendar.pendingReminders"), root.get()),
                  testCase.expected)
            << testCase.name;
    }
    // The card is present but holds no action, a case the table cannot express because it adds one
    // each time.
    auto root = shownRoot(600, 400);
    child(root.get(), QStringLiteral("qz.calendar.pendingReminders"), QRect(50, 50, 300, 200));
    show(*root);
    EXPECT_FALSE(Probe::actionIsCentered(QStringLiteral("qz.calendar.pending.all-action"),
                                         QStringLiteral("qz.calendar.pendingReminders"), root.get()))
        << "no action";
}

TEST(CalendarLayoutProbe, FramesPrintAsOptionalRectanglesWithOneFractionalDigit)
{
    // The order is x, y, width, height. Whole numbers keep their ".0", negative ones their sign,
    // and a missing frame prints as a bare word without the wrapper.
    EXPECT_EQ(Probe::optionalFrameText(QRect(96, 181, 475, 542)),
              QStringLiteral("Optional((96.0, 181.0, 475.0, 542.0))"));
    EXPECT_EQ(Probe::optionalFrameText(QRect(-12, 0, 1, 1)), QStringLiteral("Optional((-12.0, 0.0, 1.0, 1.0))"));
    EXPECT_EQ(Probe::optionalFrameText(std::nullopt), QStringLiteral("nil"));
}

struct ScrollFixture
{
    // Owns the element and, through it, the scroll view, so both pointers below end with this
    // root.
    std::unique_ptr<QWidget> root;
    QWidget *element = nullptr;
    WorkbenchScrollView *scroll = nullptr;
};

// The scroll geometry is relative to the list element, not to the root. The content is fixed at
// the view's width, so the overflow is vertical: content height less view height, for example 540
// - 260 = 280.
ScrollFixture scrollFixture(QRect scrollGeometry, int contentHeight)
{
    ScrollFixture fixture;
    fixture.root = shownRoot(600, 500);
    fixture.element = child(fixture.root.get(), QStringLiteral("qz.calendar.upcomingAgenda"), QRect(20, 20, 400, 320));
    auto *content = new QWidget;
    content->setFixedSize(scrollGeometry.width(), contentHeight);
    fixture.scroll = new WorkbenchScrollView(content, Qt::Vertical, true, fixture.element);
    fixture.scroll->setGeometry(scrollGeometry);
    show(*fixture.root);
    return fixture;
}

TEST(CalendarLayoutProbe, TheSevenDayScrollerIsTheListsOwnViewAndScrollsToItsEnd)
{
    struct Case
    {
        const char *name;
        QRect scroll;
        int contentHeight;
        bool found;
        // This and the next field are read only when a view was found; for the rejected shapes
        // their values are placeholders.
        bool overflowsPast100;
        bool reachesEnd;
    };
    // The list is 400 × 320. The rejected views each miss one bound: 408 is 8 wider than the list,
    // 300 is only 75 % of its width, and a height of 320 leaves no room for anything else in the
    // list.
    const Case cases[] = {
        {"inside the list, 280 points of overflow", QRect(0, 40, 400, 260), 540, true, true, true},
        {"overflow of exactly 100 points", QRect(0, 40, 400, 260), 360, true, false, true},
        {"overflow of 20 points does not scroll", QRect(0, 40, 400, 260), 280, true, false, false},
        {"wider than the list by more than 2 points", QRect(-4, 40, 408, 260), 540, false, false, false},
        {"not wider than 80 % of the list", QRect(0, 40, 300, 260), 540, false, false, false},
        {"as tall as the list", QRect(0, 0, 400, 320), 540, false, false, false},
    };
    for (const Case &testCase : cases) {
        ScrollFixture fixture = scrollFixture(testCase.scroll, testCase.contentHeight);
        QAbstractScrollArea *found =
            Probe::scrollViewInside(QStringLiteral("qz.calendar.upcomingAgenda"), fixture.root.get());
        // Compares with the very view the fixture made, so finding some other scroll area does not
        // count as a success.
        EXPECT_EQ(found == fixture.scroll, testCase.found) << testCase.name;
        // Nothing to scroll for a rejected shape, and the calls below would use a null view.
        if (found == nullptr)
            continue;
        // The comparison is strict: content of 360 in a view of 260 overflows by exactly 100 and
        // does not count as past it, yet it still scrolls to its end.
        EXPECT_EQ(Probe::overflowOf(found) > 100, testCase.overflowsPast100) << testCase.name;
        const int before = found->verticalScrollBar()->value();
        EXPECT_EQ(Probe::scrollToEnd(found), testCase.reachesEnd) << testCase.name;
        if (!testCase.reachesEnd) {
            // A refused scroll must also leave the bar where it was, not merely answer false.
            EXPECT_EQ(found->verticalScrollBar()->value(), before) << testCase.name;
        }
    }
}

TEST(CalendarLayoutProbe, FormFitsOnlyWithEveryControlWhollyInsideTheRoot)
{
    struct Case
    {
        const char *name;
        QRect save;
        bool expected;
    };
    // The root is 300 × 200. A control at (240, 170) of size 60 × 30 ends exactly at 300 and 200
    // and still fits; one point lower it ends at 201 and does not. The null rectangle marks the
    // hidden case.
    const Case cases[] = {
        {"inside", QRect(100, 100, 60, 30), true},
        {"touching the bottom right edge", QRect(240, 170, 60, 30), true},
        {"one point below the bottom", QRect(240, 171, 60, 30), false},
        {"hidden", QRect(), false},
    };
    for (const Case &testCase : cases) {
        auto root = shownRoot(300, 200);
        // Lies inside the root in each case, so the verdict depends on the save control alone.
        child(root.get(), QStringLiteral("qz.calendar.editor.title"), QRect(10, 10, 200, 30));
        QWidget *save = child(root.get(), QStringLiteral("qz.calendar.editor.save"), testCase.save);
        show(*root);
        // Hiding comes after show(), which would otherwise make the control visible along with the
        // root.
        if (testCase.save.isNull())
            save->hide();
        EXPECT_EQ(Probe::framesInside(root.get(), {QStringLiteral("qz.calendar.editor.title"),
                                                   QStringLiteral("qz.calendar.editor.save")}),
                  testCase.expected)
            << testCase.name;
    }
    // An identifier that no widget carries must fail the fit, rather than be skipped as having
    // nothing outside the root.
    auto root = shownRoot(300, 200);
    show(*root);
    EXPECT_FALSE(Probe::framesInside(root.get(), {QStringLiteral("qz.calendar.event.destination")}))
        << "a form without its destination choice does not fit";
}

TEST(CalendarLayoutProbe, TypingReplacesTheFieldsTextOnlyThroughAFocusedField)
{
    struct Case
    {
        const char *name;
        std::function<void(QLineEdit &)> plant;
        bool expected;
    };
    // The typed text has nine characters, so a limit of eight drops the last one and the field no
    // longer holds what was typed. The older text is shorter than that limit and is not cut by it.
    const Case cases[] = {
        {"a field that takes the focus and the text", [](QLineEdit &) {}, true},
        {"a field that keeps only eight characters", [](QLineEdit &field) { field.setMaxLength(8); }, false},
        {"a field that never takes the focus", [](QLineEdit &field) { field.setFocusPolicy(Qt::NoFocus); }, false},
        {"a hidden field", [](QLineEdit &field) { field.hide(); }, false},
    };
    for (const Case &testCase : cases) {
        auto root = shownRoot(400, 200);
        auto *other = new QLineEdit(root.get());
        other->setGeometry(10, 100, 200, 30);
        // Starts with older text, so typing that appended instead of replacing would be noticed.
        auto *field = new QLineEdit(QStringLiteral("早先的文字"), root.get());
        field->setObjectName(QStringLiteral("qz.calendar.editor.title"));
        field->setGeometry(10, 10, 200, 30);
        show(*root);
        root->activateWindow();
        // A widget receives keyboard focus only in an active window, and activation may arrive
        // later than the request. Without this wait a failure could come from the window and not
        // from the planted fault.
        ASSERT_TRUE(Probe::waitUntil(root.get(), 2000ms, [&root] { return root->isActiveWindow(); })) << testCase.name;
        // Puts the focus elsewhere first, so the probe has to bring it to the field itself and
        // cannot succeed because the field happened to have it.
        other->setFocus();
        testCase.plant(*field);
        EXPECT_EQ(Probe::typeIntoField(root.get(), root.get(), QStringLiteral("qz.calendar.editor.title"),
                                       QStringLiteral("隔离表单创建的日程")),
                  testCase.expected)
            << testCase.name;
        // The text is compared only where typing should succeed; the refused cases promise nothing
        // here about what the field holds.
        if (testCase.expected) {
            EXPECT_EQ(field->text(), QStringLiteral("隔离表单创建的日程")) << testCase.name;
        }
    }
}

TEST(CalendarLayoutProbe, TheWaitConfirmsAHoldingConditionAndAnswersTheLastValueAtTheDeadline)
{
    auto root = shownRoot(100, 100);
    show(*root);

    // True, then false at the confirmation, then true for good: the wait keeps polling and accepts the later pair.
    int evaluations = 0;
    // Reading 1 is true, reading 2 refuses the confirmation, and readings 3 and 4 form the
    // accepted pair. That is why at least four evaluations are expected below.
    const bool flickered = Probe::waitUntil(root.get(), 2000ms, [&evaluations] {
        ++evaluations;
        return evaluations != 2;
    });
    EXPECT_TRUE(flickered);
    EXPECT_GE(evaluations, 4);

    // A zero timeout still tests twice: once after the layout pass and once at the deadline.
    int zeroEvaluations = 0;
    EXPECT_FALSE(Probe::waitUntil(root.get(), 0ms, [&zeroEvaluations] {
        ++zeroEvaluations;
        return false;
    }));
    // Exactly two: a single reading would skip the last look at the deadline, and a third would
    // mean polling on past it.
    EXPECT_EQ(zeroEvaluations, 2);
}

// The wait's two pauses are its own: a poll of 15 ms after every reading that does not hold, a settle of 35 ms before
// a holding reading is confirmed; the deadline is looked at only after a poll, so a zero timeout still pauses once.
TEST(CalendarLayoutProbe, TheWaitPausesFifteenMillisecondsToPollAndThirtyFiveToSettle)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds timeout;
        // What the condition answers, in order. The length matters too, since the test requires
        // that just this many readings are taken.
        std::vector<bool> readings;
        bool answer;
        // The expected sleeps in milliseconds, in order.
        std::vector<int> pauses;
    };
    // In the flickering case the first true is followed by 35, its failed confirmation by 15, and
    // the next true by 35 before the last reading. In the 40 ms case the readings fall at 0, 15,
    // 30 and 45; the third poll passes the deadline, so the fourth reading is the final answer.
    const Case cases[] = {
        {"zero timeout", 0ms, {false, false}, false, {15}},
        {"holds at once", 2000ms, {true, true}, true, {35}},
        {"flickers, then holds", 2000ms, {true, false, true, true}, true, {35, 15, 35}},
        {"never within 40 ms", 40ms, {false, false, false, false}, false, {15, 15, 15}},
    };
    auto root = shownRoot(100, 100);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        CheckWait::LayoutPasses passes = Probe::waitPasses(root.get(), test.timeout);
        // Simulated time: it starts at zero and moves only when the wait sleeps. The pauses are
        // therefore exact and the test neither waits for real nor depends on the machine's load.
        std::chrono::steady_clock::time_point clock{};
        std::vector<int> pauses;
        passes.now = [&clock] { return clock; };
        // Records the pause and moves the clock by the same amount. Without the second step the
        // deadline would never come and a condition that stays false would be polled forever.
        passes.sleep = [&clock, &pauses](std::chrono::milliseconds pause) {
            pauses.push_back(int(pause.count()));
            clock += pause;
        };
        passes.limit = test.timeout;
        std::size_t read = 0;
        // Once the list is used up the condition answers false but still counts the reading, so
        // one reading too many shows up in the count below instead of running past the end of the
        // vector.
        const bool answer = Probe::waitUntil(
            [&] { return read < test.readings.size() ? bool(test.readings[read++]) : (++read, false); }, passes);
        EXPECT_EQ(answer, test.answer);
        EXPECT_EQ(pauses, test.pauses);
        // Catches both too few and too many readings, which the answer alone would not reveal.
        EXPECT_EQ(read, test.readings.size());
    }
}

} // namespace CalendarLayoutProbeTestCases
} // namespace QuorvelDarireri
