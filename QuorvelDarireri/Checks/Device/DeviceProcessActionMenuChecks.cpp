/*
 * Runs synthetic processes through the action policy, the menu built from its answers and the
 * dispatch step, recording each result in the caller's counters. The policy results are kept and
 * reused to set the enabled states of a single trigger button, whose callbacks append to a shared
 * request list. That list must hold four entries when the placement stage begins, since each
 * placement pass compares against that number. Placement then shows the window, opens the menu
 * with a click and reads the pop-up's geometry from a timer. A passed/total line for this run ends
 * the work.
 */
#include "QuorvelDarireri/Checks/Device/DeviceProcessActionMenuChecks.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"

#include "ZazovoruVoda/Device/DeviceProcessActionError.h"
#include "ZazovoruVoda/Device/DeviceProcessActions.h"
#include "ZazovoruVoda/Device/DeviceProcessRereading.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionError;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;
using ZazovoruVoda::DeviceProcessApplication;
using ZazovoruVoda::DeviceProcessOperation;

namespace {

// Both the owner that fixtures start with and the user handed to the policy, so a process counts
// as another user's only when its change sets a different owner, as pid 25 does with 502.
constexpr std::uint32_t kUser = 501;
constexpr std::int32_t kOwnPID = 99;
// This path is also the last field of kApplication, which is what makes a process running it the
// main one. It must stay declared above kApplication, because objects in one source file are
// initialised in order of declaration.
const std::string kMainPath = "/Applications/Synthetic Menu.app/Contents/MacOS/Synthetic";
const std::string kHelperPath = "/Applications/Synthetic Menu.app/Contents/MacOS/Helper";
const DeviceProcessApplication kApplication{"/Applications/Synthetic Menu.app", "test.process-menu", "Synthetic Menu",
                                            kMainPath};

// Builds a process that the policy should accept when its path lies in the application, then
// applies `change` last so that it can override any default. For example, pid 26 replaces the
// start time 10 with 0.
DeviceProcess fixture(std::int32_t pid, std::optional<std::string> path,
                      const std::function<void(DeviceProcess &)> &change = {})
{
    DeviceProcess process;
    process.pid = pid;
    process.name = "Synthetic " + std::to_string(pid);
    process.executablePath = std::move(path);
    process.residentBytes = 1;
    process.threadCount = 1;
    process.startedMicroseconds = 10;
    process.parentPID = 0;
    process.ownerUID = kUser;
    process.application = kApplication;
    // Calling an empty std::function throws std::bad_function_call, so the default argument has to
    // be tested first.
    if (change)
        change(process);
    return process;
}

/// Answers re-reads through a closure and counts them.
class CountingRereader final : public ZazovoruVoda::DeviceProcessRereading
{
public:
    // Must be set before the first re-read. `call` counts from 1 because the counter is
    // incremented before it is passed, so a closure can answer the first and second lookup
    // differently.
    std::function<std::optional<DeviceProcess>(std::int32_t pid, int call)> answer;
    int lookups = 0;
    std::optional<DeviceProcess> reread(std::int32_t pid) override { return answer(pid, ++lookups); }
};

// Gives false when there is no protection at all, so a missing explanation fails the check instead
// of reading an empty optional. The last argument moves the search from the reason to the
// guidance.
bool contains(const std::optional<DeviceProcessProtectionInfo> &protection, const std::string &fragment,
              bool inGuidance = false)
{
    return protection && (inGuidance ? protection->guidance : protection->reason).find(fragment) != std::string::npos;
}

// Leaves separators out, so indexes into the result differ from indexes into menu.actions(). The
// pointers are not owned here and are for use while the menu exists.
std::vector<QAction *> itemsOf(QMenu &menu)
{
    std::vector<QAction *> items;
    for (QAction *action : menu.actions())
        if (!action->isSeparator())
            items.push_back(action);
    return items;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

/// Where a window stands among the others: pop-ups (menus, tool tips) over everything, then windows kept on top.
int windowLevel(const QWidget *window)
{
    // windowType() masks out the hint bits, so a frameless pop-up still compares equal to
    // Qt::Popup. The 101 given to pop-ups passes the strict comparison with kMenuLevel, while 3
    // and 0 do not.
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return 101;
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 3 : 0;
}

/// Above every ordinary and kept-on-top window: where a tracking menu opens.
constexpr int kMenuLevel = 100;

} // namespace

void DeviceProcessActionMenuChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    // A copy, because the counters may already hold other results. If they go from 50 checks and 2
    // failures to 90 and 3, the closing line reads 39/40.
    const CheckCounts before = counts;
    const DeviceProcess p21 = fixture(21, kMainPath);
    const DeviceProcess p22 = fixture(22, kHelperPath);
    // Fixes the title, the user and the own pid, so the cases below differ only in their
    // processes, the whole-application flag and the own bundle.
    const auto decide = [](std::vector<DeviceProcess> processes, bool whole,
                           std::optional<std::string> ownBundle = std::nullopt) {
        return DeviceProcessActionAvailability::decide("Synthetic Menu", processes, whole, kUser, kOwnPID, ownBundle);
    };

    // Policy stages.
    const auto verified = decide({p21, p22}, true);
    counts.record(verified.canQuit && verified.canForce && !verified.protection,
                  "verified application groups retain both explicit quit and force choices without a protection "
                  "warning");
    // Each entry departs from an ordinary helper in one respect: a system path, no path, another
    // owner, the own pid, or a start time of 0. The missing path and the zero start time expect
    // the same reason text.
    const struct
    {
        DeviceProcess process;
        const char *fragment;
    } protectedCases[] = {
        {fixture(23, "/usr/sbin/synthetic"), "系统服务"},
        {fixture(24, std::nullopt), "核验进程身份"},
        {fixture(25, kHelperPath, [](DeviceProcess &p) { p.ownerUID = 502; }), "其他用户"},
        {fixture(kOwnPID, kHelperPath), "Quorvel"},
        {fixture(26, kHelperPath, [](DeviceProcess &p) { p.startedMicroseconds = 0; }), "核验进程身份"},
    };
    for (const auto &c : protectedCases) {
        const auto availability = decide({c.process}, false);
        counts.record(!availability.canQuit && !availability.canForce && availability.protection &&
                          availability.protection->badge == "只读" && contains(availability.protection, c.fragment),
                      QStringLiteral("protected process ") + QString::number(c.process.pid) +
                          QStringLiteral(" keeps both actions disabled with an explicit outside-menu reason"));
    }
    const auto mixed = decide({p21, fixture(27, std::nullopt)}, true);
    counts.record(mixed.canQuit && !mixed.canForce && mixed.protection && mixed.protection->badge == "受限" &&
                      contains(mixed.protection, "主进程正常退出", true),
                  "mixed groups explain why normal main-process quit remains available while force for the entire "
                  "group is disabled");
    const auto missingMain = decide({p22}, true);
    counts.record(!missingMain.canQuit && missingMain.canForce && contains(missingMain.protection, "应用主进程"),
                  "a missing main process disables whole-application quit without silently turning it into child "
                  "termination");
    // Neither 21 nor 22 is the own pid 99, so a refusal here has to come from the matching bundle
    // path.
    const auto ownApplication = decide({p21, p22}, true, kApplication.bundlePath);
    counts.record(!ownApplication.canQuit && !ownApplication.canForce && contains(ownApplication.protection, "Quorvel"),
                  "the complete current application remains read-only, including its helpers");
    const auto empty = decide({}, true);
    counts.record(!empty.canQuit && !empty.canForce && empty.protection.has_value(),
                  "an empty stale selection cannot acquire actions through allSatisfy");

    // Native menu stages.
    int details = 0;
    // The button's callbacks hold references to this list and to `details`. Both are declared
    // before the window, so they outlive it and the button it owns.
    std::vector<DeviceProcessActionMode> requested;
    auto window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("qz.device.process.menu-fixture"));
    auto *trigger = new DeviceProcessMenuButton(window.get());
    trigger->setGeometry(0, 0, 28, 28);
    trigger->setProcessName(QStringLiteral("Synthetic Menu"));
    trigger->setWholeApplication(true);
    trigger->setViewDetails([&details] { ++details; });
    trigger->setRequest([&requested](DeviceProcessActionMode mode) { requested.push_back(mode); });
    // These four results cover every combination of the two flags: both on, quit alone, neither,
    // and force alone.
    for (const DeviceProcessActionAvailability *availability : {&verified, &mixed, &ownApplication, &missingMain}) {
        trigger->setCanQuit(availability->canQuit);
        trigger->setCanForce(availability->canForce);
        std::unique_ptr<QMenu> menu(trigger->makeActionsMenu());
        const std::vector<QAction *> items = itemsOf(*menu);
        std::vector<QString> titles;
        for (QAction *item : items)
            titles.push_back(item->text());
        const bool noEllipsis = std::none_of(titles.begin(), titles.end(), [](const QString &title) {
            return title.endsWith(QStringLiteral("…")) || title.endsWith(QStringLiteral("..."));
        });
        counts.record(titles == std::vector<QString>{QStringLiteral("查看详情"), QStringLiteral("退出整个应用"),
                                                     QStringLiteral("强制结束此组")} &&
                          noEllipsis && menu->title() == QStringLiteral("Synthetic Menu 的进程操作"),
                      "the actual native menu contains concise action labels, no protection-warning item, and "
                      "explicit enablement");
        counts.record(items.size() >= 3 && items[0]->isEnabled() && items[1]->isEnabled() == availability->canQuit &&
                          items[2]->isEnabled() == availability->canForce,
                      "native menu disabled states exactly reflect the captured process policy");
        const std::size_t requestsBefore = requested.size();
        const auto actions = menu->actions();
        // These index the raw action list, which counts separators: the three entries are expected
        // at 0, 2 and 3 here but at 0, 1 and 2 in `items`. Disabled entries are triggered too, and
        // the next check expects no request from them.
        for (const int index : {0, 2, 3})
            if (index < actions.size())
                actions[index]->trigger();
        const std::size_t allowed = (availability->canQuit ? 1 : 0) + (availability->canForce ? 1 : 0);
        counts.record(requested.size() - requestsBefore == allowed,
                      "selecting native process actions only requests the corresponding confirmation and cannot "
                      "invoke a disabled action");
    }
    // One details call per round gives 4. The first round adds quit and force, the second quit,
    // the third nothing and the last force, which gives this exact sequence.
    counts.record(details == 4 && requested == std::vector<DeviceProcessActionMode>{DeviceProcessActionMode::quit,
                                                                                    DeviceProcessActionMode::force,
                                                                                    DeviceProcessActionMode::quit,
                                                                                    DeviceProcessActionMode::force},
                  "menu callbacks preserve distinct normal/force confirmation modes and never execute an OS action");
    {
        DeviceProcessMenuButton single;
        single.setCanQuit(true);
        single.setCanForce(true);
        single.setWholeApplication(false);
        // Declared after the button, so the menu is destroyed before the button that made it.
        std::unique_ptr<QMenu> menu(single.makeActionsMenu());
        std::vector<QString> titles;
        for (QAction *item : itemsOf(*menu))
            titles.push_back(item->text());
        counts.record(titles == std::vector<QString>{QStringLiteral("查看详情"), QStringLiteral("退出进程"),
                                                     QStringLiteral("强制结束进程")},
                      "single-process menu labels remain distinct from whole-application actions");
    }

    // Planner stages: every dispatch goes to a counter.
    int dispatches = 0;
    {
        CountingRereader reread;
        reread.answer = [&p21](std::int32_t, int call) {
            DeviceProcess current = p21;
            // The first lookup matches the request, and the second keeps pid 21 but moves the
            // start time from 10 to 11. The expected two lookups with no dispatch show that the
            // mismatch was caught on the second one.
            if (call >= 2)
                current.startedMicroseconds += 1; // the pid now names another process
            return std::optional<DeviceProcess>(current);
        };
        try {
            ZazovoruVoda::DeviceProcessActions::perform(
                DeviceProcessActionRequest("Synthetic Menu", {p21}, DeviceProcessActionMode::quit, false), kUser,
                kOwnPID, std::nullopt, reread,
                [&dispatches](const DeviceProcess &, DeviceProcessOperation) { ++dispatches; });
            counts.record(false, "identity reuse must fail immediately before dispatch");
        } catch (const DeviceProcessActionError &error) {
            counts.record(error.kind() == DeviceProcessActionError::Kind::staleProcess && dispatches == 0 &&
                              reread.lookups == 2,
                          "native menu presentation changes preserve immediate PID/start-time revalidation and zero "
                          "stale dispatches");
        }
    }
    {
        CountingRereader reread;
        reread.answer = [&p21, &p22](std::int32_t pid, int) {
            return std::optional<DeviceProcess>(pid == 21 ? p21 : p22);
        };
        try {
            ZazovoruVoda::DeviceProcessActions::perform(
                DeviceProcessActionRequest("Synthetic Menu", {p21, p22}, DeviceProcessActionMode::quit, true), kUser,
                kOwnPID, std::nullopt, reread,
                [&dispatches, &counts](const DeviceProcess &process, DeviceProcessOperation operation) {
                    // The check inside this callback runs only if a dispatch happens, so the count
                    // afterwards is needed to catch a run with none. The counter still stands at 0
                    // from the stale case.
                    ++dispatches;
                    counts.record(operation == DeviceProcessOperation::quitApplication && process.pid == 21,
                                  "normal whole-app quit still targets only the verified main process");
                });
            counts.record(dispatches == 1, "normal quit does not dispatch force or kill helpers");
        } catch (const DeviceProcessActionError &error) {
            counts.record(false,
                          QStringLiteral("synthetic verified quit policy fixture: ") + QString::fromUtf8(error.what()));
        }
    }

    // Placement of the real menu while it tracks, at two widths: a borderless fixture window whose 660 × 320
    // content is centred on the screen, reused for the second width.
    trigger->setCanQuit(verified.canQuit);
    trigger->setCanForce(verified.canForce);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1200, 800);
    // With the 1200 × 800 fallback, QRect::center() is (599, 399), which puts the window at (269,
    // 239).
    window->setGeometry(screen.center().x() - 330, screen.center().y() - 160, 660, 320);
    for (const int width : {660, 380})
        measurePlacement(counts, {window.get(), trigger, &requested}, width, arguments);
    window->close();

    const std::int64_t checks = counts.checks - before.checks;
    const std::int64_t failures = counts.failures - before.failures;
    std::printf("Device process action menu checks: %lld/%lld passed\n", static_cast<long long>(checks - failures),
                static_cast<long long>(checks));
    std::fflush(stdout);
}

// Serves as the readiness condition for presenting the window. The button's geometry is relative
// to its parent, so comparing it with the window's rect relies on the button being a direct child.
// At width 660 its right edge is 618 + 28 = 646, which is 660 - 14.
bool DeviceProcessActionMenuChecks::triggerMounted(const QWidget *window, const QWidget *trigger, int width)
{
    if (window == nullptr || trigger == nullptr || trigger->window() != window)
        return false;
    const QRect frame = trigger->geometry();
    return trigger->isVisible() && trigger->isEnabled() && trigger->size() == QSize(28, 28) &&
           window->rect().contains(frame) && std::abs(double(frame.x() + frame.width()) - (width - 14)) <= 0.5;
}

QString DeviceProcessActionMenuChecks::menuWindowsDetail(const QList<QWidget *> &windows)
{
    QStringList entries;
    // internalWinId() gives 0 for a widget without a native window, whereas winId() would create
    // one and alter what is being reported.
    for (const QWidget *window : windows)
        entries << QStringLiteral("%1:%2:%3:%4")
                       .arg(window->internalWinId())
                       .arg(windowLevel(window))
                       .arg(window->isVisible() ? QStringLiteral("true") : QStringLiteral("false"))
                       .arg(rectText(window->geometry()));
    return QStringLiteral("DETAIL native process menu windows=") + entries.join(QStringLiteral(" | "));
}

// Opens the menu through a real click and lets a timer record its frame and close it, then
// compares that frame with the button's. Expects a button whose callbacks have already left four
// requests in the fixture's list.
void DeviceProcessActionMenuChecks::measurePlacement(CheckCounts &counts, const PlacementFixture &fixture, int width,
                                                     const QStringList &arguments)
{
    QWidget *window = fixture.window;
    DeviceProcessMenuButton *trigger = fixture.trigger;
    const QString at = QString::number(width) + QStringLiteral(" pt");
    window->resize(width, 320);
    // 42 is the button's 28 plus a right margin of 14, the distance triggerMounted checks.
    trigger->setGeometry(width - 42, 210, 28, 28);

    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    const bool ready = presentNativeUIFixture(
        window, [window, trigger, width] { return triggerMounted(window, trigger, width); }, presentation);
    counts.record(ready, QStringLiteral("the native process menu fixture is active, key and visible with its real "
                                        "trigger mounted before tracking at ") +
                             at);

    // Taken in global coordinates, since a pop-up's geometry is global too, and after
    // presentation, when the window is in place.
    const QRect triggerRect(trigger->mapToGlobal(QPoint(0, 0)), trigger->size());
    // Remembers what was visible before the click, so a pop-up that was already open is not
    // mistaken for the menu.
    std::set<const QWidget *> before;
    for (const QWidget *shown : QApplication::topLevelWidgets())
        if (shown->isVisible())
            before.insert(shown);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::optional<QRect> menuFrame;
    QTimer poll;
    poll.setInterval(80);
    // Qt's timers fire inside the menu's own event loop too, so the poll runs while the menu tracks.
    QObject::connect(&poll, &QTimer::timeout, trigger, [&] {
        // Ticks first look for the new pop-up. Once its frame is stored, or the two seconds are
        // over, they close the active menu instead. Closing after the deadline as well lets the
        // click return, so a menu that was not found becomes a failed check rather than a hang.
        if (!menuFrame) {
            for (const QWidget *shown : QApplication::topLevelWidgets())
                if (shown->isVisible() && !before.count(shown) && windowLevel(shown) > kMenuLevel) {
                    menuFrame = shown->geometry();
                    break;
                }
            if (!menuFrame && std::chrono::steady_clock::now() <= deadline)
                return;
        }
        if (QMenu *menu = trigger->activeMenu())
            menu->close();
    });
    // Has to start before the click, which is expected to return only when the menu has closed; a
    // timer started later could not close it.
    poll.start();
    trigger->click();
    poll.stop();

    // Everything below reads the stored frame, so this path prints the window list as a diagnosis
    // and leaves.
    if (!menuFrame) {
        std::printf("%s\n", qPrintable(menuWindowsDetail(QApplication::topLevelWidgets())));
        std::fflush(stdout);
        counts.record(false, QStringLiteral("a real native process menu window is observable while tracking at ") + at);
        return;
    }
    std::printf("DETAIL native process menu width=%d trigger=%s menu=%s\n", width, qPrintable(rectText(triggerRect)),
                qPrintable(rectText(*menuFrame)));
    std::fflush(stdout);
    // Computed as x plus width because QRect::right() is one less than that.
    const int triggerRight = triggerRect.x() + triggerRect.width();
    const int menuRight = menuFrame->x() + menuFrame->width();
    const int triggerBottom = triggerRect.y() + triggerRect.height();
    // With the window at (269, 239) and width 660, the button spans x 887 to 915 and ends at y
    // 477. The menu's right edge must then lie within 913 to 917, its top within 475 to 489 and
    // its left edge before 887.
    counts.record(std::abs(menuRight - triggerRight) <= 2 && menuFrame->x() < triggerRect.x() &&
                      menuFrame->y() >= triggerBottom - 2 && menuFrame->y() <= triggerBottom + 12,
                  QStringLiteral("the real native process menu opens below the trigger, flush with its right edge, "
                                 "at ") +
                      at);
    // The 4 is the total left by the menu rounds, so changing those cases means changing this
    // number. An unchanged size shows that closing the menu requested nothing.
    const int windowRight = window->geometry().x() + window->geometry().width();
    counts.record(windowRight > menuRight && fixture.requested->size() == 4 && trigger->activeMenu() == nullptr,
                  "process menu stays inside the content's right edge and cancelling tracking changes no action "
                  "state");
}

} // namespace QuorvelDarireri
