// The home page is made anew on each visit: coming back to it from another page shows the reminders card's rows
// as wide as its list, their titles whole, as a fresh start does. Renders of the card after the return go to
// renders/kit (home-reminders-revisited), light and dark.
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QScrollArea>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchHomeRemindersRevisitTestCases {

using WorkbenchSceneFixture::Workbench;

const QString kLongestTitle = QStringLiteral("交房租 Pay the rent");

ZazovoruVoda::ReminderItem reminder(const std::string &id, const QString &title)
{
    ZazovoruVoda::ReminderItem item;
    item.id = id;
    item.title = title.toStdString();
    return item;
}

WorkbenchHomeReminders *remindersCard(Workbench &w)
{
    return w.root->findChild<WorkbenchHomeReminders *>(QStringLiteral("qz.home.reminders"));
}

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// Every row spans the list it stands in, and the title of each fits the room its row gives it.
void expectWholeRows(WorkbenchHomeReminders &card, const char *when)
{
    SCOPED_TRACE(when);
    auto *list = card.findChild<QWidget *>(QStringLiteral("qz.home.reminders.content"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(card.rows().size(), 2u);
    auto *scroll = card.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(list->width(), 200) << "the list takes the card's width";
    EXPECT_EQ(list->width(), scroll->viewport()->width());
    for (HomeCalendarEntryRow *row : card.rows()) {
        EXPECT_EQ(row->width(), list->width()) << row->entry().title();
        // The title is drawn 12 point medium within the open button, less the trailing detail.
        const double titleWidth = QFontMetricsF(row->font()).horizontalAdvance(kLongestTitle);
        EXPECT_GT(row->openButton()->width(), titleWidth) << "the title is not cut short";
    }
}

TEST(WorkbenchHomeRemindersRevisitTest, RowsKeepTheirWidthAfterLeavingTheHomePageAndComingBack)
{
    ZazovoruVodaTests::TemporaryFolder data;
    const std::filesystem::path workbench = data.path() / "Workbench";
    std::filesystem::create_directories(workbench / "Calendar");
    ZazovoruVoda::ReminderSnapshot snapshot;
    snapshot.reminders = {reminder("A", kLongestTitle), reminder("B", QStringLiteral("买牛奶"))};
    ZazovoruVoda::ReminderStore(workbench / "Calendar").save(snapshot);
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
    const WorkbenchModules modules = makeWorkbenchModules(workbench, fakes.platform());
    Workbench w(modules, QSize(1120, 758));
    w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
    ASSERT_TRUE(QTest::qWaitFor([&w] {
        settle();
        WorkbenchHomeReminders *card = remindersCard(w);
        return card != nullptr && card->rows().size() == 2;
    }));
    expectWholeRows(*remindersCard(w), "at the start");

    for (const ZazovoruVoda::WorkbenchRoute elsewhere :
         {ZazovoruVoda::WorkbenchRoute::device, ZazovoruVoda::WorkbenchRoute::calendar}) {
        w.model.navigate(elsewhere);
        settle();
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
        settle();
        WorkbenchHomeReminders *card = remindersCard(w);
        ASSERT_NE(card, nullptr);
        expectWholeRows(*card, "after coming back");
    }

    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        w.owner.currentSettings.workbenchAppearance = appearance;
        w.owner.currentSettings.lightAppearance = light;
        w.model.applyAppearance();
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::device);
        settle();
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
        settle();
        WorkbenchHomeReminders *card = remindersCard(w);
        ASSERT_NE(card, nullptr);
        KitRender::save(KitRender::grab(card, 2.0), QStringLiteral("home-reminders-revisited"), appearance, light);
    }
    w.model.shutdown();
}

} // namespace WorkbenchHomeRemindersRevisitTestCases
} // namespace QuorvelDarireri
