#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

/// What to start: an executable, its arguments (each passed as one argument, never through a shell), an optional
/// working directory (none keeps the launcher's own) and an optional environment (none passes the launcher's own;
/// otherwise the program gets exactly these variables).
struct ProcessLaunch
{
    std::string executable;
    std::vector<std::string> arguments{};
    std::optional<std::string> workingDirectory{};
    std::optional<std::map<std::string, std::string>> environment{};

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

/// How one read of a child's pipe ended. Reads never block.
struct PipeRead
{
    enum class Status {
        /// `size` bytes were read.
        data,
        /// Nothing is waiting now.
        wouldBlock,
        /// The child and everything it started closed their end.
        endOfFile,
        /// The read failed with `error` (an errno value); the pipe gives nothing more.
        failed,
    };
    Status status = Status::wouldBlock;
    std::size_t size = 0;
    int error = 0;

    friend bool operator==(const PipeRead &, const PipeRead &) = default;
};

/// A started child with three pipes of its own: its standard input written by the parent, its standard output and
/// its standard error read apart. Every call comes from the one thread that runs the child; the object ends the
/// child (SIGKILL) and reaps it when destroyed before it was seen to end.
class PipedProcess
{
public:
    enum class Stream { output, error };

    virtual ~PipedProcess() = default;

    /// Writes all of `bytes` to the child's standard input. False when the child closed its end (SIGPIPE is held
    /// back for the calling thread, so this never ends the process) or the write failed, or the input is closed.
    virtual bool writeInput(std::string_view bytes) = 0;
    /// Closes the parent's end of standard input; the child reads end of file.
    virtual void closeInput() = 0;
    /// Reads at most `size` bytes of the stream without blocking.
    virtual PipeRead read(Stream stream, char *buffer, std::size_t size) = 0;
    /// Waits up to `milliseconds` until an output stream not yet at end of file has something to read, at end of
    /// file or in error, instead of sleeping the whole time; returns at once when both have ended.
    virtual void waitForOutput(int milliseconds) = 0;
    /// True until the child has ended (polled; never blocks).
    virtual bool isRunning() = 0;
    /// Asks the child to stop (SIGTERM). Does nothing once it has ended.
    virtual void requestStop() = 0;
    /// Ends the child at once (SIGKILL). Does nothing once it has ended.
    virtual void kill() = 0;
    /// Blocks until the child has ended and answers how.
    virtual ProcessTermination waitForExit() = 0;
    /// Closes the parent's ends of all three pipes.
    virtual void closePipes() = 0;
};

/// Starting outside programs. Every operation throws `ProcessStartError` when the program cannot be started
/// (missing, not executable, unusable working directory).
class ProcessSpawning
{
public:
    virtual ~ProcessSpawning() = default;

    /// Starts `launch.executable` (an absolute path) with standard input from the null device and standard
    /// output and standard error both into one pipe.
    virtual std::unique_ptr<SpawnedProcess> startCaptured(const ProcessLaunch &launch) = 0;

    /// Starts `launch.executable` (an absolute path) with three pipes: standard input from the parent, standard
    /// output and standard error each to a pipe of its own, both read without blocking.
    virtual std::unique_ptr<PipedProcess> startPiped(const ProcessLaunch &launch) = 0;

    /// Starts a program that lives on by itself (an application): in a session of its own, not waited for, its
    /// output not captured. An executable without a slash is looked up in the search path. Returns once the
    /// program has been executed, so that a failure to execute it is thrown here.
    virtual void startDetached(const ProcessLaunch &launch) = 0;
};

} // namespace QuorvelDarireri
