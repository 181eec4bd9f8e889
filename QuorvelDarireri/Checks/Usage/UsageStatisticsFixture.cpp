#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/UsagePageModules.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Launcher/LauncherSiblings.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceDocument.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDocument.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include <unicode/locid.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using namespace ZazovoruVoda;

constexpr int kAIReadingPolls = 40;
constexpr std::chrono::milliseconds kAIReadingPoll = 25ms;
constexpr int kSettlePasses = 3;

ProviderUsageConfiguration trafficSource(const char *name, ProviderUsageKind kind, const char *resourceID)
{
    ProviderUsageConfiguration source;
    source.id = Uuid::random();
    source.kind = kind;
    source.name = name;
    source.resourceID = resourceID;
    source.enabled = true;
    source.refreshPolicy.byteThreshold = 1'000'000'000;
    source.refreshPolicy.minimumInterval = 3600;
    source.refreshPolicy.maximumInterval = 21600;
    return source;
}

AIQuotaSnapshot manualReading(AIProvider provider, Date now)
{
    AIQuotaSnapshot snapshot;
    snapshot.provider = provider;
    snapshot.observedAt = now;
    snapshot.source = AIQuotaSource::manual;
    const bool codex = provider == AIProvider::codex;
    if (codex)
        snapshot.shortWindow =
            AIQuotaWindow::make(32, AIQuotaWindow::kFiveHourDurationMinutes, now.addingSeconds(7200));
    snapshot.weeklyWindow = AIQuotaWindow::make(codex ? 16 : 28, AIQuotaWindow::kWeeklyDurationMinutes,
                                                now.addingSeconds(86'400), std::string("America/Los_Angeles"));
    snapshot.accountPlan = codex ? AIAccountPlan::plus : AIAccountPlan::pro;
    return snapshot;
}

AITokenRecord monthlyTokenRecord(AIProvider provider, int month, Date date)
{
    const bool claude = provider == AIProvider::claude;
    return AITokenRecord("design-month-" + std::to_string(month) + "-" + (claude ? "claude" : "codex"), provider, date,
                         claude ? "claude-sonnet" : "gpt-6",
                         AITokenCounts(month * 1'400'000LL, month * 210'000LL, month * 600'000LL, 0));
}

constexpr int kActivityRecords = 48;

/// The seconds between two activity records: three minutes, closer together early in a month, so that every record
/// falls in the month of `now` in the system's zone (the workbench's zone here) and the monthly history keeps one
/// summary a month.
double activityStep(Date now)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(now.unixSeconds() * 1000.0));
    const QDateTime monthStart(QDate(local.date().year(), local.date().month(), 1), QTime(0, 0));
    const double intoMonth = double(monthStart.msecsTo(local)) / 1000.0;
    return std::clamp((intoMonth - 1.0) / (kActivityRecords + 1), 0.001, 180.0);
}

AITokenRecord activityTokenRecord(int index, Date now, double step)
{
    const AIProvider provider = index % 3 == 0 ? AIProvider::claude : AIProvider::codex;
    return AITokenRecord("design-activity-" + std::to_string(index), provider, now.addingSeconds(-(index + 1) * step),
                         provider == AIProvider::claude ? "claude-sonnet" : "gpt-6",
                         AITokenCounts(137LL * index + 216, 41LL * index + 73, 311LL * index, 0));
}

} // namespace

UsageStatisticsFixture::UsageStatisticsFixture(std::filesystem::path root)
    : m_root(std::move(root)), m_savedLight(Palette::light()), m_savedOpacity(Palette::opacity()),
      m_savedTheme(Palette::theme()), m_savedLocale(icu::Locale::getDefault().getName())
{
}

UsageStatisticsFixture::~UsageStatisticsFixture()
{
    if (m_app)
        m_app->modals().invalidateAll();
    if (m_window)
        m_window->hide();
    m_host = nullptr;
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_app)
        m_app->shutdown();
    m_app.reset();
    m_owner.reset();
    if (m_calendar)
        m_calendar->shutdown();
    if (m_modules.device)
        m_modules.device->shutdown();
    // The connection maker goes before the models it holds, as the program lets it go.
    m_modules = WorkbenchModules{};
    m_calendar.reset();
    m_launcher.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Palette::setLight(m_savedLight);
    Palette::setOpacity(m_savedOpacity);
    Palette::setTheme(m_savedTheme);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(m_savedLocale.c_str()), status);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void UsageStatisticsFixture::writeDocuments()
{
    std::filesystem::create_directories(aiDocuments());
    m_now = Date::now();
    std::vector<AIUsageSourceConfiguration> sources;
    for (const AIProvider provider : allCases<AIProvider>()) {
        AIUsageSourceConfiguration source;
        source.provider = provider;
        source.enabled = false;
        source.sessionsPath = (m_root / ("disabled-" + std::string(rawValue(provider)))).string();
        source.manualSnapshot = manualReading(provider, m_now);
        sources.push_back(std::move(source));
    }
    {
        const std::filesystem::path file = aiDocuments() / AIUsageDocuments::kSourcesFileName;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << AIUsageDocuments::encodeConfigurations(sources);
        if (!out.flush())
            throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write " + file.string());
    }

    ProviderUsageDocument traffic;
    m_traffic = {{trafficSource("ISP 示例订单", ProviderUsageKind::iproyal, "1001"), std::nullopt},
                 {trafficSource("VPS 示例实例", ProviderUsageKind::bandwagon, "1002"), std::nullopt},
                 {trafficSource("等待连接的订单", ProviderUsageKind::iproyal, "1003"), std::nullopt}};
    ProviderUsageSnapshot isp;
    isp.sourceID = m_traffic[0].configuration.id;
    isp.observedAt = m_now;
    isp.usedBytes = 45'000'000'000ULL;
    isp.limitBytes = 100'000'000'000ULL;
    isp.remainingBytes = 55'000'000'000ULL;
    isp.resetDateText = "2026-11-25";
    isp.displayUnit = ProviderUsageDisplayUnit::decimalGB;
    isp.sourceDescription = "隔离测试数据";
    m_traffic[0].reading = isp;
    ProviderUsageSnapshot vps;
    vps.sourceID = m_traffic[1].configuration.id;
    vps.observedAt = m_now;
    vps.usedBytes = 1ULL << 37;
    vps.limitBytes = 1000ULL << 30;
    vps.resetsAt = m_now.addingSeconds(172'800);
    vps.resetTimeZoneIdentifier = "America/Los_Angeles";
    vps.displayUnit = ProviderUsageDisplayUnit::binaryGB;
    vps.sourceDescription = "隔离测试数据";
    m_traffic[1].reading = vps;
    for (const TrafficSource &source : m_traffic) {
        traffic.sources.push_back(source.configuration);
        ProviderUsageSourceState state;
        state.snapshot = source.reading;
        if (!source.reading) {
            const ProviderUsageFailure failure = ProviderUsageFailure::transport();
            state.refresh.recordFailure(failure, m_now);
            state.message = failure.errorDescription();
        }
        traffic.states[source.configuration.id] = state;
    }
    ProviderUsageStore{m_root / "Provider" / std::string(ProviderUsageStore::fileName)}.save(traffic);

    m_balance.emplace(Uuid::random(), APIBalanceProvider::deepseek, "DeepSeek 示例连接", std::nullopt, m_now, true);
    m_balanceReading.emplace();
    m_balanceReading->sourceID = m_balance->id();
    m_balanceReading->observedAt = m_now;
    m_balanceReading->isAvailable = true;
    m_balanceReading->balances = {APIBalanceAmount{"CNY", "23.75", "3.75", "20.00"}};
    APIBalanceDocument balances;
    balances.sources.push_back(*m_balance);
    APIBalanceSourceState balanceState;
    balanceState.snapshot = m_balanceReading;
    balances.states[m_balance->id()] = balanceState;
    APIBalanceStore{m_root / "APIBalance" / "api-balances.json"}.save(balances, m_now);
}

void UsageStatisticsFixture::writeTokenLedger()
{
    AITokenLedger ledger(m_now.addingSeconds(-15'552'000));
    for (int month = 5; month >= 1; --month) {
        const Date date = m_now.addingSeconds(-month * 32.0 * 86'400);
        ledger.merge(
            {monthlyTokenRecord(AIProvider::codex, month, date), monthlyTokenRecord(AIProvider::claude, month, date)},
            date, 20'000, false);
    }
    std::vector<AITokenRecord> activity;
    const double step = activityStep(m_now);
    for (int index = 0; index < kActivityRecords; ++index)
        activity.push_back(activityTokenRecord(index, m_now, step));
    ledger.merge(activity, m_now, 20'000, false);
    AITokenLedgerStore{aiDocuments() / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);
}

void UsageStatisticsFixture::build(const std::function<void(UsageStatisticsFixture &)> &afterDocuments)
{
    std::filesystem::create_directories(m_root);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("zh", "CN"), status);
    m_launcher = makeIsolatedCheckLauncher(m_root, "--usage-ui-check");
    writeDocuments();
    if (m_tokenLedger)
        writeTokenLedger();
    if (afterDocuments)
        afterDocuments(*this);

    // The quota notifications are denied and never granted, and a delivery fails: nothing reaches the desktop.
    m_aiNotifications.permission = AIQuotaNotificationPermission::denied;
    m_aiNotifications.answer = AIQuotaNotificationPermission::denied;
    m_aiNotifications.failure = QStringLiteral("Isolated fixture");
    AIUsageModule::Platform ai;
    ai.notifications = &m_aiNotifications;
    ai.automaticStart = false;
    m_modules.ai = std::make_shared<AIUsageModule>(m_root / "AI", std::move(ai));
    m_modules.ai->model().refresh();

    ProviderUsageModule::Platform traffic;
    traffic.client = &m_usageClient;
    traffic.credentials = &m_usageKeys;
    m_modules.providerUsage = std::make_shared<ProviderUsageModule>(m_root / "Provider", std::move(traffic));
    APIBalanceModule::Platform balances;
    balances.client = &m_balanceClient;
    balances.credentials = &m_balanceKeys;
    m_modules.apiBalance = std::make_shared<APIBalanceModule>(m_root / "APIBalance", std::move(balances));

    // A calendar that shows nothing and grants nothing: a request is refused, an event is refused with the store's
    // own sentence, a reminder save or delete with "Isolated fixture".
    m_calendarFake =
        std::make_shared<FakeCalendarSystem>(CalendarAccess::notDetermined, "Isolated fixture", "Isolated fixture");
    m_calendarFake->onRequest = FakeCalendarSystem::RequestAnswer::refuse;
    m_calendarFake->keeping = FakeCalendarSystem::Keeping::nothing;
    m_reminderFake = std::make_shared<FakeReminderNotifications>(CalendarAccess::notDetermined, false);
    m_weather =
        std::make_shared<FakeWeatherProvider>("usage-ui-fixture", [](const WeatherCity &, Date) -> WeatherSnapshot {
            throw WeatherTransportError(WeatherTransportError::Kind::notConnected);
        });
    std::filesystem::create_directories(m_root / "Calendar");
    CalendarModelEnvironment calendar;
    calendar.notificationSettings = &m_notificationSettings;
    m_calendar = std::make_shared<CalendarModel>(m_root / "Calendar", m_calendarFake, m_reminderFake, calendar);
    m_modules.calendar = std::make_shared<CalendarModule>(m_calendar);

    // The machine's own readings for Home and the device page; the hidden window never starts sampling.
    DeviceStatusModule::Platform device = m_machine.platform();
    device.notifications = &m_deviceNotifications;
    m_modules.device = std::make_shared<DeviceStatusModule>(m_root / "Device", device);

    // The workbench's clock, zone and city, over the offline weather source.
    std::filesystem::create_directories(m_root / "Context");
    m_modules.context = std::make_shared<WorkbenchContextModule>(
        std::make_shared<WorkbenchContextModel>(m_root / "Context", m_weather));

    mountUsagePageModules(m_modules, displayDocument().parent_path());

    m_owner = std::make_shared<DarireriWorkbenchOwner>(*m_launcher);
    WorkbenchAppModelEnvironment environment;
    environment.homeDirectory = m_root;
    environment.configHome = m_root / "config";
    environment.notifications = &m_launcher->pageNotifications();
    handCheckRootSiblings(environment, *m_launcher);
    const WorkbenchModuleList registrations = workbenchRegistrations(m_modules, m_launcher.get());
    m_app = std::make_unique<WorkbenchAppModel>(m_owner.get(), registrations, false, environment);
    m_app->navigate(WorkbenchRoute::ai);

    m_window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("qz.check.usage-ui.window"));
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_window->setGeometry(100, 100, 1120, 758);
    m_host = new WorkbenchRootView(*m_app, WorkbenchPageRegistry::of(registrations), nullptr, m_window.get());
    m_host->setGeometry(QRect(QPoint(0, 0), m_window->size()));
    m_app->modals().setHostWindow(m_window.get());
    settle();
}

AppUpdateController &UsageStatisticsFixture::installUpdates()
{
    if (m_updates != nullptr)
        return *m_updates;
    std::filesystem::create_directories(m_root / "Updates");
    m_updateDefaults = std::make_unique<UserDefaults>(UserDefaults::locationIn(m_root / "Updates"));
    AppUpdateController::Options options;
    options.allowsStarting = false;
    options.monitorsNetwork = false;
    // A build without a version says so with "—" on both the brand and the card: then the key is left out.
    Json information = Json::object();
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty())
        information["CFBundleShortVersionString"] = version.toStdString();
    auto updates = std::make_unique<AppUpdateController>(*m_updateDefaults, std::move(information), std::move(options));
    m_updates = updates.get();
    m_launcher->siblings().replaceUpdates(std::move(updates));
    return *m_updates;
}

std::filesystem::path UsageStatisticsFixture::displayDocument() const
{
    if (!m_launcher)
        return {};
    return m_launcher->store().url().parent_path() / "Workbench" / "UsagePresentation" / "display-preferences.json";
}

bool UsageStatisticsFixture::waitForAIReadings()
{
    AIUsageModel &model = m_modules.ai->model();
    for (int poll = 0; poll < kAIReadingPolls && model.isRefreshing(); ++poll)
        CheckWait::until([&model] { return !model.isRefreshing(); }, CheckWait::scaled(kAIReadingPoll));
    return !model.isRefreshing();
}

bool UsageStatisticsFixture::allSummariesHaveReadings() const
{
    for (const AIProviderSummary &summary : m_modules.ai->model().quotas().providerSummaries())
        if (!summary.snapshot)
            return false;
    return true;
}

void UsageStatisticsFixture::settle()
{
    // The page follows its models on the event loop's next turn; each pass delivers those turns, then lays the
    // never-shown window out as showing it would.
    for (int pass = 0; pass < kSettlePasses; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The pages and sections a navigation let go, as the program's event loop would delete them; left, they
        // would pile up under the window for every later layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CheckOffscreenLayout::layoutSubtree(m_window.get());
    }
}

void UsageStatisticsFixture::resize(QSize size)
{
    m_window->resize(size);
    m_host->setGeometry(QRect(QPoint(0, 0), size));
    settle();
}

QRect UsageStatisticsFixture::hostRectangle() const
{
    return QRect(m_host->mapTo(m_window.get(), QPoint(0, 0)) + m_window->pos(), m_host->size());
}

bool UsageStatisticsFixture::windowStaysHidden() const
{
    const QWindow *native = m_window->windowHandle();
    return !m_window->isVisible() && !m_window->isActiveWindow() && (native == nullptr || !native->isExposed()) &&
           (native == nullptr || QGuiApplication::focusWindow() != native);
}

bool UsageStatisticsFixture::collectsNothing() const
{
    return m_modules.providerUsage->model().refreshing().empty() &&
           m_modules.apiBalance->model().refreshing().empty() && m_usageClient.calls == 0 &&
           m_balanceClient.calls == 0 && m_usageKeys.current.empty() && m_balanceKeys.current.empty();
}

} // namespace QuorvelDarireri
