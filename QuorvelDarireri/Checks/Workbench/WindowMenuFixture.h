#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"
#include "QuorvelDarireri/Platform/WindowStacking.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QProcess;
class QWidget;

namespace QuorvelDarireri {

class DarireriController;
class WorkbenchAppModel;
class WorkbenchWindowController;

/// Whether a normal-layer window of the peer lies in front of the workbench window, as the window manager stacks
/// them.
struct WindowOrderSnapshot
{
    bool peerAboveWorkbench = false;
    std::optional<std::uint32_t> peerWindowNumber;
    QString summary;
};

/// The application that must stay in front: the client that was active when the run began, or an `xmessage`
/// window the run starts when no other client was active. A window is identified by its id, and by its process
/// when the window names one.
struct WindowMenuExternal
{
    ActiveWindow window;
    /// The run started it and closes it at the end.
    bool started = false;
};

/// The isolated product stack of the window check over a temporary folder "quorvel-window-menu-<UUID>": a real
/// launcher controller with its panel, a workbench window controller and model without module services carrying
/// the calendar model over the counting fakes, the device model and the AI model, the status menu, and what the run
/// must put back (activation policy, palette, cursor preference, the external application).
class WindowMenuStack
{
public:
    WindowMenuStack();
    ~WindowMenuStack();
    WindowMenuStack(const WindowMenuStack &) = delete;
    WindowMenuStack &operator=(const WindowMenuStack &) = delete;

    /// Builds everything; false leaves what was built for `tearDown`.
    bool build();
    /// Puts the process back as it was and removes the folder. Runs once; the destructor runs it when not yet run.
    void tearDown();

    const std::filesystem::path &folder() const { return m_folder; }
    DarireriController &controller() const { return *m_controller; }
    WorkbenchWindowController *windowController() const { return m_windowController; }
    WorkbenchAppModel &model() const;
    QMenu &statusMenu() const { return *m_statusMenu; }
    QWidget *workbenchWindow() const { return m_workbenchWindow; }
    const std::optional<WindowMenuExternal> &external() const { return m_external; }
    WindowActivation &activation() const { return *m_activation; }
    WindowStacking &stacking() const { return *m_stacking; }
    /// The calendar, device and AI models of the workbench, with the fakes behind the calendar model.
    CheckIsolatedModules &modules() const { return *m_modules; }
    ZazovoruVoda::FakeCalendarSystem &calendar() const { return m_modules->calendarSystem(); }
    ZazovoruVoda::FakeReminderNotifications &notifications() const { return m_modules->reminderNotifications(); }

    /// `WindowActivation`'s answer: the process of the active client, none when there is none or it names none.
    std::optional<std::int32_t> frontmostPID() const;
    /// The external application's window is the active client and this program's windows are not active.
    bool externalIsFrontmost() const;
    /// Asks the window manager to activate the external application's window.
    void activateExternal() const;
    /// The window order of the workbench window against the external application's windows.
    WindowOrderSnapshot windowOrder(QWidget *workbench, std::optional<std::uint32_t> peerWindowNumber) const;

private:
    bool chooseExternal();

    std::filesystem::path m_folder;
    std::unique_ptr<WindowActivation> m_activation;
    /// A light desktop, and the window manager's compositing as the activation tells it at the start.
    FakeDesktopAppearance m_appearance{true};
    FakeDesktopWindowFacts m_windowFacts;
    std::unique_ptr<WindowStacking> m_stacking;
    std::optional<WindowMenuExternal> m_external;
    std::unique_ptr<QProcess> m_xmessage;
    /// Outlives the controller and so the workbench, whose modules it holds the fakes of.
    std::unique_ptr<CheckIsolatedModules> m_modules;
    std::unique_ptr<DarireriController> m_controller;
    WorkbenchWindowController *m_windowController = nullptr;
    std::unique_ptr<QMenu> m_statusMenu;
    QPointer<QWidget> m_workbenchWindow;
    bool m_tornDown = false;

    // What the run puts back.
    ActivationPolicy m_startingPolicy = ActivationPolicy::regular;
    double m_paletteOpacity = 0.7;
    bool m_paletteLight = true;
    ZazovoruVoda::DarireriAppearance m_paletteAppearance = ZazovoruVoda::DarireriAppearance::system;
    ZazovoruVoda::DarireriTheme m_paletteTheme = ZazovoruVoda::DarireriTheme::qingbiMist;
    ZazovoruVoda::ButtonHoverCursor m_cursorPreference = ZazovoruVoda::ButtonHoverCursor::pointingHand;
};

/// The window order of `workbenchWindow` against the peer in a front-to-back list: the peer entry is the first
/// layer-0 window of the peer's process (of the peer window itself when the peer names no process), or the window
/// `peerWindowNumber` when given.
WindowOrderSnapshot windowOrderIn(const std::vector<StackedWindow> &frontToBack, std::uint32_t workbenchWindow,
                                  std::int32_t ownPID, const ActiveWindow &peer,
                                  std::optional<std::uint32_t> peerWindowNumber);

/// Polls `predicate` every 20 ms until it holds or 2 s (times the check time scale) have passed, and answers it
/// once more at the deadline, so a condition that comes true at the last moment still passes.
bool windowMenuWait(const std::function<bool()> &predicate);
/// Lets the event loop run for `duration` (times the check time scale).
void windowMenuSleep(std::chrono::milliseconds duration);

/// The first item whose title, cut at its first tab, is `title`: triggers it and answers true; false when none.
bool invokeMenuItem(const QString &title, QMenu &menu);

} // namespace QuorvelDarireri
