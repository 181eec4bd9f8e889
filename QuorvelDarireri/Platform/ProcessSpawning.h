#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// How a child process ended: by exiting with a code, or by a signal. The two are never folded into one number,
/// so that a program killed by signal 9 is not mistaken for one that exited with status 9.
struct ProcessTermination
{
    enum class Reason { exited, signaled };
    Reason reason = Reason::exited;
    /// The exit code, or the number of the signal that ended the process.
    int code = 0;

    friend bool operator==(const ProcessTermination &, const ProcessTermination &) = default;
};

/// What to start: an executable, its arguments (each passed as one argument, never through a shell) and an
/// optional working directory (none keeps the launcher's own).
struct ProcessLaunch
{
    std::string executable;
    std::vector<std::string> arguments;
    std::optional<std::string> workingDirectory;

    friend bool operator==(const ProcessLaunch &, const ProcessLaunch &) = default;
};

/// A started child whose standard output and standard error share one pipe that the parent reads. Every call
/// comes from the one thread that runs the child; the object ends the child and reaps it when destroyed early.
class SpawnedProcess
{
public:
    virtual ~SpawnedProcess() = default;

    /// Reads at most `size` bytes of output without blocking: the count read, 0 at end of file or when nothing
    /// is waiting, -1 on a read error.
    virtual long readOutput(char *buffer, std::size_t size) = 0;
    /// True until the child has ended (polled; never blocks).
    virtual bool isRunning() = 0;
    /// Asks the child to stop (SIGTERM). Does nothing once it has ended.
    virtual void requestStop() = 0;
    /// Ends the child at once (SIGKILL). Does nothing once it has ended.
    virtual void kill() = 0;
    /// Blocks until the child has ended and answers how.
    virtual ProcessTermination waitForExit() = 0;
    /// Closes the parent's end of the output pipe.
    virtual void closeOutput() = 0;
};

/// Starting outside programs. Both operations throw `ProcessStartError` when the program cannot be started
/// (missing, not executable, unusable working directory).
class ProcessSpawning
{
public:
    virtual ~ProcessSpawning() = default;

    /// Starts `launch.executable` (an absolute path) with standard input from the null device and standard
    /// output and standard error both into one pipe.
    virtual std::unique_ptr<SpawnedProcess> startCaptured(const ProcessLaunch &launch) = 0;

    /// Starts a program that lives on by itself (an application): in a session of its own, not waited for, its
    /// output not captured. An executable without a slash is looked up in the search path. Returns once the
    /// program has been executed, so that a failure to execute it is thrown here.
    virtual void startDetached(const ProcessLaunch &launch) = 0;
};

} // namespace QuorvelDarireri
