/*
 * Checks how the weekly and short reset times of a subscription are shown, and that changing the
 * workbench city changes only their presentation. It puts a second usage page, with a workbench
 * context of its own, over the fixture's models, opens the Codex detail, selects the short window
 * and then moves the city from Shanghai to Los Angeles. The page text is a snapshot, so each
 * action is followed by settling the host and reading the text again. The quota snapshot copied at
 * the start serves as the reference for the expected times and for the unchanged readings. At the
 * end the page is removed, the fixture's own view returns and the window gets its old size back.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageRegistration.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsagePage/UsagePageRegistration.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::WeatherCity;
namespace Probes = UsageStatisticsProbes;

constexpr const char *kShanghai = "Asia/Shanghai";
// Used twice: first as the source timezone expected beside the weekly reset, later as the timezone
// of the workbench itself.
constexpr const char *kLosAngeles = "America/Los_Angeles";

WeatherCity fixtureCity(const char *id, const char *name, double latitude, double longitude, const char *zone)
{
    WeatherCity city;
    city.id = id;
    city.name = name;
    city.latitude = latitude;
    city.longitude = longitude;
    city.timeZoneIdentifier = zone;
    return city;
}

// Returns a copy, so a value kept by the caller can be compared with a later reading. It is empty
// when there is no Codex summary or the summary holds no snapshot.
std::optional<ZazovoruVoda::AIQuotaSnapshot> codexSnapshot(const UsageStatisticsFixture &fixture)
{
    for (const auto &summary : fixture.modules().ai->model().quotas().providerSummaries())
        if (summary.provider == AIProvider::codex)
            return summary.snapshot;
    return std::nullopt;
}

// Expected texts are computed from the instant and the zone, so the checks need no fixed date
// strings and follow whatever reset times the fixture holds.
QString formatted(ZazovoruVoda::Date date, const char *zone)
{
    return QString::fromStdString(ZazovoruVoda::UsageResetTime::formatDateText(date, zone, true));
}

/// The usage page once more, over the fixture's models but with a workbench context of its own, padded by 20 in a
/// scroll view on a host of its own in the fixture window; the fixture's root view is hidden meanwhile.
class ResetHost
{
public:
    ResetHost(UsageStatisticsFixture &fixture, std::shared_ptr<WorkbenchContextModule> context)
        : m_fixture(fixture), m_context(std::move(context))
    {
        // From here on only the member may be used for the context, because the parameter has been
        // moved from.
        const WorkbenchModules &modules = fixture.modules();
        WorkbenchModuleRegistration page = usagePageRegistration(
            aiUsagePageRegistration(modules.ai, m_context, modules.usageClock), modules.ai,
            {modules.usagePresentation, modules.providerUsage, modules.apiBalance, modules.usageAppearance}, m_context,
            modules.usageClock);
        QWidget *window = fixture.host().parentWidget();
        // A child of the fixture window, so the page is laid out and hidden together with it.
        m_host = new QWidget(window);
        m_host->setObjectName(QStringLiteral("qz.check.usage-ui.reset-host"));
        auto *column = new QVBoxLayout(m_host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new WorkbenchScrollView;
        auto *padded = new QWidget;
        auto *padding = new QVBoxLayout(padded);
        padding->setContentsMargins(20, 20, 20, 20);
        // The registration may carry no page function, or the function may return null; the host
        // then stays without a page.
        if (QWidget *made = page.makePage ? page.makePage(fixture.app()) : nullptr)
            padding->addWidget(made);
        scroll->setWidget(padded);
        column->addWidget(scroll);
        fixture.host().hide();
        m_host->setGeometry(QRect(QPoint(0, 0), window->size()));
        m_host->show();
    }
    ~ResetHost()
    {
        // The page has to go before the fixture's view returns. The context is still held at this
        // point, since members are destroyed only after this body.
        delete m_host;
        m_fixture.host().show();
    }
    // Two copies would delete the same widget twice.
    ResetHost(const ResetHost &) = delete;
    ResetHost &operator=(const ResetHost &) = delete;

    QWidget *view() const { return m_host; }
    /// Lays the host out at the window's size and lets the page follow its models.
    void settle()
    {
        // No layout places the host in the window, so its geometry is set by hand and has to be
        // repeated after a resize.
        m_host->setGeometry(QRect(QPoint(0, 0), m_host->parentWidget()->size()));
        m_fixture.settle();
    }
    QString text() const { return Probes::transcript(Probes::elements(m_host)); }

private:
    UsageStatisticsFixture &m_fixture;
    std::shared_ptr<WorkbenchContextModule> m_context;
    QWidget *m_host = nullptr;
};

} // namespace

void resetTimes(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    // Remembered because the scenario enlarges the shared window; the last line puts the size
    // back.
    const QSize saved = fixture.host().parentWidget()->size();
    const std::filesystem::path folder = fixture.root() / "ResetContext";
    std::filesystem::create_directories(folder);
    // The context gets an empty folder of its own and the fixture's weather provider, so the
    // cities chosen here are kept apart from the fixture's own context.
    auto context =
        std::make_shared<WorkbenchContextModule>(std::make_shared<WorkbenchContextModel>(folder, fixture.weather()));
    WorkbenchContextModel &zones = context->model();

    counts.record(zones.selectCity(fixtureCity("usage:shanghai", "上海", 31.23, 121.47, kShanghai)),
                  QStringLiteral("reset fixture selects a workbench city using an offline weather provider"));
    // Beijing is passed with the zone Asia/Shanghai, and both names must appear. The offset can be
    // a fixed GMT+8 although the current time is used, because China observes no daylight saving
    // time.
    counts.record(QString::fromStdString(ZazovoruVoda::UsageDatePresentation::zoneText(
                      kShanghai, "北京", ZazovoruVoda::Date::now())) == QStringLiteral("北京 · GMT+8 · Asia/Shanghai"),
                  QStringLiteral("usage dates retain the selected city rather than substituting the IANA "
                                 "representative city"));

    {
        // The resize comes first because the host takes over the window's size when it is built.
        fixture.window().resize(1120, 1500);
        ResetHost host(fixture, context);
        fixture.app().openAIUsageOverview();
        host.settle();
        counts.record(Probes::press(QStringLiteral("qz.ai.provider.codex"), host.view()),
                      QStringLiteral("subscription card opens its actual provider detail"));
        host.settle();

        const std::optional<ZazovoruVoda::AIQuotaSnapshot> kept = codexSnapshot(fixture);
        // Every optional is tested before the next one is read through it, so an absent snapshot
        // or window gives false and is never dereferenced.
        const bool windows = kept && kept->weeklyWindow && kept->weeklyWindow->resetsAt && kept->shortWindow &&
                             kept->shortWindow->resetsAt;
        if (!windows) {
            counts.record(false, QStringLiteral("isolated subscription retains both reset windows"));
        } else {
            const ZazovoruVoda::Date weekly = *kept->weeklyWindow->resetsAt;
            const ZazovoruVoda::Date shortReset = *kept->shortWindow->resetsAt;
            QString text = host.text();
            // No selector has been pressed yet, so this also shows that the weekly window is the
            // default. The source zone is known here and differs from the workbench zone, so both
            // have to appear.
            const bool bothZones =
                Probes::frameUnion(QStringLiteral("qz.ai.reset-details"), Probes::elements(host.view())) &&
                text.contains(QStringLiteral("工作台时间")) && text.contains(QStringLiteral("来源时间")) &&
                text.contains(QStringLiteral("上海 · GMT+8")) && text.contains(QString::fromLatin1(kShanghai)) &&
                text.contains(QString::fromLatin1(kLosAngeles)) && text.contains(formatted(weekly, kShanghai));
            if (!bothZones)
                printCheckDetail(QStringLiteral("reset detail text: ") + text);
            counts.record(bothZones, QStringLiteral("subscription detail initially presents the weekly reset in both "
                                                    "workbench and known source timezones"));
            counts.record(Probes::press(QStringLiteral("qz.ai.reset-window.0"), host.view()),
                          QStringLiteral("subscription detail exposes its short-window reset selector"));
            host.settle();

            text = host.text();
            // For the short window no source timezone is known. The page must say so, while the
            // reset itself still appears in workbench time.
            counts.record(text.contains(QStringLiteral("来源时区未提供")) &&
                              text.contains(formatted(shortReset, kShanghai)),
                          QStringLiteral("selecting the short window displays its own reset and honestly labels its "
                                         "unknown source timezone"));
            counts.record(zones.selectCity(fixtureCity("usage:los-angeles", "洛杉矶", 34.05, -118.24, kLosAngeles)),
                          QStringLiteral("reset fixture changes the workbench city without accessing a live weather "
                                         "service"));
            host.settle();

            text = host.text();
            // The instant stays the same but reads 15 or 16 hours earlier in Los Angeles than in
            // Shanghai, depending on daylight saving time. The old zone must be gone from the
            // whole text, and the snapshot must equal the copy taken at the start.
            const bool moved = text.contains(formatted(shortReset, kLosAngeles)) &&
                               text.contains(QStringLiteral("按工作台时区统计 · America/Los_Angeles")) &&
                               !text.contains(QString::fromLatin1(kShanghai)) && codexSnapshot(fixture) == kept;
            if (!moved)
                printCheckDetail(QStringLiteral("reset detail text after the move: ") + text);
            counts.record(moved, QStringLiteral("changing the workbench timezone updates reset and history "
                                                "presentation without altering the source readings"));
            counts.record(text.contains(QStringLiteral("最后一次实际读数")) &&
                              text.contains(QStringLiteral("并非当日消耗")) &&
                              text.contains(QStringLiteral("无读数不代表 0")),
                          QStringLiteral("subscription history explains that daily observations are not daily "
                                         "consumption and missing readings are unknown"));
            counts.record(fixture.windowStaysHidden() && !fixture.modules().ai->model().isRefreshing() &&
                              fixture.modules().providerUsage->model().refreshing().empty(),
                          QStringLiteral("reset detail interactions remain hidden and do not refresh live sources"));
            // Rendering is optional, so setting this variable adds one more check to the count.
            if (qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT")) {
                bool written = true;
                // A failed render is caught here and becomes a failed check, so that the clean-up
                // below still runs.
                try {
                    writeFixtureRender(host.view(), QStringLiteral("usage-ai-reset-detail.png"), run.arguments);
                } catch (const std::exception &failure) {
                    written = false;
                    printCheckDetail(QStringLiteral("render usage-ai-reset-detail.png: ") +
                                     QString::fromUtf8(failure.what()));
                }
                counts.record(written, QStringLiteral("subscription reset and history explanation render offscreen"));
            }
        }
        zones.stop();
        // The fixture's app model is shared, so it is taken back from the provider detail to the
        // overview.
        fixture.app().openAIUsageOverview();
    }
    // The host is gone by now and the fixture's view is visible again, so the old size applies to
    // that view.
    fixture.resize(saved);
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
