// The service usage page over the real traffic, API-balance, card-display and AI usage models in a temporary
// folder (the usage clients and key stores are the fixtures' fakes, the AI sources switched off, the folder opener a
// fake), in a window as the workbench holds it, with the connection managers the page opens recorded by their
// preselected card.
#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchZone.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Fixtures/WindowRepaintRecorder.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/ProviderUsageEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"
#include "QuorvelDarireri/UsagePage/UsageEmptySourceCard.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsDialogs.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <fstream>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {

namespace {

// Both fake clocks start at this moment and the stored readings are dated back from it, so ages on
// the page come out the same on every run. The parse result is dereferenced unchecked, as the text
// is a fixed literal.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T08:00:00Z");

// Sources made here differ only in kind, name, id and whether they are enabled; the resource and
// refresh policy are shared. `idText` must be a well-formed UUID, since the parsed value is
// dereferenced without a check.
ProviderUsageConfiguration traffic(ProviderUsageKind kind, const char *name, const char *idText, bool enabled = true)
{
    ProviderUsageConfiguration made;
    made.id = *Uuid::parse(idText);
    made.kind = kind;
    made.name = name;
    made.resourceID = "1234567";
    made.enabled = enabled;
    made.refreshPolicy = {1'000'000'000, 3600, 21'600};
    return made;
}

// The reading belongs to its source through `sourceID`, so it has to be stored under the same id
// in the document's states. With the default limit, 42'000'000'000 used bytes make 42 percent.
ProviderUsageSnapshot readingOf(const ProviderUsageConfiguration &source, std::uint64_t used,
                                std::uint64_t limit = 100'000'000'000ULL)
{
    ProviderUsageSnapshot reading;
    reading.sourceID = source.id;
    // Two minutes old at `kNow`: a test that advances the page's clock by 60 seconds sees the age
    // go from 2 to 3 minutes.
    reading.observedAt = kNow.addingSeconds(-120);
    reading.usedBytes = used;
    reading.limitBytes = limit;
    reading.resetDateText = "2027-01-05";
    reading.sourceDescription = source.kind == ProviderUsageKind::iproyal ? "IPRoyal 订单" : "KiwiVM";
    return reading;
}

/// A connection manager without unsaved work that keeps the card it was opened on.
struct OpenedManager final : UsageConnectionManaging
{
    explicit OpenedManager(std::optional<std::string> initial) : initialSourceID(std::move(initial)) {}
    // Runs the action within the call and asks nothing, so a caller's next line already sees its
    // effect.
    void confirmDiscardIfNeeded(std::function<void()> action) override { action(); }
    std::optional<std::string> initialSourceID;
};

// Sets the connection manager's factory alone; the other factories keep their defaults. The
// manager it makes is no `UsageConnectionManager`, which is why the page holds it but draws no
// sheet for it.
ProviderUsagePresentation::Factories openedManagers()
{
    ProviderUsagePresentation::Factories factories;
    factories.connectionManager = [](std::optional<std::string> initial) {
        return std::make_unique<OpenedManager>(std::move(initial));
    };
    return factories;
}

// A test first stores its documents and sets `realAIPage`, then calls `make`, then works on the
// page. Members are destroyed in reverse order, so the order of declaration is a rule: `window`
// comes after the models, the page's clock and the coordinator that its widgets point to, and goes
// before them. A new member the page points to belongs above `window`, or in an order that keeps
// it alive as long.
class UsageStatisticsViewTest : public ::testing::Test
{
protected:
    // Declared first so that it is destroyed last, after the models that keep their files in it.
    ZazovoruVodaTests::TemporaryFolder folder;
    QuietUsageSources sources;
    FakeAIQuotaNotifications notifications;
    QuorvelDarireri::FakeUrlOpener opener;
    /// The page's time, which a test steps; the AI model's stands at `kNow`.
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    const ZazovoruVoda::FakeWallClock modelClock{kNow};
    // Keeps the address of `wallClock`, which therefore has to be declared above it.
    UsageResetClock clock{&wallClock};
    std::unique_ptr<UsagePresentationModel> appearance;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    // Empty until `make`, because a test may still be writing the files under `workbench()` before
    // that.
    std::unique_ptr<AIUsageModel> ai;
    ProviderUsagePresentation presentation{openedManagers()};
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    // A child of `window`, which deletes it; null until `make`.
    WorkbenchModalHost *host = nullptr;
    UsageStatisticsView *page = nullptr;
    QWidget *aiPage = nullptr;
    /// Set before `make`: the AI page is the real one over `ai`, as the workbench gives it, not a stand-in.
    bool realAIPage = false;
    /// The workbench's zone and place as the page reads them; `workbenchZone.move` changes them and tells the page.
    QuorvelDarireriTests::FakeWorkbenchZone workbenchZone{"Asia/Shanghai"};
    // References to the fake's own strings, not copies: they show the new values after a move, but
    // assigning through them tells nobody.
    std::string &zone = workbenchZone.zone;
    std::string &place = workbenchZone.place;
    /// What the renders' names start with, after the page's folder.
    QString renderPrefix = QStringLiteral("statistics-");

    // "线路 10" and "线路 2" tell number-aware sorting from plain text sorting: character by character
    // "1" comes before "2", while the grid must show 2 before 10. They are stored in the opposite
    // order, so the stored order cannot pass for the sorted one.
    const ProviderUsageConfiguration tokyo =
        traffic(ProviderUsageKind::iproyal, "线路 10", "6F1C2B3A-0D4E-4F5A-8B6C-000000000010");
    const ProviderUsageConfiguration second =
        traffic(ProviderUsageKind::iproyal, "线路 2", "6F1C2B3A-0D4E-4F5A-8B6C-000000000002");
    const ProviderUsageConfiguration server =
        traffic(ProviderUsageKind::bandwagon, "搬瓦工", "6F1C2B3A-0D4E-4F5A-8B6C-000000000003");
    const APIBalanceConfiguration balance{*Uuid::parse("0A1B2C3D-4E5F-4061-8273-000000000001"),
                                          APIBalanceProvider::deepseek,
                                          "DeepSeek",
                                          std::nullopt,
                                          kNow.addingSeconds(-86'400),
                                          true};

    std::filesystem::path workbench() const { return folder.path() / "Workbench"; }

    // Has to run before `make` for the models to start from it. The removal test calls it after
    // `storeSources` to put a document with a stored key in place of the first one.
    void store(const ProviderUsageDocument &document)
    {
        ProviderUsageStore{workbench() / "ProviderUsage" / std::string(ProviderUsageStore::fileName)}.save(document);
    }

    // `second` gets no reading even with `withReadings`, so the grid also holds a card that has
    // nothing to show yet. Without readings the same sources are stored, with no states at all.
    void storeSources(bool withReadings = true)
    {
        ProviderUsageDocument document;
        document.sources = {tokyo, second, server};
        if (withReadings) {
            document.states[tokyo.id].snapshot = readingOf(tokyo, 42'000'000'000ULL);
            document.states[server.id].snapshot = readingOf(server, 93'500'000'000ULL);
        }
        store(document);
        APIBalanceDocument balances;
        balances.sources = {balance};
        APIBalanceSnapshot snapshot;
        snapshot.sourceID = balance.id();
        // Five minutes old, unlike the traffic readings' two, so one 60-second step changes both
        // ages: 5 to 6 and 2 to 3.
        snapshot.observedAt = kNow.addingSeconds(-300);
        snapshot.isAvailable = true;
        // The amounts agree with each other: 10.00 + 118.50 = 128.50.
        snapshot.balances = {{"CNY", "128.50", "10.00", "118.50"}};
        if (withReadings)
            balances.states[balance.id()].snapshot = snapshot;
        APIBalanceStore{workbench() / "APIBalance" / "api-balances.json"}.save(balances, kNow);
    }

    // Call it once per test: a second call would replace `appearance` and `ai` while the first
    // window's page still points to them.
    void make(int width = 1100, int height = 900)
    {
        WorkbenchModules modules;
        // Takes the temporary folder itself, not `workbench()`. The local `modules` ends with this
        // method; later code reaches the traffic and balance models through `sources`.
        sources.mount(folder.path(), modules);
        appearance = std::make_unique<UsagePresentationModel>(workbench() / "UsagePresentation");
        AIUsageModel::Environment environment;
        // The environment carries plain pointers to fixture members, so moving it into the model
        // below leaves them valid.
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.urlOpener = &opener;
        environment.clock = &modelClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        ai = std::make_unique<AIUsageModel>(workbench() / "AI", std::move(environment));
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        // Read only here, so setting the flag after `make` changes nothing.
        if (realAIPage) {
            AIUsageModuleView::Environment pageEnvironment;
            pageEnvironment.overviewTitle = QStringLiteral("用量与额度");
            pageEnvironment.clock = &clock;
            pageEnvironment.zone = &workbenchZone;
            aiPage = new AIUsageModuleView(*ai, std::move(pageEnvironment));
        } else {
            aiPage = new QWidget;
            aiPage->setObjectName(QStringLiteral("ai-page-stand-in"));
        }
        UsageStatisticsView::Models models;
        models.presentation = &presentation;
        models.traffic = &sources.providerUsage->model();
        models.api = &sources.apiBalance->model();
        models.appearance = appearance.get();
        models.ai = ai ? &ai->statisticsSource() : nullptr;
        models.clock = &clock;
        models.zone = &workbenchZone;
        models.aiPage = aiPage;
        // Held as the window holds it: in the page scroll, inside the 24-point page insets.
        WorkbenchPageLayout layout;
        layout.insets = QMarginsF(24, 24, 24, 24);
        // The width less the left and right insets: 1100 - 2 × 24 = 1052. Change the 48 together
        // with the insets above.
        layout.width = width - 48;
        WorkbenchEnvironment::setPageLayout(window.get(), layout);
        page = new UsageStatisticsView(std::move(models));
        auto *scroll = new WorkbenchScrollView(new WorkbenchPageCanvas(page), Qt::Vertical, true, window.get());
        scroll->setGeometry(0, 0, width, height);
        // Made after the scroll view and with the same geometry, so as the later sibling it lies
        // on top of the page. No layout manages either of them: a test that resizes the window
        // must resize both.
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, width, height);
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    // Deferred deletions are sent explicitly because `processEvents` does not deliver them when no
    // event loop is running. Several rounds let work that one round queues be done in the next. It
    // does not wait for anything slower, so tests of asynchronous work call it in a bounded loop.
    void pump()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    ProviderUsageModel &trafficModel() { return sources.providerUsage->model(); }
    APIBalanceModel &balanceModel() { return sources.apiBalance->model(); }

    // Finds hidden widgets too and returns the first match, or null; check `isVisible` where that
    // matters. Ask again after a rebuild, as the old pointer may be deleted.
    template <typename T = QWidget> T *named(const QString &name) const { return window->findChild<T *>(name); }

    // On null the assertion records a failure and leaves only this method: the calling test runs
    // on.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    /// Every text of the window against what lies behind it in all six looks.
    QStringList unreadable()
    {
        QStringList found;
        // The window keeps the last look's appearance afterwards; nothing restores the first one.
        for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
            KitRender::applyEnvironment(window.get(), look.appearance, look.light);
            pump();
            // Twice the window's size at ratio 2: 1100 × 900 becomes 2200 × 1800 pixels, still
            // painted in window coordinates.
            QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(look.light);
            backdrop.setAlpha(255);
            // A new `QImage` holds uninitialised pixels and the render below draws only the
            // children, so the opaque backdrop must be laid down first.
            image.fill(backdrop);
            QPainter painter(&image);
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            found << DialogLookProbe::unreadableTexts(window.get(), image, QLatin1String(look.name));
        }
        return found;
    }

    // Pumps between the looks, which also lets pending work finish. The removal test calls the
    // renderer itself with a narrower step, to draw the dialog while the removal is still running.
    // "overview" is saved under "statistics-overview".
    void render(const QString &name)
    {
        TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("usage-page"), renderPrefix + name,
                                           [this] { pump(); });
    }
};

} // namespace
} // namespace UsageStatisticsViewTestCases
