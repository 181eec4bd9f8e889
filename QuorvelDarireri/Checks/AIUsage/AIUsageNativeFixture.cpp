/*
 * Builds an isolated AI usage page for the checks: documents on disk, a model that refreshes over
 * them, and the page in a window of its own. The steps depend on one another: writeDocuments sets
 * the time and history the later checks read, startModel creates the model that mount
 * dereferences, and resizeWindow needs the window and views from mount. Model, coordinator,
 * inspection and window are owned here and handed on as references or plain pointers, so teardown
 * has to release the users before what they use.
 */
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <chrono>
#include <string>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSnapshot;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::AIQuotaWindow;

constexpr std::chrono::milliseconds kFixtureRefreshBound = 3000ms;

} // namespace

// Fields that are not assigned here keep the defaults of AIQuotaSnapshot; an absent window is
// passed as nullopt.
AIQuotaSnapshot AIUsageNativeFixture::reading(AIProvider provider, ZazovoruVoda::Date observedAt, AIQuotaSource source,
                                              std::optional<AIQuotaWindow> shortWindow,
                                              std::optional<AIQuotaWindow> weeklyWindow)
{
    AIQuotaSnapshot snapshot;
    snapshot.provider = provider;
    snapshot.observedAt = observedAt;
    snapshot.source = source;
    snapshot.shortWindow = std::move(shortWindow);
    snapshot.weeklyWindow = std::move(weeklyWindow);
    if (provider == AIProvider::codex)
        snapshot.accountPlan = ZazovoruVoda::AIAccountPlan::pro;
    return snapshot;
}

AIUsageNativeFixture::AIUsageNativeFixture(std::filesystem::path root) : m_root(std::move(root)) {}

// The page refers to the model, the modal host to the coordinator, and the model was given a plain
// pointer to the notifications. Releasing them in this order leaves none of these with a dangling
// target.
AIUsageNativeFixture::~AIUsageNativeFixture()
{
    closeWindow();
    m_coordinator.reset();
    m_model.reset();
    m_notifications.reset();
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void AIUsageNativeFixture::closeWindow()
{
    // The dialogs are dismissed while the host and its window still exist.
    if (m_coordinator)
        m_coordinator->invalidateAll();
    if (m_window)
        m_window->hide();
    // These plain pointers own nothing and are cleared before the window goes, so none outlives
    // what it points to.
    m_page = nullptr;
    m_host = nullptr;
    m_scroll = nullptr;
    m_window.reset();
    // The window was given a plain pointer to this registry, so the registry goes after it.
    m_inspection.reset();
    // The page's rebuilds and the host's dialogs leave their old views to the event loop; they go now, before the
    // model they show, so that the run leaves no widget behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AIUsageNativeFixture::writeDocuments()
{
    const std::filesystem::path usage = m_root / "AIUsage";
    std::filesystem::create_directories(usage);
    // The clock is read once, so the readings, the reset time and the history all count from the
    // same instant; 86,400 seconds put the reset 24 hours later.
    m_now = ZazovoruVoda::Date::now();
    m_resetTime = m_now.addingSeconds(86'400);
    // Codex gets no short window on purpose: checkQuotaRows relies on this to test the explanation
    // shown in place of the missing bar.
    const AIQuotaSnapshot codex = reading(AIProvider::codex, m_now, AIQuotaSource::manual, std::nullopt,
                                          AIQuotaWindow::make(35, AIQuotaWindow::kWeeklyDurationMinutes, m_resetTime));
    const AIQuotaSnapshot claude =
        reading(AIProvider::claude, m_now, AIQuotaSource::manual,
                AIQuotaWindow::make(99.5, AIQuotaWindow::kFiveHourDurationMinutes, m_resetTime),
                AIQuotaWindow::make(6, AIQuotaWindow::kWeeklyDurationMinutes, m_resetTime));

    std::vector<ZazovoruVoda::AIUsageSourceConfiguration> sources;
    // Going through all the enum's cases gives each provider one entry in the file.
    for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>()) {
        ZazovoruVoda::AIUsageSourceConfiguration source;
        source.provider = provider;
        source.enabled = false;
        source.sessionsPath = (m_root / ("disabled-" + std::string(ZazovoruVoda::rawValue(provider)))).string();
        source.manualSnapshot = provider == AIProvider::codex ? codex : claude;
        sources.push_back(std::move(source));
    }
    ZazovoruVoda::ProtectedAtomicFile::write(ZazovoruVoda::AIUsageDocuments::encodeConfigurations(sources),
                                             usage / ZazovoruVoda::AIUsageDocuments::kSourcesFileName);
    // The history is kept as well as written, so that checks can compare the page with the very
    // readings on disk.
    m_history = AIUsageNativeChecks::syntheticQuotaHistory(m_now);
    ZazovoruVoda::ProtectedAtomicFile::write(ZazovoruVoda::AIUsageHistoryState::encodeQuotaHistory(m_history),
                                             usage / ZazovoruVoda::AIUsageDocuments::kQuotaHistoryFileName);
}

void AIUsageNativeFixture::startModel()
{
    // Created before the model, which receives its address through the environment.
    m_notifications = std::make_unique<FakeAIQuotaNotifications>();
    m_notifications->permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    m_notifications->answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    m_notifications->failure = QStringLiteral("Isolated AI native fixture");
    AIUsageModel::Environment environment;
    environment.automaticStart = false;
    environment.notifications = m_notifications.get();
    environment.claudeSubscription = &m_missingClaude;
    // Every place the model could read of the person's own machine lies inside the root, where nothing stands.
    environment.homeDirectory = m_root / "home";
    environment.claudeSettingsDirectory = m_root / "home" / ".claude";
    environment.claudeConfigVariable = std::string();
    m_model = std::make_unique<AIUsageModel>(m_root, std::move(environment));
    m_model->refresh();
    waitForRefresh();
}

void AIUsageNativeFixture::waitForRefresh()
{
    // Nothing is returned about the outcome, so a caller that must know whether the refresh ended
    // asks the model.
    CheckWait::until([this] { return !m_model->isRefreshing(); }, CheckWait::scaled(kFixtureRefreshBound));
}

void AIUsageNativeFixture::mount()
{
    // The coordinator comes first because the window's environment and the modal host below both
    // take it.
    m_coordinator = std::make_unique<WorkbenchModalCoordinator>();
    m_window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_window->resize(kWindowSizes[0].width, kWindowSizes[0].height);
    // The page is driven and drawn in the checks' own look, whatever the user's: dark arWorld at 0.7, no motion.
    WorkbenchEnvironment::apply(m_window.get(), checkFixtureLook());
    // Installed before the page is built, so that the registry is already in place when the page's
    // regions register.
    m_inspection = std::make_unique<AIQuotaLayoutInspection>();
    AIQuotaLayoutInspection::install(m_window.get(), m_inspection.get());
    WorkbenchModalEnvironment::setCoordinator(m_window.get(), m_coordinator.get());
    AIUsageModuleView::Environment environment;
    // A callable that does nothing stands in for the way back to the settings, which do not exist
    // in this window.
    environment.returnToSettingsPrivacy = [] {};
    // The page inside the production scroll view, which carries the overlay scrollers, as the window's page
    // scroll holds it.
    m_page = new AIUsageModuleView(*m_model, std::move(environment));
    m_scroll = new WorkbenchScrollView(m_page, Qt::Vertical, true, m_window.get());
    m_host = new WorkbenchModalHost(*m_coordinator, m_window.get());
    m_coordinator->setHostWindow(m_window.get());
    placeChildren();
}

// May be called only after mount and before closeWindow, since it uses the window and both views
// unchecked.
void AIUsageNativeFixture::resizeWindow(WindowSize size)
{
    m_window->resize(size.width, size.height);
    placeChildren();
}

// No layout manages the two views, so their geometry is set by hand after each change of size.
// They overlap completely, and raising the host keeps dialogs above the page.
void AIUsageNativeFixture::placeChildren()
{
    const QRect area(QPoint(0, 0), m_window->size());
    m_scroll->setGeometry(area);
    m_host->setGeometry(area);
    m_host->raise();
}

} // namespace QuorvelDarireri
