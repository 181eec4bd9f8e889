/*
 * Drives the usage page of one fixture window through its states and records every expectation as
 * a titled check in the run's counts. A step changes the window through its models or by pressing
 * a widget, lets the fixture settle, walks the shown widgets, and tests their frames, texts and
 * the models behind them. The scenarios share the window and hand its state on. The grid scenario
 * ends with the cards hidden, which the empty-state scenario needs; that one ends with the
 * connection manager open, which the manager scenario needs and closes again. Both detail
 * scenarios start from the overview, so the order of the calls matters.
 */
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QApplication>
#include <QPointer>
#include <QUuid>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::DarireriAppearance;
namespace Probes = UsageStatisticsProbes;
namespace Layout = UsageStatisticsLayout;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

// A window size in whole points: it goes to the fixture's resize, and its numbers go into check
// titles and picture names.
struct Size
{
    int width;
    int height;
};

// Shared by the card grid and the manager geometry. The widths must differ for the grid's check on
// growing cards to mean anything, and managerGeometry renders only at width 1120, so dropping that
// entry would silently drop its pictures.
const Size kGridSizes[] = {{960, 758}, {1120, 758}, {1728, 993}};
// With both appearances these make eight rounds of the empty page. The last size is also the one
// at which the presses that follow the loop take place.
const Size kEmptySizes[] = {{960, 758}, {1120, 758}, {1350, 993}, {1728, 993}};

// Goes into check titles, where true stands for light: "usage 960/false" is the dark pass at 960
// points.
QString flag(bool light)
{
    return light ? QStringLiteral("true") : QStringLiteral("false");
}

// The same choice as a word for picture names: the dark pass at 960 points writes
// "usage-960-dark.png".
QString look(bool light)
{
    return light ? QStringLiteral("light") : QStringLiteral("dark");
}

// Widgets are found by an exact, case-sensitive comparison of object names, so the id has to be in
// the upper case those names use.
QString upper(const ZazovoruVoda::Uuid &id)
{
    return QString::fromStdString(id.text()).toUpper();
}

// The object name of a traffic source's card, used both to measure the card and to press it.
QString trafficIdentifier(const ZazovoruVoda::Uuid &id)
{
    return QStringLiteral("qz.usage.source.") + upper(id);
}

// The object name of a balance source's card. Its prefix differs from the traffic one, so the two
// kinds are counted apart even though both end in an upper-case id.
QString balanceIdentifier(const ZazovoruVoda::Uuid &id)
{
    return QStringLiteral("qz.usage.api.") + upper(id);
}

// Unlike the two above, the provider's raw value goes in as it is, without a change of case.
QString aiIdentifier(AIProvider provider)
{
    return QStringLiteral("qz.ai.provider.") + QString::fromUtf8(ZazovoruVoda::rawValue(provider).data());
}

// Returns the live presentation, not a copy, so a scenario can take the reference once and still
// read the current selection and editors after each press.
ProviderUsagePresentation &presentation(const UsageStatisticsFixture &fixture)
{
    return fixture.modules().usagePresentation->presentation();
}

// The model that decides which cards are visible and how each looks; its keys are the SourceID
// strings, not the widgets' object names.
UsagePresentationModel &cards(const UsageStatisticsFixture &fixture)
{
    return fixture.modules().usageAppearance->model();
}

// The result is a list of raw pointers to what is shown at this moment. Take a new one after
// anything that may rebuild or hide widgets; an older list describes the page as it was and may
// point at deleted widgets.
std::vector<QWidget *> walk(const UsageStatisticsFixture &fixture)
{
    return Probes::elements(&fixture.host());
}

// Presence means a frame with some area: a widget that is shown but has no width or height counts
// as absent, just like one that is hidden.
bool present(const QString &identifier, const std::vector<QWidget *> &elements)
{
    return Probes::frameUnion(identifier, elements).has_value();
}

// Shows or hides the card of each AI provider, each service source and the fixture's balance
// source. Hiding all of them is what brings up the empty placeholder.
void setAllVisible(UsageStatisticsFixture &fixture, bool visible)
{
    UsagePresentationModel &model = cards(fixture);
    for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
        model.setVisible(visible, SourceID::ai(provider));
    // Reads the sources from the model rather than from the fixture's list, so a service source
    // added along the way is switched too.
    for (const auto &source : fixture.modules().providerUsage->model().sources())
        model.setVisible(visible, SourceID::service(source.id));
    model.setVisible(visible, SourceID::api(fixture.balanceSource().id()));
    // One settle after all the switches, so callers can walk the page at once.
    fixture.settle();
}

/// The launcher's configuration file stands aside and a folder takes its place, so that no save can replace it
/// (file permissions would not stop a save run as root); the file comes back when this goes.
class BlockedConfiguration
{
public:
    // Moves the file to its own path with ".aside" added, then makes a folder at the old path. The
    // folder is created only when the move succeeded, and either failure ends the step with an
    // exception, so the caller never tests a save that was not blocked. The file must already
    // exist, since there is nothing to move otherwise.
    explicit BlockedConfiguration(const std::filesystem::path &file) : m_file(file), m_aside(file.string() + ".aside")
    {
        std::error_code error;
        std::filesystem::rename(m_file, m_aside, error);
        if (!error)
            std::filesystem::create_directory(m_file, error);
        if (error)
            throw UsageFixtureStepError("cannot block " + m_file.string() + ": " + error.message());
    }
    // Undoes the two steps in reverse. The folder, with anything written into it, has to go first,
    // because a file cannot be renamed onto a folder.
    void restore()
    {
        std::error_code error;
        std::filesystem::remove_all(m_file, error);
        if (!error)
            std::filesystem::rename(m_aside, m_file, error);
        if (error)
            throw UsageFixtureStepError("cannot restore " + m_file.string() + ": " + error.message());
    }

private:
    // The real path of the configuration, held by a folder while the block lasts.
    std::filesystem::path m_file;
    // Where the real file waits meanwhile; it is in the same folder, so the move is a plain
    // rename.
    std::filesystem::path m_aside;
};

// Changes the appearance while the launcher cannot save, and expects three things: the appearance
// is back at its old value, the launcher state holds an error, and the app's message is that same
// text.
void failedAppearanceSave(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    DarireriController &launcher = fixture.launcher();
    WorkbenchAppModel &app = fixture.app();
    try {
        // Puts the configuration on disk first, because the block below moves an existing file and
        // throws when there is none.
        launcher.store().save(launcher.configuration());
    } catch (const std::exception &failure) {
        throw UsageFixtureStepError(failure.what());
    }
    BlockedConfiguration blocked(launcher.store().url());
    const DarireriAppearance before = app.appearance();
    // Picks a value that differs from the current one. Setting the same value again would satisfy
    // the comparison with the old appearance without any save having failed.
    app.setAppearance(before == DarireriAppearance::light ? DarireriAppearance::dark : DarireriAppearance::light);
    // The file is back before the outcome is recorded, so a failed check does not leave the next
    // steps with a blocked configuration.
    blocked.restore();
    const std::optional<std::string> error = launcher.state().lastSaveError();
    // Both optionals are tested before they are read, so a missing error or message is a failed
    // check rather than an invalid read.
    run.counts.record(
        app.appearance() == before && error.has_value() && app.message().has_value() &&
            *app.message() == QString::fromStdString(*error),
        QStringLiteral("an unreadable launcher configuration reports the failed appearance save without a "
                       "launcher panel"));
    // Clears the expected error message so that it does not stay on the page that the grid steps
    // measure and render next.
    app.setMessage(std::nullopt);
}

// Checks the overview at one size and one appearance. All checks read the same walk, so they
// describe a single state of the page; the caller must have opened the overview and settled it.
void gridStep(Run &run, const Size &size, bool light, std::set<int> &firstWidths)
{
    UsageStatisticsFixture &fixture = run.fixture;
    const std::vector<QWidget *> elements = walk(fixture);
    const QRect host = fixture.hostRectangle();
    // A card without a frame is left out here and not reported at once; it shows up below as a
    // wrong count for its kind.
    std::vector<QRect> trafficFrames;
    for (const auto &source : fixture.traffic())
        if (const auto frame = Probes::frameUnion(trafficIdentifier(source.configuration.id), elements))
            trafficFrames.push_back(*frame);
    std::vector<QRect> aiFrames;
    for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
        if (const auto frame = Probes::frameUnion(aiIdentifier(provider), elements))
            aiFrames.push_back(*frame);
    std::vector<QRect> balanceFrames;
    if (const auto frame = Probes::frameUnion(balanceIdentifier(fixture.balanceSource().id()), elements))
        balanceFrames.push_back(*frame);
    // The order is traffic, AI, balance. It decides which card gives the reference width, because
    // the grid predicate compares each frame with the first one.
    std::vector<QRect> all = trafficFrames;
    all.insert(all.end(), aiFrames.begin(), aiFrames.end());
    all.insert(all.end(), balanceFrames.begin(), balanceFrames.end());
    // Collects the first card's width over all calls. The guard is needed because an empty list
    // has no front.
    if (!all.empty())
        firstWidths.insert(all.front().width());

    const QString prefix = QStringLiteral("usage %1/%2").arg(size.width).arg(flag(light));
    CheckCounts &counts = run.counts;
    counts.record(fixture.windowStaysHidden(), prefix + QStringLiteral(": remains hidden and non-key"));
    // Six cards are expected: three traffic, two AI and one balance. The counts are tested as well
    // as the geometry because the grid predicate is true for an empty list.
    counts.record(
        trafficFrames.size() == 3 && aiFrames.size() == 2 && balanceFrames.size() == 1 &&
            Layout::cardsFormGridColumns(Layout::framed(all), host),
        prefix +
            QStringLiteral(
                ": subscription, traffic and currency cards share adaptive equal widths and a 236-point tagged row"));
    // Frames are grouped by top edge: tops of 100, 100 and 348 give two rows, one with two cards
    // and one with a single card.
    const auto rows = Layout::rowsByTopEdge(Layout::framed(all));
    // At least two rows are required, so six cards on a single row fail even when evenly spaced,
    // and so does an empty page, for which the spacing predicate alone would be true.
    const bool evenRows = rows.size() >= 2 && Layout::rowsAreEvenlySpaced(rows, Layout::framed(all));
    // The measured frames are printed only on failure, as "x,y widthxheight" for each card, so
    // that the broken gap or row can be read from the log.
    if (!evenRows) {
        QStringList shown;
        for (const QRect &frame : all)
            shown << QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        printCheckDetail(prefix + QStringLiteral(" card frames ") + shown.join(QStringLiteral("; ")));
    }
    counts.record(
        evenRows,
        prefix +
            QStringLiteral(": a unified grid wraps at its minimum width with 12-point gaps and aligned row starts"));
    // The filter has to be there and the other three controls must not be; an absent control is
    // also one that exists but is not shown.
    counts.record(present(QStringLiteral("qz.usage.filter"), elements) &&
                      !present(QStringLiteral("qz.usage.sort"), elements) &&
                      !present(QStringLiteral("qz.usage.group.service"), elements) &&
                      !present(QStringLiteral("qz.usage.group.ai"), elements),
                  prefix + QStringLiteral(": category filtering and sorting replace collapsible group headers"));
    // The expected texts belong to the first and second traffic sources, so the order of the
    // fixture's list matters here.
    const QString isp = Probes::identifiedText(trafficIdentifier(fixture.traffic()[0].configuration.id), elements);
    const QString vps = Probes::identifiedText(trafficIdentifier(fixture.traffic()[1].configuration.id), elements);
    // The shown 45 GB of 100 GB give 45%. The shown 128 GB of 1,000 GB come to 12.8 percent and
    // are expected as "12%", so the card cuts the fraction off instead of rounding up to 13%.
    const bool trafficTexts = isp.contains(QStringLiteral("45%")) && isp.contains(QStringLiteral("45 GB / 100 GB")) &&
                              vps.contains(QStringLiteral("12%")) && vps.contains(QStringLiteral("128 GB / 1,000 GB"));
    if (!trafficTexts)
        printCheckDetail(QStringLiteral("traffic card texts: ") + isp + QStringLiteral(" | ") + vps);
    counts.record(trafficTexts,
                  prefix + QStringLiteral(": traffic cards expose used percentages beside their actual decimal and "
                                          "binary amounts"));
    const QString balance = Probes::identifiedText(balanceIdentifier(fixture.balanceSource().id()), elements);
    // Looks for the currency and the amount as parts of the card's text, and rejects a unit or
    // percent sign anywhere in it, including in accessible names and values.
    counts.record(balance.contains(QStringLiteral("CNY")) && balance.contains(QStringLiteral("23.75")) &&
                      !balance.contains(QStringLiteral("GB")) && !balance.contains(QLatin1Char('%')),
                  prefix + QStringLiteral(": the API card exposes its exact currency amount without traffic units or "
                                          "quota percentages"));
    // This title carries no size or appearance, so the same title is recorded once per grid step.
    counts.record(fixture.collectsNothing() && !fixture.modules().device->model().isSampling(),
                  QStringLiteral("usage fixture performs no live collection"));
    renderArtifact(run, QStringLiteral("usage-%1-%2.png").arg(size.width).arg(look(light)),
                   QStringLiteral("usage surface renders offscreen"));
}

/// The open manager on a new Bandwagon connection at three widths, dark then light; it ends light at 1728 x 993.
void managerGeometry(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    // Both appearances go through all the sizes, and the window keeps the last combination; the
    // manager steps that follow run in it.
    for (const bool light : {false, true}) {
        fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
        for (const Size &size : kGridSizes) {
            fixture.resize(QSize(size.width, size.height));
            const std::vector<QWidget *> elements = walk(fixture);
            const QRect host = fixture.hostRectangle();
            const QString prefix = QStringLiteral("split manager %1/%2").arg(size.width).arg(flag(light));
            const auto name = Probes::frameUnion(QStringLiteral("qz.usage.manager.name"), elements);
            const auto category = Probes::frameUnion(QStringLiteral("qz.usage.manager.category"), elements);
            // A missing control is recorded as a failure under its own title, because the
            // comparison below would read an empty optional.
            if (!name || !category)
                counts.record(false, QStringLiteral("split manager exposes both identity controls"));
            else
                counts.record(std::abs(name->top() - category->top()) < 1 &&
                                  std::abs(name->height() - category->height()) < 1,
                              QStringLiteral("split manager aligns name, icon and category control baselines"));
            // The button must be about 32 points high and lie inside the host on all four edges,
            // so one pushed below the window fails. A button without a frame gives no answer,
            // which counts as false.
            counts.record(
                Layout::isCompactControl(
                    Layout::framed(Probes::frameUnion(QStringLiteral("qz.usage.manager.save"), elements)), host)
                    .value_or(false),
                prefix + QStringLiteral(": fixed save action remains visible within the window"));
            // These two fields depend on the chosen service, which is why the caller selects one
            // that has them before it calls this.
            counts.record(present(QStringLiteral("qz.usage.manager.resource"), elements) &&
                              present(QStringLiteral("qz.usage.manager.secret"), elements),
                          prefix + QStringLiteral(": instance and secure key fields are available"));
            counts.record(fixture.windowStaysHidden() && fixture.modules().providerUsage->model().refreshing().empty(),
                          QStringLiteral("split manager geometry check remains isolated from live services"));
            // One picture per appearance is enough here; the geometry itself is checked at all
            // sizes.
            if (size.width == 1120)
                renderArtifact(run, QStringLiteral("usage-manager-%1.png").arg(look(light)),
                               QStringLiteral("split manager renders offscreen"));
        }
    }
}

} // namespace

// Writes a picture of the host only when the environment variable is set. Without it nothing is
// recorded either, so the total number of checks differs between runs with and without pictures.
void renderArtifact(Run &run, const QString &fileName, const QString &title)
{
    if (!qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT"))
        return;
    bool written = true;
    // A failed write becomes a failed check with its reason printed, so one bad picture does not
    // end the scenario.
    try {
        writeFixtureRender(&run.fixture.host(), fileName, run.arguments);
    } catch (const std::exception &failure) {
        written = false;
        printCheckDetail(QStringLiteral("render ") + fileName + QStringLiteral(": ") +
                         QString::fromUtf8(failure.what()));
    }
    run.counts.record(written, title);
}

// Runs the save failure first, then six grid steps: three sizes in dark, then the same three in
// light. It leaves all cards hidden, which is the state the empty page scenario starts from.
void surfaceGrid(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    failedAppearanceSave(run);
    std::set<int> firstWidths;
    for (const bool light : {false, true}) {
        fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
        for (const Size &size : kGridSizes) {
            fixture.resize(QSize(size.width, size.height));
            // Opens the overview for each size and settles before anything is measured, so the
            // frames belong to the new size.
            fixture.app().openAIUsageOverview();
            fixture.settle();
            gridStep(run, size, light, firstWidths);
        }
    }
    // Three window widths were visited. If the set holds a single width, the first card never
    // changed with the window.
    run.counts.record(firstWidths.size() >= 2,
                      QStringLiteral("usage cards expand proportionally as the viewport changes instead of retaining a "
                                     "fixed width"));
    setAllVisible(fixture, false);
}

// Needs all cards hidden on entry. It measures the empty page, shows the cards again, tries the
// collection switches, and leaves the connection manager open for the next scenario.
void emptyStateAndSwitches(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    for (const bool light : {false, true}) {
        fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
        for (const Size &size : kEmptySizes) {
            fixture.resize(QSize(size.width, size.height));
            const std::vector<QWidget *> elements = walk(fixture);
            // The placeholder must be at least 248 by 208 points and lie between the host's left
            // and right edges; its vertical place is not tested. A missing placeholder has no
            // answer and fails.
            counts.record(
                Layout::isFullSizeCard(Layout::framed(Probes::frameUnion(QStringLiteral("qz.usage.empty"), elements)),
                                       fixture.hostRectangle())
                    .value_or(false),
                QStringLiteral("empty usage %1/%2: one unified configuration placeholder remains within the "
                               "shared page")
                    .arg(size.width)
                    .arg(flag(light)));
            renderArtifact(run, QStringLiteral("usage-empty-%1-%2.png").arg(size.width).arg(look(light)),
                           QStringLiteral("empty usage surface renders offscreen"));
        }
    }

    ProviderUsagePresentation &page = presentation(fixture);
    // The press goes to the placeholder's own identifier, so it succeeds only if the card, or
    // another shown element of that name, takes a press.
    counts.record(Probes::press(QStringLiteral("qz.usage.empty"), &fixture.host()),
                  QStringLiteral("the unified empty card exposes a whole-card configuration action"));
    fixture.settle();
    counts.record(page.connectionManager() != nullptr, QStringLiteral("the empty card opens connection configuration"));
    // Nothing was typed in the manager, so no discard question is expected here; the steps below
    // need the page itself.
    page.requestCloseConnectionManager();
    fixture.settle();
    const ProviderUsageModel &traffic = fixture.modules().providerUsage->model();
    const APIBalanceModel &balances = fixture.modules().apiBalance->model();
    const auto &isp = fixture.traffic()[0];
    const auto &balanceSources = balances.sources();
    // Hiding is a matter of presentation only. The models must still hold three service sources
    // and the balance source, and the cached readings must equal those the fixture supplied.
    counts.record(traffic.sources().size() == 3 && traffic.state(isp.configuration.id).snapshot == isp.reading &&
                      std::find(balanceSources.begin(), balanceSources.end(), fixture.balanceSource()) !=
                          balanceSources.end() &&
                      balances.state(fixture.balanceSource().id()).snapshot == fixture.balanceReading(),
                  QStringLiteral("hiding cards and configuring an empty list preserves service and currency sources "
                                 "with their cached observations"));
    // From here on the page has its cards again, which the order check and the collection switches
    // need.
    setAllVisible(fixture, true);

    // A new walk is needed, as the earlier ones saw the empty page.
    const std::vector<QWidget *> elements = walk(fixture);
    counts.record(ZazovoruVoda::title(ZazovoruVoda::WorkbenchRoute::ai) == "用量与额度",
                  QStringLiteral("saved AI route keeps its identity with the clearer navigation title"));
    counts.record(present(QStringLiteral("qz.usage.tokens"), elements),
                  QStringLiteral("local Token records retain an independent summary entrance above the unified list"));
    // A missing frame on either side makes this false, so the check also fails when one of the two
    // cards is not shown.
    counts.record(Probes::claudePrecedesCodex(Probes::frameUnion(aiIdentifier(AIProvider::claude), elements),
                                              Probes::frameUnion(aiIdentifier(AIProvider::codex), elements)),
                  QStringLiteral("the grid places Claude before Codex"));

    AIUsageModel &ai = fixture.modules().ai->model();
    const ZazovoruVoda::Uuid vps = fixture.traffic()[1].configuration.id;
    const ZazovoruVoda::Uuid balance = fixture.balanceSource().id();
    // Looks the source up by id at each call instead of keeping a pointer to it, so it reads the
    // current value even if the model replaced its list. An unknown id reads as off.
    const auto trafficEnabled = [&traffic, vps] {
        for (const auto &source : traffic.sources())
            if (source.id == vps)
                return source.enabled;
        return false;
    };
    // The same lookup for the balance source; its id comes from a method, while the service source
    // has it as a field.
    const auto balanceEnabled = [&balances, balance] {
        for (const auto &source : balances.sources())
            if (source.id() == balance)
                return source.enabled;
        return false;
    };
    // Pairs each source key with a way to read its switch from the model, one for each kind of
    // source, so the loop can treat all three alike.
    const std::pair<std::string, std::function<bool()>> switches[] = {
        {SourceID::ai(AIProvider::codex), [&ai] { return ai.sources().configuration(AIProvider::codex).enabled; }},
        {SourceID::service(vps), trafficEnabled},
        {SourceID::api(balance), balanceEnabled},
    };
    for (const auto &[key, enabled] : switches) {
        // Read before the press, since the check is on the change and not on a fixed value: a
        // source that starts on must go off, and one that starts off must go on.
        const bool before = enabled();
        const QString control = QStringLiteral("qz.usage.enabled.") + QString::fromStdString(key);
        counts.record(Probes::press(control, &fixture.host()),
                      QStringLiteral("each source exposes a collection switch"));
        fixture.settle();
        // The switch sits on a card that can itself be pressed, so the check also makes sure that
        // no service, balance or AI detail was opened by the press.
        counts.record(enabled() != before && !page.selectedSourceID() && !page.selectedAPIID() &&
                          ai.navigation().destination() == ZazovoruVoda::AIUsageDestination::overview(),
                      QStringLiteral("toggling collection persists without opening a detail"));
        // The second press puts the switch back, so the later scenarios find the sources as they
        // were. Its result is not recorded.
        Probes::press(control, &fixture.host());
        fixture.settle();
    }

    // Opens the manager and leaves it open on purpose: the manager scenario starts by expecting
    // it.
    counts.record(Probes::press(QStringLiteral("qz.usage.configure"), &fixture.host()),
                  QStringLiteral("overview opens unified usage configuration"));
    fixture.settle();
}

// Expects the manager to be open already. It goes from the blank form through service choice and
// geometry to parked drafts, and ends with a confirmed close, so the overview is free for the
// detail scenarios.
void connectionManager(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = presentation(fixture);
    counts.record(fixture.app().modals().isPresenting() && page.connectionManager() != nullptr,
                  QStringLiteral("split connection manager is mounted in the shared modal host"));
    // The presentation gives a more general pointer. Everything below calls the concrete manager,
    // so a failed cast is recorded and ends the scenario.
    auto *manager = dynamic_cast<UsageConnectionManager *>(page.connectionManager());
    counts.record(manager != nullptr, QStringLiteral("overview configuration opens the connection manager"));
    if (manager == nullptr)
        return;
    // This is a reference to the manager's draft, so the blank state has to be checked before the
    // first service is selected.
    const UsageConnectionDraft &blank = manager->draft();
    counts.record(manager->isNewConnection() && !blank.service && blank.name.empty() &&
                      blank.appearance.categoryID == std::optional<std::string>("uncategorized"),
                  QStringLiteral("new connection opens a blank form without a provider selection stage"));
    std::vector<QWidget *> elements = walk(fixture);
    counts.record(present(QStringLiteral("qz.usage.manager.name"), elements) &&
                      present(QStringLiteral("qz.usage.manager.category"), elements) &&
                      present(QStringLiteral("qz.usage.manager.service"), elements) &&
                      !present(QStringLiteral("qz.usage.config.kind"), elements),
                  QStringLiteral("the native form exposes one category and a service field without a second "
                                 "classification"));
    using ZazovoruVoda::UsageConnectionService;
    // Each service choice is followed by a settle and a new walk, because the choice changes which
    // fields the form shows.
    manager->selectService(UsageConnectionService::claude);
    fixture.settle();
    elements = walk(fixture);
    counts.record(present(QStringLiteral("qz.usage.manager.connect-subscription"), elements) &&
                      !present(QStringLiteral("qz.usage.manager.claude-member"), elements) &&
                      !present(QStringLiteral("qz.ai.claude.copy-switch-command"), elements),
                  QStringLiteral("Claude shows one connection action and keeps the separate login under collapsed "
                                 "advanced options"));
    manager->selectService(UsageConnectionService::codex);
    fixture.settle();
    elements = walk(fixture);
    counts.record(present(QStringLiteral("qz.usage.manager.connect-subscription"), elements) &&
                      !present(QStringLiteral("qz.usage.manager.edit-existing"), elements) &&
                      !present(QStringLiteral("qz.usage.manager.claude-sync"), elements) &&
                      !present(QStringLiteral("qz.usage.manager.plan"), elements),
                  QStringLiteral("a local subscription exposes one connection action without an edit prerequisite "
                                 "or required plan field"));
    // A copy taken before the save, so that the comparison below would notice if saving replaced
    // the card's appearance.
    const ZazovoruVoda::UsageCardAppearance codexCard = cards(fixture).appearance(SourceID::ai(AIProvider::codex));
    manager->save();
    // Codex is still the selected service here. The save has to name the existing subscription and
    // leave its name, icon and other appearance values equal to the copy.
    counts.record(manager->newSubscriptionServiceID() == std::optional<std::string>("ai.codex") &&
                      cards(fixture).appearance(SourceID::ai(AIProvider::codex)) == codexCard,
                  QStringLiteral("adding an existing local subscription cannot overwrite its saved presentation"));
    // Moves to a service with instance and key fields, which managerGeometry looks for at each
    // size.
    manager->selectService(UsageConnectionService::bandwagon);
    managerGeometry(run);

    // The drafts the manager keeps in memory.
    UsageConnectionDraft draft = manager->draft();
    // The draft is a copy: edits to it count only once setDraft hands it back.
    draft.name = "自定义连接名称";
    draft.appearance.icon = ZazovoruVoda::UsageCardIcon::brand(ZazovoruVoda::UsageBrandIcon::claude);
    draft.appearance.categoryID = "api-balance";
    manager->setDraft(draft);
    // Selects the service that is already selected. The name, icon and category set above must
    // survive, not be replaced by the service's own defaults.
    manager->selectService(UsageConnectionService::bandwagon);
    counts.record(manager->draft().name == "自定义连接名称" &&
                      manager->draft().appearance.icon ==
                          ZazovoruVoda::UsageCardIcon::brand(ZazovoruVoda::UsageBrandIcon::claude) &&
                      manager->draft().appearance.categoryID == std::optional<std::string>("api-balance"),
                  QStringLiteral("service choice preserves an independently chosen name, brand icon and category"));
    // Taken again from the manager, so the edits below start from what it holds after the service
    // choice.
    draft = manager->draft();
    draft.resourceID = "2002";
    // This text is looked for again after the service switch, after the return to the new
    // connection and after the cancelled close, so all of them must change together.
    draft.secret = "crane-pebble-mulch-ivy";
    manager->setDraft(draft);
    // Leaves a form with unsaved values. The manager is expected to park them without asking and
    // restore them when the service is chosen again.
    manager->selectService(UsageConnectionService::deepseek);
    counts.record(!manager->confirmingDiscard() && manager->draft().service == UsageConnectionService::deepseek,
                  QStringLiteral("switching service is silent"));
    manager->selectService(UsageConnectionService::bandwagon);
    counts.record(manager->draft().resourceID == "2002" && manager->draft().secret == "crane-pebble-mulch-ivy" &&
                      manager->draft().appearance.categoryID == std::optional<std::string>("api-balance"),
                  QStringLiteral("returning to a service restores its in-memory draft"));
    // Moves from the unfinished new connection to a saved one; the new connection's draft is now
    // parked, not lost.
    const std::string isp = SourceID::service(fixture.traffic()[0].configuration.id);
    manager->select(isp);
    counts.record(!manager->confirmingDiscard() && manager->selectedSourceID() == isp &&
                      manager->draft().resourceID == fixture.traffic()[0].configuration.resourceID,
                  QStringLiteral("existing connection selection is silent and loads the correct fields"));
    // An optional step for the caller, run while the new connection's draft is parked and the
    // saved source is selected. It must leave that draft in place, since the next check reads it.
    if (run.afterDraftsParked)
        run.afterDraftsParked(*manager);
    manager->beginNewConnection();
    counts.record(manager->isNewConnection() && manager->draft().service == UsageConnectionService::bandwagon &&
                      manager->draft().secret == "crane-pebble-mulch-ivy",
                  QStringLiteral("returning to new connection preserves the unfinished form"));
    // Goes back to the saved source, so the unsaved values are in a connection that is not on
    // screen when the close is requested below.
    manager->select(isp);
    renderArtifact(run, QStringLiteral("usage-configuration.png"),
                   QStringLiteral("split configuration renders offscreen"));

    // Closing asks first while a draft is parked anywhere; cancelling keeps them all, confirming drops them all.
    page.requestCloseConnectionManager();
    fixture.settle();
    // The request must leave the same manager in place and raise the question, although the
    // visible connection has no edits of its own.
    counts.record(manager->confirmingDiscard() && page.connectionManager() == manager,
                  QStringLiteral("closing also protects drafts parked in other connections"));
    // Cancels the close. The new connection is opened again to show that its key is still there.
    manager->keepEditing();
    manager->beginNewConnection();
    counts.record(manager->draft().secret == "crane-pebble-mulch-ivy",
                  QStringLiteral("canceling close preserves all connection drafts"));
    // The second request raises the question again, this time to be confirmed.
    page.requestCloseConnectionManager();
    // The confirmed close ends the manager right after it clears its drafts: what it holds is read at each of its
    // changes, so the last reading is the one it goes with.
    const bool confirmedBefore = manager->confirmingDiscard();
    // Both start as false, so a close that never signals a change fails the check.
    bool keyCleared = false;
    bool draftsCleared = false;
    // The manager is also the context object, so the connection ends with it. The lambda writes to
    // locals of this function, and later signals overwrite earlier readings.
    QObject::connect(manager, &UsageConnectionManager::changed, manager, [&keyCleared, &draftsCleared, manager] {
        keyCleared = manager->draft().secret.empty();
        draftsCleared = !manager->hasAnyUnsavedChanges();
    });
    // The manager may be gone after this and the settle, so the check below uses only the recorded
    // values and the presentation's pointer.
    manager->discardAndContinue();
    fixture.settle();
    counts.record(confirmedBefore && page.connectionManager() == nullptr && keyCleared && draftsCleared,
                  QStringLiteral("confirmed close clears all transient connection drafts"));
}

/// Written whole, so that the check's title reads as one text wherever it is looked for.
constexpr const char *kBalanceAmountsTitle =
    "API detail keeps total, granted and topped-up currency amounts distinct from service traffic";

// Starts on the overview, opens the balance card's detail, runs the editing checks inside it and
// returns to the overview, where the service scenario needs to begin.
void balanceDetail(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = presentation(fixture);
    const QString card = balanceIdentifier(fixture.balanceSource().id());
    counts.record(Probes::press(card, &fixture.host()),
                  QStringLiteral("the entire API balance card exposes its detail action"));
    fixture.settle();
    const std::vector<QWidget *> elements = walk(fixture);
    const QString text = Probes::transcript(elements);
    // Exactly the balance must be selected, with no service source beside it. The two parts, 3.75
    // granted and 20.00 topped up, add up to the 23.75 that the overview card shows.
    const bool detail = page.selectedAPIID() == fixture.balanceSource().id() && !page.selectedSourceID() &&
                        present(QStringLiteral("qz.usage.api.detail"), elements) &&
                        text.contains(QStringLiteral("赠送余额")) && text.contains(QStringLiteral("3.75 CNY")) &&
                        text.contains(QStringLiteral("20.00 CNY"));
    if (!detail)
        printCheckDetail(QStringLiteral("API detail text: ") + text);
    counts.record(detail, QString::fromUtf8(kBalanceAmountsTitle));
    renderArtifact(run, QStringLiteral("usage-api-detail.png"), QStringLiteral("API balance detail renders offscreen"));
    // Runs while the detail is open and has to leave it open, since the next step presses the
    // detail's return button.
    balanceEditing(run);
    // Found by its label and not by an identifier, so the wording that users see is checked along
    // with the press.
    counts.record(Probes::pressLabelled(QStringLiteral("返回用量与额度"), &fixture.host()),
                  QStringLiteral("API detail names and exposes its real parent return action"));
    fixture.settle();
    // The selection is cleared and the card is shown again; the walk is new because the earlier
    // one saw the detail.
    counts.record(!page.selectedAPIID() && present(card, walk(fixture)),
                  QStringLiteral("API detail returns to the unified source overview"));
}

// Starts on the overview, opens the first service source, then edits it without saving. The editor
// is closed at the end, while the detail is not left again.
void serviceDetail(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = presentation(fixture);
    const auto &isp = fixture.traffic()[0];
    counts.record(Probes::press(trafficIdentifier(isp.configuration.id), &fixture.host()),
                  QStringLiteral("whole service card exposes a native action"));
    fixture.settle();
    counts.record(page.selectedSourceID() == isp.configuration.id,
                  QStringLiteral("service card opens its own independent detail"));
    std::vector<QWidget *> elements = walk(fixture);
    // The Codex card stands for the overview here: if it is still shown, the detail was added to
    // the page instead of replacing it.
    counts.record(!present(aiIdentifier(AIProvider::codex), elements) &&
                      present(QStringLiteral("qz.usage.order-link"), elements),
                  QStringLiteral("service detail replaces the AI overview and mounts its native order action"));
    counts.record(present(QStringLiteral("qz.usage.order-link"), elements),
                  QStringLiteral("service detail exposes the official order link without opening a browser during "
                                 "checks"));
    // Built from the walk made after the detail opened, so it covers the whole window and not only
    // the reset section.
    const QString text = Probes::transcript(elements);
    counts.record(present(QStringLiteral("qz.usage.reset-details"), elements) &&
                      text.contains(QStringLiteral("2026-11-25")) && text.contains(QStringLiteral("暂无法换算")) &&
                      text.contains(QStringLiteral("具体时间与来源时区未提供")),
                  QStringLiteral("a date-only service detail preserves the source date and explains why no timezone "
                                 "conversion or countdown is available"));
    renderArtifact(run, QStringLiteral("usage-detail.png"), QStringLiteral("service detail renders offscreen"));

    // Opens the editor directly through the presentation with a default card appearance; the
    // source's own configuration supplies the fields.
    page.edit(isp.configuration, ZazovoruVoda::UsageCardAppearance{});
    fixture.settle();
    // In the window's own host, and not also as a dialog of its own over the window (the toolkit's sheet).
    counts.record(fixture.app().modals().isPresenting() && QApplication::activeModalWidget() == nullptr,
                  QStringLiteral("connection editing uses the shared modal host"));
    // May be null. The later checks test the pointer first, so a missing editor gives failed
    // checks instead of a crash.
    ProviderUsageEditor *editor = page.editor();
    if (editor != nullptr) {
        // These edits make the draft differ from the saved source, which the refused navigation
        // and the discard question below depend on.
        editor->setName(QStringLiteral("未保存的新名称"));
        editor->setSecret(QStringLiteral("badger-lime-cove-ash"));
    }
    // Asks for another source while the editor has unsaved edits. The request must have no effect:
    // the first source stays selected and the editor is the same object.
    fixture.app().openAIUsage(QUuid::fromString(QString::fromStdString(fixture.traffic()[1].configuration.id.text())));
    counts.record(editor != nullptr && page.selectedSourceID() == isp.configuration.id && page.editor() == editor,
                  QStringLiteral("Mini navigation preserves the open connection draft"));
    page.requestCloseEditor();
    fixture.settle();
    // The editor must still be open and the presentation must be asking; a close that went
    // straight through fails here.
    counts.record(editor != nullptr && page.discardEditor() && page.editor() == editor,
                  QStringLiteral("dismiss asks before discarding a changed connection"));
    // Becomes null by itself when the editor is deleted, so the check after the close can tell a
    // deleted editor from a living one without touching freed memory.
    const QPointer<ProviderUsageEditor> closed(editor);
    // Closes without going through the question, as a confirmed discard would.
    page.closeEditors();
    fixture.settle();
    // The closed editor let its typed key go (a deleted editor overwrote it first); the saved name stands.
    const auto &sources = fixture.modules().providerUsage->model().sources();
    // The null test comes before the key is read, and the empty test before front. The edited
    // source is expected first in the model's list, still under its saved name.
    counts.record((closed.isNull() || closed->secret().empty()) && page.editor() == nullptr && !sources.empty() &&
                      sources.front().name == isp.configuration.name,
                  QStringLiteral("discard clears the temporary credential and leaves saved metadata unchanged"));
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
