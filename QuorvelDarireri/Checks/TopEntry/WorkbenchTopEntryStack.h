#pragma once

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModule;
class CalendarModel;
class DarireriController;
class DesktopAppearance;
class DeviceStatusModule;
class VaultModule;
class WorkbenchContextModule;
class WorkbenchMiniWindow;
class WorkbenchSummaryPanel;
class WorkbenchTopEntryController;
class WorkbenchWindowController;

/// Seams a test plants faults through; unset in the running checks.
struct WorkbenchTopEntryStackFaults
{
    /// Where the stack's folder goes instead of the checks' temporary folder.
    std::filesystem::path temporaryFolder;
    /// The screen the stack reads instead of the first one (an empty one: none).
    std::function<std::optional<ZazovoruVoda::ScreenRect>()> screen;
    /// Stretches the uptimes the checks write (a pointer clock that runs fast).
    double uptimeScale = 1;
    /// How long a pause lets the event loop run.
    std::chrono::milliseconds pause{500};
    /// The pointer's clock stands still while the entry polls on its own timer, so no rest ever completes.
    bool frozenLiveClock = false;
    /// The process the entry takes for its own instead of this one (another program's: its activation keeps the
    /// island).
    std::optional<std::int64_t> entryProcessID;
    /// The Mini stores every draft change at once instead of on "mini-configure".
    bool savesDrafts = false;
    /// The workbench's close completes a turn of the event loop late and without its token: it hides the window
    /// whatever was shown since.
    bool closeCompletionWithoutToken = false;
    /// The Dock's reopen puts up a second window instead of bringing back the one workbench window.
    bool secondWindowOnReopen = false;
    /// The private space is never told which window hosts it: its sheets and its idle watch have no window.
    bool privateSpaceWithoutHost = false;
    /// The window's close button hides it but leaves the program in the foreground (in the task bar and the
    /// window switcher) instead of going back to the background.
    bool closeButtonKeepsForeground = false;
    /// The application model says the workbench is shown as a top-entry presentation of its own.
    bool reportsTopEntryPresentation = false;
    /// The workbench window is moved away from the frame it was built with before it is first shown, as a window
    /// controller that does not keep its saved place would.
    bool leavesSetupFrame = false;
    /// The desktop's motion switch, read instead of the session's own (the island honours it, as at run time).
    const DesktopAppearance *desktopAppearance = nullptr;
};

/// The isolated program the top-entry lifecycle checks run against: a launcher and its one workbench window from
/// the isolated makers, in a fresh "quorvel-top-entry-<UUID>" folder, over a fake system calendar and reminder
/// notifications and AI sources that are all off; and the real top-edge entry over a pointer the checks move by
/// hand, a session and a workspace of its own, no system input and no poll timer. Every poll is one `poll` call.
/// Its island is the real window, hosting the real Mini view over the stack's calendar, context and AI models.
struct WorkbenchTopEntryStack
{
    using Faults = WorkbenchTopEntryStackFaults;

    /// The folder's prefix and the two guard checks' titles, which name the suite.
    struct Naming
    {
        const char *folderPrefix = "quorvel-top-entry-";
        const char *noDisplay = "top entry integration has a native display";
        const char *setupFailed = "top entry isolated fixture setup: ";
        const char *checkSwitch = "--top-entry-check";
    };
    Naming naming;

    std::filesystem::path folder;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> reminders;
    FakeAIQuotaNotifications aiNotifications;
    std::unique_ptr<DarireriController> launcher;
    /// The desktop's notification settings in the fixture: the notifications dialog offers its link, which opens
    /// nothing.
    FakeNotificationSettings notificationSettings;
    std::shared_ptr<CalendarModel> calendar;
    std::shared_ptr<AIUsageModule> ai;
    std::shared_ptr<WorkbenchContextModule> context;
    /// The device module never samples: its cards show their waiting state.
    FakeDeviceNotifications deviceNotifications;
    std::shared_ptr<DeviceStatusModule> device;
    /// The private space, over a folder of the stack and a clipboard of its own; the checks read which window it
    /// takes for its host.
    InMemoryVaultClipboardBackend::State vaultClipboard;
    std::shared_ptr<VaultModule> vault;
    WorkbenchWindowController *workbench = nullptr;
    FakePointerInput pointer;
    FakeSessionEvents session;
    FakeWindowActivation workspace;
    /// The one screen the entry watches, `screen`.
    FakeDesktopScreens desktop;
    std::unique_ptr<WorkbenchMiniWindow> mini;
    std::unique_ptr<WorkbenchTopEntryController> controller;
    /// The island window, once the entry made it (the entry owns it).
    WorkbenchSummaryPanel *island = nullptr;
    /// The session's own appearance, whose motion switch the island honours as it does at run time (unless the
    /// faults give one).
    std::unique_ptr<DesktopAppearance> sessionAppearance;
    const DesktopAppearance *appearance = nullptr;
    /// The first screen's centre and the middle of its top edge, y up.
    ZazovoruVoda::ScreenPoint centre;
    ZazovoruVoda::ScreenPoint top;
    ZazovoruVoda::ScreenRect screen;
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
    /// How often the entry asked for the workbench.
    int workbenchRequests = 0;

    WorkbenchTopEntryStack();
    ~WorkbenchTopEntryStack();

    /// Builds the stack; false after recording the one guard check that failed (no screen, a folder that cannot be
    /// written), with the folder removed and the policy put back.
    bool build(CheckCounts &counts, const Faults &faults = {});
    /// Set when the last build failed in setting the fixture up (not for want of a screen).
    bool fixtureSetupFailed = false;
    /// The workbench's content view and frame when the fixture was built, and the frame the canonical-window stretch
    /// moved the window to (its setup frame until then): what the stretches compare the one window with.
    const QWidget *setupContentView = nullptr;
    QRect setupFrame;
    QRect movedFrame;
    /// Ends the entry and the workbench, removes the folder and puts the activation policy back.
    void tearDown();

    /// Puts the pointer at `at` with `buttons` held at `uptime` seconds and runs one poll.
    void poll(ZazovoruVoda::ScreenPoint at, double uptime, std::uint32_t buttons = 0);
    /// The workbench window is shown.
    bool workbenchOpen() const;
    /// Runs the event loop until `condition` holds, at most 30 passes of 50 ms (scaled).
    static bool waitUntil(const std::function<bool()> &condition);
    /// Half a second of the event loop (as the faults say).
    void pause() const;
    /// A few frames of the event loop, after a press or a key (0.08 s, or the faults' pause when shorter).
    void shortPause() const;
    /// The desktop asks programs to reduce motion: the island opens without its spring.
    bool desktopReducesMotion() const;
    /// A point given in the toolkit's global coordinates (y down), y up as the entry takes it.
    ZazovoruVoda::ScreenPoint storedPoint(QPointF global) const;
    /// The screen's top edge in the toolkit's global coordinates.
    double screenTop() const;
    /// The island's frames in the toolkit's global coordinates: where its shape is going (`target`) and the shape on
    /// screen now; none without a surface.
    std::optional<QRectF> islandFrame() const;
    std::optional<QRectF> renderedIslandFrame() const;
    /// The island's window id while it is shown; none otherwise.
    std::optional<quint64> summaryWindowNumber() const;
    /// The Mini view the open island hosts now; none without one.
    QWidget *miniContent() const;
    /// The Dock's reopen, as the desktop hands it to the program (the launcher's answer).
    bool reopen();
    /// The window the private space takes for its host; none without one.
    QWidget *privateSpaceHost() const;
    /// The application model's word on whether the workbench is shown as a top-entry presentation.
    bool modelTopEntryPresentation() const;

    Faults faults;
    /// The windows a planted reopen fault put up.
    std::vector<std::unique_ptr<QWidget>> strayWindows;
};

} // namespace QuorvelDarireri
