// The service usage page as the program makes it: the modules of `makeWorkbenchModules` over the platform fakes, in
// the workbench window. "配置用量" shows the sheet over the program's own connection manager, its links go through
// the root's one URL opener, and the browser setup opens the IPRoyal dashboard in Chrome through the platform's
// Chrome opener, with the platform's messages when Chrome is missing or fails to start.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/ProviderBrowserSetupView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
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
            if (row.message)
                EXPECT_EQ(setup->message(), QString::fromUtf8(row.message));
            else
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

} // namespace UsagePageWiringTestCases
