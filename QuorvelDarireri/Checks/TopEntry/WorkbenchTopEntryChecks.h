#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QRectF>
#include <QStringList>
#include <chrono>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace QuorvelDarireri {

/// The self-checks of the top-edge entry: the real controller over a pointer and a session the suite steps by
/// hand, an island without a window and a temporary data folder. `run` walks the entry's lifecycle (a rest opens
/// the island once, a short pass and a held button open nothing, sleep closes and holds it, the 0.28 s exit, a
/// stop); `runMiniActivation` walks what closes an open island from outside (another program's window, this
/// program's own, a click beside the island, Escape) and the Mini consumers it switches.
struct WorkbenchTopEntryStack;
struct WorkbenchTopEntryStackFaults;

/// What the Mini approach saw when the island first opened; the later segments compare against it.
struct TopEntrySummaryPanelRecord
{
    std::optional<quint64> window;
    std::optional<QRectF> frame;
};

class WorkbenchTopEntryChecks
{
public:
    /// The latest moment a suite waits for a real click to.
    using Deadline = std::chrono::steady_clock::time_point;

    /// The screen frame (the toolkit's global coordinates) of the first element below `root` named `identifier`
    /// that is shown and wider than 0; none when there is none. The search goes depth first through the widgets
    /// and their accessible children, examines each object once and gives up after 8192.
    static std::optional<QRectF> findElementFrame(const QString &identifier, QObject *root);
    /// Presses an element named `identifier` below `root` as an assistive client would, searching as
    /// `findElementFrame` does: true when one accepted the press. An element that declines (a disabled control)
    /// prints "DETAIL top-entry native press declined id=... role=... type=..." and the search goes on; one that
    /// offers no press is passed over.
    static bool pressNativeControl(const QString &identifier, QObject *root);
    /// The Mini's two context links under its content view: none without a view, else whether the link accepted
    /// its press.
    static std::optional<bool> pressMiniOpenContextDate(QWidget *miniContent);
    static std::optional<bool> pressMiniOpenContextWeather(QWidget *miniContent);
    /// Proves that one real pointer click lands on the element named `identifier` below `root` exactly once: the
    /// left-button presses `window` receives inside the element's frame are counted while an outside driver clicks
    /// after the READY line (up to 300 s) or, with `windowEvents`, after a click posted at the frame's centre (up
    /// to 2 s); the wait ends at `deadline` at the latest, and 0.5 s after the first press. Writes the
    /// "DETAIL Mini <label>: observed pointer downs=<n>" line; false at once, without output, when the window is
    /// hidden, ignores the mouse or shows no such element.
    static bool observeSingleClick(const QString &identifier, QObject *root, QWidget *window, const std::string &label,
                                   Deadline deadline, bool windowEvents);
    /// The same with `windowEvents` read from the process's arguments ("--window-events").
    static bool observeSingleClick(const QString &identifier, QObject *root, QWidget *window, const std::string &label,
                                   Deadline deadline);
    /// The click request: "READY Mini <label>: click <identifier> once; ownWindow=<window id> screenFrame=<frame>",
    /// the frame as "(x, y, width, height)" with each number keeping one fractional digit, then what the X11 driver
    /// clicks: " x11Click=<x>,<y>", the frame's centre in device pixels of the root window.
    static std::string clickRequestLine(const std::string &label, const QString &identifier, quint64 window,
                                        const QRectF &frame, double devicePixelRatio);
    /// One line straight to the standard-output descriptor (buffered output flushed first), so that a driver
    /// reading the stream sees it before the suite waits.
    static void writeLine(const std::string &line);

    /// Registered as "WorkbenchTopEntryChecks.run".
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// Registered as "WorkbenchTopEntryChecks.runMiniActivation".
    static void runMiniActivation(CheckCounts &counts, const QStringList &arguments);
    /// The Mini rows of the activation suite, on the real island in a "quorvel-mini-click-" stack: one real click
    /// on each built-in card in background mode fronts the one workbench window on its page; a click in the layout
    /// editor opens nothing, and one after cancelling does. With "--window-events" the clicks are posted events.
    /// No real-click wait lasts beyond `deadline`.
    static void runMiniCardActivation(CheckCounts &counts, const QStringList &arguments,
                                      const WorkbenchTopEntryStackFaults &faults, Deadline deadline);
    /// The dwell and the one ordinary workbench window on a built stack; false when the suite has to end (no
    /// window to check).
    static bool runCanonicalWindow(WorkbenchTopEntryStack &stack, CheckCounts &counts);
    /// After the canonical window: the workbench's own sheet and application-modal dialog survive every context
    /// change of the entry and end only when they are ended. It ends with the workbench closed.
    static void runNativeSheetAndModal(WorkbenchTopEntryStack &stack, CheckCounts &counts);
    /// In summary mode: the dwell opens the whole Mini at once, at the default geometry, in the light look, and its
    /// layout is edited through its own controls (a down-arrow reorder, two hidden quota cards, restored defaults).
    /// False when the suite has to end (the island lost its Mini view).
    static bool runMiniApproach(WorkbenchTopEntryStack &stack, CheckCounts &counts, TopEntrySummaryPanelRecord &record);
    /// The island against another program's activation, clicks, rests, re-entry while it collapses and context
    /// dismissal; the Mini header's date and weather entries. It ends with the workbench closed.
    static void runIslandAndHeader(WorkbenchTopEntryStack &stack, CheckCounts &counts,
                                   const TopEntrySummaryPanelRecord &record);
    /// The ordinary window against the window commands: a full-screen request and a minimise cancel a running
    /// close fade, the Dock reopen brings the minimised window back on its page, and a close only hides it. It
    /// ends with the check that nothing of the whole stretch asked for calendar or notification permissions,
    /// which is recorded also when there is no window to command.
    static void runFullScreenMinimizeAndReopen(WorkbenchTopEntryStack &stack, CheckCounts &counts);
    /// After the canonical window: a disabled entry and a stopped one ignore polls, and the entry's own 0.05 s timer
    /// alone reads the pointer, opens the workbench and stops with the entry. It ends with the entry stopped, the
    /// pointer's written uptimes in force again and the workbench shown on the settings page.
    static void runSwitchesAndAutomaticPolling(WorkbenchTopEntryStack &stack, CheckCounts &counts);
    /// The last stretch: an explicit opening after top entry gives back the ordinary window with its own content
    /// and sheet hosts (the private space's too), an explicit opening cancels a pending hover, the close button
    /// returns the program to the background, and a menu reopen keeps the one window, its content and its place.
    static void runOrdinaryEntry(WorkbenchTopEntryStack &stack, CheckCounts &counts);
};

} // namespace QuorvelDarireri
