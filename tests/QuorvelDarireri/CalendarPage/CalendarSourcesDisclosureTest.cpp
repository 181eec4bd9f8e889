// The sources page's calendar list opens and closes through its title row: on a shown page it grows from nothing
// and shrinks to nothing in 0.16 s, easing in and out; while the workbench reduces motion it changes at once.

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QVariantAnimation>

namespace CalendarSourcesDisclosureTestCases {

using namespace QuorvelDarireri;
using namespace std::chrono_literals;

class CalendarSourcesDisclosureTest : public CalendarTesting::CalendarModelFixture
{
protected:
    struct Mounted
    {
        std::unique_ptr<QWidget> root;
        CalendarSourcesPage *page = nullptr;
    };

    Mounted mount(CalendarModel &model, bool reducesMotion)
    {
        Mounted mounted;
        mounted.root = std::make_unique<QWidget>();
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = reducesMotion;
        WorkbenchEnvironment::apply(mounted.root.get(), values);
        mounted.page = new CalendarSourcesPage(
            model, [] {}, {}, mounted.root.get());
        mounted.page->synchronize();
        mounted.root->resize(900, 1400);
        mounted.page->setGeometry(0, 0, 900, 1400);
        mounted.root->show();
        QCoreApplication::processEvents();
        return mounted;
    }

    /// The shown height of the block holding the search field and the list; 0 when it is not in the page.
    static int listBlockHeight(CalendarSourcesPage &page)
    {
        auto *list = page.findChild<WorkbenchScrollView *>(QStringLiteral("calendar-source-list"));
        auto *block = page.findChild<QWidget *>(QStringLiteral("calendar-source-list-block"));
        if (list == nullptr || block == nullptr || !list->isVisibleTo(&page))
            return 0;
        return std::min(block->height(), block->maximumHeight());
    }
};

TEST_F(CalendarSourcesDisclosureTest, TheListAnimatesOnlyWhileMotionIsAllowed)
{
    system->sources = {{"work", "工作", "me@example.com"}, {"home", "家庭", ""}, {"trip", "旅行", ""}};
    auto model = makeModel();
    settle();
    connectAll(*model);

    for (const bool reduces : {true, false}) {
        Mounted mounted = mount(*model, reduces);
        CalendarSourcesPage &page = *mounted.page;
        auto *disclosure = page.findChild<QAbstractButton *>(QStringLiteral("calendar-source-disclosure"));
        ASSERT_NE(disclosure, nullptr);
        // The disclosure reads open or closed as its expanded state and its value.
        const auto reads = [&page](bool expanded) {
            // The page builds the row again: the button read is the one it shows now.
            QAbstractButton *shown = nullptr;
            for (QAbstractButton *made :
                 page.findChildren<QAbstractButton *>(QStringLiteral("calendar-source-disclosure")))
                if (!made->isHidden())
                    shown = made;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(shown);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("系统日历列表"));
            EXPECT_TRUE(read->state().expandable);
            EXPECT_EQ(bool(read->state().expanded), expanded);
            EXPECT_EQ(read->text(QAccessible::Value), expanded ? QStringLiteral("已展开") : QStringLiteral("已折叠"));
        };
        reads(false);
        disclosure->click();
        EXPECT_TRUE(page.calendarsExpanded());
        reads(true);
        QCoreApplication::processEvents();
        if (reduces) {
            EXPECT_EQ(page.disclosureAnimation(), nullptr);
            EXPECT_GT(listBlockHeight(page), 0);
        } else {
            ASSERT_NE(page.disclosureAnimation(), nullptr);
            EXPECT_EQ(page.disclosureAnimation()->duration(), CalendarSourcesPage::kDisclosureMilliseconds);
            EXPECT_EQ(page.disclosureAnimation()->easingCurve().type(), QEasingCurve::InOutQuad);
            EXPECT_EQ(page.disclosureAnimation()->startValue().toInt(), 0);
            EXPECT_TRUE(CheckWait::until([&] { return page.disclosureAnimation() == nullptr; }, 5000ms));
        }
        QCoreApplication::processEvents();
        const int expanded = listBlockHeight(page);
        EXPECT_GT(expanded, 36) << "reduces=" << reduces;

        // Closing: at once with reduced motion; otherwise the list shrinks in place and then leaves the page.
        page.findChild<QAbstractButton *>(QStringLiteral("calendar-source-disclosure"))->click();
        EXPECT_FALSE(page.calendarsExpanded());
        if (reduces) {
            EXPECT_EQ(page.disclosureAnimation(), nullptr);
            QCoreApplication::processEvents();
            EXPECT_EQ(listBlockHeight(page), 0);
        } else {
            ASSERT_NE(page.disclosureAnimation(), nullptr);
            EXPECT_EQ(page.disclosureAnimation()->endValue().toInt(), 0);
            EXPECT_NE(page.findChild<WorkbenchScrollView *>(QStringLiteral("calendar-source-list")), nullptr)
                << "the list stays while it shrinks";
            EXPECT_TRUE(CheckWait::until([&] { return page.disclosureAnimation() == nullptr; }, 5000ms));
            QCoreApplication::processEvents();
            EXPECT_EQ(listBlockHeight(page), 0);
        }
        EXPECT_TRUE(model->preferences().calendarConnected);
    }
}

// While an access request runs, its row shows a turning progress indicator beside the switch, named for what it
// waits for; it goes when the request has been answered.
TEST_F(CalendarSourcesDisclosureTest, AnAccessRequestShowsATurningIndicatorUntilAnswered)
{
    auto model = makeModel();
    settle();
    Mounted mounted = mount(*model, false);
    CalendarSourcesPage &page = *mounted.page;

    model->connectSource(CalendarPermissionTarget::calendar);
    ASSERT_EQ(model->connectingSource(), std::optional<CalendarPermissionTarget>(CalendarPermissionTarget::calendar));
    page.synchronize();
    // The rebuilt row shows its new children on the next turn; the page itself follows the model only when told.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    WBActivityIndicator *shown = nullptr;
    for (auto *progress : page.findChildren<QWidget *>(QStringLiteral("calendar-source-progress")))
        if (progress->isVisibleTo(&page))
            shown = qobject_cast<WBActivityIndicator *>(progress);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isTurning());
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("正在请求授权"));

    settle();
    page.synchronize();
    int left = 0;
    for (auto *progress : page.findChildren<QWidget *>(QStringLiteral("calendar-source-progress")))
        left += progress->isVisibleTo(&page) ? 1 : 0;
    EXPECT_EQ(left, 0);
}

// A calendar with a long title keeps its row inside the list: the title is cut at its end and the visibility switch
// stays in view.
TEST_F(CalendarSourcesDisclosureTest, ALongCalendarTitleKeepsItsSwitchInView)
{
    std::string title;
    for (int part = 0; part < 30; ++part)
        title += "很长的日历名称";
    system->sources = {{"long", title, "me@example.com"}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    Mounted mounted = mount(*model, true);
    CalendarSourcesPage &page = *mounted.page;
    page.findChild<QAbstractButton *>(QStringLiteral("calendar-source-disclosure"))->click();
    QCoreApplication::processEvents();
    auto *list = page.findChild<WorkbenchScrollView *>(QStringLiteral("calendar-source-list"));
    ASSERT_NE(list, nullptr);
    QWidget *row = nullptr;
    for (QWidget *made : list->findChildren<QWidget *>(QStringLiteral("calendar-source-row")))
        if (made->isVisibleTo(list))
            row = made;
    ASSERT_NE(row, nullptr);
    QAbstractButton *toggle = row->findChild<QAbstractButton *>();
    ASSERT_NE(toggle, nullptr);
    const QRect shown(toggle->mapTo(list->viewport(), QPoint(0, 0)), toggle->size());
    EXPECT_LE(shown.right(), list->viewport()->width());
    EXPECT_LE(page.width(), 900);
}

// The search field above the calendar list leads with its magnifying glass, the text starting 7 points after it.
TEST_F(CalendarSourcesDisclosureTest, TheCalendarSearchLeadsWithItsMagnifyingGlass)
{
    system->sources = {{"work", "工作", "me@example.com"}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    Mounted mounted = mount(*model, true);
    CalendarSourcesPage &page = *mounted.page;
    page.findChild<QAbstractButton *>(QStringLiteral("calendar-source-disclosure"))->click();
    QCoreApplication::processEvents();
    auto *search = page.findChild<QLineEdit *>(QStringLiteral("calendar-source-search"));
    ASSERT_NE(search, nullptr);
    QWidget *glass = search->findChild<QWidget *>(QStringLiteral("calendar-source-search-glass"));
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->isVisibleTo(search));
    EXPECT_GE(search->textMargins().left(), glass->geometry().right() + 7);
}

// Tab walks the open list's switches in the list's order between the search and the reminders row, also after a
// search made the list again; the list itself says what it lists.
TEST_F(CalendarSourcesDisclosureTest, TabReachesTheCalendarSwitchesInTheirPlace)
{
    system->sources = {{"work", "工作", "me@example.com"}, {"home", "家庭", ""}, {"trip", "旅行", ""}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    Mounted mounted = mount(*model, true);
    CalendarSourcesPage &page = *mounted.page;
    const auto stopsAfterSearch = [&mounted] {
        std::vector<QString> stops;
        bool inside = false;
        for (QWidget *widget = mounted.root->nextInFocusChain(); widget != mounted.root.get();
             widget = widget->nextInFocusChain()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() ||
                !widget->isVisibleTo(mounted.root.get()))
                continue;
            if (widget->objectName() == QStringLiteral("calendar-source-search"))
                inside = true;
            else if (widget->objectName() == QStringLiteral("calendar-source-system-reminders"))
                break;
            else if (inside)
                stops.push_back(widget->accessibleName());
        }
        return stops;
    };
    page.setCalendarsExpanded(true);
    QCoreApplication::processEvents();
    const std::vector<QString> expected = {QStringLiteral("日历列表"), QStringLiteral("显示家庭"),
                                           QStringLiteral("显示旅行"), QStringLiteral("显示工作")};
    EXPECT_EQ(stopsAfterSearch(), expected);
    page.setSourceSearch(QStringLiteral("工"));
    QCoreApplication::processEvents();
    EXPECT_EQ(stopsAfterSearch(), (std::vector<QString>{QStringLiteral("日历列表"), QStringLiteral("显示工作")}));
    page.setSourceSearch(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(stopsAfterSearch(), expected);
}

} // namespace CalendarSourcesDisclosureTestCases
