// The calendar page over a real model: columns from 760 points, the month grid's days and rows, the cards' lists,
// the storage banner, the undo toast, the source reset, the sources page, and renders in both appearances.

#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"

#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSideCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarWeekGrid.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace CalendarModuleViewTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::ReminderItem;

// Stands in for the workbench around the page. pageEnvironment() turns the page's callbacks into
// records that a test can read, host() and place() give the page a parent, a layout and a size,
// and seed() writes reminders to disk. The tests seed before makeModel(), so that the model finds
// the reminders when it loads.
class CalendarModuleViewTest : public CalendarTesting::CalendarModelFixture
{
protected:
    // One toast as the page asked for it. The action is kept so that a test can press the toast's
    // button later, even after the change it belongs to was replaced.
    struct Toast
    {
        QString message;
        QString title;
        std::function<void()> action;
    };
    std::vector<Toast> toasts;
    /// The ids of the toasts taken down, in order (a toast's id is its place among the posts, from 1).
    std::vector<WorkbenchToastId> dismissed;
    // The page's callback reads this at the moment of the call, so a test can flip it while the
    // page lives.
    bool modalOpen = false;
    // Goes up by one for each return to the privacy settings, which lets a test tell "once" from
    // "again".
    int privacyReturns = 0;

    // Writes through a real ReminderStore, so the model loads a document in the store's own
    // format. The snapshot starts out new: a second call replaces the earlier reminders and does
    // not add to them.
    void seed(std::vector<ReminderItem> reminders)
    {
        std::filesystem::create_directories(folder);
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.reminders = std::move(reminders);
        ZazovoruVoda::ReminderStore(folder).save(snapshot);
    }

    // The callbacks capture the fixture itself, so a page must not outlive it. In these tests the
    // page hangs below a local of the test body, which is gone before the fixture is.
    CalendarModuleEnvironment pageEnvironment()
    {
        CalendarModuleEnvironment environment;
        environment.postToast = [this](const QString &message, const QString &title, std::function<void()> action) {
            toasts.push_back({message, title, std::move(action)});
            // Taken after the push, so the first post returns 1. Clearing `toasts` therefore
            // starts the ids at 1 again, which the table of undo cases relies on.
            return WorkbenchToastId(toasts.size());
        };
        environment.dismissToast = [this](WorkbenchToastId id) { dismissed.push_back(id); };
        environment.isPresentingModal = [this] { return modalOpen; };
        environment.returnToSettingsPrivacy = [this] { ++privacyReturns; };
        return environment;
    }

    /// A host that gives the page a content height, as the workbench scene does, over the window's backdrop (so a
    /// render shows the page as the window shows it).
    static std::unique_ptr<QWidget> host(double contentHeight)
    {
        auto widget = std::make_unique<QWidget>();
        // Owned by the parent, which deletes it. It is created before the page, and sibling
        // widgets stack in the order of creation, so it lies under the page.
        new WorkbenchFluidBackground(widget.get());
        WorkbenchPageLayout layout;
        layout.contentHeight = contentHeight;
        // The environment and the layout are set on the parent before a page is built below it, so
        // they are in place when the page's constructor runs.
        WorkbenchEnvironment::apply(widget.get(), WorkbenchEnvironmentValues{});
        WorkbenchEnvironment::setPageLayout(widget.get(), layout);
        return widget;
    }

    // Sizes the page as its host would. The first synchronize() brings the page up to the model's
    // state, so that heightForWidth() answers for what is shown now; the second one, after the
    // events have run, lets the page settle at its new size before a test reads geometry. Calling
    // it again with another width is how the tests change the layout.
    static void place(QWidget &root, CalendarModuleView &page, int width)
    {
        page.synchronize();
        const int height = page.heightForWidth(width);
        root.resize(width, height);
        // Only direct children are searched, so that a backdrop deeper inside the page is never
        // taken for the host's own. A root without a backdrop is accepted.
        if (auto *backdrop = root.findChild<WorkbenchFluidBackground *>(QString(), Qt::FindDirectChildrenOnly))
            backdrop->setGeometry(root.rect());
        page.setGeometry(0, 0, width, height);
        QCoreApplication::processEvents();
        page.synchronize();
    }

    /// The Tab stops of the window from its start, in order: each by its identifier, else its accessible name; only
    /// those inside `within` when given.
    static std::vector<std::string> tabStops(QWidget &root, const QWidget *within = nullptr)
    {
        std::vector<std::string> stops;
        // Qt's focus chain is a ring, so the walk ends when it is back at the root, which is not
        // listed itself. The chain also holds widgets that Tab passes over: those without Tab
        // focus, disabled or hidden. isVisibleTo() lets the walk work on a root that was never
        // shown, where isVisible() would be false throughout.
        for (QWidget *widget = root.nextInFocusChain(); widget != &root; widget = widget->nextInFocusChain())
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(&root) &&
                (within == nullptr || within->isAncestorOf(widget)))
                stops.push_back(
                    (widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName()).toStdString());
        return stops;
    }

    // A to-do in March 2026, Shanghai time. With an hour it is due on the full hour; without one,
    // hour and minute stay unset, which makes it a date-only to-do. The agenda places that kind at
    // 12:00.
    ReminderItem dated(const std::string &id, const std::string &title, int day, std::optional<int> hour)
    {
        ZazovoruVoda::ReminderDue due;
        due.year = 2026;
        due.month = 3;
        due.day = day;
        due.timeZoneIdentifier = "Asia/Shanghai";
        if (hour) {
            due.hour = *hour;
            due.minute = 0;
        }
        return localReminder(id, title, due);
    }
};

TEST_F(CalendarModuleViewTest, ColumnsFromSevenHundredSixtyPoints)
{
    // The model is declared before the root that owns the page. Locals are destroyed in reverse
    // order, so the page goes while the model it was built on still exists; the other tests keep
    // this order too.
    auto model = makeModel();
    settle();
    auto root = host(700);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    // 760 is the narrowest width with columns and 759 the widest without, so the pair pins the
    // threshold itself. The same page is resized between them, which also covers the change from
    // columns back to the stack.
    for (const auto &[width, columns] : {std::pair{760, true}, std::pair{759, false}}) {
        place(*root, *page, width);
        const QRect month = page->monthCard()->geometry();
        const QRect upcoming = page->upcomingCard()->geometry();
        if (columns) {
            EXPECT_EQ(month.top(), upcoming.top()) << width;
            EXPECT_LT(month.right(), upcoming.left()) << width;
        } else {
            EXPECT_GT(upcoming.top(), month.bottom()) << width;
            // Below the threshold these three cards have fixed heights, while in columns only the
            // positions of the cards are compared.
            EXPECT_EQ(page->selectedCard()->height(), 220);
            EXPECT_EQ(page->upcomingCard()->height(), 380);
            EXPECT_EQ(page->pendingCard()->height(), 216);
        }
    }
    EXPECT_EQ(page->workspace()->objectName(), QStringLiteral("qz.calendar.workspace"));
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.calendar"));
}

// A screen reader walks an element's children in order: the cards come as they stand (month, selected day,
// upcoming, long-term) in both layouts, and a heading of the upcoming list comes before the rows it heads.
TEST_F(CalendarModuleViewTest, AScreenReaderMeetsTheCardsAndTheListHeadingsInTheOrderTheyStand)
{
    // Two to-dos on different days and an event at 14:00 on the first of them. The list read at
    // the end must therefore show two headings, with the event after the 10:00 to-do under the
    // first.
    seed({dated("a", "写周报", 2, 10), dated("b", "交材料", 5, std::nullopt)});
    const ZazovoruVoda::Calendar shanghai("Asia/Shanghai");
    system->sources = {{"work", "工作", "me@example.com"}};
    system->storedEvents = {{"ev1", "评审会", "", *shanghai.date(2026, 3, 2, 14), *shanghai.date(2026, 3, 2, 15, 30),
                             false, "工作", "", "work"}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    auto root = host(700);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    root->show();
    // One width on either side of the 760 threshold, so the order is checked in columns and in the
    // stack.
    for (const int width : {1120, 700}) {
        place(*root, *page, width);
        QAccessibleInterface *workspace = QAccessible::queryAccessibleInterface(page->workspace());
        ASSERT_NE(workspace, nullptr);
        // indexOfChild() gives -1 for a widget that is not a child. Sorted order and a front of at
        // least 0 together rule that out for all four cards: a -1 at the front fails the second
        // test, and one further back breaks the sorting.
        std::vector<int> order;
        for (QWidget *card : std::initializer_list<QWidget *>{page->monthCard(), page->selectedCard(),
                                                              page->upcomingCard(), page->pendingCard()})
            order.push_back(workspace->indexOfChild(QAccessible::queryAccessibleInterface(card)));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.front() >= 0)
            << width << ": " << ::testing::PrintToString(order);
    }

    // The scrolled contents of the list. Its accessible children are the row widgets as well as
    // the markers that stand for painted headings, which is why one walk can check both.
    QWidget *canvas = page->upcomingCard()->list()->widget();
    QCoreApplication::processEvents();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> read;
    for (int index = 0; index < list->childCount(); ++index) {
        QAccessibleInterface *child = list->child(index);
        if (child->state().invisible)
            continue;
        // A heading has an accessible name, while a row is recognised by its object name because
        // its own name is empty. The first two results are thus "3月2日 周一" by name and
        // "qz.calendar.entry.local:a" by identifier.
        const QString name = child->text(QAccessible::Name);
        read.push_back((name.isEmpty() ? child->object()->objectName() : name).toStdString());
    }
    const std::vector<std::string> expected = {"3月2日 周一", "qz.calendar.entry.local:a",
                                               "qz.calendar.entry.event:ev1", "3月5日 周四",
                                               "qz.calendar.entry.local:b"};
    EXPECT_EQ(read, expected);
}

TEST_F(CalendarModuleViewTest, MonthGridShowsTheGridDaysWithTheirMarkersAndLabels)
{
    // All three entries fall on 2 March, the fixture's today and the day selected at the start.
    // The three markers and the "3" in that day's label come from them.
    seed({dated("a", "写周报", 2, 10), dated("b", "交材料", 2, std::nullopt)});
    system->storedEvents.push_back({"ev1", "评审会", "", *ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 2, 14),
                                    *ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 2, 15), false, "工作", "",
                                    "work"});
    auto model = makeModel();
    settle();
    connectAll(*model);
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);

    // The painted month title reaches assistive technology as the card's name.
    QAccessibleInterface *card = QAccessible::queryAccessibleInterface(page->monthCard());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("2026年3月"));
    // March 2026 starts on a Sunday: six weeks from 23 February.
    const auto &buttons = page->monthCard()->dayButtons();
    // Visible buttons are counted and not the size of dayButtons(), since a month may need fewer
    // cells: another test gets 35 for April 2026 and 28 for February 2027.
    int shown = 0;
    for (const auto *button : buttons)
        shown += button->isVisibleTo(page) ? 1 : 0;
    EXPECT_EQ(shown, 42);
    const auto *first = buttons.front();
    EXPECT_EQ(first->objectName(), QStringLiteral("qz.calendar.day.2026-02-23"));
    EXPECT_TRUE(first->day().outside);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(first->day().label.endsWith(QStringLiteral("，0 项安排")));

    const WorkbenchCalendarDayButton *second = nullptr;
    for (const auto *button : buttons)
        if (button->objectName() == QStringLiteral("qz.calendar.day.2026-03-02"))
            second = button;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->day().selected);
    EXPECT_EQ(second->accessibilityValue(), QStringLiteral("已选择"));
    // A screen reader hears the value as the value and the selected day as the selected state, never as words of a
    // description.
    const auto reads = [](const QWidget *button, const char *value, bool selected) {
        // queryAccessibleInterface() takes a pointer to a non-const object, hence the cast;
        // nothing is changed through it. A failed ASSERT leaves this lambda only, so the test
        // itself goes on.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(button));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Value), QString::fromUtf8(value)) << button->objectName().toStdString();
        EXPECT_TRUE(read->state().selectable);
        EXPECT_EQ(bool(read->state().selected), selected) << button->objectName().toStdString();
        for (const char *word : {"已选择", "未选择", "今天"})
            EXPECT_FALSE(read->text(QAccessible::Description).contains(QString::fromUtf8(word)));
    };
    reads(second, "已选择", true);
    reads(first, "不在当前月份", false);
    // Agenda order: the date-only to-do at 12:00 sits between the 10:00 to-do and the 14:00 event.
    EXPECT_EQ(second->day().eventMarkers, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(second->day().label.endsWith(QStringLiteral("，3 项安排")));
    EXPECT_DOUBLE_EQ(page->monthCard()->rowHeight(), page->dayCellHeight());

    // The selected day's card lists all three; a click on a day selects it through the model.
    EXPECT_FALSE(page->selectedCard()->isEmpty());
    // Cell 10 of a grid that starts on 23 February is 5 March, a day inside the month, so its
    // button is enabled and the click counts. The model changes at once, while the page is read
    // again only after synchronize().
    const_cast<WorkbenchCalendarDayButton *>(buttons[10])->click();
    EXPECT_TRUE(ZazovoruVoda::Calendar("Asia/Shanghai").isSameDay(model->selectedDay(), buttons[10]->day().date));
    page->synchronize();
    reads(buttons[10], "已选择", true);
    // The fixture's today.
    reads(second, "今天", false);
}

// The month grid is one Tab stop, the selected day; the arrows move the focus from day to day within the month, and
// the days of the months beside are never focused (neither by Tab nor by the arrows).
TEST_F(CalendarModuleViewTest, TheDayGridIsOneTabStopWithArrowsInside)
{
    auto model = makeModel();
    settle();
    connectAll(*model);
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    const auto &buttons = page->monthCard()->dayButtons();
    // Collects the buttons that can take the focus in whatever way, not just by Tab, so a day
    // reachable by mouse focus alone would be found as well. The grid is right when exactly one
    // index comes back.
    const auto stops = [&buttons] {
        std::vector<std::size_t> found;
        for (std::size_t index = 0; index < buttons.size(); ++index)
            if (buttons[index]->focusPolicy() != Qt::NoFocus)
                found.push_back(index);
        return found;
    };
    ASSERT_EQ(stops().size(), 1u);
    const std::size_t selected = stops().front();
    EXPECT_TRUE(buttons[selected]->day().selected);
    for (const WorkbenchCalendarDayButton *button : buttons) {
        if (button->day().outside) {
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
        }
    }

    // `moved` is the expected change of the cell index, so one week down is 7 and one day back is
    // -1. Zero means that the key must leave the stop where it is.
    struct Step
    {
        Qt::Key key;
        int moved;
    };
    // March 2026 from the 2nd (a Monday, cell 7): right, down, left, up, then left twice to the 1st, and once more
    // onto 28 February, a day of the month before, which the focus passes over.
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 7},  {Qt::Key_Left, -1},
                          {Qt::Key_Up, -7},   {Qt::Key_Left, -1}, {Qt::Key_Left, 0}};
    // From cell 7 the steps lead to 8, 15, 14, 7, 6 and once more 6, since cell 5 lies outside the
    // month. Each key goes to the button that should hold the stop, so a wrong step would spoil
    // the ones after it; that is why the check in the loop is an ASSERT.
    std::size_t at = selected;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(buttons[at], step.key);
        at = std::size_t(int(at) + step.moved);
        ASSERT_EQ(stops(), std::vector<std::size_t>{at});
        EXPECT_FALSE(buttons[at]->day().outside);
    }
    // Return selects the day that holds the stop, as Space and a click do.
    QTest::keyClick(buttons[at], Qt::Key_Return);
    // Here `at` is 6, which is 1 March, while the day selected at the start was the 2nd. The
    // comparison therefore sees a real change of the selection.
    EXPECT_TRUE(ZazovoruVoda::Calendar("Asia/Shanghai").isSameDay(model->selectedDay(), buttons[at]->day().date));
    EXPECT_EQ(stops(), std::vector<std::size_t>{at});
}

// A status line of a list grows by the lines its wrapped text needs beyond the first: a long failure sentence is never
// cut to the height of one line, and the items under it move down with it.
TEST_F(CalendarModuleViewTest, AStatusLineTakesTheLinesItsTextNeeds)
{
    auto model = makeModel();
    settle();
    CalendarEntryList list(*model);
    list.show();
    const QString sentence =
        QStringLiteral("提醒已保存，但通知安排失败：通知服务没有应答，请确认桌面会话的通知服务正在运行后再试一次。");
    CalendarEntryList::Item status;
    status.kind = CalendarEntryList::Item::Kind::status;
    status.text = sentence;
    status.warning = true;
    CalendarEntryList::Item heading;
    heading.kind = CalendarEntryList::Item::Kind::heading;
    heading.text = QStringLiteral("3月2日 周一");
    list.setItems({status, heading});
    // The heading is item 1 and stands directly below the status line, so its top is the status
    // line's height. This measures the line as the list lays it out, without a look inside it.
    const auto statusHeight = [&list] { return list.itemTop(1); };

    // Wide enough for the whole sentence on one line, which gives the base height that the narrow
    // case is compared with.
    list.resize(1200, 400);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(statusHeight(), CalendarEntryList::kStatusHeight);

    list.resize(160, 400);
    QCoreApplication::sendPostedEvents();
    // Measures one line of the list's font at 12 pixels, rounded up to a whole pixel. If a line
    // came to 17, the narrow list would have to give the sentence at least kStatusHeight + 34,
    // that is three lines or more.
    QFont font = list.font();
    font.setPixelSize(12);
    const int line = int(std::ceil(QFontMetricsF(font).height()));
    EXPECT_GE(statusHeight(), CalendarEntryList::kStatusHeight + 2 * line);
    // The content is the status line and the heading with nothing in between or below, so the
    // extra lines must show up in the total height too. Otherwise the end of the list could not be
    // scrolled to.
    EXPECT_EQ(list.contentHeight(), statusHeight() + CalendarEntryList::kHeadingHeight);
}

// In the empty state a status line keeps 14 pt of space above and below it, as it does at the top of the list.
TEST_F(CalendarModuleViewTest, AnEmptyStatesStatusLineKeepsItsSpaceAboveAndBelow)
{
    auto model = makeModel();
    connectAll(*model);
    // The failure is set after connecting, so the connection itself succeeds and the refresh is
    // what fails. That leaves a connected model with a read error, the state in which an empty
    // card has a status line to show.
    system->eventFailure = ReminderError::unavailable("断开了");
    model->refresh();
    settle();
    ASSERT_TRUE(model->overviewReadError());
    CalendarUpcomingCard card(*model);
    card.resize(420, 480);
    card.show();
    // The card is used here without its page, so the test hands it the range and the source choice
    // that the page would pass on.
    card.synchronize(CalendarUpcomingRange::week, std::string(ZazovoruVoda::CalendarWorkspaceQueries::kAllSources), {},
                     false);
    settle();
    ASSERT_NE(card.emptyState(), nullptr);
    QWidget *status = card.emptyState()->findChild<QWidget *>(QStringLiteral("qz.calendar.upcoming.status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->y(), CalendarUpcomingCard::kStatusLinePadding);
    EXPECT_EQ(status->parentWidget()->height(), status->height() + 2 * CalendarUpcomingCard::kStatusLinePadding);
}

// A side card's painted header reaches assistive technology as the card's name: its title and its trailing text.
TEST(CalendarSideCardTest, TheHeaderIsTheCardsAccessibleName)
{
    // The card needs no model, so this is a plain test outside the page's fixture.
    CalendarSideCard card(QStringLiteral("长期待办"), QStringLiteral("tray"),
                          QStringLiteral("qz.calendar.pending.scroll"));
    // Asks for the interface anew at each call, so the answer follows the setters. A missing
    // interface reads as an empty name and fails the comparison without a crash.
    const auto name = [&card] {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&card);
        return read ? read->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(), QStringLiteral("长期待办"));
    card.setTrailing(QStringLiteral("3 项"));
    EXPECT_EQ(name(), QStringLiteral("长期待办，3 项"));
    card.setTitle(QStringLiteral("6月2日 周二"));
    // Without a trailing text the separating "，" has to go as well, so that the name is the title
    // alone.
    card.setTrailing(std::nullopt);
    EXPECT_EQ(name(), QStringLiteral("6月2日 周二"));
}

TEST_F(CalendarModuleViewTest, CompletedToDoStaysOnItsDayAndNeverInTheLongTermList)
{
    // One completed to-do with a date, and two open ones without a date. The first belongs to its
    // day only; the others make up the long-term list.
    ReminderItem done = dated("done", "已完成的事", 2, std::nullopt);
    done.isCompleted = true;
    done.completedAt = wallClock.now();
    ReminderItem older = localReminder("older", "读一本书");
    // Set 100 seconds back so that the two have a definite order: the long-term list runs from the
    // newest to the oldest.
    older.createdAt = wallClock.now().addingSeconds(-100);
    ReminderItem newer = localReminder("newer", "学吉他");
    seed({done, older, newer});
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);

    EXPECT_FALSE(page->selectedCard()->isEmpty());
    // The text in the header counts the same two to-dos as the list below it, so the completed one
    // must be missing from both.
    EXPECT_EQ(page->pendingCard()->trailing(), QStringLiteral("2 项"));
    auto *pending = page->pendingCard()->findChild<CalendarEntryList *>(QStringLiteral("qz.calendar.pending.scroll"));
    ASSERT_NE(pending, nullptr);
    ASSERT_EQ(pending->items().size(), 2u);
    EXPECT_EQ(pending->items()[0].entry->id(), "local:newer");
    EXPECT_EQ(pending->items()[1].entry->id(), "local:older");
    EXPECT_TRUE(pending->items()[1].last);
    EXPECT_FALSE(pending->items()[1].showTime);
}

TEST_F(CalendarModuleViewTest, SelectedDayListRebindsItsRowsForAnotherDay)
{
    // Both days get 30 to-dos, so the list's length stays the same when the day changes and only
    // the contents differ. The hours run from 8 to 17 through index % 10, and the titles begin
    // with "二号" or "三号" so that a row left over from the other day would be noticed.
    std::vector<ReminderItem> reminders;
    for (int index = 0; index < 30; ++index) {
        reminders.push_back(dated("a" + std::to_string(index), "二号 " + std::to_string(index), 2, 8 + index % 10));
        reminders.push_back(dated("b" + std::to_string(index), "三号 " + std::to_string(index), 3, 8 + index % 10));
    }
    seed(reminders);
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    // Scroll ranges follow resize events, which a widget only gets once shown.
    root->show();
    QCoreApplication::processEvents();
    // Looked up again at each use and not kept: an empty day shows no list, and the one that comes
    // back afterwards need not be the same object.
    const auto selectedList = [&] {
        return page->selectedCard()->findChild<CalendarEntryList *>(QStringLiteral("qz.calendar.selected.scroll"));
    };
    CalendarEntryList *list = selectedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), 30u);
    QWidget *add = page->findChild<QWidget *>(QStringLiteral("qz.calendar.day.add"));
    ASSERT_NE(add, nullptr);
    // These pointers serve only for comparing addresses with the rows alive later on. They are
    // never followed, so it does not matter if the list has dropped a row in the meantime.
    std::set<QWidget *> before;
    for (const auto &[index, row] : list->liveRows())
        before.insert(row.data());
    ASSERT_FALSE(before.empty());
    ASSERT_LT(before.size(), 30u) << "only the rows in and near the view are built";
    // Moves the list away from its top. Without this, the later checks that the same day keeps its
    // place and that another day starts at 0 would show nothing.
    list->scrollToItem(20);
    ASSERT_GT(list->verticalScrollBar()->value(), 0);

    // Same day, a change elsewhere in the model: the list keeps its place.
    model->setPresentationMode(CalendarPresentationMode::month);
    page->synchronize();
    EXPECT_GT(list->verticalScrollBar()->value(), 0);

    model->selectDay(*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 3));
    settle();
    page->synchronize();
    ASSERT_EQ(selectedList(), list) << "the card keeps its list";
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("qz.calendar.day.add")), add);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "another day starts at its top";
    std::size_t reused = 0;
    for (const auto &[index, row] : list->liveRows()) {
        // A row that is reused must be indistinguishable from a new one: entry, object name,
        // position, the mark for the last row and visibility all have to follow the item it now
        // stands for.
        auto *agendaRow = qobject_cast<CalendarAgendaRow *>(row.data());
        ASSERT_NE(agendaRow, nullptr);
        EXPECT_EQ(agendaRow->entry(), *list->items()[index].entry) << index;
        EXPECT_EQ(agendaRow->objectName().toStdString(), "qz.calendar.entry." + list->items()[index].entry->id());
        EXPECT_EQ(agendaRow->y(), list->itemTop(index)) << index;
        EXPECT_EQ(agendaRow->isLast(), index + 1 == list->items().size());
        EXPECT_TRUE(agendaRow->isVisible());
        // Counts the rows whose address was already alive before the day changed. One is enough,
        // since the number of rows near the view may differ at the top of the list.
        reused += before.count(agendaRow);
    }
    EXPECT_GT(reused, 0u) << "the rows on screen take the new day's entries";
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // title begins with the new day's word.
    for (const auto &[index, row] : list->liveRows())
        EXPECT_EQ(list->items()[index].entry->title().rfind("三号", 0), 0u);

    // An empty day shows the empty state with its own add action; a listed day brings a list back.
    model->selectDay(*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 20));
    settle();
    page->synchronize();
    EXPECT_TRUE(page->selectedCard()->isEmpty());
    EXPECT_NE(page->findChild<QWidget *>(QStringLiteral("qz.calendar.empty.add-action")), nullptr);
    model->selectDay(*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 2));
    settle();
    page->synchronize();
    ASSERT_NE(selectedList(), nullptr);
    EXPECT_EQ(selectedList()->items().size(), 30u);
}

TEST_F(CalendarModuleViewTest, RowsBeyondTheViewFollowTheFirstFrameWithTheScrollRangeAlreadyRight)
{
    std::vector<ReminderItem> reminders;
    for (int index = 0; index < 40; ++index)
        reminders.push_back(dated("a" + std::to_string(index), "二号 " + std::to_string(index), 2, 8 + index % 10));
    seed(reminders);
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    auto *list = page->selectedCard()->findChild<CalendarEntryList *>(QStringLiteral("qz.calendar.selected.scroll"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), 40u);

    // Shown, before its first frame: the rows in view are built, none beyond, and the range covers every row.
    root->show();
    // No events run between show() and the checks up to the wait, which is what holds the list in
    // its state before the first frame. Processing events here would let the remaining rows appear
    // too early.
    const int viewHeight = list->viewport()->height();
    ASSERT_GT(viewHeight, 0);
    // The test needs more than two views of content; otherwise there would be too few rows below
    // the view to be missing first and built later.
    ASSERT_LT(2 * viewHeight, list->contentHeight());
    // A short view still builds 200 points' worth of rows.
    const int reach = std::max(viewHeight, 200);
    EXPECT_FALSE(list->buildsBeyondView());
    ASSERT_FALSE(list->liveRows().empty());
    for (const auto &[index, row] : list->liveRows())
        EXPECT_LE(list->itemTop(index), reach) << index;
    EXPECT_EQ(list->liveRows().count(0), 1u);
    // The contents have the full height for all 40 items although only a few rows exist yet. The
    // scroll range is that height less the visible part, so the scroll bar does not jump when the
    // other rows arrive.
    EXPECT_EQ(list->widget()->height(), list->contentHeight());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), list->contentHeight() - viewHeight);

    // The first frame, then the rest: rows below the view follow, each at its item's place.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // One row that starts below `reach` is enough to end the wait, as rows there are built
            // only after the first frame. The wait runs the event loop and gives up after 20
            // seconds.
            for (const auto &[index, row] : list->liveRows())
                if (list->itemTop(index) > reach)
                    return true;
            return false;
        },
        20000));
    EXPECT_TRUE(list->buildsBeyondView());
    std::size_t beyond = 0;
    for (const auto &[index, row] : list->liveRows()) {
        ASSERT_NE(row.data(), nullptr);
        // Rows built late must land where the list had already reserved their place, or they would
        // cover or leave gaps between the rows shown first.
        EXPECT_EQ(row->y(), list->itemTop(index)) << index;
        EXPECT_TRUE(row->isVisibleTo(list)) << index;
        beyond += list->itemTop(index) > reach ? 1 : 0;
    }
    EXPECT_GE(beyond, 2u) << "about half a screen of rows below the view";
    EXPECT_EQ(list->verticalScrollBar()->maximum(), list->contentHeight() - viewHeight);

    // Scrolled to the end, the last row exists and the rows far above went.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // No events are processed after the scroll, so the list has to swap its rows while the scroll
    // value changes. The last index is 39, and row 0 must be gone by then: the number of live rows
    // stays bounded by the view and not by the list.
    EXPECT_EQ(list->liveRows().count(list->items().size() - 1), 1u);
    EXPECT_EQ(list->liveRows().count(0), 0u);
}

TEST_F(CalendarModuleViewTest, MonthGridRowsFollowTheWeeksOfEachShownMonth)
{
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    // The space under the last row of days, as the first shown month (six weeks) leaves it.
    const auto spaceBelowGrid = [&] {
        // Takes the lowest visible button, because the buttons of unused weeks remain in the card
        // but hidden. QRect::bottom() is one less than top plus height; that offset cancels out,
        // as only differences of this value are compared.
        int bottom = 0;
        for (const auto *button : page->monthCard()->dayButtons())
            if (button->isVisibleTo(page))
                bottom = std::max(bottom, button->geometry().bottom());
        return page->monthCard()->height() - bottom;
    };
    const int sixWeeks = spaceBelowGrid();
    // From March 2026 (six weeks): April 2026 (five), February 2027 (four), then back to March 2026.
    // Five and six weeks share the card's height; four weeks keep the tallest row and leave space below.
    struct Step
    {
        int months;
        std::size_t gridDays;
        bool fillsCard;
    };
    // Weeks start on Monday. April 2026 begins on a Wednesday, so 2 + 30 cells fill five weeks,
    // 35. February 2027 begins on a Monday and has 28 days, exactly four weeks. For March 2026, 6
    // + 31 = 37 cells need six weeks, 42. The moves 1, 10 and -11 add up to zero, so the last step
    // is back at the start.
    for (const Step step : {Step{1, 35, true}, Step{10, 28, false}, Step{-11, 42, true}}) {
        SCOPED_TRACE(step.months);
        model->moveDisplayedMonth(step.months);
        settle();
        page->synchronize();
        // The model's own grid is checked first, so a wrong count of buttons afterwards points to
        // the card and not to the calendar arithmetic.
        ASSERT_EQ(model->monthGridDays().size(), step.gridDays);
        std::size_t shown = 0;
        for (const auto *button : page->monthCard()->dayButtons())
            shown += button->isVisibleTo(page) ? 1 : 0;
        EXPECT_EQ(shown, step.gridDays);
        // Dividing the same height by five or by six may round differently, hence the tolerance of
        // one point. Four weeks have to leave clearly more than that below the grid.
        if (step.fillsCard)
            EXPECT_NEAR(spaceBelowGrid(), sixWeeks, 1);
        else
            EXPECT_GT(spaceBelowGrid(), sixWeeks + 20);
        EXPECT_DOUBLE_EQ(page->monthCard()->rowHeight(), page->dayCellHeight());
    }
}

TEST_F(CalendarModuleViewTest, AgendaRowTakesAnotherEntryAsANewRowWouldShowIt)
{
    // The model must really hold "r": the steps only show entries, but the click at the end
    // completes the to-do in the model.
    seed({dated("r", "交报告", 2, 18)});
    auto model = makeModel();
    settle();
    const ZazovoruVoda::Calendar shanghai("Asia/Shanghai");
    const auto toDo = ZazovoruVoda::CalendarAgendaEntry::reminder(dated("r", "交报告", 2, 18));
    const auto event =
        ZazovoruVoda::CalendarAgendaEntry::event({"ev", "评审会", "", *shanghai.date(2026, 3, 2, 14),
                                                  *shanghai.date(2026, 3, 2, 15), false, "工作", "", "work"});
    // One row goes through all the steps. Each step changes the kind of entry, the height or both,
    // so a leftover from the step before would show.
    CalendarAgendaRow row(*model, toDo, true, false);
    row.resize(320, row.height());
    struct Step
    {
        const char *name;
        ZazovoruVoda::CalendarAgendaEntry entry;
        bool showTime;
        bool last;
        // Null stands for an event, which has no completion circle.
        const char *completion;
    };
    const Step steps[] = {
        {"to-do, one line", toDo, true, false, "完成待办：交报告"},
        {"event, two lines", event, false, true, nullptr},
        {"to-do again, two lines", toDo, false, false, "完成待办：交报告"},
        {"event, one line", event, true, false, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        row.bind(step.entry, step.showTime, step.last);
        EXPECT_EQ(row.entry(), step.entry);
        EXPECT_EQ(row.height(), CalendarAgendaRow::rowHeight(step.showTime));
        EXPECT_EQ(row.isLast(), step.last);
        EXPECT_EQ(row.objectName().toStdString(), "qz.calendar.entry." + step.entry.id());
        // A to-do has two buttons, its main area and its circle, and an event has the main area
        // alone. The exact count shows that rebinding leaves no earlier button behind. No events
        // run in this loop, so a button merely scheduled for deletion would still be counted.
        if (step.completion) {
            ASSERT_NE(row.completionButton(), nullptr);
            EXPECT_EQ(row.completionButton()->accessibleName(), QString::fromUtf8(step.completion));
            EXPECT_EQ(row.completionButton()->objectName(), QStringLiteral("qz.calendar.complete.local:r"));
            EXPECT_EQ(row.findChildren<QAbstractButton *>().size(), 2);
        } else {
            EXPECT_EQ(row.completionButton(), nullptr);
            EXPECT_EQ(row.findChildren<QAbstractButton *>().size(), 1);
        }
    }
    // The circle of a rebound row toggles the to-do it shows now.
    row.bind(toDo, true, true);
    row.completionButton()->click();
    settle();
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_TRUE(model->localReminders().front().isCompleted);
}

TEST_F(CalendarModuleViewTest, AListReadsItsDayHeadingsRowTimesAndDoneStatesToAScreenReader)
{
    seed({dated("r", "交报告", 2, 13)});
    auto model = makeModel();
    settle();
    // Only "r" is in the store. This one is built by hand, which is enough here because the list
    // shows the items it is given.
    ZazovoruVoda::ReminderItem done = dated("d", "买菜", 2, 9);
    done.isCompleted = true;
    const auto open = ZazovoruVoda::CalendarAgendaEntry::reminder(dated("r", "交报告", 2, 13));
    const auto completed = ZazovoruVoda::CalendarAgendaEntry::reminder(done);
    CalendarEntryList list(*model);
    list.resize(320, 400);
    // The rows carry entries, while the heading and the status line carry only text. The rows are
    // items 1 and 2, the indexes used in the table below.
    list.setItems({{CalendarEntryList::Item::Kind::heading, QStringLiteral("3月2日 周一"), false, {}, true, false},
                   {CalendarEntryList::Item::Kind::row, {}, false, open, true, false},
                   {CalendarEntryList::Item::Kind::row, {}, false, completed, true, false},
                   {CalendarEntryList::Item::Kind::status, QStringLiteral("没有更多安排"), false, {}, true, true}});
    list.show();
    settle();

    // The painted heading and status line are elements a screen reader meets, in their order.
    QStringList texts;
    // The list may hold markers that are hidden at the moment, so only those visible within it
    // count as read.
    for (WorkbenchAccessibleMarker *marker : list.textMarkers())
        if (marker->isVisibleTo(&list))
            texts << QAccessible::queryAccessibleInterface(marker)->text(QAccessible::Name);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("3月2日 周一"), QStringLiteral("没有更多安排")}));

    struct RowCase
    {
        const char *name;
        std::size_t item;
        const char *reading;
        bool done;
    };
    const RowCase rows[] = {
        {"an open to-do", 1, "交报告，13:00 截止", false},
        {"a done to-do", 2, "买菜，09:00 截止", true},
    };
    for (const RowCase &c : rows) {
        SCOPED_TRACE(c.name);
        // The row has to be built before it is looked up, since at() throws for an index that is
        // missing.
        ASSERT_TRUE(list.liveRows().count(c.item));
        CalendarAgendaRow *row = list.liveRows().at(c.item);
        ASSERT_NE(row, nullptr);
        QStringList names;
        // Leaves out the circle, so that what remains is the main area, whose name has to give
        // both the title and the time.
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
            if (button != row->completionButton())
                names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        EXPECT_TRUE(names.contains(QString::fromUtf8(c.reading))) << names.join(QLatin1Char('|')).toStdString();
        ASSERT_NE(row->completionButton(), nullptr);
        QAccessibleInterface *mark = QAccessible::queryAccessibleInterface(row->completionButton());
        // The circle is a button to Qt but has to be announced as a check box, with the done state
        // as its checked state.
        EXPECT_EQ(mark->role(), QAccessible::CheckBox);
        EXPECT_TRUE(mark->state().checkable);
        EXPECT_EQ(bool(mark->state().checked), c.done);
    }
}

TEST_F(CalendarModuleViewTest, StorageProblemShowsTheBannerAndDisablesNew)
{
    std::filesystem::create_directories(folder);
    // A lone opening brace is not a complete JSON document, so loading it fails. The temporary
    // stream is closed at the end of the statement, which puts the text on disk before the model
    // reads it. No earlier save has left a backup here, so the banner must not offer to restore
    // one.
    std::ofstream(folder / "reminders.json") << "{";
    auto model = makeModel();
    settle();
    ASSERT_TRUE(model->storageError());
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    ASSERT_NE(page->storageBanner(), nullptr);
    EXPECT_FALSE(page->newButton()->isEnabled());
    EXPECT_EQ(page->storageBanner()->findChild<QAbstractButton *>(QStringLiteral("qz.calendar.restore-backup")),
              nullptr);
    EXPECT_GT(page->introHeight(), 74 + 20);
    // The long-term card has its own way to add a to-do, and it must be barred together with the
    // toolbar's button while the store cannot be read.
    auto *add = page->findChild<QAbstractButton *>(QStringLiteral("qz.calendar.pending.add"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled());
}

TEST_F(CalendarModuleViewTest, UndoToastOnlyOnThePlainPageAndOnlyForItsOwnChange)
{
    seed({localReminder("a", "买牛奶"), localReminder("b", "寄快递")});
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    EXPECT_TRUE(toasts.empty());

    // A change made while a dialog is open gets no toast, and none later either: after the flag is
    // cleared, the next change brings the count to exactly one, with the second to-do's title.
    modalOpen = true;
    model->complete(model->localReminders()[0]);
    settle();
    page->synchronize();
    EXPECT_TRUE(toasts.empty());
    modalOpen = false;

    model->complete(model->localReminders()[1]);
    settle();
    page->synchronize();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, QStringLiteral("已完成「寄快递」"));
    EXPECT_EQ(toasts[0].title, QStringLiteral("撤销"));

    // A newer change replaced the undo step: the old toast's button must not undo it.
    model->complete(model->localReminders()[1]);
    settle();
    // complete() on a finished to-do moves it back to the open ones, as the undo message below
    // says. The first toast's step is out of date by then, so pressing its button has to leave the
    // to-do open.
    toasts[0].action();
    settle();
    EXPECT_FALSE(model->localReminders()[1].isCompleted);
    EXPECT_EQ(model->undoMessage(), std::optional<std::string>("已移回待办"));
    // The move back was a change of its own and posted its own toast. Its action undoes that move,
    // and so the to-do ends up completed again.
    ASSERT_EQ(toasts.size(), 2u);
    toasts[1].action();
    settle();
    EXPECT_TRUE(model->localReminders()[1].isCompleted);
}

// The toast offers to undo one change; once that change is undone or replaced anywhere (the undo bar of the list, the
// home page), or the page that posted it is gone, the toast goes: its button could no longer do what it says.
TEST_F(CalendarModuleViewTest, TheUndoToastGoesOnceItsChangeIsUndoneOrReplacedElsewhere)
{
    // `elsewhere` is a change that does not come from the toast itself. With `pageGoneFirst` the
    // page is destroyed before that change, so the dismissal has to work without it.
    struct Case
    {
        const char *name;
        std::function<void(CalendarModel &)> elsewhere;
        bool pageGoneFirst;
        // The posts expected after the change elsewhere, and the ids taken down.
        std::size_t posts;
        std::vector<WorkbenchToastId> dismissed;
    };
    // The newer change takes down toast 1 and posts a second one, hence two posts and one id.
    // Opening the sources page alters the model too but leaves the undo step alone, so it
    // separates "something changed" from "this change is gone".
    const Case cases[] = {
        {"undone from another view", [](CalendarModel &model) { model.undo(); }, false, 1, {1}},
        {"undone after the page was left", [](CalendarModel &model) { model.undo(); }, true, 1, {1}},
        {"replaced by a newer change",
         [](CalendarModel &model) { model.complete(model.localReminders()[0]); },
         false,
         2,
         {1}},
        {"an unrelated change keeps it", [](CalendarModel &model) { model.setShowSources(true); }, false, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The records belong to the fixture and would carry over from case to case. Emptying them
        // also restarts the ids at 1, and seed() below puts back two open to-dos.
        toasts.clear();
        dismissed.clear();
        seed({localReminder("a", "买牛奶"), localReminder("b", "寄快递")});
        auto model = makeModel();
        settle();
        auto root = host(800);
        auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
        place(*root, *page, 1000);
        model->complete(model->localReminders()[1]);
        settle();
        page->synchronize();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_TRUE(dismissed.empty());
        // The root owns the page, so this deletes it and leaves `page` dangling; the synchronize()
        // further down is skipped for that reason. The model and the recording callbacks live on.
        if (c.pageGoneFirst)
            root.reset();
        c.elsewhere(*model);
        settle();
        if (!c.pageGoneFirst)
            page->synchronize();
        EXPECT_EQ(toasts.size(), c.posts);
        EXPECT_EQ(dismissed, c.dismissed);
    }
}

TEST_F(CalendarModuleViewTest, SourcesPageReplacesThePageAndReturnsWhereItCameFrom)
{
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    // The argument decides where the back button leads: with true, leaving also calls
    // returnToSettingsPrivacy; with false, it just returns to the calendar.
    model->openSources(true);
    page->synchronize();
    ASSERT_NE(page->sourcesPage(), nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.calendar.sources"));
    auto *back = page->sourcesPage()->findChild<QAbstractButton *>(QStringLiteral("calendar-sources-back"));
    ASSERT_NE(back, nullptr);
    back->click();
    page->synchronize();
    EXPECT_FALSE(model->showSources());
    EXPECT_FALSE(model->sourcesReturnToPrivacy());
    EXPECT_EQ(privacyReturns, 1);
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.calendar"));

    model->openSources(false);
    page->synchronize();
    // The sources page is fetched again, because the one used before was closed with the first
    // return. The count stays at 1, which shows that the earlier choice was not remembered.
    page->sourcesPage()->findChild<QAbstractButton *>(QStringLiteral("calendar-sources-back"))->click();
    EXPECT_EQ(privacyReturns, 1);
}

TEST_F(CalendarModuleViewTest, TheColumnsFrameTheirTwoCardsOnlyInColumns)
{
    auto model = makeModel();
    settle();
    auto root = host(700);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    // The checks below use isVisible(), which is true only when the window itself is shown;
    // isVisibleTo() in other tests has no such need.
    root->show();
    // Goes into the stacked layout and out again, so the frames must come back after having been
    // hidden.
    for (const auto &[width, columns] : {std::pair{760, true}, std::pair{759, false}, std::pair{1070, true}}) {
        place(*root, *page, width);
        auto *side = page->workspace()->findChild<QWidget *>(QStringLiteral("qz.calendar.sideColumn"));
        auto *month = page->workspace()->findChild<QWidget *>(QStringLiteral("qz.calendar.monthColumn"));
        ASSERT_TRUE(side && month);
        EXPECT_EQ(side->isVisible(), columns) << width;
        EXPECT_EQ(month->isVisible(), columns) << width;
        if (!columns)
            continue;
        const QRect upcoming = page->upcomingCard()->geometry();
        const QRect pending = page->pendingCard()->geometry();
        // united() gives the smallest rectangle around both cards, so the frame covers the gap
        // between them too but does not reach beyond them.
        EXPECT_EQ(side->geometry(), upcoming.united(pending)) << width;
        EXPECT_EQ(month->geometry(), page->monthCard()->geometry().united(page->selectedCard()->geometry())) << width;
        EXPECT_EQ(month->height(), side->height()) << width;
        EXPECT_LT(month->geometry().right(), side->x()) << width;
        // Each frame spans the whole area of its two cards, so it has to let mouse events through
        // or it could take the presses meant for them.
        for (QWidget *column : {side, month})
            EXPECT_TRUE(column->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the cards keep every press";
        // Behind its cards: a press on the month grid reaches the month card.
        EXPECT_NE(page->workspace()->childAt(page->monthCard()->geometry().center()), month);
    }
}

TEST_F(CalendarModuleViewTest, SourcesOpenAndCloseAtTheTopOfTheScrolledPage)
{
    auto model = makeModel();
    settle();
    QScrollArea scroll;
    scroll.resize(1000, 400);
    auto root = host(400);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 980);
    // setWidget() makes the scroll area the owner, so the unique_ptr must let go first or the
    // widget would be deleted twice. The scroll area is declared after the model and is therefore
    // destroyed before it.
    QWidget *content = root.release();
    scroll.setWidget(content);
    scroll.show();
    QCoreApplication::processEvents();
    // The page has to be really scrollable, since a value of 0 after opening the sources proves
    // something only if it was above 0 before.
    ASSERT_GT(scroll.verticalScrollBar()->maximum(), 20);
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    model->openSources(false);
    page->synchronize();
    ASSERT_NE(page->sourcesPage(), nullptr);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);

    // Leaving the sources page scrolls back to the top as well, wherever the sources page was scrolled to.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    ASSERT_GT(scroll.verticalScrollBar()->value(), 0);
    model->setShowSources(false);
    page->synchronize();
    // The sources page is gone as soon as the page synchronizes, so the scroll value below belongs
    // to the calendar again.
    ASSERT_EQ(page->sourcesPage(), nullptr);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
}

// The page's host sizes the page once; an opened calendar list must make the page itself taller, or the list is
// squeezed into the room the collapsed section had.
TEST_F(CalendarModuleViewTest, OpeningAHundredCalendarsGrowsThePageAndGivesTheListItsWholeViewport)
{
    for (int index = 0; index < 100; ++index)
        system->sources.push_back({"source-" + std::to_string(index), "日历 " + std::to_string(index + 1), ""});
    auto model = makeModel();
    settle();
    connectAll(*model);
    QScrollArea scroll;
    scroll.resize(1000, 600);
    scroll.setWidgetResizable(true);
    auto root = host(600);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    model->openSources(false);
    place(*root, *page, 980);
    // Here the page sits in a real layout inside a resizable scroll area, unlike in the tests that
    // only use place(). A greater height asked for by the page can then reach it by itself, which
    // is the behaviour under test.
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    scroll.setWidget(root.release());
    scroll.show();
    QCoreApplication::processEvents();
    ASSERT_NE(page->sourcesPage(), nullptr);
    // Taken before the section is opened, as the base from which the page has to grow.
    const int collapsed = page->height();
    auto *disclosure = page->findChild<QAbstractButton *>(QStringLiteral("calendar-source-disclosure"));
    ASSERT_NE(disclosure, nullptr);
    disclosure->click();
    auto *list = page->findChild<QWidget *>(QStringLiteral("calendar-source-list"));
    ASSERT_NE(list, nullptr);
    // The new height may need several layout passes, so the check waits for it, for two seconds at
    // most. 300 is the height that listHeight() gives for a hundred calendars; the page must grow
    // by at least as much, or the list would have taken its room from other parts.
    EXPECT_TRUE(CheckWait::until([&] { return list->height() == 300 && page->height() >= collapsed + 300; },
                                 std::chrono::milliseconds(2000)))
        << "list " << list->height() << ", page " << collapsed << " -> " << page->height();
}

TEST_F(CalendarModuleViewTest, HidingTheChosenCalendarResetsTheSourceChoice)
{
    system->sources = {{"work", "工作", "me@example.com"}, {"home", "家庭", ""}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    // The choice names the kind and the id together, "event:work", whereas the model hides the
    // calendar by the bare id "work". Once that calendar is hidden, the next synchronize() has to
    // fall back to "all", or the upcoming card would filter by a source no longer shown.
    page->setUpcomingSource("event:work");
    EXPECT_EQ(page->upcomingSource(), "event:work");
    model->setSource("work", false);
    page->synchronize();
    EXPECT_EQ(page->upcomingSource(), "all");
}

TEST_F(CalendarModuleViewTest, WeekModeShowsTheWeekGrid)
{
    seed({dated("a", "晨会提醒", 3, 9)});
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    model->setPresentationMode(CalendarPresentationMode::week);
    page->synchronize();
    auto *week = page->monthCard()->weekGrid();
    ASSERT_NE(week, nullptr);
    // The only timed entry is at 9:00, which lies inside this range, so the hours shown are 8 to
    // 20.
    EXPECT_EQ(week->shownRange(), (CalendarWeekGrid::HourRange{8, 20}));
    EXPECT_NE(week->findChild<QWidget *>(QStringLiteral("qz.calendar.weekday.2026-03-05")), nullptr);
    // Each day header reads its value and, for the selected day alone, the selected state.
    int selectedHeaders = 0;
    // Matches the headers by the start of their object name, so other buttons within the grid are
    // passed over.
    for (QAbstractButton *header : week->findChildren<QAbstractButton *>()) {
        if (!header->objectName().startsWith(QStringLiteral("qz.calendar.weekday.")))
            continue;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(header);
        ASSERT_NE(read, nullptr);
        // The state is held twice, as a property of the header and in what its accessible
        // interface reports. The two are compared for each header, and the count afterwards makes
        // sure that exactly one is selected.
        const bool selected = header->property("accessibleSelected").toBool();
        selectedHeaders += read->state().selected ? 1 : 0;
        EXPECT_EQ(bool(read->state().selected), selected) << header->objectName().toStdString();
        EXPECT_EQ(read->text(QAccessible::Value), header->property("accessibleValue").toString());
        EXPECT_FALSE(read->text(QAccessible::Value).isEmpty());
    }
    EXPECT_EQ(selectedHeaders, 1);
    EXPECT_NE(week->findChild<QWidget *>(QStringLiteral("qz.calendar.week.entry.local:a")), nullptr);
    // In week mode the button moves by a week and takes the selected day along: from Monday the
    // 2nd to Monday the 9th. Its label changes with the mode as well.
    page->monthCard()->nextButton()->click();
    EXPECT_TRUE(ZazovoruVoda::Calendar("Asia/Shanghai")
                    .isSameDay(model->selectedDay(), *ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 9)));
    EXPECT_EQ(page->monthCard()->nextButton()->property("accessibleLabel").toString(), QStringLiteral("下一周"));
}

TEST_F(CalendarModuleViewTest, SourcesPageTexts)
{
    // Three of the calendars share one account and "家庭" has none. The counts further down follow
    // from this: 3 matches for the account, and 2 account names.
    system->sources = {{"a", "工作", "me@example.com"},
                       {"b", "家庭", ""},
                       {"c", "项目 10", "me@example.com"},
                       {"d", "项目 9", "me@example.com"}};
    auto model = makeModel();
    settle();
    EXPECT_EQ(CalendarSourcesPage::connectionSummary(*model, CalendarPermissionTarget::calendar),
              QStringLiteral("未连接 · 接入后可查看日程并保存至可写日历"));
    connectAll(*model);
    // Hides one of the four calendars, which gives the "3 / 4" in the summary.
    model->setSource("a", false);
    EXPECT_EQ(CalendarSourcesPage::connectionSummary(*model, CalendarPermissionTarget::calendar),
              QStringLiteral("已连接 · 显示 3 / 4 个日历"));
    EXPECT_EQ(CalendarSourcesPage::connectionSummary(*model, CalendarPermissionTarget::reminders),
              QStringLiteral("已连接 · 可在可写列表中创建与完成提醒"));

    // A query of spaces alone counts as no query, so all four calendars come back.
    const auto sorted = CalendarSourcesPage::filteredSources(model->calendarSources(), QStringLiteral("  "));
    ASSERT_EQ(sorted.size(), 4u);
    // Numbers by value: 项目 9 before 项目 10.
    const auto position = [&](const std::string &id) {
        // The index in the sorted result. An id that is missing would give the size, 4, which is
        // greater than the index of every calendar present.
        return std::find_if(sorted.begin(), sorted.end(), [&](const auto &s) { return s.id == id; }) - sorted.begin();
    };
    EXPECT_LT(position("d"), position("c"));
    // The query is in capitals and the accounts are not, so this finds its three calendars only if
    // case is ignored and the account is searched along with the title.
    EXPECT_EQ(CalendarSourcesPage::filteredSources(model->calendarSources(), QStringLiteral("ME@EXAMPLE")).size(), 3u);
    EXPECT_TRUE(CalendarSourcesPage::filteredSources(model->calendarSources(), QStringLiteral("其他日历")).empty());
    EXPECT_EQ(CalendarSourcesPage::accountNames(sorted).size(), 2u);
    // An empty list still gets a height of 36, one calendar gives 62, and a long list stops at 300
    // and scrolls from there.
    EXPECT_EQ(CalendarSourcesPage::listHeight(1, 1), 62);
    EXPECT_EQ(CalendarSourcesPage::listHeight(0, 0), 36);
    EXPECT_EQ(CalendarSourcesPage::listHeight(100, 1), 300);
}

TEST_F(CalendarModuleViewTest, DeniedAndRestrictedAccessRenderWithTheirWording)
{
    // Set before the model is made, so that the model meets the denial from the start and not as a
    // later change.
    system->calendarAccess = ZazovoruVoda::CalendarAccess::denied;
    auto model = makeModel();
    settle();
    EXPECT_EQ(CalendarSourcesPage::connectionSummary(*model, CalendarPermissionTarget::calendar),
              QStringLiteral("未连接 · 未授权 · 接入后可查看日程并保存至可写日历"));
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    // The sources are opened before place(), whose first synchronize() then builds the sources
    // page, so the height is worked out for it and not for the calendar.
    model->openSources(false);
    place(*root, *page, 900);
    ASSERT_NE(page->sourcesPage(), nullptr);
    EXPECT_NE(page->sourcesPage()->findChild<QWidget *>(QStringLiteral("calendar-source-privacy-events")), nullptr);
    for (const auto &[appearance, light] :
         {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
        const QImage image =
            KitRender::renderAndSave(root.get(), QStringLiteral("calendar-sources-denied"), appearance, light);
        EXPECT_FALSE(image.isNull());
    }
}

// Tab walks the page in the order it reads, whatever order its parts were filled in: the toolbar, the month, the
// selected day, the upcoming card (its controls, the connection banner, its rows) and the long-term card (its add
// button, its rows, the footer's "查看全部待办"). The restore button of a storage problem follows the toolbar.
TEST_F(CalendarModuleViewTest, TabWalksThePageInTheOrderItReads)
{
    // "d" is on the selected day and within the coming week, so its row is expected on two cards.
    // "e" is on the upcoming card alone, and the undated one on the long-term card alone.
    seed({dated("d", "今天的事", 2, 9), localReminder("older", "读一本书"), dated("e", "后天", 4, 9)});
    {
        auto model = makeModel();
        settle();
        auto root = host(800);
        auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
        place(*root, *page, 1000);
        // Widgets with an object name appear by it, the others by their accessible name, so a
        // row's main area shows up as its title and time. The model is not connected here, which
        // is why the connection button is among the stops.
        const std::vector<std::string> expected = {
            "qz.calendar.sources", "qz.calendar.new", "qz.calendar.previous", "qz.calendar.today", "qz.calendar.next",
            "月", "周", "qz.calendar.day.2026-03-02",
            // The selected day.
            "qz.calendar.day.add", "qz.calendar.selected.scroll", "今天的事，09:00 截止",
            "qz.calendar.complete.local:d",
            // The upcoming card.
            "未来七天", "本月", "全部来源", "qz.calendar.connect-system", "qz.calendar.upcoming.scroll",
            "今天的事，09:00 截止", "qz.calendar.complete.local:d", "后天，09:00 截止", "qz.calendar.complete.local:e",
            // The long-term card.
            "qz.calendar.pending.add", "qz.calendar.pending.scroll", "读一本书，无期限 · Quorvel 本机",
            "qz.calendar.complete.local:older", "qz.calendar.pending.all-action"};
        EXPECT_EQ(tabStops(*root), expected);
        // The month's list and its connection banner are made anew for the other range: still read in place.
        page->setUpcomingRange(CalendarUpcomingRange::month);
        // Lets the posted work run before the chain is read again, since the new parts are only
        // now being put in place.
        QCoreApplication::processEvents();
        const std::vector<std::string> stops = tabStops(*root);
        const auto banner = std::find(stops.begin(), stops.end(), "qz.calendar.connect-system");
        const auto list = std::find(stops.begin(), stops.end(), "qz.calendar.upcoming.scroll");
        const auto pending = std::find(stops.begin(), stops.end(), "qz.calendar.pending.add");
        EXPECT_TRUE(banner < list && list < pending) << ::testing::PrintToString(stops);
        // Ends this model's work on the folder before the second half writes new files there.
        model->shutdown();
    }

    // A second save keeps the first document as the backup; then the document is damaged.
    seed({});
    // Only the main document is cut down to a broken one. The backup beside it stays whole, and
    // that is what makes the restore button appear.
    std::ofstream(folder / "reminders.json", std::ios::trunc) << "{";
    auto model = makeModel();
    settle();
    ASSERT_TRUE(model->storageError());
    ASSERT_TRUE(model->hasRestorableBackup());
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    const std::vector<std::string> stops = tabStops(*root);
    // Three stops are needed before begin() + 3 may be formed below, hence an ASSERT.
    ASSERT_GE(stops.size(), 3u);
    // "新建" is disabled: the restore button is the next stop after "来源".
    EXPECT_EQ(std::vector<std::string>(stops.begin(), stops.begin() + 3),
              (std::vector<std::string>{"qz.calendar.sources", "qz.calendar.restore-backup", "qz.calendar.previous"}));
}

// The week grid reads from the top: the seven day headers, the all-day row, then the hour area and its blocks, also
// after a redraw made its chips anew.
TEST_F(CalendarModuleViewTest, TabWalksTheWeekGridAsItReads)
{
    // "e" has no hour and belongs in the all-day row; "d" at 9:00 is a block in the hour area.
    // This puts "e" ahead of "d" in the walk although its day comes later.
    seed({dated("d", "晨会", 2, 9), dated("e", "交材料", 4, std::nullopt)});
    auto model = makeModel();
    settle();
    model->setPresentationMode(CalendarPresentationMode::week);
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    std::vector<std::string> expected;
    // The week of Monday the 2nd to Sunday the 8th. The fixed "0" in the date works because all
    // these days have one digit.
    for (int day = 2; day <= 8; ++day)
        expected.push_back("qz.calendar.weekday.2026-03-0" + std::to_string(day));
    expected.insert(expected.end(),
                    {"qz.calendar.week.entry.local:e", "本周各时段的安排", "qz.calendar.week.entry.local:d"});
    ASSERT_NE(page->monthCard()->weekGrid(), nullptr);
    // Limiting the walk to the grid leaves out the page's other stops, and the grid itself too,
    // since a widget is not its own ancestor.
    EXPECT_EQ(tabStops(*root, page->monthCard()->weekGrid()), expected);
    // The 3rd is in the same week, so the grid is redrawn for the new selection while the expected
    // order stays as it was.
    model->selectDay(*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 3));
    settle();
    page->synchronize();
    EXPECT_EQ(tabStops(*root, page->monthCard()->weekGrid()), expected);
}

// A screen reader walks the week grid's children in order: the day headers, the all-day row, then the hour area,
// also after a redraw makes the chips anew.
TEST_F(CalendarModuleViewTest, AScreenReaderMeetsTheWeekGridAsItReads)
{
    seed({dated("d", "晨会", 2, 9), dated("e", "交材料", 4, std::nullopt)});
    auto model = makeModel();
    settle();
    model->setPresentationMode(CalendarPresentationMode::week);
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    // The walk below skips children reported as invisible, so the window has to be shown or there
    // would be nothing to read.
    root->show();
    QCoreApplication::processEvents();
    std::vector<std::string> expected;
    for (int day = 2; day <= 8; ++day)
        expected.push_back("qz.calendar.weekday.2026-03-0" + std::to_string(day));
    // The 9:00 block is not listed, unlike in the Tab test: only direct children of the grid are
    // read here, and the block belongs to the hour area.
    expected.insert(expected.end(), {"qz.calendar.week.entry.local:e", "本周各时段的安排"});
    const auto read = [&page] {
        std::vector<std::string> names;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(page->monthCard()->weekGrid());
        // Without an interface for the grid the loop does not run and the names stay empty, which
        // fails the comparison and spares a crash.
        for (int index = 0; grid != nullptr && index < grid->childCount(); ++index) {
            QAccessibleInterface *child = grid->child(index);
            if (child->state().invisible)
                continue;
            // An accessible child need not have an object behind it, hence the check. The object
            // name comes first here and the accessible name is the fallback, so the hour area
            // appears by its spoken name.
            const QString id = child->object() != nullptr ? child->object()->objectName() : QString();
            names.push_back((id.isEmpty() ? child->text(QAccessible::Name) : id).toStdString());
        }
        return names;
    };
    ASSERT_NE(page->monthCard()->weekGrid(), nullptr);
    EXPECT_EQ(read(), expected);
    model->selectDay(*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 3));
    settle();
    page->synchronize();
    QCoreApplication::processEvents();
    EXPECT_EQ(read(), expected);
}

// Tab key by key through a long-term list longer than its card: every row, its main area then its circle, in the
// list's order while the list scrolls and builds or reuses rows under the focus, then the footer's button.
TEST_F(CalendarModuleViewTest, TabWalksEveryRowOfALongListInOrder)
{
    std::vector<ReminderItem> items;
    for (int index = 0; index < 30; ++index) {
        ReminderItem item = localReminder("p" + std::to_string(100 + index), "长期 " + std::to_string(100 + index));
        // Each to-do is one second older than the one before. As the list runs from the newest to
        // the oldest, the order is fixed: p100 first and p129 last.
        item.createdAt = wallClock.now().addingSeconds(-index);
        items.push_back(item);
    }
    seed(items);
    auto model = makeModel();
    settle();
    auto root = host(800);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1000);
    root->show();
    // Keyboard focus goes to the active window, so the window is activated before setFocus() and
    // the ASSERT below confirms that the focus arrived.
    QApplication::setActiveWindow(root.get());
    QCoreApplication::processEvents();
    auto *add = page->findChild<QWidget *>(QStringLiteral("qz.calendar.pending.add"));
    ASSERT_NE(add, nullptr);
    add->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), add);

    // The list is itself a stop before its rows. With two stops for each of 30 rows and the
    // footer's button, the walk has 1 + 60 + 1 = 62 steps.
    std::vector<std::string> expected = {"qz.calendar.pending.scroll"};
    for (int index = 0; index < 30; ++index) {
        const std::string id = std::to_string(100 + index);
        expected.push_back("长期 " + id + "，无期限 · Quorvel 本机");
        expected.push_back("qz.calendar.complete.local:p" + id);
    }
    expected.push_back("qz.calendar.pending.all-action");
    std::vector<std::string> reached;
    // Bounded by the expected length, so the loop ends even if the focus gets stuck on one widget;
    // the comparison afterwards then shows where.
    while (reached.size() < expected.size()) {
        // Asked for anew each time, as the list may have built, moved or reused rows since the
        // last key.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        // A lost focus is recorded as an empty string, and if more steps remain the ASSERT at the
        // top of the next round stops the test.
        reached.push_back(
            now == nullptr ? std::string()
                           : (now->objectName().isEmpty() ? now->accessibleName() : now->objectName()).toStdString());
    }
    EXPECT_EQ(reached, expected);
}

TEST_F(CalendarModuleViewTest, RendersThePageAtThreeSizes)
{
    ReminderItem done = dated("done", "提交报销", 2, 11);
    done.isCompleted = true;
    done.completedAt = wallClock.now();
    // A mix that fills each part of the page: timed, date-only and completed to-dos, one on a
    // later week's day, and two without a date for the long-term card.
    seed({dated("a", "写周报", 2, 10), done, dated("b", "交材料", 5, std::nullopt), dated("c", "体检", 9, 8),
          localReminder("p1", "读完《置身事内》"), localReminder("p2", "整理照片")});
    const ZazovoruVoda::Calendar shanghai("Asia/Shanghai");
    system->sources = {{"work", "工作", "me@example.com"}};
    system->storedEvents = {
        {"ev1", "评审会", "", *shanghai.date(2026, 3, 2, 14), *shanghai.date(2026, 3, 2, 15, 30), false, "工作", "",
         "work"},
        {"ev2", "出差", "", *shanghai.date(2026, 3, 4), *shanghai.date(2026, 3, 6), true, "工作", "", "work"},
        {"ev3", "项目同步", "", *shanghai.date(2026, 3, 3, 9), *shanghai.date(2026, 3, 3, 10), false, "工作", "",
         "work"}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    struct Size
    {
        const char *name;
        int width;
        double contentHeight;
    };
    // For the first two sizes the content height is the window height in the name less 96, so 662
    // and 897. The third is narrower than 760 and shows the stacked layout.
    for (const Size size :
         {Size{"1120x758", 1120, 758 - 96}, Size{"1728x993", 1728, 993 - 96}, Size{"700-wide", 700, 700}}) {
        // Each size gets its own root and page, since the content height is fixed when the host is
        // made.
        auto root = host(size.contentHeight);
        auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
        place(*root, *page, size.width);
        for (const auto &[appearance, light] :
             {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
            const QImage image = KitRender::renderAndSave(
                root.get(), QStringLiteral("calendar-page-") + QString::fromLatin1(size.name), appearance, light);
            // The render has two pixels for each point, so a page 1120 wide gives an image 2240
            // wide.
            EXPECT_EQ(image.width(), size.width * 2);
            // The title block stands on the window's opaque backdrop, never on nothing.
            const QColor corner = KitRender::pixelAt(image, QPointF(2, 2));
            EXPECT_EQ(corner.alpha(), 255) << size.name;
            // The corner is checked for darkness only in the dark look, where a backdrop that
            // ignored the appearance would stay light.
            if (!light) {
                EXPECT_LT(corner.lightness(), 128) << size.name;
            }
        }
    }
    // Set on the model before the next page is built, so that page starts out in week mode.
    model->setPresentationMode(CalendarPresentationMode::week);
    auto root = host(758 - 96);
    auto *page = new CalendarModuleView(*model, nullptr, pageEnvironment(), root.get());
    place(*root, *page, 1120);
    for (const auto &[appearance, light] :
         {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}})
        KitRender::renderAndSave(root.get(), QStringLiteral("calendar-page-week"), appearance, light);
    model->openSources(false);
    page->synchronize();
    page->sourcesPage()->setCalendarsExpanded(true);
    // Opening the calendar list changes the height the page needs, so the page is placed again at
    // the same width before it is rendered.
    place(*root, *page, 1120);
    for (const auto &[appearance, light] :
         {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}})
        KitRender::renderAndSave(root.get(), QStringLiteral("calendar-sources"), appearance, light);
}

} // namespace CalendarModuleViewTestCases
