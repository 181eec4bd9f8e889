// The Mini activation rows on the real island: one real click on each built-in card in background mode opens and
// fronts the one workbench window on the card's page (an AI card's on its provider's page), and a click while the
// layout is edited opens nothing. The clicks come from outside (a driver reading the READY lines) or, with
// "--window-events", from posted events.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"

#include <QApplication>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryActivationChecksDetail {

using ZazovoruVoda::WorkbenchMiniCardID;
using ZazovoruVoda::WorkbenchRoute;

/// Where a click on `card` must leave the workbench; the AI cards also leave the AI model on their provider's page.
bool reachedTarget(const WorkbenchMiniCardID &card, const WorkbenchAppModel &model, const AIUsageModel &ai)
{
    // Compared as exact text, so rewording the return title on the device pages means changing it
    // here too.
    const QString back = QStringLiteral("返回设备状态");
    // The route alone is not enough: the capacity card belongs to the device page itself, so an
    // open detail counts as a miss.
    if (card == WorkbenchMiniCardID::capacity)
        return model.route() == WorkbenchRoute::device && !model.deviceDetail();
    if (card == WorkbenchMiniCardID::cpu)
        return model.route() == WorkbenchRoute::device && model.deviceDetail() == ZazovoruVoda::DeviceCardID::cpu &&
               model.readingReturnTitle() == back;
    if (card == WorkbenchMiniCardID::thermal)
        return model.route() == WorkbenchRoute::device && model.deviceDetail() == ZazovoruVoda::DeviceCardID::thermal &&
               model.readingReturnTitle() == back;
    // Both cards lead to the same page, so this row cannot tell which of the two was clicked.
    if (card == WorkbenchMiniCardID::network || card == WorkbenchMiniCardID::traffic)
        return model.route() == WorkbenchRoute::network;
    if (card == WorkbenchMiniCardID::todo)
        return model.route() == WorkbenchRoute::calendar;
    // Both AI cards share a route, so the provider page held by the AI model decides. A codex
    // click that lands on the claude page fails.
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude)
        return model.route() == WorkbenchRoute::ai &&
               ai.navigation().destination() ==
                   ZazovoruVoda::AIUsageDestination::providerPage(card == WorkbenchMiniCardID::codex
                                                                      ? ZazovoruVoda::AIProvider::codex
                                                                      : ZazovoruVoda::AIProvider::claude);
    // A card without a branch above never counts as reached, so a new built-in card fails its row
    // until its target is added here.
    return false;
}

/// Whether the Mini window takes the pointer: its input shape does not let the pointer through and it does not ignore
/// mouse events; otherwise no card under the pointer can receive the click.
bool takesPointer(const WorkbenchSummaryPanel &island)
{
    return island.acceptsPointer() && !island.testAttribute(Qt::WA_TransparentForMouseEvents) &&
           !island.windowFlags().testFlag(Qt::WindowTransparentForInput);
}

const char *routeName(WorkbenchRoute route)
{
    // There is no default label, so a compiler can warn when a route is added. The return after
    // the switch only serves values outside the enumeration.
    switch (route) {
    case WorkbenchRoute::overview:
        return "overview";
    case WorkbenchRoute::device:
        return "device";
    case WorkbenchRoute::cleaning:
        return "cleaning";
    case WorkbenchRoute::calendar:
        return "calendar";
    case WorkbenchRoute::ai:
        return "ai";
    case WorkbenchRoute::network:
        return "network";
    case WorkbenchRoute::vault:
        return "vault";
    case WorkbenchRoute::cards:
        return "cards";
    case WorkbenchRoute::settings:
        return "settings";
    }
    return "settings";
}

} // namespace WorkbenchTopEntryActivationChecksDetail

using namespace WorkbenchTopEntryActivationChecksDetail;

// Each built-in card goes through the same round: close the workbench, reduce the Mini layout to
// that card, open the island, hover, click once and compare the outcome. The editor scenario then
// repeats this on the capacity card. A card that is not mounted costs only its own row, but a
// click that is not observed ends the whole run, including the final record.
void WorkbenchTopEntryChecks::runMiniCardActivation(CheckCounts &counts, const QStringList &arguments,
                                                    const WorkbenchTopEntryStackFaults &faults, Deadline deadline)
{
    const bool windowEvents = arguments.contains(QStringLiteral("--window-events"));
    WorkbenchTopEntryStack stack;
    stack.naming = {"quorvel-mini-click-", "Mini activation has a native display",
                    "Mini activation fixture setup: ", "--mini-activation-check"};
    if (!stack.build(counts, faults))
        return;
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchWindowController &windows = *stack.workbench;
    WorkbenchAppModel &model = windows.model();
    // One window pointer serves the whole run. Every visibility and focus test refers to it, so
    // some other window coming up after a click would not satisfy them.
    QWidget *W = windows.window();
    if (W == nullptr) {
        counts.record(false, QStringLiteral("Mini activation retains an ordinary window"));
        return;
    }
    // Kept only for its address, which later shows that a click revealed the existing root view
    // and did not build another.
    const auto *const content = windows.rootView();
    const auto C = stack.centre;
    const auto T = stack.top;
    // Each round has to start with the window hidden, otherwise the window left open by the
    // previous card would pass for the result of the next click.
    const auto closeWorkbench = [&model, W] {
        if (W->isVisible() && model.closeWindow)
            model.closeWindow();
        WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    };
    // Settings is the target of no card, and the detail is cleared too, so a state left by the
    // previous card cannot satisfy reachedTarget. The layout then holds this single card, with the
    // default layout switched off so that the list is used.
    const auto showOnly = [&entry, &model](const WorkbenchMiniCardID &card) {
        model.setDeviceDetail(std::nullopt);
        model.navigate(WorkbenchRoute::settings);
        ZazovoruVoda::WorkbenchTopEntryPreferences preferences = entry.preferences();
        preferences.visibleCards = {card};
        preferences.usesDefaultLayout = false;
        (void)entry.saveMiniLayout(preferences);
    };
    // Base is where the previous round stopped, which keeps the figures given to poll rising. The
    // first round polls at 1.0, 2.0, 2.2 and 3.2, and the second begins at 4.2.
    const auto openIsland = [&stack, C, T](double base) {
        stack.poll(C, base + 1.0);
        stack.poll(T, base + 2.0);
        stack.poll(T, base + 2.2);
        // Open means settled open: the Mini fades in while the shape still grows towards it.
        WorkbenchTopEntryStack::waitUntil([&stack] {
            return stack.island != nullptr && stack.island->isVisible() && stack.miniContent() != nullptr &&
                   stack.miniContent()->isVisible() && stack.island->surface() != nullptr &&
                   !stack.island->surface()->isAnimating();
        });
    };
    // Visible and active together: a window that is shown but left behind another application does
    // not count as fronted.
    const auto key = [W] { return W->isVisible() && W->isActiveWindow(); };

    double base = 0;
    for (const WorkbenchMiniCardID &card : WorkbenchMiniCardID::builtIn()) {
        const QString raw = QString::fromStdString(card.rawValue);
        const QString identifier = QStringLiteral("mini-card-") + raw;
        closeWorkbench();
        showOnly(card);
        openIsland(base);
        const std::optional<QRectF> frame = findElementFrame(identifier, stack.miniContent());
        if (!frame) {
            counts.record(false, raw + QStringLiteral(": real Mini card is mounted"));
            // Only the polls up to 2.2 have happened at this point, so the base moves by that much
            // and not by the full 3.2.
            base += 2.2;
            continue;
        }
        stack.poll(stack.storedPoint(frame->center()), base + 3.2);
        // The hover may have cost the island its Mini view: that card is not mounted, and the next one follows.
        if (stack.miniContent() == nullptr) {
            counts.record(false, raw + QStringLiteral(": real Mini card is mounted"));
            base += 3.2;
            continue;
        }
        // The last term matters as much as the others: hovering alone must not open the workbench,
        // or the click that follows would prove nothing.
        counts.record(takesPointer(*stack.island) && entry.isSummaryVisible() &&
                          stack.island->contains(stack.storedPoint(frame->center()), 0) && !W->isVisible(),
                      raw + QStringLiteral(": hovering the card enables its native panel before a single click"));
        // The Mini content is fetched from the stack again instead of being kept from before the
        // hover, since polling can replace or remove it.
        const bool clicked =
            observeSingleClick(identifier, stack.miniContent(), stack.island, card.rawValue, deadline, windowEvents);
        counts.record(clicked, raw + QStringLiteral(": one real pointer click targets the production card"));
        if (!clicked)
            return;
        // Full opacity is awaited along with focus, so that the state below is not read in the
        // middle of a fade. The wait's answer is not used, because the records judge the state
        // afresh.
        WorkbenchTopEntryStack::waitUntil([W, key] { return key() && W->windowOpacity() == 1.0; });
        // Written ahead of the records, so a failing row already has the focus, visibility and
        // route behind it in the output.
        writeLine("DETAIL Mini " + card.rawValue +
                  " active=" + (QGuiApplication::applicationState() == Qt::ApplicationActive ? "true" : "false") +
                  " miniKey=" + (stack.island->isActiveWindow() ? "true" : "false") +
                  " ordinaryVisible=" + (W->isVisible() ? "true" : "false") +
                  " ordinaryKey=" + (W->isActiveWindow() ? "true" : "false") + " route=" + routeName(model.route()));
        // Besides the window coming to the front, the Mini must have withdrawn and the root view
        // must be the same object as at the start.
        counts.record(key() && model.windowVisible() && windows.rootView() == content && !entry.isSummaryVisible() &&
                          !windows.isTopEntryPresented(),
                      raw + QStringLiteral(": the first click reveals and fronts the same ordinary window"));
        counts.record(reachedTarget(card, model, stack.ai->model()),
                      raw + QStringLiteral(": the first click preserves its requested detail and logical parent"));
        base += 3.2;
    }

    // The layout editor: a click on a card while editing opens nothing; after cancelling, one click opens it.
    const double a = base + 1.0;
    // The route goes back to settings here as well, so the device page seen at the end of this
    // scenario has to come from a click made within it.
    closeWorkbench();
    showOnly(WorkbenchMiniCardID::capacity);
    stack.poll(C, a);
    stack.poll(T, a + 1.0);
    stack.poll(T, a + 1.2);
    WorkbenchTopEntryStack::waitUntil([&stack] {
        return stack.miniContent() != nullptr && stack.miniContent()->isVisible() && stack.island != nullptr &&
               stack.island->surface() != nullptr && !stack.island->surface()->isAnimating();
    });
    const QString capacity = QStringLiteral("mini-card-capacity");
    // This frame is used only for the hover. The clicks below look the card up by identifier
    // again, because entering and leaving the editor may move it.
    const std::optional<QRectF> frame = findElementFrame(capacity, stack.miniContent());
    if (frame)
        stack.poll(stack.storedPoint(frame->center()), a + 2.2);
    // The content is tested a second time because the hover poll just above may have taken the
    // Mini view away.
    if (!frame || stack.miniContent() == nullptr) {
        counts.record(false, QStringLiteral("Mini editor activation fixture is mounted"));
    } else {
        // This records only that the control could be pressed. Whether editing took hold shows in
        // the record after the click, where the main window must still be hidden.
        counts.record(pressNativeControl(QStringLiteral("mini-configure"), stack.miniContent()),
                      QStringLiteral("Mini can enter its real layout editor"));
        stack.pause();
        // The label differs from the raw card value used in the loop, so the clicks on this card
        // can be told apart.
        const bool editing =
            observeSingleClick(capacity, stack.miniContent(), stack.island, "editing-capacity", deadline, windowEvents);
        counts.record(editing, QStringLiteral("an editing card receives one real pointer click"));
        if (!editing)
            return;
        // The next record expects that nothing happens, so there is no condition to wait for. The
        // pause gives a wrongly opened window time to appear before it is looked for.
        stack.pause();
        counts.record(!W->isVisible() && entry.isSummaryVisible(),
                      QStringLiteral("editing focuses a card without opening the main window"));
        counts.record(pressNativeControl(QStringLiteral("mini-cancel"), stack.miniContent()),
                      QStringLiteral("cancel exits the Mini draft"));
        // Cancelling puts up a fresh Mini view; the click goes to its card.
        WorkbenchTopEntryStack::waitUntil([&stack, &capacity] {
            return stack.miniContent() != nullptr && findElementFrame(capacity, stack.miniContent()).has_value();
        });
        const bool cancelled = observeSingleClick(capacity, stack.miniContent(), stack.island,
                                                  "cancelled-editing-capacity", deadline, windowEvents);
        counts.record(cancelled, QStringLiteral("a card receives one real click immediately after cancelling editing"));
        if (!cancelled)
            return;
        // Here the window is expected, so the wait can end as soon as it is in front. If it never
        // comes, the record below fails on the same test.
        WorkbenchTopEntryStack::waitUntil(key);
        counts.record(key() && reachedTarget(WorkbenchMiniCardID::capacity, model, stack.ai->model()),
                      QStringLiteral("cancelled editing restores normal card navigation without remounting"));
    }
    // Reached only when no click was missed, since those paths return early. The counters belong
    // to the stack built at the top, so they cover the card rounds as well as the editor.
    counts.record(stack.calendarSystem->permissionRequests == 0 && stack.calendarSystem->reads == 0 &&
                      stack.reminders->permissionRequests == 0 && !stack.device->model().isSampling(),
                  QStringLiteral("Mini activation checks use no real account, calendar or sensor services"));
}

} // namespace QuorvelDarireri
