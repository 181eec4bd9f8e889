/*
 * Drives a live workbench window through its scrolling pages and records whether each page's outer
 * scroll area fills the window and scrolls with an overlay bar. runFullPageScroll saves the
 * navigation state, calls runPageStep for each page at three window sizes, runs three reset
 * scenarios and then puts the state back. The scenarios share one pattern: wait until a page
 * overflows, scroll it to the bottom, open a detail view, and expect the same scroll area to be
 * back at its top. Model, window and root widget are shared throughout, so navigation left by one
 * step must be reset before the next one measures.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri::WorkbenchHomeNativeChecks {

using namespace std::chrono_literals;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;
namespace Probes = WorkbenchResponsiveLayoutProbes;

namespace {

/// The scrolled document, when the scroll area has one.
const QWidget *documentOf(const QAbstractScrollArea *scroll)
{
    // Only a QScrollArea has a single content widget. Another kind of scroll area yields null
    // here, and the overflow and scrolling helpers then treat the page as not scrollable.
    if (const auto *area = qobject_cast<const QScrollArea *>(scroll))
        return area->widget();
    return nullptr;
}

// Repeats layout and probe, with a 10 ms pause between rounds, until the probe holds or the scaled
// timeout has passed. The probe runs at least once even with a zero timeout, so a page that is
// already in the wanted state is not reported as late.
bool pollPage(const std::function<bool()> &probe, QWidget *window, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = scaled(timeout).count();
    while (true) {
        // The probes read widget geometry, so layout has to come first or they would judge
        // positions from before the last navigation.
        layOut(window);
        if (probe()) {
            // One success is not enough, because a page can pass for a moment while it is still
            // being rebuilt. The answer after 30 ms and a fresh layout is final, whether or not
            // time is left.
            CheckWait::settle(30ms);
            layOut(window);
            return probe();
        }
        CheckWait::settle(10ms);
        if (clock.elapsed() >= deadline)
            return probe();
    }
}

// Gives null for a window of another class. The scenarios compare the result with the root widget,
// so null then counts as a replaced host and fails the check.
QWidget *currentContentView(QWidget *window)
{
    auto *host = qobject_cast<WorkbenchCancelWindow *>(window);
    return host != nullptr ? host->contentView() : nullptr;
}

/// Every check of this part carries the " full-page scroll: " marker.
void recordFullPageScrollResult(CheckCounts &counts, bool passed, const QString &title)
{
    counts.record(passed, QStringLiteral("full-page scroll: ") + title);
}

// The state that the run disturbs, taken once at the start and handed to restoreNavigation at the
// end. Fields whose model is absent keep their defaults, and restoreNavigation skips them because
// it looks up the same model again.
struct CapturedNavigation
{
    QRect frame;
    WorkbenchRoute route = WorkbenchRoute::overview;
    std::optional<ZazovoruVoda::DeviceCardID> deviceDetail;
    WorkbenchSettingsTab settingsTab = WorkbenchSettingsTab::general;
    bool showSources = false;
    bool showingProtection = false;
    bool protectionFromSettings = false;
    double dashboardScrollOffset = 0;
    // Filled together with aiManualDraft, so a set destination also tells restoreNavigation that
    // the draft can be dereferenced.
    std::optional<ZazovoruVoda::AIUsageDestination> aiDestination;
    std::optional<ZazovoruVoda::AIManualQuotaDraft> aiManualDraft;
};

// Puts back what runFullPageScroll captured. Sub-page state such as the device detail, AI
// destination, settings tab and calendar sources is set before the route, so the route opens with
// its saved sub-state already in the model.
void restoreNavigation(WorkbenchAppModel &model, QWidget *window, const CapturedNavigation &saved)
{
    model.setDeviceDetail(saved.deviceDetail);
    if (AIUsageModel *ai = aiOf(model); ai != nullptr && saved.aiDestination) {
        // The AI scenario writes its own note into the manual draft, so the user's draft has to be
        // written back and not just the destination.
        ai->dialogs().editManualDraft(*saved.aiManualDraft);
        ai->navigation().navigate(*saved.aiDestination);
    }
    model.setSettingsTab(saved.settingsTab);
    if (CalendarModel *calendar = calendarOf(model))
        calendar->setShowSources(saved.showSources);
    model.navigate(saved.route);
    // Protection settings are only ever reopened here. When they were not showing at the start
    // there is nothing to undo, since each page step has already closed them.
    if (VaultModel *vault = vaultOf(model); vault != nullptr && saved.showingProtection)
        vault->protectionModel().openProtectionSettings(saved.protectionFromSettings);
    if (DeviceStatusModel *device = deviceOf(model))
        device->setDashboardScrollOffset(saved.dashboardScrollOffset);
    // The saved frame is meant for a normal window, so a maximized or full-screen state is left
    // first and the geometry is applied afterwards.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->setGeometry(saved.frame);
}

// Opens one page at the current window size and records two checks: that the viewport fills the
// window, and that it scrolls with an overlay bar. When the page does not mount, a single failed
// check takes their place. The detail line at the end is only printed and affects no result.
void runPageStep(CheckCounts &counts, WorkbenchAppModel &model, QWidget *window, QWidget *root, const ScrollPage &page,
                 const QString &label)
{
    const bool cards = page.route == WorkbenchRoute::cards;
    const bool settingsLike = cards || page.route == WorkbenchRoute::settings;
    const QString word = routeText(page.route);
    // Detail views, sources and protection settings are closed before navigating. Left open, they
    // could put a sub-page where the page's main identifier is expected, and the mount test would
    // fail for the wrong reason.
    model.setDeviceDetail(std::nullopt);
    if (AIUsageModel *ai = aiOf(model))
        ai->navigation().resetNavigation();
    // The tab starts at general even for the cards route. Finding the widgets tab selected later
    // therefore shows that the navigation itself switched it.
    model.setSettingsTab(WorkbenchSettingsTab::general);
    if (CalendarModel *calendar = calendarOf(model))
        calendar->setShowSources(false);
    if (VaultModel *vault = vaultOf(model))
        vault->protectionModel().closeProtectionSettings();
    model.navigate(page.route);

    const auto mounted = [&] {
        if (Probes::primaryScrollView(root) == nullptr || !Probes::largestAccessibilityFrame(page.identifier, root))
            return false;
        // The cards route is a shortcut into settings: the model must end on the settings route
        // with the widgets tab, so the test compares against those and not against page.route.
        return !cards ||
               (model.route() == WorkbenchRoute::settings && model.settingsTab() == WorkbenchSettingsTab::widgets);
    };
    waitForLayoutCondition(window, mounted);
    // The condition is evaluated afresh after the wait, so this line decides the outcome whether
    // the wait ended by success or by timeout. Past it, the scroll area is known to exist and can
    // be dereferenced.
    if (!mounted()) {
        recordFullPageScrollResult(counts, false,
                                   word + QStringLiteral(" mounts its actual outer scroll viewport in ") + label);
        return;
    }
    QAbstractScrollArea *scroll = Probes::primaryScrollView(root);
    // Measured from the scroll area widget itself, not from its inner viewport(), and in global
    // coordinates so that it can be compared with the host's screen rectangle.
    const QRectF viewport(QRect(scroll->mapToGlobal(QPoint(0, 0)), scroll->size()));
    const QRectF host = hostScreenRect(root);
    // Only the two settings-like pages have navigation tabs to take into account; for the other
    // pages the list stays empty.
    const QList<QRectF> tabs = settingsLike
                                   ? Probes::accessibilityFramesWithPrefix(QStringLiteral("settings-navigation-"), root)
                                   : QList<QRectF>();
    recordFullPageScrollResult(counts, viewportFillsWindow(viewport, host, settingsLike, tabs),
                               word +
                                   QStringLiteral(" viewport fills the window below the 58 pt navigation, allowing "
                                                  "only its 1 pt border in ") +
                                   label);
    recordFullPageScrollResult(counts, hasVerticalScroller(scroll) && usesOverlayScroller(scroll),
                               word +
                                   QStringLiteral(" uses the outer overlay scrollbar rather than reserving a "
                                                  "card-edge track in ") +
                                   label);

    // Stays empty when there is no vertical scroller to measure. A WorkbenchScrollView is measured
    // by its overlay alone, so a view of that class without an overlay does not fall back to Qt's
    // own bar.
    std::optional<QRectF> track;
    if (auto *view = qobject_cast<WorkbenchScrollView *>(scroll)) {
        if (WorkbenchOverlayScrollbars *overlay = view->overlayScroller(Qt::Vertical))
            track = QRectF(QRect(overlay->mapTo(root, QPoint(0, 0)), overlay->size()));
    } else if (scroll->verticalScrollBar() != nullptr && scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        track =
            QRectF(QRect(scroll->verticalScrollBar()->mapTo(root, QPoint(0, 0)), scroll->verticalScrollBar()->size()));
    }
    // Taken from rect(), so the origin is always 0,0 and only the width and height carry
    // information.
    std::optional<QRectF> document;
    if (const QWidget *content = documentOf(scroll))
        document = QRectF(content->rect());
    bool nested = false;
    // Walks up from the scroll area and stops below root, which tells whether the area called
    // primary in fact sits inside another scroll area.
    for (QWidget *parent = scroll->parentWidget(); parent != nullptr && parent != root; parent = parent->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(parent) != nullptr) {
            nested = true;
            break;
        }
    printLine(QStringLiteral("DETAIL full-page-scroll ") + word + QLatin1Char(' ') + label +
              QStringLiteral(" viewport=") +
              frameText(QRectF(QRect(scroll->mapTo(root, QPoint(0, 0)), scroll->size()))) + QStringLiteral(" host=") +
              frameText(QRectF(root->rect())) + QStringLiteral(" track=") + optionalFrameText(track) +
              QStringLiteral(" document=") + optionalFrameText(document) + QStringLiteral(" nested=") +
              (nested ? QStringLiteral("true") : QStringLiteral("false")));
}

// Expects the caller to have navigated to the device overview already. Scrolls it to the bottom,
// opens the storage detail, and checks that the viewport is the same widget, now at its top, and
// that the dashboard layout is unchanged.
void runDeviceStorageReset(CheckCounts &counts, WorkbenchAppModel &model, QWidget *window, QWidget *root)
{
    DeviceStatusModel *device = deviceOf(model);
    // The wait's answer is not used: a page that never grew long enough is reported by the
    // scrollToBottom check below.
    waitForPageScrollable(QStringLiteral("qz.page.device"), window, root, 2000ms);
    QAbstractScrollArea *before = Probes::primaryScrollView(root);
    if (before == nullptr || device == nullptr) {
        recordFullPageScrollResult(counts, false,
                                   QStringLiteral("device detail-reset fixture has its real outer scroll viewport"));
        return;
    }
    // Held as a value, so a change made to the model's layout during navigation shows up as a
    // difference.
    const ZazovoruVoda::DeviceDashboardLayout layoutBefore = device->dashboardLayout();
    recordFullPageScrollResult(
        counts, scrollToBottom(before),
        QStringLiteral("the real device overview starts this regression at a nonzero bottom offset"));
    const double oldY = before->verticalScrollBar()->value();
    model.setDeviceDetail(ZazovoruVoda::DeviceCardID::storage);
    const bool storageAtTop = waitForPageAtTop(QStringLiteral("qz.page.device.storage"), window, root, 2000ms);
    // Looked up again after navigation and compared by address. A rebuilt page would also start at
    // offset 0, so being at the top proves a reset only if the widget is the same one.
    QAbstractScrollArea *now = Probes::primaryScrollView(root);
    recordFullPageScrollResult(
        counts, storageAtTop && now == before && currentContentView(window) == root,
        QStringLiteral("opening storage details resets the same mounted outer viewport to the top"));
    recordFullPageScrollResult(counts,
                               device->dashboardLayout() == layoutBefore &&
                                   model.deviceDetail() == ZazovoruVoda::DeviceCardID::storage,
                               QStringLiteral("storage navigation retains the original device model and every saved "
                                              "card preference"));
    // Without a scroll area the printed figures fall back to -1, which cannot be mistaken for a
    // real offset or extent.
    const double overflow = now != nullptr ? scrollOverflow(now) : -1;
    printLine(QStringLiteral("DETAIL device-detail-scroll oldY=") + numberText(oldY) + QStringLiteral(" detailY=") +
              numberText(now != nullptr ? now->verticalScrollBar()->value() : -1.0) + QStringLiteral(" detailExtent=") +
              numberText(now != nullptr ? std::max(0.0, overflow) : -1.0) +
              QStringLiteral(" destinationStillScrollable=") +
              (now != nullptr && overflow >= 0 && overflow > 20 ? QStringLiteral("true") : QStringLiteral("false")));
}

/// The traffic sources the AI scroll regression adds to the mounted model, with readings, and removes again.
std::vector<ZazovoruVoda::ProviderUsageConfiguration> scrollFixtureSources()
{
    std::vector<ZazovoruVoda::ProviderUsageConfiguration> sources;
    for (int index = 1; index <= 3; ++index) {
        ZazovoruVoda::ProviderUsageConfiguration source;
        // A fresh random id for each source on each call lets the later removal and lookup by id
        // pick out exactly these records, whatever else the model holds.
        source.id = ZazovoruVoda::Uuid::random();
        source.kind = ZazovoruVoda::ProviderUsageKind::iproyal;
        source.name = "Scroll fixture " + std::to_string(index);
        source.resourceID = std::to_string(900000 + index);
        // The records are built switched off; runAIDetailScrollReset enables a copy only while it
        // applies the reading.
        source.enabled = false;
        source.refreshPolicy.byteThreshold = 1'000'000'000;
        source.refreshPolicy.minimumInterval = 3600;
        source.refreshPolicy.maximumInterval = 21600;
        sources.push_back(std::move(source));
    }
    return sources;
}

/// One save through the model, waited for; false when it was refused or never answered.
bool saveAndWait(ProviderUsageModel &model, const ZazovoruVoda::ProviderUsageConfiguration &source)
{
    // The flag is shared with the callback, not captured by reference. A reply that comes after
    // the timeout then still writes to live memory, although this function has returned.
    auto answer = std::make_shared<std::optional<bool>>();
    model.save(source, std::nullopt, [answer](bool saved) { *answer = saved; });
    CheckWait::until([answer] { return answer->has_value(); }, scaled(2000ms));
    return answer->value_or(false);
}

// Works like saveAndWait: a refusal and a missing answer both give false, and the shared flag
// outlives a late reply.
bool removeAndWait(ProviderUsageModel &model, const ZazovoruVoda::Uuid &id)
{
    auto answer = std::make_shared<std::optional<bool>>();
    model.remove(id, [answer](bool removed) { *answer = removed; });
    CheckWait::until([answer] { return answer->has_value(); }, scaled(2000ms));
    return answer->value_or(false);
}

bool holdsSource(const ProviderUsageModel &model, const ZazovoruVoda::Uuid &id)
{
    for (const auto &source : model.sources())
        if (source.id == id)
            return true;
    return false;
}

/// The usage page made long by three switched-off traffic sources, scrolled to its bottom; opening Codex's details
/// must bring the same outer viewport back to the top and keep the AI model's draft and filters.
void runAIDetailScrollReset(CheckCounts &counts, WorkbenchAppModel &model, QWidget *window, QWidget *root)
{
    const auto module = checkWorkbenchModule<ProviderUsageModule>(model);
    AIUsageModel *ai = aiOf(model);
    const std::vector<ZazovoruVoda::ProviderUsageConfiguration> sources = scrollFixtureSources();
    // Without the traffic module this starts false, so the fixture check fails, yet the scroll
    // part below still runs on whatever the usage page shows.
    bool allSaved = module != nullptr;
    if (module != nullptr) {
        ProviderUsageModel &traffic = module->model();
        for (const auto &source : sources) {
            // Each source goes through three steps: saved enabled, given a reading against that
            // enabled configuration, then saved again in its original disabled form. Both saves
            // use the same id, so one record remains for each source.
            ZazovoruVoda::ProviderUsageConfiguration enabled = source;
            enabled.enabled = true;
            const bool first = saveAndWait(traffic, enabled);
            ZazovoruVoda::ProviderUsageSnapshot reading;
            reading.sourceID = source.id;
            reading.observedAt = ZazovoruVoda::Date::now();
            // The three figures agree with each other: 200,000,000 used plus 800,000,000 remaining
            // makes the limit of 1,000,000,000.
            reading.usedBytes = 200'000'000;
            reading.limitBytes = 1'000'000'000;
            reading.remainingBytes = 800'000'000;
            reading.displayUnit = ZazovoruVoda::ProviderUsageDisplayUnit::decimalGB;
            reading.sourceDescription = "Isolated scroll fixture";
            const bool taken = traffic.applyVerifiedReading(reading, enabled);
            const bool second = saveAndWait(traffic, source);
            // The calls have already run and left their answers in locals, so an earlier failure
            // does not cut short the setup of the remaining sources.
            allSaved = taken && allSaved && first && second;
        }
        for (const auto &source : sources)
            allSaved = allSaved && holdsSource(traffic, source.id);
    }
    recordFullPageScrollResult(counts, allSaved,
                               QStringLiteral("AI scroll regression uses real isolated source records and snapshots "
                                              "with automatic queries disabled"));

    model.setDeviceDetail(std::nullopt);
    if (ai != nullptr)
        ai->navigation().resetNavigation();
    model.navigate(WorkbenchRoute::ai);
    waitForPageScrollable(QStringLiteral("qz.page.usage"), window, root, 2000ms);
    QAbstractScrollArea *before = Probes::primaryScrollView(root);
    // No early return here, unlike the other scenarios: the temporary sources must be removed
    // below even when the page never appeared.
    if (before == nullptr || ai == nullptr) {
        recordFullPageScrollResult(counts, false,
                                   QStringLiteral("AI detail-reset fixture has its real outer scroll viewport"));
    } else {
        ZazovoruVoda::AIManualQuotaDraft draft = ai->dialogs().manualDraft();
        draft.note = "Unsaved scroll-regression draft";
        ai->dialogs().editManualDraft(draft);
        // Read back from the model after the edit, so the later comparison is against what the
        // model really held before navigation.
        const ZazovoruVoda::AIManualQuotaDraft draftBefore = ai->dialogs().manualDraft();
        const ZazovoruVoda::AIUsagePeriod periodBefore = ai->navigation().selectedPeriod();
        const std::optional<ZazovoruVoda::AIProvider> providerBefore = ai->navigation().selectedProvider();
        recordFullPageScrollResult(counts, scrollToBottom(before),
                                   QStringLiteral("the real AI overview starts this regression at a nonzero bottom "
                                                  "offset"));
        const double oldY = before->verticalScrollBar()->value();
        ai->navigation().navigate(ZazovoruVoda::AIUsageDestination::providerPage(ZazovoruVoda::AIProvider::codex));
        const bool codexAtTop = waitForPageAtTop(QStringLiteral("qz.ai.detail.quota.codex"), window, root, 2000ms);
        QAbstractScrollArea *now = Probes::primaryScrollView(root);
        recordFullPageScrollResult(
            counts, codexAtTop && now == before && currentContentView(window) == root,
            QStringLiteral("opening Codex details resets the same mounted generic page viewport to the top"));
        // Clamped at 0 when the page is shorter than the viewport; -1 is kept for a scroll area
        // that was not found.
        const double overflow = now != nullptr ? std::max(0.0, scrollOverflow(now)) : -1.0;
        // A page with nothing to scroll is at its top by definition. Only an overflow above 20
        // makes the top position evidence of a reset.
        recordFullPageScrollResult(counts, now != nullptr && overflow > 20,
                                   QStringLiteral("Codex details remain scrollable, so the top reset cannot be "
                                                  "explained by short-content clamping"));
        recordFullPageScrollResult(counts,
                                   ai->dialogs().manualDraft() == draftBefore &&
                                       ai->navigation().selectedPeriod() == periodBefore &&
                                       ai->navigation().selectedProvider() == providerBefore,
                                   QStringLiteral("AI detail navigation preserves the same model, unsaved form draft "
                                                  "and activity filters"));
        const std::optional<QRectF> card =
            Probes::largestAccessibilityFrame(QStringLiteral("qz.ai.detail.quota.codex"), root);
        printLine(QStringLiteral("DETAIL ai-detail-scroll oldY=") + numberText(oldY) + QStringLiteral(" detailY=") +
                  numberText(now != nullptr ? double(now->verticalScrollBar()->value()) : -1.0) +
                  QStringLiteral(" detailExtent=") + numberText(overflow) + QStringLiteral(" providerCard=") +
                  optionalFrameText(card) + QStringLiteral(" sameScroll=") +
                  (now == before ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" sameHost=") +
                  (currentContentView(window) == root ? QStringLiteral("true") : QStringLiteral("false")));
    }

    bool allRemoved = module != nullptr;
    if (module != nullptr) {
        // The removal stands to the left of && on purpose. The other way round, the first failure
        // would short-circuit the rest and leave temporary sources in the model.
        for (const auto &source : sources)
            allRemoved = removeAndWait(module->model(), source.id) && allRemoved;
        for (const auto &source : sources)
            allRemoved = allRemoved && !holdsSource(module->model(), source.id);
    }
    recordFullPageScrollResult(counts, allRemoved,
                               QStringLiteral("AI scroll regression removes only the temporary sources it created"));
}

// Opens the calendar with sources hidden, scrolls to the bottom, then switches sources on without
// changing the route. The sources view is left showing, and restoreNavigation puts back the saved
// value.
void runCalendarSourceReset(CheckCounts &counts, WorkbenchAppModel &model, QWidget *window, QWidget *root)
{
    CalendarModel *calendar = calendarOf(model);
    if (calendar != nullptr)
        calendar->setShowSources(false);
    model.navigate(WorkbenchRoute::calendar);
    waitForPageScrollable(QStringLiteral("qz.page.calendar"), window, root, 2000ms);
    QAbstractScrollArea *before = Probes::primaryScrollView(root);
    if (before == nullptr || calendar == nullptr) {
        recordFullPageScrollResult(counts, false,
                                   QStringLiteral("calendar source-reset fixture has its real outer scroll viewport"));
        return;
    }
    recordFullPageScrollResult(
        counts, scrollToBottom(before),
        QStringLiteral("the calendar main page is at its actual outer bottom before opening sources"));
    calendar->setShowSources(true);
    const bool sourcesAtTop = waitForPageAtTop(QStringLiteral("qz.page.calendar.sources"), window, root, 2000ms);
    recordFullPageScrollResult(counts, sourcesAtTop && Probes::primaryScrollView(root) == before,
                               QStringLiteral("calendar source details return the same viewport to the top without "
                                              "replacing the calendar model"));
}

} // namespace

double topScrollOffset(const QAbstractScrollArea *scroll)
{
    // Qt's documents grow downward, so their top is the scroll bar's lowest value.
    if (scroll == nullptr || documentOf(scroll) == nullptr)
        return 0;
    return scroll->verticalScrollBar()->minimum();
}

// Content height minus viewport height, in pixels: a 900 px document in a 560 px viewport gives
// 340. The result is negative when the content is shorter or when there is no document, and 0 for
// a null area, so none of these pass the callers' test for more than 20.
double scrollOverflow(const QAbstractScrollArea *scroll)
{
    const QWidget *document = scroll != nullptr ? documentOf(scroll) : nullptr;
    if (document == nullptr)
        return scroll != nullptr ? -double(scroll->viewport()->height()) : 0;
    return double(document->height()) - scroll->viewport()->height();
}

// Returns true only if the page really moved a clear distance. An overflow of 340 sets the bar to
// 340 and succeeds, while an overflow of exactly 20 is refused and the bar is not touched.
bool scrollToBottom(QAbstractScrollArea *scroll)
{
    if (scroll == nullptr || documentOf(scroll) == nullptr)
        return false;
    const double overflow = scrollOverflow(scroll);
    if (overflow < 0 || !(overflow > 20))
        return false;
    const double target = std::max(topScrollOffset(scroll), overflow);
    scroll->verticalScrollBar()->setValue(int(std::lround(target)));
    // The bar clamps to its own range, so the value is read back. A range that lags behind the
    // document height would stop it short of the target.
    if (std::abs(scroll->verticalScrollBar()->value() - target) > 1)
        return false;
    return std::abs(target - topScrollOffset(scroll)) > 20;
}

// Requires the identified page to be present as well, so the previous page resting at its top does
// not count. The 1 px tolerance lies far below the 20 px that scrollToBottom demands, so a page
// still at the bottom cannot pass.
bool pageIsAtTop(const QString &identifier, QWidget *root)
{
    if (!Probes::largestAccessibilityFrame(identifier, root))
        return false;
    QAbstractScrollArea *scroll = Probes::primaryScrollView(root);
    if (scroll == nullptr)
        return false;
    return std::abs(scroll->verticalScrollBar()->value() - topScrollOffset(scroll)) <= 1;
}

// The same limit of 20 as in scrollToBottom, so a page accepted here is long enough for the scroll
// that follows.
bool pageIsScrollable(const QString &identifier, QWidget *root)
{
    if (!Probes::largestAccessibilityFrame(identifier, root))
        return false;
    QAbstractScrollArea *scroll = Probes::primaryScrollView(root);
    return scroll != nullptr && documentOf(scroll) != nullptr && scrollOverflow(scroll) > 20;
}

bool waitForPageScrollable(const QString &identifier, QWidget *window, QWidget *root, std::chrono::milliseconds timeout)
{
    return pollPage([&] { return pageIsScrollable(identifier, root); }, window, timeout);
}

bool waitForPageAtTop(const QString &identifier, QWidget *window, QWidget *root, std::chrono::milliseconds timeout)
{
    return pollPage([&] { return pageIsAtTop(identifier, root); }, window, timeout);
}

// For a WorkbenchScrollView only the overlay counts, whatever Qt's policy says. For other areas a
// policy other than always-off is enough, even if the bar is not visible at the moment.
bool hasVerticalScroller(const QAbstractScrollArea *scroll)
{
    if (scroll == nullptr)
        return false;
    if (const auto *view = qobject_cast<const WorkbenchScrollView *>(scroll))
        return view->overlayScroller(Qt::Vertical) != nullptr;
    return scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// Needs both halves: an overlay that exists and a native bar that is not visible. With both
// showing, the native one would still take its track from the content.
bool usesOverlayScroller(const QAbstractScrollArea *scroll)
{
    // A scroller of Qt's own kind takes a track beside the viewport; the overlay kind lies over the content.
    const auto *view = qobject_cast<const WorkbenchScrollView *>(scroll);
    return view != nullptr && view->overlayScroller(Qt::Vertical) != nullptr &&
           (view->verticalScrollBar() == nullptr || !view->verticalScrollBar()->isVisible());
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Each identifier must match the accessibility name of the page's main view, as
// runPageStep waits for it.
const std::vector<ScrollPage> &fullPageScrollPages()
{
    // Space cleaning has no outer viewport of its own. The AI usage route shows the service usage page.
    static const std::vector<ScrollPage> pages{
        {WorkbenchRoute::overview, QStringLiteral("qz.page.home")},
        {WorkbenchRoute::device, QStringLiteral("qz.page.device")},
        {WorkbenchRoute::calendar, QStringLiteral("qz.page.calendar")},
        {WorkbenchRoute::ai, QStringLiteral("qz.page.usage")},
        {WorkbenchRoute::network, QStringLiteral("qz.page.network")},
        {WorkbenchRoute::vault, QStringLiteral("qz.page.vault")},
        {WorkbenchRoute::cards, QStringLiteral("qz.page.settings.widgets")},
        {WorkbenchRoute::settings, QStringLiteral("qz.page.settings.general")},
    };
    return pages;
}

// Needs a non-null window and root. The eight pages at three sizes give 24 page steps, and so 48
// checks when every page mounts, before the reset scenarios add theirs.
CheckCounts runFullPageScroll(WorkbenchAppModel &model, QWidget *window, QWidget *root)
{
    CheckCounts counts;
    CapturedNavigation saved;
    saved.frame = window->geometry();
    saved.route = model.route();
    saved.deviceDetail = model.deviceDetail();
    saved.settingsTab = model.settingsTab();
    if (CalendarModel *calendar = calendarOf(model))
        saved.showSources = calendar->showSources();
    if (VaultModel *vault = vaultOf(model)) {
        saved.showingProtection = vault->protectionModel().showingProtection();
        saved.protectionFromSettings = vault->protectionModel().protectionFromSettings();
    }
    if (DeviceStatusModel *device = deviceOf(model))
        saved.dashboardScrollOffset = device->dashboardScrollOffset();
    if (AIUsageModel *ai = aiOf(model)) {
        saved.aiDestination = ai->navigation().destination();
        saved.aiManualDraft = ai->dialogs().manualDraft();
    }

    // The size is the outer loop, so the window is resized three times and all pages are visited
    // at each size.
    for (const QSize size : {QSize(1120, 758), QSize(960, 720), QSize(1728, 993)}) {
        setContentSize(window, size);
        const QString label = sizeLabel(size);
        for (const ScrollPage &page : fullPageScrollPages())
            runPageStep(counts, model, window, root, page, label);
    }

    // Lower than the three sizes above, 620 against at least 720, which leaves more of each page
    // below the edge. The reset scenarios need that overflow to have a bottom to scroll to.
    setContentSize(window, QSize(960, 620));
    model.setDeviceDetail(std::nullopt);
    model.navigate(WorkbenchRoute::device);
    runDeviceStorageReset(counts, model, window, root);
    model.setDeviceDetail(std::nullopt);
    runAIDetailScrollReset(counts, model, window, root);
    runCalendarSourceReset(counts, model, window, root);
    // Runs last, because the scenarios leave a detail view open, the window resized and the AI
    // draft edited.
    restoreNavigation(model, window, saved);
    return counts;
}

} // namespace QuorvelDarireri::WorkbenchHomeNativeChecks
