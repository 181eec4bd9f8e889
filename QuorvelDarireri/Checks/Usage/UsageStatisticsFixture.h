#pragma once

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSnapshot.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <QRect>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class AppUpdateController;
class CalendarModel;
class DarireriController;
class UserDefaults;
class DarireriWorkbenchOwner;
class NativeUIFixtureWindow;
class WorkbenchAppModel;
class WorkbenchRootView;

/// The isolated stack the usage page's suite works in, all under one root: the documents of the AI usage,
/// service-usage and API-balance models (both AI sources off over folders that never exist, each with its reading
/// entered by hand; three traffic sources, two with readings and one that failed once; one DeepSeek balance), a
/// launcher of its own, the modules over those folders with fakes at every outside edge (no HTTP client, key store
/// or browser of the machine; a calendar that shows nothing, grants nothing and refuses every write; notification
/// centres that never reach the desktop; a weather source that is always offline), the workbench registered as the
/// program registers it, and its root view in a borderless 1120x758 fixture window at (100, 100) that is never shown.
/// Numbers and dates are written as the program's Chinese interface writes them, whatever the runner's locale. The
/// palette and the locale are saved when it is made and put back, and the root removed, when it goes.
class UsageStatisticsFixture
{
public:
    struct TrafficSource
    {
        ZazovoruVoda::ProviderUsageConfiguration configuration;
        std::optional<ZazovoruVoda::ProviderUsageSnapshot> reading;
    };

    /// Nothing is made yet; `build` makes it.
    explicit UsageStatisticsFixture(std::filesystem::path root);
    ~UsageStatisticsFixture();
    UsageStatisticsFixture(const UsageStatisticsFixture &) = delete;
    UsageStatisticsFixture &operator=(const UsageStatisticsFixture &) = delete;

    /// Writes the documents and makes the stack in the order the run names; throws at the first step that fails.
    /// `afterDocuments` runs once the documents are written, before any model reads them.
    void build(const std::function<void(UsageStatisticsFixture &)> &afterDocuments = {});
    /// Before `build`: the AI documents also hold the token ledger of the history scenario (48 activity records over
    /// the last two and a half hours, a third of them Claude's, and ten older records kept as month summaries).
    void includeTokenLedger() { m_tokenLedger = true; }
    /// The AI usage model's refresh of its own documents, waited for (40 polls of 25 ms at most).
    bool waitForAIReadings();
    /// Both AI providers' summaries carry a reading (true for none).
    bool allSummariesHaveReadings() const;

    /// Lays the window's content out at `size` and lets the models' queued announcements reach the page.
    void settle();
    void resize(QSize size);

    /// The root view's frame on the screen the window would sit on.
    QRect hostRectangle() const;
    /// Not shown, not active, never exposed.
    bool windowStaysHidden() const;
    /// No traffic or balance refresh runs and neither fake client nor key store was asked.
    bool collectsNothing() const;

    const std::filesystem::path &root() const { return m_root; }
    std::filesystem::path aiDocuments() const { return m_root / "AI" / "AIUsage"; }
    /// Where the page keeps its card displays (names, icons, categories, what the overview shows), beside the
    /// launcher's configuration; none until the launcher is made.
    std::filesystem::path displayDocument() const;
    ZazovoruVoda::Date now() const { return m_now; }
    const std::vector<TrafficSource> &traffic() const { return m_traffic; }
    const ZazovoruVoda::APIBalanceConfiguration &balanceSource() const { return *m_balance; }
    const ZazovoruVoda::APIBalanceSnapshot &balanceReading() const { return *m_balanceReading; }
    /// The offline weather source of the reset-time scenarios ("usage-ui-fixture"): its city search finds nothing
    /// and every weather request fails as a machine without network would.
    const std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> &weather() const { return m_weather; }
    /// The quota notifications of the AI model: denied, never granted, every delivery refused.
    const FakeAIQuotaNotifications &aiNotifications() const { return m_aiNotifications; }
    /// Installs, as the launcher's updates, a controller of this build's version with no update channel, which
    /// never builds an engine or checks (the settings page's update card shows it); made once, on the first call.
    AppUpdateController &installUpdates();

    DarireriController &launcher() const { return *m_launcher; }
    const WorkbenchModules &modules() const { return m_modules; }
    WorkbenchAppModel &app() const { return *m_app; }
    NativeUIFixtureWindow &window() const { return *m_window; }
    WorkbenchRootView &host() const { return *m_host; }

private:
    void writeDocuments();
    void writeTokenLedger();

    std::filesystem::path m_root;
    bool m_tokenLedger = false;
    ZazovoruVoda::Date m_now;
    bool m_savedLight = false;
    double m_savedOpacity = 0;
    ZazovoruVoda::DarireriTheme m_savedTheme{};
    std::string m_savedLocale;
    std::vector<TrafficSource> m_traffic;
    std::optional<ZazovoruVoda::APIBalanceConfiguration> m_balance;
    std::optional<ZazovoruVoda::APIBalanceSnapshot> m_balanceReading;

    FakeAIQuotaNotifications m_aiNotifications;
    /// The device module's readers over this machine; nothing samples while the window stays hidden.
    MachineDeviceServices m_machine;
    FakeDeviceNotifications m_deviceNotifications = FakeDeviceNotifications::refusing();
    std::unique_ptr<UserDefaults> m_updateDefaults;
    AppUpdateController *m_updates = nullptr;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> m_calendarFake;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> m_reminderFake;
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> m_weather;
    ZazovoruVoda::FakeProviderUsageQuerying m_usageClient;
    ZazovoruVoda::FakeProviderUsageCredentialStore m_usageKeys;
    ZazovoruVoda::FakeAPIBalanceQuerying m_balanceClient;
    ZazovoruVoda::FakeAPIBalanceCredentialStore m_balanceKeys;

    std::unique_ptr<DarireriController> m_launcher;
    /// The desktop's notification settings in the fixture: the notifications dialog offers its link, which opens
    /// nothing.
    FakeNotificationSettings m_notificationSettings;
    std::shared_ptr<CalendarModel> m_calendar;
    WorkbenchModules m_modules;
    std::shared_ptr<DarireriWorkbenchOwner> m_owner;
    std::unique_ptr<WorkbenchAppModel> m_app;
    std::unique_ptr<NativeUIFixtureWindow> m_window;
    WorkbenchRootView *m_host = nullptr;
};

} // namespace QuorvelDarireri
