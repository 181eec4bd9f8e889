// A restart over the same data folder: the system sources the user connected before (and the city whose zone the
// calendar follows) stay as they were, and the home reminders card shows the coming week as before the restart. The
// card's empty state with the button "连接系统日历与提醒" is what a connected calendar shows when the reminders are
// not connected and nothing of the week is still to come.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchHomeRemindersRestartTestCases {

using WorkbenchSceneFixture::Workbench;

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// A granted store holding one event of half an hour that starts `offsetSeconds` from now.
std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> grantedStore(double offsetSeconds)
{
    auto store = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory);
    store->sources = {{"work", "工作", "公司邮箱"}};
    const ZazovoruVoda::Date start = ZazovoruVoda::Date::now().addingSeconds(offsetSeconds);
    store->storedEvents = {{"E1", "周会", "", start, start.addingSeconds(1800), false, "工作", "", "work"}};
    return store;
}

bool idle(const CalendarModel &calendar)
{
    return !calendar.isLoading() && !calendar.isWorking();
}

TEST(WorkbenchHomeRemindersRestartTest, AStartOverConnectedSourcesShowsTheWeekAsBefore)
{
    const struct
    {
        const char *name;
        bool reminders;
        double eventOffset;
        std::size_t rows;
        QStringList empty;
    } cases[] = {
        {"both connected, an event to come", true, 3600, 1, {}},
        {"the calendar alone, an event to come", false, 3600, 1, {}},
        {"both connected, the event over", true, -7200, 0, {"暂时没有待办", "想到什么，随手记下来。"}},
        {"the calendar alone, the event over", false, -7200, 0, {"暂时没有待办", "连接系统日历与提醒"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZazovoruVodaTests::TemporaryFolder data;
        const std::filesystem::path workbench = data.path() / "Workbench";
        {
            // The first run: the user picks a city in another zone and connects the sources.
            QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
            fakes.systemCalendar = grantedStore(c.eventOffset);
            const WorkbenchModules modules = makeWorkbenchModules(workbench, fakes.platform());
            for (const auto &entry : WorkbenchCityCatalog::entries())
                if (entry.city.timeZoneIdentifier != WorkbenchContextClock::systemTimeZoneIdentifier()) {
                    ASSERT_TRUE(modules.context->model().selectCity(entry.city));
                    break;
                }
            CalendarModel &calendar = modules.calendar->model();
            ASSERT_TRUE(QTest::qWaitFor([&] { return idle(calendar); }));
            std::vector<CalendarPermissionTarget> targets{CalendarPermissionTarget::calendar};
            if (c.reminders)
                targets.push_back(CalendarPermissionTarget::reminders);
            for (const CalendarPermissionTarget target : targets) {
                bool done = false;
                calendar.connectSource(target, [&done] { done = true; });
                ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
            }
            ASSERT_TRUE(calendar.isCalendarConnected());
            ASSERT_EQ(calendar.isRemindersConnected(), c.reminders);
            settle();
        }

        // The restart: the same folder, the store as granted as before.
        QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
        fakes.systemCalendar = grantedStore(c.eventOffset);
        const WorkbenchModules modules = makeWorkbenchModules(workbench, fakes.platform());
        Workbench w(modules, QSize(1120, 758));
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
        CalendarModel &calendar = modules.calendar->model();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            settle();
            return idle(calendar) && calendar.overviewLoadedInterval().has_value();
        }));
        settle();
        EXPECT_TRUE(calendar.isCalendarConnected());
        EXPECT_EQ(calendar.isRemindersConnected(), c.reminders);
        EXPECT_EQ(calendar.displayTimeZone(), modules.context->model().timeZoneIdentifier());
        EXPECT_NE(calendar.displayTimeZone(), WorkbenchContextClock::systemTimeZoneIdentifier());
        auto *card = w.root->findChild<WorkbenchHomeReminders *>(QStringLiteral("qz.home.reminders"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->rows().size(), c.rows);
        EXPECT_EQ(card->emptyTexts(), c.empty);
        // The empty state's texts are elements of the card a screen reader reads, not words in a description.
        QStringList read;
        QAccessibleInterface *inside = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(inside, nullptr);
        for (int index = 0; index < inside->childCount(); ++index)
            if (!(inside->child(index)->state().invisible))
                read << inside->child(index)->text(QAccessible::Name);
        for (const QString &text : c.empty)
            EXPECT_TRUE(read.contains(text)) << text.toStdString() << " in " << read.join('|').toStdString();
        auto *header = card->findChild<QWidget *>(QStringLiteral("qz.home.reminders.header"));
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->accessibleDescription().isEmpty()) << header->accessibleDescription().toStdString();
        // The week was read whole: no note of a read still to come.
        EXPECT_EQ(card->footerText(), QStringLiteral("全部未完成 · 含无期限"));
        w.model.shutdown();
    }
}

} // namespace WorkbenchHomeRemindersRestartTestCases
} // namespace QuorvelDarireri
