#pragma once

#include <functional>

class QEventLoop;

namespace QuorvelDarireri {

class DarireriController;
struct DarireriAlert;

/// The launcher's quit flow and termination: how a termination request (a quit of the program, SIGTERM, logout) is
/// answered, how the private space and the launcher's unsaved edits are settled before a confirmed quit, and the
/// one shutdown before the process ends. It keeps the one-shot permit, the pending system request and the deferred
/// answer, and reaches the rest of the launcher only through the controller's operations and its state.
class LauncherQuitActions
{
public:
    enum class TerminateReply { cancel, now, later };

    explicit LauncherQuitActions(DarireriController &launcher);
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
    /// controller hands over its environment's.
    void setEventLoopExit(std::function<void()> exitEventLoop);

    // ---- The quit flow --------------------------------------------------------------------------------------

    /// The answer to a termination request: now with the one-shot permit, later while the workbench confirms and
    /// prepares, cancel without a workbench.
    TerminateReply applicationShouldTerminate();
    /// Closing the last window never quits: the status item and the hot keys stay.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    /// Settles the private space and the launcher's unsaved edits before a confirmed quit; false keeps running.
    bool resolveUnsavedChangesBeforeQuit();
    /// A launcher card or the binding draft holds unsaved changes.
    bool pendingFormEdit() const;
    /// Acts on the quit alert's answer: save and quit, keep editing, or discard and quit.
    bool handleQuitDraftResponse(int response);
    /// The workbench's quit preparation is done: the pending system request gets its one reply, or the program
    /// terminates through the permit.
    void finishTermination();
    /// The pending system request, if any, gets its one reply "no".
    void cancelPendingSystemTermination();
    /// Shuts everything down in order before the process ends.
    void applicationWillTerminate();
    /// The session was locked: the private space locks and the panel hides.
    void lockForProtectedDataLoss();

    /// The application object's termination: asks `applicationShouldTerminate` and ends the program now, or waits
    /// for the one reply of a deferred answer.
    void terminate();
    /// A termination signal: nobody may be at the screen to answer a confirmation, so the quit goes on as if
    /// confirmed. The workbench still prepares its modules and the launcher settles its edits; a refusal there
    /// leaves the program running.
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

private:
    /// Shuts down and ends the event loop, once.
    void performTermination();

    DarireriController &m_launcher;
    std::function<int(const DarireriAlert &)> m_presentQuitDraftAlert;
    std::function<void()> m_terminateApplication;
    std::function<void(bool)> m_replyToSystemTermination;
    std::function<void()> m_exitEventLoop;
    bool m_systemTerminationPending = false;
    bool m_confirmedTerminationPermit = false;
    /// A termination request was answered "later" and its reply is still due.
    bool m_terminationDeferred = false;
    bool m_terminated = false;
    /// The loop that keeps a logout's quit request waiting for its reply.
    QEventLoop *m_sessionQuitLoop = nullptr;
};

} // namespace QuorvelDarireri
