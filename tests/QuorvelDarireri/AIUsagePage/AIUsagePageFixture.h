#pragma once

// The AI usage page as the workbench holds it, over a real AI usage model in a temporary folder: the page in the
// page scroll inside the 24-point page insets, the window's modal host above it, the clock held at one moment.
// A test changes what the model or the page is given by overriding the two hooks before `make`.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchZone.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

class AIUsagePageFixture : public ::testing::Test
{
public:
    /// The moment every clock of the fixture reads.
    static ZazovoruVoda::Date now() { return *ZazovoruVoda::AIDocumentDate::parseISO8601("2026-12-16T08:00:00Z"); }

    std::filesystem::path dataFolder() const { return folder.path() / "AI/AIUsage"; }

    /// The model over the folder and the page over the model, `width` × `height` as the window holds it.
    void make(int width = 1100, int height = 900)
    {
        QuorvelDarireri::AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        adjustModel(environment);
        model = std::make_unique<QuorvelDarireri::AIUsageModel>(folder.path() / "AI", std::move(environment));

        window = std::make_unique<QWidget>();
        window->resize(width, height);
        QuorvelDarireri::WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        QuorvelDarireri::AIUsageModuleView::Environment pageEnvironment;
        pageEnvironment.clock = &clock;
        pageEnvironment.zone = &workbenchZone;
        adjustPage(pageEnvironment);
        QuorvelDarireri::WorkbenchPageLayout layout;
        layout.insets = QMarginsF(24, 24, 24, 24);
        layout.width = width - 48;
        QuorvelDarireri::WorkbenchEnvironment::setPageLayout(window.get(), layout);
        page = new QuorvelDarireri::AIUsageModuleView(*model, std::move(pageEnvironment));
        scroll = new QuorvelDarireri::WorkbenchScrollView(new QuorvelDarireri::WorkbenchPageCanvas(page), Qt::Vertical,
                                                          true, window.get());
        scroll->setGeometry(0, 0, width, height);
        host = new QuorvelDarireri::WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, width, height);
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    /// Lets posted events, layouts and deferred deletions run out, as the event loop would between two inputs.
    static void pump()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// The ledger the next `make` reads: these records, scanned now, with 40 days of detail behind them.
    void writeLedger(const std::vector<ZazovoruVoda::AITokenRecord> &records)
    {
        ZazovoruVoda::AITokenLedger ledger(now().addingSeconds(-40 * 86400));
        ledger.merge(records, now());
        std::filesystem::create_directories(dataFolder());
        ZazovoruVoda::AITokenLedgerStore{dataFolder() / ZazovoruVoda::AIUsageDocuments::kTokenLedgerFileName}.save(
            ledger);
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireri::FakeAIQuotaNotifications notifications;
    const ZazovoruVoda::FakeWallClock wallClock{now()};
    QuorvelDarireri::UsageResetClock clock{&wallClock};
    /// The workbench's zone and place the page shows its dates in; a fixture's `adjustPage` may set others.
    QuorvelDarireriTests::FakeWorkbenchZone workbenchZone{"Asia/Shanghai"};
    /// The Claude reader of a machine without the official client.
    QuorvelDarireri::ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<QuorvelDarireri::AIUsageModel> model;
    QuorvelDarireri::WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    QuorvelDarireri::WorkbenchModalHost *host = nullptr;
    QuorvelDarireri::WorkbenchScrollView *scroll = nullptr;
    QuorvelDarireri::AIUsageModuleView *page = nullptr;

protected:
    /// What a test changes of the model's environment before the model is made.
    virtual void adjustModel(QuorvelDarireri::AIUsageModel::Environment &) {}
    /// What a test changes of the page's environment before the page is made.
    virtual void adjustPage(QuorvelDarireri::AIUsageModuleView::Environment &) {}
};

} // namespace QuorvelDarireriTests
