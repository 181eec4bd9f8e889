/*
 * Drives the AI usage page in a real window on fixture data and records what holds as passed or
 * failed checks. `runWith` makes a fixture in a folder of its own, writes its documents, starts
 * the model and takes one `AINativeRun` through its stages. The stages share that window and
 * model, and several rely on the state the previous one leaves, so their order is part of the
 * checks. A failed check is counted and the run goes on. The counts are copied out before the
 * window closes, and the fixture is destroyed last. `syntheticQuotaHistory` builds a repeatable
 * set of past readings relative to a given time.
 */
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <QApplication>
#include <QLayout>
#include <QRect>
#include <QScrollBar>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::AIAccountPlan;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSnapshot;
using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::AIQuotaWindow;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::AIUsageDialog;
using ZazovoruVoda::AIUsagePeriod;
using ZazovoruVoda::Date;

using Size = AIUsageNativeFixture::WindowSize;
// A reference to the fixture's own array, not a copy. The first entry is the size the stages
// return to between measurements.
constexpr const auto &kSizes = AIUsageNativeFixture::kWindowSizes;

// Pairs a destination with the text that names it in check titles.
struct Route
{
    AIUsageDestination destination;
    const char *text;
};
const Route kRoutes[] = {
    {AIUsageDestination::overview(), "overview"},
    {AIUsageDestination::providerPage(AIProvider::codex), "provider(ZazovoruVoda.AIProvider.codex)"},
    {AIUsageDestination::providerPage(AIProvider::claude), "provider(ZazovoruVoda.AIProvider.claude)"},
    {AIUsageDestination::sources(), "sources"},
    {AIUsageDestination::history(), "history"},
    {AIUsageDestination::prices(), "prices"},
};

// The base wait of one pass; `settle` puts it through `CheckWait::scaled` before using it.
constexpr std::chrono::milliseconds kAISettlePass = 30ms;

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1.0, %2.0, %3.0, %4.0)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

/// Three layout passes with the event loop running in between, as the page settles after a change.
void settle(QWidget &window)
{
    for (int pass = 0; pass < 3; ++pass) {
        if (QLayout *layout = window.layout())
            layout->activate();
        // Activating the window's layout can resize nested widgets whose own layouts follow
        // through posted events; the wait lets those run before the next pass.
        CheckWait::settle(CheckWait::scaled(kAISettlePass));
    }
}

/// A widget of the page by its identifier (object name or accessible name), visible and with an area.
QWidget *shownWidget(QWidget *root, const QString &identifier)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // The object name alone is compared. A hidden or empty widget of the same name is passed
        // over, so the search goes on to one that is laid out.
        if (widget->objectName() == identifier && widget->isVisibleTo(root) && widget->width() > 0 &&
            widget->height() > 0)
            return widget;
    }
    return nullptr;
}

// Global coordinates make frames of widgets with different parents comparable; `quotaBars` relies
// on this when it sets the two providers side by side.
std::optional<QRect> screenFrame(QWidget *root, const QString &identifier)
{
    QWidget *widget = shownWidget(root, identifier);
    if (!widget)
        return std::nullopt;
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

/// The page is ready once the source filter is laid out with an area and both providers' quota headers have
/// registered their frames.
bool hostReadiness(AIUsageNativeFixture &fixture)
{
    // Passed to `presentNativeUIFixture` as the condition for the page being ready, so it only
    // reads state and changes nothing.
    QWidget *root = &fixture.window();
    return shownWidget(root, QStringLiteral("qz.ai.filter.source")) != nullptr &&
           fixture.inspection().screenFrame(QStringLiteral("qz.ai.quota.header.codex")).has_value() &&
           fixture.inspection().screenFrame(QStringLiteral("qz.ai.quota.header.claude")).has_value();
}

/// Picks the row titled `item` of the first shown pop-up button labelled `label`, as the button reports a pick;
/// false when there is no such button (a missing row leaves the selection as it was).
bool choosePopUpItem(QWidget *root, const QString &label, const QString &item)
{
    for (WBPopUpButton *button : root->findChildren<WBPopUpButton *>()) {
        if (button->accessibleName() != label || !button->isVisibleTo(root))
            continue;
        const int index = button->findText(item);
        if (index >= 0) {
            button->selectItem(index);
            Q_EMIT button->activated();
        }
        // Lets the page react to the pick before the caller reads the model.
        settle(*root);
        return true;
    }
    return false;
}

/// A reminder or form the window shows as a window of its own instead of in the shared host.
bool hasAttachedSheet()
{
    return QApplication::activeModalWidget() != nullptr;
}

// One pass over a mounted fixture, with a public method for each stage. It holds references to the
// fixture, its model and the options, so it must be gone before any of them is. Results gather in
// `m_counts`, and `m_width` remembers the width the layout checks expect.
class AINativeRun
{
public:
    // The model reference is taken once, here; `runWith` starts the model before it constructs the
    // run.
    AINativeRun(AIUsageNativeFixture &fixture, const AIUsageNativeChecks::Options &options,
                const QStringList &arguments)
        : m_fixture(fixture), m_options(options), m_arguments(arguments), m_model(fixture.model())
    {
    }

    void record(bool passed, const QString &title) { m_counts.record(passed, title); }
    CheckCounts counts() const { return m_counts; }

    void fixtureChecks()
    {
        const auto &summaries = m_model.quotas().providerSummaries();
        const auto codex = std::find_if(summaries.begin(), summaries.end(),
                                        [](const auto &summary) { return summary.provider == AIProvider::codex; });
        // The tests run from left to right: the end test and the snapshot test must come before
        // the members are read. This check also needs the weekly-only reading, so it has to run
        // before `replaceWeeklyOnly`.
        record(!m_model.isRefreshing() && codex != summaries.end() && codex->snapshot &&
                   !codex->snapshot->shortWindow && codex->snapshot->accountPlan == AIAccountPlan::pro,
               QStringLiteral("AI native fixture loads an actual weekly-only Pro snapshot without inventing a short "
                              "window"));
        const auto &restored = m_model.quotas().quotaHistory();
        const bool everyReading =
            std::all_of(m_fixture.history().begin(), m_fixture.history().end(), [&](const auto &reading) {
                return std::find(restored.begin(), restored.end(), reading) != restored.end();
            });
        // The store may hold more readings than the fixture lists. The size test is needed as
        // well, since `all_of` is true for an empty list and would pass without anything restored.
        record(everyReading && restored.size() > 20,
               QStringLiteral("AI native fixture restores synthetic calendar history through its isolated production "
                              "history store"));
    }

    void mount()
    {
        m_fixture.mount();
        QWidget &window = m_fixture.window();
        // The hook is optional and sees the page after mounting but before the window is
        // presented.
        if (m_options.afterMount)
            m_options.afterMount(m_fixture.page());
        NativeUIFixturePresentation presentation;
        presentation.arguments = m_arguments;
        const bool ready = presentNativeUIFixture(
            &window, [this] { return hostReadiness(m_fixture); }, presentation);
        // A window that never becomes ready is one failed check; the later stages still run and
        // record their own results.
        record(ready, QStringLiteral("AI native host becomes active and key with the real provider layouts and source "
                                     "filter mounted"));
    }

    void filters()
    {
        QWidget *root = &m_fixture.window();
        // Either branch records exactly one check, so a missing pop-up does not change the total.
        // A pop-up without the wanted row still returns true, and the comparison with the model
        // then decides.
        if (choosePopUpItem(root, QStringLiteral("AI 来源"), QStringLiteral("Codex")))
            record(m_model.navigation().selectedProvider() == AIProvider::codex,
                   QStringLiteral("production AI source popup changes the shared source filter"));
        else
            record(false, QStringLiteral("production AI source popup is mounted"));
        if (choosePopUpItem(root, QStringLiteral("记录范围"), QStringLiteral("30 天")))
            record(m_model.navigation().selectedPeriod() == AIUsagePeriod::month,
                   QStringLiteral("production AI period popup changes the shared record range"));
        else
            record(false, QStringLiteral("production AI period popup is mounted"));
        // Leaves the overview at the first size, whatever the filters changed.
        resize(kSizes[0]);
        m_model.navigation().navigate(AIUsageDestination::overview());
        settle(*root);
    }

    void routeLayout()
    {
        // Each size is set once and then visited by the six routes, so a route is laid out both
        // after a resize and after a change of page.
        for (const Size &size : kSizes) {
            resize(size);
            for (const Route &route : kRoutes) {
                m_model.navigation().navigate(route.destination);
                // The checks read real widget frames, so the new page must be laid out first.
                settle(m_fixture.window());
                routeChecks(route);
            }
        }
    }

    void replaceWeeklyOnly()
    {
        // Gives Codex two periods instead of the weekly one that `fixtureChecks` expects.
        // `quotaBars` looks up bars 0 and 1 for both providers and would find no second Codex bar
        // without it.
        const bool saved =
            m_model.dialogs().recordManualQuota(AIProvider::codex, "41", "35", Date::now(), m_fixture.resetTime(),
                                                m_fixture.resetTime(), std::string(), true);
        record(saved, QStringLiteral("AI native fixture can replace its isolated weekly-only source with two actual "
                                     "periods"));
        // The refresh must end before the page is measured, or the bars could still be those of
        // the old reading.
        m_fixture.waitForRefresh();
        resize(kSizes[0]);
        m_model.navigation().resetNavigation();
        settle(m_fixture.window());
    }

    void quotaBars()
    {
        // Iterates by reference because the test below compares addresses; the address of a copy
        // would never equal that of the first entry.
        for (const Size &size : kSizes) {
            // The first size is in force from the replacement, on the overview; each later one starts there again.
            if (&size != &kSizes[0]) {
                resize(size);
                m_model.navigation().resetNavigation();
                settle(m_fixture.window());
            }
            for (int index = 0; index < 2; ++index) {
                QWidget *root = &m_fixture.window();
                // Index 0 is the five-hour bar and 1 the weekly one, in the identifiers as in the
                // titles.
                const auto codex = screenFrame(root, QStringLiteral("qz.ai.quota.codex.%1.progress").arg(index));
                const auto claude = screenFrame(root, QStringLiteral("qz.ai.quota.claude.%1.progress").arg(index));
                // A missing bar fails the check before its frame is read. The coordinates are
                // whole numbers, so a difference below 1 means equal: centres at 120 and 121 fail.
                const bool aligned = codex && claude && std::abs(codex->center().y() - claude->center().y()) < 1 &&
                                     std::abs(codex->height() - claude->height()) < 1;
                record(aligned, QStringLiteral("both providers align their actual %1 progress bars at %2 pt")
                                    .arg(index == 0 ? QStringLiteral("five-hour") : QStringLiteral("weekly"))
                                    .arg(size.width));
            }
        }
        // Leaves the reminder open on purpose: `modalHost` starts by checking it and does not
        // present it itself.
        m_model.navigation().resetNavigation();
        m_model.dialogs().presentDialog(AIUsageDialog::alert());
        settle(m_fixture.window());
    }

    void modalHost()
    {
        WorkbenchModalCoordinator &coordinator = m_fixture.coordinator();
        QWidget &window = m_fixture.window();
        // Asks the coordinator anew on each call, so the same test serves the reminder here and
        // the manual form further down.
        const auto hosted470 = [&coordinator] {
            const auto top = coordinator.topmostPresentation();
            return top && top->width == AIUsageDialogContent::kWidth && !hasAttachedSheet();
        };
        record(hosted470(), QStringLiteral("AI reminder uses the real centered 470 pt shared modal host"));

        const auto top = coordinator.topmostPresentation();
        // The id is copied before the window is hidden. A modal presented afresh with the same
        // content would have another id and fail the comparison below.
        const std::optional<QUuid> remembered = top ? std::optional<QUuid>(top->id) : std::nullopt;
        // This edit serves two checks: the text must survive hiding and showing the window, and
        // the changed draft makes the later dismissal ask before discarding.
        m_model.dialogs().setAlertWarningText("78");
        window.hide();
        settle(window);
        window.show();
        settle(window);
        const auto after = coordinator.topmostPresentation();
        record((after ? std::optional<QUuid>(after->id) : std::nullopt) == remembered &&
                   m_model.dialogs().alertWarningText() == "78",
               QStringLiteral("hiding and restoring the AI window retains reminder draft and modal identity"));

        // With an edited draft, dismissing only raises the question; `discardDialogChanges` is
        // what takes the modal down.
        m_model.dialogs().dismissDialog();
        settle(window);
        record(m_model.dialogs().confirmDiscardDialog(),
               QStringLiteral("closing an edited reminder requests an explicit discard decision"));
        m_model.dialogs().discardDialogChanges();
        settle(window);
        record(!coordinator.topmostPresentation().has_value(),
               QStringLiteral("confirmed AI draft discard removes the modal from the shared host"));

        m_model.dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::claude);
        settle(window);
        record(hosted470() && m_model.dialogs().manualDraft().provider == AIProvider::claude,
               QStringLiteral("manual quota entry opens with the selected provider in the shared host"));
        // Nothing was typed into this form, so a single dismissal has to close it, unlike the
        // edited reminder above.
        m_model.dialogs().dismissDialog();
        settle(window);
        record(!coordinator.topmostPresentation().has_value(),
               QStringLiteral("an unchanged manual form can close without a discard prompt"));
        // Runs after the manual form was dismissed and settled; its counts are separate and are
        // added to those of this run.
        m_counts += AIUsageNativeChecks::checkDialogGeometry(m_fixture, m_options);
    }

    void navigationAndIsolation()
    {
        // Opens the sources, moves on to a provider page and goes back. The destination is
        // compared before `stepBack` is called, because that call itself moves the navigation.
        m_model.navigation().openSources(true);
        m_model.navigation().navigate(AIUsageDestination::providerPage(AIProvider::codex));
        (void)m_model.navigation().goBack();
        const bool returns =
            m_model.navigation().destination() == AIUsageDestination::sources() && m_model.navigation().stepBack();
        record(returns, QStringLiteral("production AI navigation retains the settings privacy return context"));

        const std::string root = m_fixture.root().string();
        bool isolated = m_model.tokens().records().empty();
        for (const auto &source : m_model.sources().configurations()) {
            // `rfind(root, 0)` looks for the root at position 0 only, so it is a prefix test: with
            // root "/tmp/a" the path "/tmp/a/x" gives 0 and passes, while "/home/x" gives npos and
            // fails. An enabled source fails wherever its path lies.
            if (source.enabled || source.sessionsPath.rfind(root, 0) != 0) {
                isolated = false;
                break;
            }
        }
        record(isolated, QStringLiteral("AI native view checks never read live accounts or conversation metadata"));
    }

private:
    // Window sizes are changed through here and not on the fixture directly, so that `m_width`
    // stays the width the route checks compare with.
    void resize(const Size &size)
    {
        m_width = size.width;
        m_fixture.resizeWindow(size);
    }

    void routeChecks(const Route &route)
    {
        AIUsageModuleView &page = m_fixture.page();
        const QSize fitting = page.sizeHint();
        // A hint that reaches QWIDGETSIZE_MAX means the content has no bound of its own in that
        // direction; a page without a size hint gives an invalid one.
        record(fitting.isValid() && fitting.width() < QWIDGETSIZE_MAX && fitting.height() < QWIDGETSIZE_MAX &&
                   page.width() == m_width && !hasAttachedSheet(),
               QStringLiteral("AI route %1 lays out at content width %2 without an attached sheet")
                   .arg(QString::fromUtf8(route.text))
                   .arg(m_width));
        if (route.destination.kind == AIUsageDestination::Kind::provider) {
            (void)AIUsageNativeChecks::checkProviderSurfaces(m_counts, route.destination.provider, &m_fixture.window(),
                                                             page.contentWidth());
            const auto summary = AIUsagePageNavigation::providerSummary(m_model, route.destination.provider);
            (void)AIUsageNativeChecks::checkProviderCards(
                m_counts, route.destination.provider, &m_fixture.window(), m_fixture.inspection(),
                summary.snapshot ? summary.snapshot->windows().size() : 0, page.contentWidth());
            dailyChart(route.destination.provider, page);
            return;
        }
        if (route.destination.kind != AIUsageDestination::Kind::overview)
            return;
        WorkbenchScrollView *scroll = nullptr;
        // Takes the widest scroll view as the one that holds the page; of equally wide ones the
        // first found stays.
        for (WorkbenchScrollView *candidate : m_fixture.window().findChildren<WorkbenchScrollView *>()) {
            if (!scroll || candidate->width() > scroll->width())
                scroll = candidate;
        }
        // Stays false when there is no scroller, which also keeps the check below from reading its
        // viewport. An overlay scroller takes no room, so the viewport must be as wide as the
        // page.
        const bool overlay =
            scroll && scroll->overlayScroller(Qt::Vertical) != nullptr && !scroll->verticalScrollBar()->isVisible();
        record(overlay && std::abs(scroll->viewport()->width() - m_width) < 1,
               QStringLiteral("AI fixture uses the production overlay scroller without subtracting a legacy scrollbar "
                              "from the shared page width at %1 pt")
                   .arg(m_width));
        const auto optional = [](const std::optional<QRect> &rect) {
            return rect ? QStringLiteral("Optional(") + rectText(*rect) + QStringLiteral(")") : QStringLiteral("nil");
        };
        // Printed to help read a failure; it adds nothing to the counts.
        printCheckDetail(QStringLiteral("AI page viewport=%1 scroll=%2 clip=%3 style=%4")
                             .arg(rectText(m_fixture.window().rect()),
                                  optional(scroll ? std::optional<QRect>(scroll->rect()) : std::nullopt),
                                  optional(scroll ? std::optional<QRect>(scroll->viewport()->rect()) : std::nullopt),
                                  scroll ? (overlay ? QStringLiteral("Optional(1)") : QStringLiteral("Optional(0)"))
                                         : QStringLiteral("nil")));
        (void)AIUsageNativeChecks::checkQuotaRows(m_counts, &m_fixture.window(), m_fixture.inspection(), m_width);
    }

    /// The provider page's daily chart, brought into view in the scroller that holds the page (the window's page
    /// scroll, as in the workbench), against the history the model's readings make; the scroller is put back
    /// afterwards.
    void dailyChart(AIProvider provider, AIUsageModuleView &page)
    {
        const QString label =
            QStringLiteral(" in %1 at %2 pt")
                .arg(provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude"))
                .arg(int(page.contentWidth()));
        WorkbenchScrollView *scroll = nullptr;
        // Climbs from the page and stops at the nearest scroller around it, so scrollers inside
        // the page are not considered.
        for (QWidget *above = page.parentWidget(); above != nullptr && !scroll; above = above->parentWidget())
            scroll = qobject_cast<WorkbenchScrollView *>(above);
        if (!scroll || !scroll->widget()) {
            m_counts.record(false, QStringLiteral("daily bar chart is hosted in the actual page scroller") + label);
            return;
        }
        const int saved = scroll->verticalScrollBar()->value();
        if (QWidget *section = CheckProbe::find(QStringLiteral("qz.ai.detail.dailyHistory"), scroll->widget()))
            scroll->ensureWidgetVisible(section, 0, 8);
        else // Without the section the chart is looked for 360 pt down, or as far as the page goes.
            scroll->verticalScrollBar()->setValue(std::min(scroll->verticalScrollBar()->maximum(), 360));
        // The expected history is cut into days in the chart's own time zone; in another zone a
        // reading near midnight could fall on a different day than the chart shows. Without a
        // chart the current calendar's zone stands in.
        const std::string zone = page.dailyChart() ? page.dailyChart()->inputs().timeZone
                                                   : ZazovoruVoda::Calendar::current().timeZoneIdentifier();
        const ZazovoruVoda::AIQuotaDailyHistory history(m_model.quotas().quotaHistory(), provider, Date::now(),
                                                        ZazovoruVoda::Calendar(zone), 31);
        m_counts += AIUsageNativeChecks::checkDailyChart(provider, history, &m_fixture.window(), m_fixture.inspection(),
                                                         int(page.contentWidth()), zone);
        // Later checks measure positions in the same window, so the page must not stay scrolled.
        scroll->verticalScrollBar()->setValue(saved);
    }

    AIUsageNativeFixture &m_fixture;
    // Replaced by the first call of `resize`, which `filters` makes before any route is checked.
    int m_width = 864;
    const AIUsageNativeChecks::Options &m_options;
    QStringList m_arguments;
    AIUsageModel &m_model;
    CheckCounts m_counts;
};

} // namespace

// Yields 31 readings when each date can be formed: two for each of 15 days and one extra. They
// depend on `now` and the current calendar alone, so the same inputs give the same list. The
// result is empty if the start of the day cannot be found.
std::vector<AIQuotaSnapshot> AIUsageNativeChecks::syntheticQuotaHistory(Date now)
{
    const ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    std::vector<AIQuotaSnapshot> history;
    const std::optional<Date> start = calendar.startOfDay(now);
    if (!start)
        return history;
    // The day offsets leave gaps, such as 3, 6 and 8, so the history also contains days without a
    // reading.
    for (const int days : {1, 2, 4, 5, 7, 9, 10, 12, 14, 16, 19, 22, 25, 28, 30}) {
        const std::optional<Date> day = calendar.addingDays(-days, *start);
        // Twelve hours after the day's start stays well inside that day, even where a clock change
        // moves it to 11:00 or 13:00.
        const std::optional<Date> noon = day ? calendar.addingHours(12, *day) : std::nullopt;
        if (!noon)
            continue;
        // Both values stay between 0 and 99. One day back gives 30 * 9 = 270, so 70, and a weekly
        // 13; ten days back gives 21 * 9 = 189, so 89, and 130, so 30. Two days back the short
        // value is set to 0, where the formula would give 61.
        const double shortPercent = days == 2 ? 0 : ((31 - days) * 9) % 100;
        const double weeklyPercent = (13 * days) % 100;
        // The last argument lies one window length after the reading: 18'000 seconds are five
        // hours, and the 604'800 below are seven days.
        const AIQuotaWindow shortWindow =
            AIQuotaWindow::make(shortPercent, AIQuotaWindow::kFiveHourDurationMinutes, noon->addingSeconds(18'000));
        const AIQuotaWindow weeklyWindow =
            AIQuotaWindow::make(weeklyPercent, AIQuotaWindow::kWeeklyDurationMinutes, noon->addingSeconds(604'800));
        // Codex gets no short window, so its history is weekly only, while Claude has both
        // periods.
        history.push_back(
            AIUsageNativeFixture::reading(AIProvider::codex, *noon, AIQuotaSource::manual, std::nullopt, weeklyWindow));
        history.push_back(AIUsageNativeFixture::reading(AIProvider::claude, *noon, AIQuotaSource::imported, shortWindow,
                                                        weeklyWindow));
        // Gives one Claude day two readings: 90 percent an hour before noon and 0 at noon, the
        // earlier one without a weekly window. It is appended after the noon reading and the days
        // run backwards, so the list is not in time order.
        if (days == 2)
            history.push_back(AIUsageNativeFixture::reading(
                AIProvider::claude, noon->addingSeconds(-3600), AIQuotaSource::manual,
                AIQuotaWindow::make(90, AIQuotaWindow::kFiveHourDurationMinutes, *noon), std::nullopt));
    }
    return history;
}

std::string AIUsageNativeChecks::summaryLine(const CheckCounts &counts)
{
    // With 50 checks and 2 failures the line ends in "48/50 passed".
    return "AI native checks: " + std::to_string(counts.checks - counts.failures) + "/" +
           std::to_string(counts.checks) + " passed";
}

void AIUsageNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    // The temporary options live until this statement ends, which is longer than the run that
    // keeps a reference to them.
    counts += runWith({}, arguments);
}

CheckCounts AIUsageNativeChecks::runWith(const Options &options, const QStringList &arguments)
{
    const std::filesystem::path temporary =
        options.temporaryFolder.empty() ? checkTemporaryFolder() : options.temporaryFolder;
    // The random part of the name gives each run its own root, so runs side by side do not share
    // documents. The pointer lets the fixture be destroyed at a chosen moment below.
    auto fixture = std::make_unique<AIUsageNativeFixture>(
        temporary /
        ("quorvel-ai-native-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()));
    CheckCounts counts;
    // Covers only the writing of the documents. A failure there becomes the single check of the
    // run, reported as "0/1 passed", and neither the model nor the window is started.
    try {
        fixture->writeDocuments();
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("AI native fixture failed: ") + QString::fromUtf8(error.what()));
        printCheckLine(summaryLine(counts));
        fixture.reset();
        return counts;
    }

    fixture->startModel();
    {
        // The inner scope ends the run, with its references into the fixture, before the window is
        // closed.
        AINativeRun run(*fixture, options, arguments);
        // The order matters: the fixture is checked while Codex is still weekly only, the bars are
        // measured after the replacement, and the modal stage takes over the reminder that
        // `quotaBars` opens.
        run.fixtureChecks();
        run.mount();
        run.filters();
        run.routeLayout();
        run.replaceWeeklyOnly();
        run.quotaBars();
        run.modalHost();
        run.navigationAndIsolation();
        counts = run.counts();
    }
    // The modal host emptied and the window closed, then the summary; the model and the root go last.
    fixture->closeWindow();
    printCheckLine(summaryLine(counts));
    fixture.reset();
    return counts;
}

} // namespace QuorvelDarireri
