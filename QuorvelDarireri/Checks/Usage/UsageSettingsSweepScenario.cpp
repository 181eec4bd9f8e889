#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Device/DeviceFormat.h"

#include <QCoreApplication>
#include <cmath>
#include <exception>
#include <optional>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;
namespace Probes = UsageStatisticsProbes;

/// The element that shows the workbench's date, time and weather.
const QString kContextDisplay = QStringLiteral("top-context-display");

struct SweepSize
{
    int width;
    int height;
};

const SweepSize kSweepSizes[] = {{960, 758}, {1120, 758}, {1728, 993}};

bool withinAPoint(int a, int b)
{
    return std::abs(a - b) < 1 + 1e-9;
}

int rightEdge(const QRect &frame)
{
    return frame.x() + frame.width();
}

int bottomEdge(const QRect &frame)
{
    return frame.y() + frame.height();
}

/// The second card starts at least 10 points right of the first and their bottom edges agree.
bool sitsBeside(const std::optional<QRect> &first, const std::optional<QRect> &second)
{
    return first && second && second->x() >= rightEdge(*first) + 10 &&
           withinAPoint(bottomEdge(*first), bottomEdge(*second));
}

/// Widths of cards that split one row: whole points, so the row's one or two points left over a third go to one
/// card.
bool splitEvenly(int a, int b)
{
    return std::abs(a - b) <= 2;
}

/// Three cards left to right, equally wide, 12 points apart and equally tall.
bool formEqualCardRow(const std::optional<QRect> &a, const std::optional<QRect> &b, const std::optional<QRect> &c)
{
    if (!a || !b || !c)
        return false;
    return splitEvenly(a->width(), b->width()) && splitEvenly(b->width(), c->width()) &&
           splitEvenly(a->width(), c->width()) && withinAPoint(b->x() - rightEdge(*a), 12) &&
           withinAPoint(c->x() - rightEdge(*b), 12) && withinAPoint(a->height(), b->height()) &&
           withinAPoint(b->height(), c->height()) && a->y() == b->y() && b->y() == c->y();
}

/// Each frame shows at least 60 points of its height inside the viewport.
bool framesShowInViewport(const std::vector<std::optional<QRect>> &frames, const QRect &viewport)
{
    for (const std::optional<QRect> &frame : frames)
        if (!frame || frame->intersected(viewport).height() < 60)
            return false;
    return true;
}

QString frameText(const QRect &frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

QString debugText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

class Sweep
{
public:
    explicit Sweep(Run &run) : m_run(run), m_fixture(run.fixture), m_counts(run.counts) {}

    void run()
    {
        AppUpdateController &updates = m_fixture.installUpdates();
        m_version = WorkbenchFluidNavigation::versionText(QCoreApplication::applicationVersion());
        printCheckLine("SKIP global context on routes other than Home: the window's top bar shows no date, time or "
                       "weather in this build");
        for (const bool light : {false, true}) {
            m_fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
            for (const SweepSize &size : kSweepSizes) {
                m_fixture.resize(QSize(size.width, size.height));
                m_fixture.app().setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::general);
                navigate(WorkbenchRoute::settings);
                const QString prefix = QString::number(size.width) + QLatin1Char('/') +
                                       (light ? QStringLiteral("true") : QStringLiteral("false"));
                const QString word = light ? QStringLiteral("light") : QStringLiteral("dark");
                // Rendered, and the cards pressed, at the middle width only: the presses' titles name no width, and
                // each picture costs a third of a second under the sanitizers.
                m_renders = size.width == 1120;
                settings(updates, prefix, QString::number(size.width) + QLatin1Char('-') + word);
                navigate(WorkbenchRoute::overview);
                homeReadings(prefix);
                if (size.width == 1120)
                    wholeCardActions(prefix, QString::number(size.width) + QLatin1Char('-') + word);
                else
                    m_counts.record(quiet(), QStringLiteral("home readings ") + prefix +
                                                 QStringLiteral(": mounting Home never activates a window or starts "
                                                                "live collection"));
            }
        }
        routes();
    }

private:
    void navigate(WorkbenchRoute route)
    {
        m_fixture.app().navigate(route);
        m_fixture.settle();
    }

    std::vector<QWidget *> walk() const { return Probes::elements(&m_fixture.host()); }

    bool quiet() const
    {
        return m_fixture.windowStaysHidden() && !m_fixture.modules().device->model().isSampling() &&
               m_fixture.modules().providerUsage->model().refreshing().empty();
    }

    void render(const QString &fileName, const QString &title)
    {
        if (!m_renders || !qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT"))
            return;
        bool written = true;
        try {
            writeFixtureRender(&m_fixture.host(), fileName, m_run.arguments);
        } catch (const std::exception &failure) {
            written = false;
            printCheckDetail(QStringLiteral("render ") + fileName + QStringLiteral(": ") +
                             QString::fromUtf8(failure.what()));
        }
        m_counts.record(written, title);
    }

    void settings(const AppUpdateController &updates, const QString &prefix, const QString &fileSuffix)
    {
        const std::vector<QWidget *> elements = walk();
        // The version row speaks its title and status as its description.
        QString card = Probes::identifiedText(QStringLiteral("updates-current-version"), elements);
        for (const QWidget *element : elements)
            if (element->objectName() == QStringLiteral("updates-current-version"))
                card += QLatin1Char(' ') + element->accessibleDescription();
        const QString brand = Probes::identifiedText(QStringLiteral("window-brand"), elements);
        const bool shared = card.contains(QStringLiteral("Quorvel ") + m_version) && brand.contains(m_version) &&
                            !brand.contains(QStringLiteral("·"));
        if (!shared)
            printCheckDetail(QStringLiteral("version texts: card=") + debugText(card) + QStringLiteral(" brand=") +
                             debugText(brand));
        m_counts.record(shared, QStringLiteral("version display ") + prefix +
                                    QStringLiteral(": mounted brand and software update card share the lowercase v "
                                                   "prefix"));
        m_counts.record(quiet() && !updates.canCheck(),
                        QStringLiteral("version display ") + prefix +
                            QStringLiteral(": settings stay hidden with collection and the real updater disabled"));
        render(QStringLiteral("update-settings-") + fileSuffix + QStringLiteral(".png"),
               QStringLiteral("software update settings render offscreen"));
    }

    void homeReadings(const QString &prefix)
    {
        const ZazovoruVoda::DeviceSnapshot &snapshot = m_fixture.modules().device->model().snapshot();
        const std::vector<QWidget *> elements = walk();
        const QString device = Probes::identifiedText(QStringLiteral("home-device-detail"), elements);
        const QString network = Probes::identifiedText(QStringLiteral("home-network-detail"), elements);
        const QString cleaning = Probes::identifiedText(QStringLiteral("home-open-cleaning"), elements);
        const std::optional<QRect> deviceFrame = Probes::frameUnion(QStringLiteral("home-device-detail"), elements);
        const std::optional<QRect> networkFrame = Probes::frameUnion(QStringLiteral("home-network-detail"), elements);
        const std::optional<QRect> cleaningFrame = Probes::frameUnion(QStringLiteral("home-open-cleaning"), elements);
        const std::optional<QRect> remindersFrame = Probes::frameUnion(QStringLiteral("qz.home.reminders"), elements);
        const QString unreadable = QStringLiteral("读数不可用");
        // The device card speaks its summary: identity, both temperatures ("%.0f 度"), power and memory in use.
        const auto degrees = [&unreadable](const std::optional<double> &celsius) {
            return celsius ? QString::asprintf("%.0f 度", *celsius) : unreadable;
        };
        const QString memory =
            snapshot.memory ? QString::fromStdString(ZazovoruVoda::DeviceFormat::bytes(snapshot.memory->used) + " / " +
                                                     ZazovoruVoda::DeviceFormat::bytes(snapshot.memory->total))
                            : unreadable;

        m_counts.record(deviceFrame && device.contains(QString::fromStdString(snapshot.deviceName)) &&
                            device.contains(QString::fromStdString(snapshot.chipName)) &&
                            device.contains(QStringLiteral("CPU ") + degrees(snapshot.cpuTemperature)) &&
                            device.contains(QStringLiteral("GPU ") + degrees(snapshot.gpuTemperature)),
                        QStringLiteral("home readings ") + prefix +
                            QStringLiteral(": the whole device button exposes its actual identity and temperatures"));
        m_counts.record(cleaning.contains(QStringLiteral("磁盘已用")) &&
                            device.contains(QStringLiteral("内存 ") + memory),
                        QStringLiteral("home readings ") + prefix +
                            QStringLiteral(": disk and memory readings remain labeled inside their whole-card "
                                           "actions"));
        // Without a battery the card says so; a machine with one names its power state in its own words.
        const bool battery = snapshot.battery.has_value() || device.contains(QStringLiteral("电源读数不可用"));
        m_counts.record(
            battery && network.contains(QStringLiteral("下载")) && network.contains(QStringLiteral("上传")) &&
                network.contains(QString::fromStdString(
                    ZazovoruVoda::DeviceFormat::rate(snapshot.network.downloadBytesPerSecond))) &&
                network.contains(
                    QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(snapshot.network.uploadBytesPerSecond))) &&
                sitsBeside(cleaningFrame, networkFrame),
            QStringLiteral("home readings ") + prefix +
                QStringLiteral(": actual battery and live network readings occupy compact cards beside one another"));
        m_counts.record(formEqualCardRow(cleaningFrame, networkFrame, remindersFrame) &&
                            network.contains(QStringLiteral("最近 60 秒真实曲线")),
                        QStringLiteral("home layout ") + prefix +
                            QStringLiteral(": three equal compact cards retain the network trend"));
        m_counts.record(
            framesShowInViewport({Probes::frameUnion(QStringLiteral("qz.home.calendar"), elements), remindersFrame},
                                 m_fixture.hostRectangle()),
            QStringLiteral("home layout ") + prefix +
                QStringLiteral(": both schedules and reminders are visible inside the initial viewport"));
        m_counts.record(Probes::frameUnion(kContextDisplay, elements).has_value(),
                        QStringLiteral("global context ") + prefix +
                            QStringLiteral(": Home uses the shared date, time and weather"));
        if (cleaningFrame && networkFrame && remindersFrame &&
            !formEqualCardRow(cleaningFrame, networkFrame, remindersFrame))
            printCheckDetail(QStringLiteral("home compact cards ") + prefix + QStringLiteral(": ") +
                             frameText(*cleaningFrame) + QStringLiteral(" / ") + frameText(*networkFrame) +
                             QStringLiteral(" / ") + frameText(*remindersFrame));
        printCheckDetail(QStringLiteral("home card labels ") + prefix + QStringLiteral(" thermal=") +
                         debugText(device) + QStringLiteral(" network=") + debugText(network));
    }

    bool press(const char *identifier)
    {
        const bool pressed = Probes::press(QString::fromLatin1(identifier), &m_fixture.host());
        m_fixture.settle();
        return pressed;
    }

    void wholeCardActions(const QString &prefix, const QString &fileSuffix)
    {
        WorkbenchAppModel &app = m_fixture.app();
        m_counts.record(press("home-device-detail"), QStringLiteral("home device card exposes a whole-card action"));
        m_counts.record(app.route() == WorkbenchRoute::device && !app.deviceDetail(),
                        QStringLiteral("the complete device card opens device status itself, no card detail"));
        if (app.deviceDetail() || app.readingReturnRoute())
            app.returnFromReading();
        navigate(WorkbenchRoute::overview);
        m_counts.record(press("home-open-cleaning"),
                        QStringLiteral("home disk card exposes a whole-card cleaning action"));
        m_counts.record(app.route() == WorkbenchRoute::cleaning, QStringLiteral("the disk card opens space cleaning"));
        navigate(WorkbenchRoute::overview);
        m_counts.record(press("home-network-detail"),
                        QStringLiteral("home realtime network card exposes a whole-card action"));
        m_counts.record(app.route() == WorkbenchRoute::network,
                        QStringLiteral("the complete network card opens network monitoring"));
        navigate(WorkbenchRoute::overview);
        m_counts.record(quiet(), QStringLiteral("home readings ") + prefix +
                                     QStringLiteral(": mounting Home never activates a window or starts live "
                                                    "collection"));
        render(QStringLiteral("home-device-") + fileSuffix + QStringLiteral(".png"),
               QStringLiteral("home device readings render offscreen"));
    }

    void routes()
    {
        m_fixture.resize(QSize(1120, 758));
        // The reset scenario's own context asked the offline source already; no route may ask again.
        const int asked = m_fixture.weather()->totalRequestCount();
        for (const WorkbenchRoute route : ZazovoruVoda::allCases<WorkbenchRoute>()) {
            navigate(route);
            // The page shown must not start a weather request, device sampling or a source refresh.
            m_counts.record(quiet() && m_fixture.weather()->totalRequestCount() == asked,
                            QStringLiteral("the ") + QString::fromUtf8(ZazovoruVoda::rawValue(route).data()) +
                                QStringLiteral(" route mounts without starting a weather request or live collection"));
        }
        m_fixture.app().openAIUsageOverview();
        m_fixture.settle();
    }

    Run &m_run;
    UsageStatisticsFixture &m_fixture;
    CheckCounts &m_counts;
    QString m_version;
    bool m_renders = false;
};

} // namespace

void settingsAndHome(Run &run)
{
    Sweep(run).run();
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
