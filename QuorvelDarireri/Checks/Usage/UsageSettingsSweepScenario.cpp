/*
 * Sweeps the settings page and Home through two appearances and three host sizes, then visits the
 * listed routes at one size, recording what the mounted widgets say and where they sit. A pass
 * goes settings first, then Home's readings, then presses on Home's cards, since the presses leave
 * the page being read. Expected texts come from the device model's snapshot and the application
 * version, so they follow whatever the fixture supplies. Navigation settles the fixture before the
 * widget tree is walked again, and results go into the counts of the caller's run.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"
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
namespace Layout = UsageStatisticsLayout;

/// The element that shows the workbench's date, time and weather.
const QString kContextDisplay = QStringLiteral("top-context-display");

// A host size for one pass. The width alone also tells passes apart in check titles and image
// names, so two entries of equal width would share both.
struct SweepSize
{
    int width;
    int height;
};

// The three-column check on Home runs at these sizes without exception, so a size added here must
// also lay Home out in three columns.
const SweepSize kSweepSizes[] = {{960, 758}, {1120, 758}, {1728, 993}};

/// The three-column Home of the page's own layout: the device card's button (238 points) over the storage card,
/// the storage and network cards (232 points) side by side 12 points apart, all three as wide as one column.
bool homeColumnsHold(const std::optional<QRectF> &device, const std::optional<QRectF> &storage,
                     const std::optional<QRectF> &network)
{
    // A card that is not mounted fails the layout outright; the comparisons below dereference the
    // three frames without looking again.
    if (!device || !storage || !network)
        return false;
    // Strictly less than one point, which absorbs fractional column widths: a height of 238.6
    // still counts as 238, while 239 does not.
    const auto within1 = [](double a, double b) { return std::abs(a - b) < 1; };
    // QRectF's right and bottom are true edges, so gaps need no correction by one. A device card
    // at left 20, top 100, 300 wide and 238 high ends at 338: storage must start at left 20 and at
    // 349 or lower, and the network card near left 332. The vertical gap has only this lower
    // bound, unlike the sideways one.
    return within1(device->width(), storage->width()) && within1(storage->width(), network->width()) &&
           within1(device->left(), storage->left()) && within1(network->left() - storage->right(), 12) &&
           within1(device->height(), 238) && within1(storage->height(), 232) && within1(network->height(), 232) &&
           storage->top() >= device->bottom() + 11 && within1(storage->top(), network->top());
}

// Gives position, then size, so a frame at 20,100 measuring 300 by 238 reads "20,100 300x238" in
// the detail output.
QString frameText(const QRectF &frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Puts a widget text in quotes on one output line, so leading spaces, empty texts and line breaks
// remain visible.
QString debugText(const QString &text)
{
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped. In the other order the backslash added in
    // front of a quote would itself be doubled.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // Also after the backslash pass, so a line break ends up as one backslash and an n.
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One sweep over a borrowed run: it keeps references, so the run must outlive it. run() is the
// entry point and sets the version text that the settings checks compare against.
class Sweep
{
public:
    explicit Sweep(Run &run) : m_run(run), m_fixture(run.fixture), m_counts(run.counts) {}

    void run()
    {
        // Installed before settings is first opened; the settings pass later asks this same
        // controller whether it can check for updates.
        AppUpdateController &updates = m_fixture.installUpdates();
        m_version = WorkbenchFluidNavigation::versionText(QCoreApplication::applicationVersion());
        // Dark comes first, then light, which makes six passes and leaves the light look in place
        // for the route walk.
        for (const bool light : {false, true}) {
            m_fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
            for (const SweepSize &size : kSweepSizes) {
                m_fixture.resize(QSize(size.width, size.height));
                // Size, tab and route are set before the settling inside navigate, so the widgets
                // are walked with all three in effect.
                m_fixture.app().setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::general);
                navigate(WorkbenchRoute::settings);
                // The second half is the value of light, not the name of the look: the dark pass
                // at 960 is titled "960/false".
                const QString prefix = QString::number(size.width) + QLatin1Char('/') +
                                       (light ? QStringLiteral("true") : QStringLiteral("false"));
                // File names use a hyphen and the look's name, as in "960-dark", because a slash
                // would be read as a folder separator.
                const QString fileSuffix = QString::number(size.width) + QLatin1Char('-') +
                                           (light ? QStringLiteral("light") : QStringLiteral("dark"));
                settings(updates, prefix, fileSuffix);
                navigate(WorkbenchRoute::overview);
                homeReadings(prefix);
                wholeCardActions(prefix, fileSuffix);
            }
        }
        // Runs once after the passes, because it picks its own size and ends on another page.
        routes();
    }

private:
    // The way this class changes route directly. Settling belongs to it because callers walk the
    // widget tree straight afterwards.
    void navigate(WorkbenchRoute route)
    {
        m_fixture.app().navigate(route);
        m_fixture.settle();
    }

    // Returns plain pointers into the present widget tree. Take a new list after a route change,
    // as the old one may name widgets that are gone.
    std::vector<QWidget *> walk() const { return Probes::elements(&m_fixture.host()); }

    // Walks the tree anew at each call, so it answers for the page shown now; methods that already
    // hold a list query that instead.
    bool contextShown() const { return Probes::frameUnion(kContextDisplay, walk()).has_value(); }

    // True when the window is hidden, the device model is not sampling and no provider is
    // refreshing. It reads the state at the moment of the call, so it is asked both on settings
    // and after the card presses.
    bool quiet() const
    {
        return m_fixture.windowStaysHidden() && !m_fixture.modules().device->model().isSampling() &&
               m_fixture.modules().providerUsage->model().refreshing().empty();
    }

    // Writes an image of the host and records the outcome as a check. A full sweep calls it twice
    // per pass, so its totals are twelve checks higher with images switched on.
    void render(const QString &fileName, const QString &title)
    {
        // Only the presence of the variable counts, so one set to an empty value also switches
        // images on. Without it no check is recorded, not even a passed one.
        if (!qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT"))
            return;
        bool written = true;
        // A failed image becomes one failed check here. Left uncaught, the exception would reach
        // the suite's own handler and end the remaining scenarios.
        try {
            writeFixtureRender(&m_fixture.host(), fileName, m_run.arguments);
        } catch (const std::exception &failure) {
            written = false;
            printCheckDetail(QStringLiteral("render ") + fileName + QStringLiteral(": ") +
                             QString::fromUtf8(failure.what()));
        }
        m_counts.record(written, title);
    }

    // Reads the general settings page, which the caller has already opened; the text checks share
    // a single walk.
    void settings(const AppUpdateController &updates, const QString &prefix, const QString &fileSuffix)
    {
        const std::vector<QWidget *> elements = walk();
        // The version row speaks its title and status as its description.
        QString card = Probes::identifiedText(QStringLiteral("updates-current-version"), elements);
        // The description is appended to the visible text, so the version is found whichever of
        // the two carries it.
        for (const QWidget *element : elements)
            if (element->objectName() == QStringLiteral("updates-current-version"))
                card += QLatin1Char(' ') + element->accessibleDescription();
        const QString brand = Probes::identifiedText(QStringLiteral("window-brand"), elements);
        // The card must have the product name directly before the version, while the brand need
        // only contain the version and must not have a middle dot.
        const bool shared = card.contains(QStringLiteral("Quorvel ") + m_version) && brand.contains(m_version) &&
                            !brand.contains(QStringLiteral("·"));
        if (!shared)
            printCheckDetail(QStringLiteral("version texts: card=") + debugText(card) + QStringLiteral(" brand=") +
                             debugText(brand));
        m_counts.record(shared,
                        QStringLiteral("version display ") + prefix +
                            QStringLiteral(": mounted brand and software update card share the lowercase v prefix"));
        m_counts.record(Probes::frameUnion(kContextDisplay, elements).has_value(),
                        QStringLiteral("global context ") + prefix +
                            QStringLiteral(": date, time and weather remain in the settings top bar"));
        // The controller must report that it cannot check, alongside a hidden window and idle
        // collection.
        m_counts.record(quiet() && !updates.canCheck(),
                        QStringLiteral("version display ") + prefix +
                            QStringLiteral(": settings stay hidden with collection and the real updater disabled"));
        render(QStringLiteral("update-settings-") + fileSuffix + QStringLiteral(".png"),
               QStringLiteral("software update settings render offscreen"));
    }

    // Compares Home's cards with the device model's snapshot, then checks their arrangement. One
    // walk serves the whole method, so texts and frames describe the same state of the page.
    void homeReadings(const QString &prefix)
    {
        const ZazovoruVoda::DeviceSnapshot &snapshot = m_fixture.modules().device->model().snapshot();
        const std::vector<QWidget *> elements = walk();
        const QString device = Probes::identifiedText(QStringLiteral("home-device-detail"), elements);
        const QString network = Probes::identifiedText(QStringLiteral("home-network-detail"), elements);
        const QString cleaning = Probes::identifiedText(QStringLiteral("home-open-cleaning"), elements);
        // Yields nothing for an element that has no frame, which the checks below treat as a
        // failure. It refers to the local list and must not outlive this method.
        const auto frame = [&elements](const char *identifier) {
            return Layout::framed(Probes::frameUnion(QString::fromLatin1(identifier), elements));
        };
        const std::optional<QRectF> deviceFrame = frame("home-device-detail");
        const std::optional<QRectF> networkFrame = frame("home-network-detail");
        const std::optional<QRectF> cleaningFrame = frame("home-open-cleaning");
        // Stands in for a missing temperature, disk share or memory share, so the page has to say
        // that a reading is absent.
        const QString unreadable = QStringLiteral("读数不可用");
        // The device card's summary names each temperature "%.0f 度", or "读数不可用" without it.
        const auto degrees = [&unreadable](const std::optional<double> &celsius) {
            // Rounded to whole degrees: 61.6 gives "62 度".
            return celsius ? QString::asprintf("%.0f 度", *celsius) : unreadable;
        };

        m_counts.record(deviceFrame && device.contains(QString::fromStdString(snapshot.deviceName)) &&
                            device.contains(QString::fromStdString(snapshot.chipName)) &&
                            device.contains(QStringLiteral("CPU ") + degrees(snapshot.cpuTemperature)) &&
                            device.contains(QStringLiteral("GPU ") + degrees(snapshot.gpuTemperature)),
                        QStringLiteral("home readings ") + prefix +
                            QStringLiteral(": the whole device button exposes its actual identity and temperatures"));
        // Each bar speaks its share, or "读数不可用" without a reading, never a zero.
        const QString disk = Layout::diskPercentText(snapshot.disk).value_or(unreadable);
        const QString memory = Layout::memoryPercentText(snapshot.memory).value_or(unreadable);
        // Label and share are matched as one string, so the right percentage standing elsewhere in
        // the card does not satisfy the check.
        const bool progressLabeled = cleaning.contains(QStringLiteral("磁盘已用比例，") + disk) &&
                                     device.contains(QStringLiteral("运行内存")) &&
                                     device.contains(QStringLiteral("运行内存已用比例，") + memory);
        if (!progressLabeled)
            printCheckDetail(QStringLiteral("home disk card ") + prefix + QStringLiteral(" ") + debugText(cleaning));
        m_counts.record(
            progressLabeled,
            QStringLiteral("home readings ") + prefix +
                QStringLiteral(": disk and memory progress remain labeled inside their whole-card actions"));
        // A device without a battery must show its own wording about power, not the general text
        // for a missing reading.
        const QString battery =
            snapshot.battery ? *Layout::percentText(snapshot.battery->percent) : QStringLiteral("电源读数不可用");
        // Rates are formatted through DeviceFormat before the comparison, so units and rounding
        // must agree with it. A missing storage or network frame counts as not side by side.
        m_counts.record(
            device.contains(battery) && network.contains(QStringLiteral("下载")) &&
                network.contains(QStringLiteral("上传")) &&
                network.contains(QString::fromStdString(
                    ZazovoruVoda::DeviceFormat::rate(snapshot.network.downloadBytesPerSecond))) &&
                network.contains(
                    QString::fromStdString(ZazovoruVoda::DeviceFormat::rate(snapshot.network.uploadBytesPerSecond))) &&
                Layout::sitsBeside(cleaningFrame, networkFrame).value_or(false),
            QStringLiteral("home readings ") + prefix +
                QStringLiteral(": actual battery and live network readings occupy compact cards beside one another"));
        // The page's own arrangement at these widths is three columns: see `homeColumnsHold`.
        m_counts.record(homeColumnsHold(deviceFrame, cleaningFrame, networkFrame) &&
                            network.contains(QStringLiteral("最近 60 秒真实曲线")),
                        QStringLiteral("home layout ") + prefix +
                            QStringLiteral(": three column-wide cards, the device card over the 232-point storage "
                                           "and network row, retain the network trend"));
        const std::optional<QRectF> events = frame("qz.home.calendar");
        const std::optional<QRectF> reminders = frame("qz.home.reminders");
        // Both frames must exist before they are dereferenced, and both are tested against the
        // host's rectangle with no scrolling beforehand.
        m_counts.record(events && reminders &&
                            Layout::framesShowInViewport({*events, *reminders}, QRectF(m_fixture.hostRectangle())),
                        QStringLiteral("home layout ") + prefix +
                            QStringLiteral(": both schedules and reminders are visible inside the initial viewport"));
        m_counts.record(Probes::frameUnion(kContextDisplay, elements).has_value(),
                        QStringLiteral("global context ") + prefix +
                            QStringLiteral(": Home uses the shared top-bar date, time and weather"));
        // Frames are printed only when all three cards are mounted and misplaced; with a card
        // missing there would be nothing to dereference.
        if (deviceFrame && cleaningFrame && networkFrame && !homeColumnsHold(deviceFrame, cleaningFrame, networkFrame))
            printCheckDetail(QStringLiteral("home cards ") + prefix + QStringLiteral(": ") + frameText(*deviceFrame) +
                             QStringLiteral(" / ") + frameText(*cleaningFrame) + QStringLiteral(" / ") +
                             frameText(*networkFrame));
        // Printed on passing runs too, so the output shows the texts the checks were made on.
        printCheckDetail(QStringLiteral("home card labels ") + prefix + QStringLiteral(" thermal=") +
                         debugText(device) + QStringLiteral(" network=") + debugText(network));
    }

    // Settles even when the press fails, and returns only whether the press took place. Where it
    // led is for the caller to check through the route.
    bool press(const char *identifier)
    {
        const bool pressed = Probes::press(QString::fromLatin1(identifier), &m_fixture.host());
        m_fixture.settle();
        return pressed;
    }

    // Expects Home to be open and leaves it open. After each press it returns to Home, because the
    // next card has to be mounted there to be pressed.
    void wholeCardActions(const QString &prefix, const QString &fileSuffix)
    {
        WorkbenchAppModel &app = m_fixture.app();
        m_counts.record(press("home-device-detail"), QStringLiteral("home device card exposes a whole-card action"));
        // No detail may be selected: the card has to open device status itself, not one of its
        // readings.
        m_counts.record(
            app.route() == WorkbenchRoute::device && !app.deviceDetail() && contextShown(),
            QStringLiteral("the complete device card opens device status while retaining global date and weather"));
        // Leaves any opened reading before going back, so neither a detail nor a remembered return
        // route carries over to the next card.
        if (app.deviceDetail() || app.readingReturnRoute())
            app.returnFromReading();
        navigate(WorkbenchRoute::overview);
        m_counts.record(press("home-open-cleaning"),
                        QStringLiteral("home disk card exposes a whole-card cleaning action"));
        m_counts.record(app.route() == WorkbenchRoute::cleaning, QStringLiteral("the disk card opens space cleaning"));
        navigate(WorkbenchRoute::overview);
        m_counts.record(press("home-network-detail"),
                        QStringLiteral("home realtime network card exposes a whole-card action"));
        m_counts.record(
            app.route() == WorkbenchRoute::network && contextShown(),
            QStringLiteral(
                "the complete network card opens network monitoring while retaining global date and weather"));
        navigate(WorkbenchRoute::overview);
        // Asked after the device, cleaning and network pages were visited, so collection still
        // running from any of them fails here.
        m_counts.record(quiet(), QStringLiteral("home readings ") + prefix +
                                     QStringLiteral(": mounting Home never activates a window or starts live "
                                                    "collection"));
        render(QStringLiteral("home-device-") + fileSuffix + QStringLiteral(".png"),
               QStringLiteral("home device readings render offscreen"));
    }

    // Checks that the shared top bar is present on the listed routes and that moving between them
    // requests no weather.
    void routes()
    {
        // One size is enough here, as only the presence of the context display is tested and not
        // its position.
        m_fixture.resize(QSize(1120, 758));
        // The reset scenario's own context asked the offline source already; no route may ask again.
        const int asked = m_fixture.weather()->totalRequestCount();
        // The total is compared with the starting figure, not with the previous route. If that
        // figure is 1 and the third route makes a request, the total of 2 fails the third route
        // and those after it, so the first failure names the cause.
        for (const WorkbenchRoute route : ZazovoruVoda::allCases<WorkbenchRoute>()) {
            navigate(route);
            m_counts.record(contextShown() && m_fixture.weather()->totalRequestCount() == asked,
                            QStringLiteral("global context remains available on ") +
                                QString::fromUtf8(ZazovoruVoda::rawValue(route).data()) +
                                QStringLiteral(" without starting a weather request"));
        }
        // Leaves the app on the AI usage overview, so the next scenario does not begin on
        // whichever route came last.
        m_fixture.app().openAIUsageOverview();
        m_fixture.settle();
    }

    // Kept whole for the arguments that image writing needs; the two references below are
    // shortcuts into it.
    Run &m_run;
    UsageStatisticsFixture &m_fixture;
    CheckCounts &m_counts;
    // Empty until run() fills it, which happens before the first settings check.
    QString m_version;
};

} // namespace

// The sweep lives only for this call; what remains is the recorded checks and the fixture left on
// its last page.
void settingsAndHome(Run &run)
{
    Sweep(run).run();
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
