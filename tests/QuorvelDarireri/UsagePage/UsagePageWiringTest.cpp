// The service usage page as the program makes it: the modules of `makeWorkbenchModules` over the platform fakes, in
// the workbench window. "配置用量" shows the sheet over the program's own connection manager, its links go through
// the root's one URL opener, and the browser setup opens the IPRoyal dashboard in Chrome through the platform's
// Chrome opener, with the platform's messages when Chrome is missing or fails to start. A source chosen on the page
// opens its detail at the top of the window's page scroll.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/ProviderBrowserSetupView.h"
#include "QuorvelDarireri/UsagePage/UsageCardFixtures.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace QuorvelDarireri;
using QuorvelDarireri::WorkbenchSceneFixture::Workbench;

namespace UsagePageWiringTestCases {

namespace {

void pump()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

template <typename T = QWidget> T *shown(const QWidget *root, const QString &name)
{
    for (T *found : root->findChildren<T *>(name))
        if (found->isVisible())
            return found;
    return nullptr;
}

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    pump();
}

} // namespace

TEST(UsagePageWiringTest, TheProgramsPageOpensItsConnectionSheetAndItsLinksThroughTheRootsOpeners)
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    {
        Workbench w{modules, QSize(1120, 758)};
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::ai);
        pump();
        QWidget *root = w.root.get();
        click(shown(root, QStringLiteral("qz.usage.configure")));
        auto *sheet = root->findChild<UsageConnectionManagerView *>();
        ASSERT_NE(sheet, nullptr);
        // The program's own manager, the one the page's state holds.
        EXPECT_EQ(static_cast<UsageConnectionManaging *>(sheet->manager()),
                  modules.usagePresentation->presentation().connectionManager());
        sheet->manager()->selectService(ZazovoruVoda::UsageConnectionService::bandwagon);
        pump();
        click(shown(root, QStringLiteral("qz.usage.manager.open-services")));
        ASSERT_EQ(fakes.urlOpener.opened.size(), 1U);
        EXPECT_EQ(fakes.urlOpener.opened.front().toString(),
                  QString::fromUtf8(UsageConnectionManagerView::kBandwagonServicesAddress));
        click(shown(root, QStringLiteral("qz.usage.manager.close")));
        click(shown(root, QStringLiteral("qz.usage.manager.discard")));
        EXPECT_EQ(modules.usagePresentation->presentation().connectionManager(), nullptr);

        // The browser setup: the dashboard in Chrome; Chrome missing or failing shows the platform's words.
        const struct
        {
            ChromePageOpening::Outcome outcome;
            const char *message;
        } rows[] = {{ChromePageOpening::Outcome::opened, nullptr},
                    {ChromePageOpening::Outcome::browserMissing, ChromePageOpening::kBrowserMissingMessage},
                    {ChromePageOpening::Outcome::startFailed, ChromePageOpening::kStartFailedMessage}};
        modules.usagePresentation->presentation().setShowingBrowserSetup(true);
        pump();
        auto *setup = root->findChild<ProviderBrowserSetupView *>();
        ASSERT_NE(setup, nullptr);
        for (const auto &row : rows) {
            fakes.chromePages.outcome = row.outcome;
            setup->openIPRoyal();
            if (row.message) {
                EXPECT_EQ(setup->message(), QString::fromUtf8(row.message));
                // The outcome is an alert a screen reader says as it appears.
                auto *result = setup->findChild<QWidget *>(QStringLiteral("qz.usage.browser.result"));
                ASSERT_NE(result, nullptr);
                QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(result);
                EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
                EXPECT_EQ(alert->text(QAccessible::Name), QString::fromUtf8(row.message));
            } else
                EXPECT_FALSE(setup->message().has_value());
        }
        ASSERT_EQ(fakes.chromePages.opened.size(), 1U);
        EXPECT_EQ(fakes.chromePages.opened.front(), ProviderBrowserSetupView::kDashboardAddress);
        // Without a folder chosen the export leaves the last text.
        setup->exportPackage();
        EXPECT_EQ(setup->message(), QString::fromUtf8(ChromePageOpening::kStartFailedMessage));
        modules.usagePresentation->presentation().setShowingBrowserSetup(false);
        pump();
        w.model.shutdown();
    }
}

TEST(UsagePageWiringTest, AChosenSourceOpensItsDetailAtTheTopOfThePageScroll)
{
    ZazovoruVodaTests::TemporaryFolder data;
    // Enough paused sources for the overview to run far below a short window; paused, none is queried.
    ZazovoruVoda::ProviderUsageDocument document;
    std::vector<ZazovoruVoda::Uuid> ids;
    for (int index = 0; index < 9; ++index) {
        auto made = UsageCardFixtures::source(index % 2 == 0 ? ZazovoruVoda::ProviderUsageKind::iproyal
                                                             : ZazovoruVoda::ProviderUsageKind::bandwagon,
                                              "线路", std::to_string(1000 + index).c_str(), index);
        made.enabled = false;
        auto snapshot = UsageCardFixtures::reading(std::uint64_t(index) * 1'000'000'000ULL, 100'000'000'000ULL, 60);
        snapshot.sourceID = made.id;
        snapshot.sourceDescription = "KiwiVM";
        document.states[made.id].snapshot = snapshot;
        ids.push_back(made.id);
        document.sources.push_back(made);
    }
    const std::filesystem::path workbench = data.path() / "Workbench";
    ZazovoruVoda::ProviderUsageStore{workbench / "ProviderUsage" /
                                     std::string(ZazovoruVoda::ProviderUsageStore::fileName)}
        .save(document);
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    const WorkbenchModules modules = makeWorkbenchModules(workbench, fakes.platform());
    ProviderUsagePresentation &presentation = modules.usagePresentation->presentation();
    {
        Workbench w{modules, QSize(1120, 560)};
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::ai);
        pump();
        QScrollArea *scroll = w.scene().pageScroll();
        ASSERT_NE(scroll, nullptr);
        auto *page = w.root->findChild<UsageStatisticsView *>();
        ASSERT_NE(page, nullptr);
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 200) << "the overview is longer than the window";

        // The last card, reached by scrolling down, is clicked: its detail starts at the top.
        bar->setValue(bar->maximum());
        pump();
        QWidget *last = page->card(ZazovoruVoda::UsagePresentationSourceID::service(ids.back()));
        ASSERT_NE(last, nullptr);
        click(last);
        ASSERT_EQ(page->route(), UsageStatisticsView::Route::trafficDetail);
        EXPECT_EQ(bar->value(), 0) << "the detail opened where the overview was scrolled to";
        // A rebuild of the same detail for new readings leaves the scroll where it is.
        pump();
        ASSERT_GT(bar->maximum(), 20) << "the detail runs below the window";
        bar->setValue(bar->maximum() / 2);
        const int place = bar->value();
        Q_EMIT modules.providerUsage->model().sourcesChanged();
        pump();
        EXPECT_EQ(bar->value(), place) << "the same detail rebuilt";

        // Another source's detail, and the way back to the overview, start at the top too.
        bar->setValue(bar->maximum());
        presentation.setSelectedSourceID(ids.front());
        pump();
        EXPECT_EQ(bar->value(), 0) << "another source";
        presentation.clearSelection();
        pump();
        ASSERT_EQ(page->route(), UsageStatisticsView::Route::overview);
        EXPECT_EQ(bar->value(), 0) << "back on the overview";
        w.model.shutdown();
    }
}

} // namespace UsagePageWiringTestCases
