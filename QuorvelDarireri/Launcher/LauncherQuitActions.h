#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QEventLoop;

namespace QuorvelDarireri {

/// The launcher's quit flow and termination: how a termination request (a quit of the program, SIGTERM, logout) is
/// answered, how the private space and the launcher's unsaved edits are settled before a confirmed quit, and the
/// one shutdown before the process ends. It keeps the one-shot permit, the pending system request and the deferred
/// answer, and reaches the rest of the launcher only through the controller's operations and its state.
class LauncherQuitActions
{
public:
    enum class TerminateReply { cancel, now, later };

    explicit LauncherQuitActions(const LauncherParts &parts);
    LauncherQuitActions(const LauncherQuitActions &) = delete;
    LauncherQuitActions &operator=(const LauncherQuitActions &) = delete;

    // ---- Effects --------------------------------------------------------------------------------------------
    // The real ones are in place from the start; the self-checks and tests replace them to observe or silence.

    /// Runs the launcher's quit alerts and answers the button chosen (a modal alert by default).
    void setQuitDraftAlertPresenter(std::function<int(const DarireriAlert &)> present);
    /// Ends the program through the permit once the workbench's preparation is done (`terminate()` by default).
    void setTerminateApplication(std::function<void()> terminate);
    /// Gives a pending system request its one reply (`replyToApplicationShouldTerminate` by default).
    void setReplyToSystemTermination(std::function<void(bool)> reply);
    /// Ends the event loop once the program terminates; none ends it with `QCoreApplication::exit(0)`. The
    /// controller hands over its environment's. With none, a termination signal's end also bounds what follows the
    /// event loop: the process ends at the signal's deadline (or `kShutdownGrace` after the loop, when that is
    /// later) even if a worker's join never returns.
    void setEventLoopExit(std::function<void()> exitEventLoop);
    /// Tells the user what a quit the system asked for could not save, and calls `delivered` once the message is
    /// out (or could not be sent). By default a desktop notification through the controller's notification
    /// service, waiting for it at most `kFailureReportDeliveryBound`.
    void setFailureReporter(std::function<void(const QString &message, std::function<void()> delivered)> report);
    /// How long a quit the system asked for may take before the program ends anyway (`kSystemTerminationDeadline`).
    void setSystemTerminationDeadline(std::chrono::milliseconds deadline) { m_systemTerminationDeadline = deadline; }

    /// A termination signal ends the program within this time, whatever a module's preparation does.
    static constexpr std::chrono::milliseconds kSystemTerminationDeadline{3000};
    /// The longest the end waits for the desktop to take the failure notification.
    static constexpr std::chrono::milliseconds kFailureReportDeliveryBound{1000};
    /// What a termination signal's end still grants the program's own going away (destructors, the joins of the
    /// modules' workers) when its deadline has already passed as the event loop ends.
    static constexpr std::chrono::milliseconds kShutdownGrace{500};

    // ---- The quit flow --------------------------------------------------------------------------------------

    /// The answer to a termination request: now with the one-shot permit, later while the workbench confirms and
    /// prepares, cancel without a workbench.
    TerminateReply applicationShouldTerminate();
    /// Closing the last window never quits: the status item and the hot keys stay.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    /// Settles the private space and the launcher's unsaved edits before a confirmed quit; false keeps running.
    /// During a termination the system asked for nothing is asked: what cannot be written is given up (the stored
    /// documents stay), reported, and the answer is true.
    bool resolveUnsavedChangesBeforeQuit();
    /// A launcher card or the binding draft holds unsaved changes.
    bool pendingFormEdit() const;
    /// Acts on the quit alert's answer: save and quit, keep editing, or discard and quit.
    bool handleQuitDraftResponse(int response);
    /// The workbench's quit preparation is done: the pending system request gets its one reply, or the program
    /// terminates through the permit.
    void finishTermination();
    /// The pending system request, if any, gets its one reply "no". During a termination signal's quit the
    /// workbench giving up ends the program all the same.
    void cancelPendingSystemTermination();
    /// Keeps the sentence of something a termination signal's quit could not save, told to the user before the
    /// program ends.
    void reportFailedQuitPreparation(const QString &message);
    /// Shuts everything down in order before the process ends.
    void applicationWillTerminate();
    /// The session was locked: the private space locks and the panel hides.
    void lockForProtectedDataLoss();

    /// The application object's termination: asks `applicationShouldTerminate` and ends the program now, or waits
    /// for the one reply of a deferred answer.
    void terminate();
    /// A termination signal: nobody may be at the screen to answer, so nothing open may hold the quit. The
    /// workbench closes its dialogs and still prepares its modules (also a quit already under way goes on so); what
    /// could not be saved is reported by notification and the program ends, at the latest after
    /// `kSystemTerminationDeadline`.
    void terminateOnSignal();
    /// The reply to a deferred answer; later replies of the same request change nothing.
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    /// A logout's quit request: asks as `terminate` does and, while the answer is deferred, keeps the events
    /// flowing until the reply. True when the program may end.
    bool answerSessionQuitRequest();
    /// A quit that is already decided (the start-up could not carry the earlier identity's data over): the permit
    /// lets it through `applicationShouldTerminate` without asking again.
    void terminateWithPermit();
    /// The event loop is ending however it was asked to: the launcher shuts down, unless a termination already did.
    void applicationAboutToQuit();

    // ---- What the quit flow holds ---------------------------------------------------------------------------

    bool isTerminated() const { return m_terminated; }
    /// The one-shot permit of a confirmed quit, granted only for the termination it lets through.
    bool confirmedTerminationPermit() const { return m_confirmedTerminationPermit; }
    /// A system request (a quit of the program, SIGTERM, logout) waits for its one reply.
    bool systemTerminationPending() const { return m_systemTerminationPending; }
    /// A termination signal arrived: the program ends whatever is open.
    bool systemTerminationRequested() const { return m_systemTermination; }

private:
    /// Shuts down and ends the event loop, once.
    void performTermination();
    /// The end of a termination signal's quit that did not finish on its own: the reports go out, the pending
    /// request gets its reply "yes", and the program ends.
    void endSystemTermination();
    /// Sends the kept failure sentences as one message, then calls `then`; at once when there are none.
    void deliverFailureReports(std::function<void()> then);
    /// The private space and the launcher's edits when nobody can be asked.
    void settleUnsavedChangesWithoutAsking();

    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherEditModeActions &m_editMode;
    LauncherStartupActions &m_startup;
    LauncherMenuActions &m_menus;
    std::function<int(const DarireriAlert &)> m_presentQuitDraftAlert;
    std::function<void()> m_terminateApplication;
    std::function<void(bool)> m_replyToSystemTermination;
    std::function<void()> m_exitEventLoop;
    std::function<void(const QString &, std::function<void()>)> m_reportFailure;
    std::chrono::milliseconds m_systemTerminationDeadline = kSystemTerminationDeadline;
    /// When the termination signal arrived.
    std::chrono::steady_clock::time_point m_systemTerminationStart;
    bool m_systemTerminationPending = false;
    /// A termination signal arrived; every road of its quit ends the program.
    bool m_systemTermination = false;
    /// What that quit could not save, not yet told.
    QStringList m_failureReports;
    bool m_deliveringReports = false;
    bool m_confirmedTerminationPermit = false;
    /// A termination request was answered "later" and its reply is still due.
    bool m_terminationDeferred = false;
    bool m_terminated = false;
    /// The loop that keeps a logout's quit request waiting for its reply.
    QEventLoop *m_sessionQuitLoop = nullptr;
};

} // namespace QuorvelDarireri
