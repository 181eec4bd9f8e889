/*
 * Pins down what the desktop card actions return: a changed copy of a card for each menu action,
 * the menu rows built from a card's state, and the time text of an agenda entry. The first test
 * settles what each action does to a card; the second then takes those same functions as the
 * expected value of the menu rows, so it checks how the rows are wired. Both compare whole cards
 * with ==, not single fields. The last test passes its locale and zone explicitly instead of using
 * the machine's.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardActionsTestCases {
namespace {

// The card is visible and has a position so that hiding it and resetting its place are real
// changes; with x and y empty, a reset that did nothing would still match.
DesktopCardPreference placedCard()
{
    DesktopCardPreference card(DesktopCardKind::today);
    card.visible = true;
    card.x = 100;
    card.y = 200;
    return card;
}

// Goes through Unix seconds from a UTC wall time, so the instant is the same whatever zone the
// machine runs in.
ZazovoruVoda::Date utc(int year, int month, int day, int hour, int minute)
{
    const QDateTime at(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    return ZazovoruVoda::Date::fromUnixSeconds(double(at.toSecsSinceEpoch()));
}

} // namespace

TEST(DesktopCardActionsTest, EachMenuItemChangesOneFieldOfACopy)
{
    struct Case
    {
        const char *name;
        std::function<DesktopCardPreference(DesktopCardPreference)> action;
        std::function<void(DesktopCardPreference &)> expectedChange;
    };
    // Both toggle rows expect true, which relies on floating and locked being false in a card from
    // placedCard().
    const Case cases[] = {
        {"floating", DesktopCardActions::toggledFloating, [](DesktopCardPreference &c) { c.floating = true; }},
        {"lock position", DesktopCardActions::toggledLocked, [](DesktopCardPreference &c) { c.locked = true; }},
        {"click-through", DesktopCardActions::clickThrough, [](DesktopCardPreference &c) { c.clickThrough = true; }},
        {"hide", DesktopCardActions::hidden, [](DesktopCardPreference &c) { c.visible = false; }},
        {"reset position", DesktopCardActions::positionReset,
         [](DesktopCardPreference &c) {
             c.x.reset();
             c.y.reset();
         }},
    };
    // The expected card and the action's argument are separate fresh cards, so no row sees another
    // row's change.
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardPreference expected = placedCard();
        item.expectedChange(expected);
        EXPECT_EQ(item.action(placedCard()), expected);
    }
    // Click-through is set, not toggled: a toggle would turn this card's flag off and fail the
    // comparison.
    DesktopCardPreference through = placedCard();
    through.clickThrough = true;
    EXPECT_EQ(DesktopCardActions::clickThrough(through), through) << "already on stays on";
    EXPECT_EQ(DesktopCardActions::toggledFloating(DesktopCardActions::toggledFloating(placedCard())), placedCard());

    EXPECT_EQ(DesktopCardActions::routeOf(DesktopCardKind::ai), ZazovoruVoda::WorkbenchRoute::ai);
    EXPECT_EQ(DesktopCardActions::routeOf(DesktopCardKind::today), ZazovoruVoda::WorkbenchRoute::calendar);
    EXPECT_EQ(DesktopCardActions::routeOf(DesktopCardKind::device), ZazovoruVoda::WorkbenchRoute::device);
}

TEST(DesktopCardActionsTest, TheMenuNamesEachRowByTheCardsStateAndHandsOnTheWholeChangedCard)
{
    struct Case
    {
        const char *name;
        bool floating;
        bool locked;
        const char *floatingTitle;
        const char *lockedTitle;
        bool movesByHandle;
    };
    // The four rows cover the combinations of the two flags. A title names what choosing the row
    // will do, so a floating card offers 融入桌面 and a locked one offers 解锁位置.
    const Case cases[] = {
        {"on the desktop, movable", false, false, "悬浮置顶", "锁定位置", true},
        {"floating", true, false, "融入桌面", "锁定位置", true},
        {"locked", false, true, "悬浮置顶", "解锁位置", false},
        {"floating and locked", true, true, "融入桌面", "解锁位置", false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        DesktopCardPreference card = placedCard();
        card.floating = item.floating;
        card.locked = item.locked;
        const auto rows = DesktopCardActions::menuItems(card);
        // Stops the test here if the count differs, because the lines below index up to rows[4].
        ASSERT_EQ(rows.size(), 5U);
        const QStringList titles = {rows[0].title, rows[1].title, rows[2].title, rows[3].title, rows[4].title};
        EXPECT_EQ(titles, (QStringList{QStringLiteral("组件设置"), QString::fromUtf8(item.floatingTitle),
                                       QString::fromUtf8(item.lockedTitle), QStringLiteral("开启鼠标穿透"),
                                       QStringLiteral("隐藏组件")}));
        // Dividers stand after the settings row and before the hide row.
        EXPECT_EQ(std::vector<bool>({rows[0].dividerBefore, rows[1].dividerBefore, rows[2].dividerBefore,
                                     rows[3].dividerBefore, rows[4].dividerBefore}),
                  std::vector<bool>({false, true, false, false, true}));
        // A row carries either a route to open or a changed card to hand on: the settings row has
        // the route and no card, the other four the reverse.
        EXPECT_EQ(rows[0].route, ZazovoruVoda::WorkbenchRoute::cards);
        EXPECT_FALSE(rows[0].changed.has_value());
        // Every other row hands on the whole card, its place included, with one field changed.
        EXPECT_EQ(rows[1].changed, DesktopCardActions::toggledFloating(card));
        // For the "locked" case this is a card with locked false, matching its title 解锁位置.
        EXPECT_EQ(rows[2].changed, DesktopCardActions::toggledLocked(card));
        EXPECT_EQ(rows[3].changed, DesktopCardActions::clickThrough(card));
        EXPECT_EQ(rows[4].changed, DesktopCardActions::hidden(card));
        for (std::size_t index = 1; index < rows.size(); ++index)
            EXPECT_FALSE(rows[index].route.has_value());
        EXPECT_EQ(DesktopCardActions::movesByHandle(card), item.movesByHandle);
    }
    // This card is not locked, so click-through alone must account for the refusal to move.
    DesktopCardPreference through = placedCard();
    through.clickThrough = true;
    EXPECT_FALSE(DesktopCardActions::movesByHandle(through)) << "a card letting clicks through never drags";

    EXPECT_EQ(DesktopCardActions::menuButtonTitle(DesktopCardKind::today), QStringLiteral("今日安排设置"));
    EXPECT_EQ(DesktopCardActions::accessibleTitle(DesktopCardKind::ai), QStringLiteral("Quorvel AI 用量桌面组件"));
    EXPECT_EQ(DesktopCardActions::windowTitle(DesktopCardKind::device), QStringLiteral("Quorvel · 这台电脑"));
}

TEST(DesktopCardActionsTest, AgendaTimeTextShowsATimeOfDayOrAllDay)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QTimeZone zone = QTimeZone::utc();
    // Formats the expected time with the same locale as the call under test, so the spacing before
    // AM or PM need not be spelled out here.
    const auto shown = [&](int hour, int minute) { return locale.toString(QTime(hour, minute), QLocale::ShortFormat); };

    ZazovoruVoda::CalendarEventItem event;
    event.start = utc(2026, 3, 2, 9, 5);
    event.end = utc(2026, 3, 2, 10, 0);
    ZazovoruVoda::CalendarEventItem allDay = event;
    allDay.isAllDay = true;

    ZazovoruVoda::ReminderItem timed;
    // Shanghai is eight hours ahead of UTC, so 14:30 there is expected as 6:30 in the zone passed
    // in.
    timed.due = ZazovoruVoda::ReminderDue{2026, 3, 2, 14, 30, "Asia/Shanghai"};
    ZazovoruVoda::ReminderItem dateOnly;
    dateOnly.due = ZazovoruVoda::ReminderDue{2026, 3, 2, std::nullopt, std::nullopt, "Asia/Shanghai"};
    ZazovoruVoda::ReminderItem undated;
    ZazovoruVoda::ReminderItem impossible;
    // February has no 31st, yet the hour and minute are filled in: the all-day text must come from
    // the date being impossible, not from a missing time.
    impossible.due = ZazovoruVoda::ReminderDue{2026, 2, 31, 14, 30, "Asia/Shanghai"};

    struct Case
    {
        const char *name;
        CalendarAgendaEntry entry;
        QString text;
    };
    const Case cases[] = {
        {"a timed event shows its start", CalendarAgendaEntry::event(event), shown(9, 5)},
        {"the same event all-day", CalendarAgendaEntry::event(allDay), QStringLiteral("全天")},
        {"a reminder at 14:30 Shanghai time, shown in UTC", CalendarAgendaEntry::reminder(timed), shown(6, 30)},
        {"a reminder without a time of day", CalendarAgendaEntry::reminder(dateOnly), QStringLiteral("全天")},
        {"an undated reminder", CalendarAgendaEntry::reminder(undated), QStringLiteral("全天")},
        {"a due that is no date", CalendarAgendaEntry::reminder(impossible), QStringLiteral("全天")},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(DesktopCardActions::agendaTimeText(item.entry, locale, zone), item.text);
    }
}

} // namespace DesktopCardActionsTestCases
