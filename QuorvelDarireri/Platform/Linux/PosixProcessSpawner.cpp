/*
 * Starts Linux programs in three ways and lets a run be read, signalled and reaped through the
 * object handed back. Captured runs share one pipe for standard output and standard error, while
 * piped runs get a pipe for each of the three standard streams. Both go through spawnWithActions,
 * and the returned object keeps the pid in a ChildWatch, whose stored termination decides whether
 * the pid may still be signalled. Detached starts fork twice, leave no object behind and learn of
 * a failed exec from a close-on-exec pipe. A start that fails is thrown as ProcessStartError with
 * the errno value.
 */
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "ZazovoruVoda/Foundation/BlockedBrokenPipeSignal.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

extern char **environ;

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::FileDescriptor;

/// A child this process started and must reap: its signals go only to a pid not yet reaped, since a reaped pid may
/// already name another process.
class ChildWatch
{
public:
    explicit ChildWatch(pid_t pid) : m_pid(pid) {}
    ChildWatch(const ChildWatch &) = delete;
    ChildWatch &operator=(const ChildWatch &) = delete;
    ~ChildWatch()
    {
        // A run abandoned half-way must neither leave the child running nor leave a zombie behind.
        if (!m_termination) {
            ::kill(m_pid, SIGKILL);
            (void)waitForExit();
        }
    }

    // Polls without blocking and reaps the child as a side effect: the call that first sees the
    // end stores the termination, and later calls answer from the stored value.
    bool isRunning()
    {
        if (m_termination)
            return false;
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        // Zero means the child exists but has not changed state. An interrupted call tells
        // nothing, so the child still counts as running and the next poll decides.
        if (result == 0 || (result < 0 && errno == EINTR))
            return true;
        if (result == m_pid)
            m_termination = terminationFromStatus(status);
        else
            m_termination = ProcessTermination{ProcessTermination::Reason::exited, -1};
        return false;
    }

    void signal(int number)
    {
        if (!m_termination)
            ::kill(m_pid, number);
    }

    // Blocks until the child is reaped, retrying when a signal interrupts the wait. After an
    // earlier isRunning() that saw the end, the loop is skipped and the stored result returned, so
    // calling it repeatedly is fine.
    ProcessTermination waitForExit()
    {
        while (!m_termination) {
            int status = 0;
            const pid_t result = ::waitpid(m_pid, &status, 0);
            if (result == m_pid)
                m_termination = terminationFromStatus(status);
            else if (result < 0 && errno != EINTR)
                m_termination = ProcessTermination{ProcessTermination::Reason::exited, -1};
        }
        return *m_termination;
    }

private:
    // Splits the raw wait status: a child ended by SIGKILL gives signaled with 9, one that called
    // exit(3) gives exited with 3.
    static ProcessTermination terminationFromStatus(int status)
    {
        if (WIFSIGNALED(status))
            return {ProcessTermination::Reason::signaled, WTERMSIG(status)};
        return {ProcessTermination::Reason::exited, WIFEXITED(status) ? WEXITSTATUS(status) : status};
    }

    pid_t m_pid;
    // Empty as long as the pid is unreaped. Once set it is never cleared, which is what stops
    // signal() and the destructor from touching the pid.
    std::optional<ProcessTermination> m_termination;
};

constexpr const char *kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

class PosixSpawnedProcess : public SpawnedProcess
{
public:
    PosixSpawnedProcess(pid_t pid, int outputFd) : m_child(pid), m_output(outputFd) {}

    // Reads from the non-blocking descriptor that startCaptured prepared. Interrupted reads are
    // repeated, and after closeOutput() the answer is -1 without a system call.
    long readOutput(char *buffer, std::size_t size) override
    {
        if (m_output.get() < 0)
            return -1;
        for (;;) {
            const ssize_t count = ::read(m_output.get(), buffer, size);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return 0;
            return static_cast<long>(count);
        }
    }

    bool isRunning() override { return m_child.isRunning(); }
    void requestStop() override { m_child.signal(SIGTERM); }
    void kill() override { m_child.signal(SIGKILL); }
    ProcessTermination waitForExit() override { return m_child.waitForExit(); }
    void closeOutput() override { m_output.reset(); }

private:
    ChildWatch m_child;
    FileDescriptor m_output;
};

class PosixPipedProcess : public PipedProcess
{
public:
    PosixPipedProcess(pid_t pid, int inputFd, int outputFd, int errorFd)
        : m_child(pid), m_input(inputFd), m_output(outputFd), m_error(errorFd)
    {
    }

    // Gives false once the input is closed or when not all bytes could be written. The descriptor
    // is left in blocking mode by startPiped, unlike the two read ends.
    bool writeInput(std::string_view bytes) override
    {
        if (m_input.get() < 0)
            return false;
        // Linux has no per-descriptor switch against SIGPIPE, so the signal is held back for this thread instead.
        ZazovoruVoda::BlockedBrokenPipeSignal blocked;
        const ZazovoruVoda::WriteAllResult result = ZazovoruVoda::writeAll(m_input.get(), bytes);
        // A write to a pipe without a reader raises SIGPIPE, which stays pending while blocked. It
        // has to be discarded before the block is lifted, or it would be delivered then and end
        // the process by default.
        if (result.error == EPIPE)
            blocked.discardRaisedSignal();
        return result.complete();
    }

    void closeInput() override { m_input.reset(); }

    // Separates the outcomes a caller must treat differently: data with its byte count, nothing to
    // read yet, end of file, and failure with its errno value. A stream already closed by
    // closePipes() reads as end of file.
    PipeRead read(Stream stream, char *buffer, std::size_t size) override
    {
        FileDescriptor &fd = descriptor(stream);
        if (fd.get() < 0)
            return {PipeRead::Status::endOfFile, 0, 0};
        for (;;) {
            const ssize_t count = ::read(fd.get(), buffer, size);
            if (count > 0)
                return {PipeRead::Status::data, static_cast<std::size_t>(count), 0};
            if (count == 0)
                return {PipeRead::Status::endOfFile, 0, 0};
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return {PipeRead::Status::wouldBlock, 0, 0};
            return {PipeRead::Status::failed, 0, errno};
        }
    }

    // Sleeps until output or error has something to report, or the time is up. Closed streams are
    // left out, so with only the error pipe open the array holds one entry and count is 1.
    void waitForOutput(int milliseconds) override
    {
        pollfd watched[2];
        nfds_t count = 0;
        for (const FileDescriptor *fd : {&m_output, &m_error}) {
            if (fd->get() >= 0)
                watched[count++] = pollfd{fd->get(), POLLIN, 0};
        }
        // With nothing to watch, poll would merely sleep through the whole timeout.
        if (count == 0)
            return;
        // An interrupted wait just ends early: the caller's loop asks again.
        (void)::poll(watched, count, milliseconds);
    }

    bool isRunning() override { return m_child.isRunning(); }
    void requestStop() override { m_child.signal(SIGTERM); }
    void kill() override { m_child.signal(SIGKILL); }
    ProcessTermination waitForExit() override { return m_child.waitForExit(); }

    void closePipes() override
    {
        m_input.reset();
        m_output.reset();
        m_error.reset();
    }

private:
    // Anything other than Stream::output selects the error pipe.
    FileDescriptor &descriptor(Stream stream) { return stream == Stream::output ? m_output : m_error; }

    // Declared first and so destroyed last: the pipe ends go before the destructor of the watch
    // kills and reaps a child that is still unreaped.
    ChildWatch m_child;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_error;
};

/// The "NAME=value" texts of an environment, kept alive beside the pointer array handed to the child.
class EnvironmentBlock
{
public:
    explicit EnvironmentBlock(const std::optional<std::map<std::string, std::string>> &variables)
    {
        if (!variables)
            return;
        // The pointers are collected in a second pass, once all the texts are in place, because a
        // string that moves may take its characters to a new address.
        m_texts.reserve(variables->size());
        for (const auto &[name, value] : *variables)
            m_texts.push_back(name + "=" + value);
        for (auto &text : m_texts)
            m_pointers.push_back(text.data());
        // The terminating null is added for an empty map too, so m_pointers is empty only when no
        // map was given. An empty map therefore starts the child with no variables at all, while
        // nullopt lets it inherit environ.
        m_pointers.push_back(nullptr);
    }

    /// The block, or the launcher's own environment when none was given.
    char *const *get() const { return m_pointers.empty() ? environ : m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char *> m_pointers;
};

/// Attributes that start the child with no blocked signals and default dispositions, whatever the launcher's
/// threads set.
class CleanSignalAttributes
{
public:
    CleanSignalAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        posix_spawnattr_setsigmask(&m_attributes, &noSignals);
        sigset_t defaults;
        sigfillset(&defaults);
        // The dispositions of SIGKILL and SIGSTOP cannot be changed, so they are left out of the
        // set.
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        // Without these flags posix_spawn ignores both the mask and the set of default signals
        // stored above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    CleanSignalAttributes(const CleanSignalAttributes &) = delete;
    CleanSignalAttributes &operator=(const CleanSignalAttributes &) = delete;
    ~CleanSignalAttributes() { posix_spawnattr_destroy(&m_attributes); }

    const posix_spawnattr_t *get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Keeps the other status flags. The mode belongs to this end of the pipe alone, so the child's
// writes to the opposite end still block as usual.
void makeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Builds the null-terminated array that exec expects: "/bin/ls" with {"-l"} gives three entries,
// hence the size plus 2. The pointers borrow from the strings passed in, which must outlive the
// array. The const_cast only satisfies the signature, since exec does not modify the texts.
std::vector<char *> argumentVector(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool isExecutableFile(const std::string &path)
{
    struct stat info
    {
    };
    // The regular-file test is needed because folders usually carry execute permission as well and
    // would pass access alone. A symbolic link is judged by its target.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

/// Writes the errno value to the error pipe and ends the forked child. Only async-signal-safe calls.
[[noreturn]] void failChild(int pipeFd, int code)
{
    // The parent expects exactly sizeof code bytes, and a write this small to a pipe is not split.
    // _exit rather than exit keeps the child from running exit handlers and flushing stdio buffers
    // copied from the parent.
    const ssize_t ignored = ::write(pipeFd, &code, sizeof code);
    (void)ignored;
    ::_exit(127);
}

} // namespace

std::optional<std::string> PosixProcessSpawner::findExecutable(const std::string &name, const std::string &searchPath)
{
    if (name.empty())
        return std::nullopt;
    // A name with a slash is returned unchecked, so a missing file only shows up as an error from
    // exec. With any other name, "bin:/usr/bin" tries only "/usr/bin/" plus the name.
    if (name.find('/') != std::string::npos)
        return name;
    std::stringstream folders(searchPath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

namespace {

/// Starts `launch` with the standard streams `actions` set up (and its working folder), clean signal dispositions
/// and its own environment; the actions are destroyed either way.
pid_t spawnWithActions(const ProcessLaunch &launch, posix_spawn_file_actions_t &actions)
{
    // The folder change happens in the child before exec, so a relative executable path is
    // resolved against the new folder.
    if (launch.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDirectory->c_str());
    const CleanSignalAttributes attributes;
    const EnvironmentBlock environment(launch.environment);
    const std::vector<char *> argv = argumentVector(launch.executable, launch.arguments);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so the executable must already be a path. It returns the
    // error number instead of setting errno, and that number goes into the exception.
    const int result =
        ::posix_spawn(&pid, launch.executable.c_str(), &actions, attributes.get(), argv.data(), environment.get());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        throw ProcessStartError(launch.executable, result);
    return pid;
}

} // namespace

// Standard output and standard error are duplicated from the same write end, so the reader gets
// both in the order they were written. Standard input is the null device, so a program that reads
// it sees end of file at once.
std::unique_ptr<SpawnedProcess> PosixProcessSpawner::startCaptured(const ProcessLaunch &launch)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ProcessStartError(launch.executable, errno);
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 gives the copy no close-on-exec flag, so the standard streams survive exec while the
    // original pipe descriptors close there.
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    const pid_t pid = spawnWithActions(launch, actions);

    // Without the parent's copy of the write end, end of file arrives once the program and its children close theirs.
    writeEnd.reset();
    makeNonBlocking(readEnd.get());
    return std::make_unique<PosixSpawnedProcess>(pid, readEnd.release());
}

std::unique_ptr<PipedProcess> PosixProcessSpawner::startPiped(const ProcessLaunch &launch)
{
    int input[2];
    int output[2];
    int error[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        throw ProcessStartError(launch.executable, errno);
    // Both ends get owners before the next pipe is made, so an exception from a later step closes
    // what is already open.
    FileDescriptor inputRead(input[0]);
    FileDescriptor inputWrite(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw ProcessStartError(launch.executable, errno);
    FileDescriptor outputRead(output[0]);
    FileDescriptor outputWrite(output[1]);
    if (::pipe2(error, O_CLOEXEC) != 0)
        throw ProcessStartError(launch.executable, errno);
    FileDescriptor errorRead(error[0]);
    FileDescriptor errorWrite(error[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorWrite.get(), STDERR_FILENO);
    const pid_t pid = spawnWithActions(launch, actions);

    // The child's ends stay with the child alone, so that its exit (and its children's) ends the parent's reads.
    inputRead.reset();
    outputWrite.reset();
    errorWrite.reset();
    // Only the ends the parent reads become non-blocking, which lets read() report wouldBlock on
    // one stream while the other has data.
    makeNonBlocking(outputRead.get());
    makeNonBlocking(errorRead.get());
    return std::make_unique<PosixPipedProcess>(pid, inputWrite.release(), outputRead.release(), errorRead.release());
}

void PosixProcessSpawner::startDetached(const ProcessLaunch &launch)
{
    // The search uses the launcher's own PATH even when the launch brings its own environment. An
    // unset PATH falls back to the default list.
    const char *pathVariable = std::getenv("PATH");
    const auto executable =
        findExecutable(launch.executable, pathVariable != nullptr ? pathVariable : kDefaultSearchPath);
    if (!executable)
        throw ProcessStartError(launch.executable, ENOENT);

    // Everything the children need is prepared here: after fork they only make async-signal-safe calls.
    const std::vector<char *> argv = argumentVector(launch.executable, launch.arguments);
    const char *workingDirectory = launch.workingDirectory ? launch.workingDirectory->c_str() : nullptr;
    const EnvironmentBlock environment(launch.environment);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ProcessStartError(launch.executable, errno);
    FileDescriptor errorRead(fds[0]);
    FileDescriptor errorWrite(fds[1]);

    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        throw ProcessStartError(launch.executable, errno);
    if (intermediate == 0) {
        // The intermediate child leaves at once, so the application is re-parented and never becomes our zombie.
        ::setsid();
        // The second fork makes the application a member but not the leader of the new session, so
        // it cannot pick up a controlling terminal by opening one. A failure here also reaches the
        // parent through the pipe.
        const pid_t application = ::fork();
        if (application < 0)
            failChild(errorWrite.get(), errno);
        if (application > 0)
            ::_exit(0);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        // Exec resets handled signals by itself but keeps ignored ones ignored, so each is put
        // back to its default by hand.
        for (int signal = 1; signal < NSIG; ++signal) {
            if (signal != SIGKILL && signal != SIGSTOP)
                ::signal(signal, SIG_DFL);
        }
        const int nullDevice = ::open("/dev/null", O_RDONLY);
        // If descriptor 0 was closed, open may return 0 itself. It is then already standard input,
        // and closing it would undo the work.
        if (nullDevice >= 0 && nullDevice != STDIN_FILENO) {
            ::dup2(nullDevice, STDIN_FILENO);
            ::close(nullDevice);
        }
        if (workingDirectory != nullptr && ::chdir(workingDirectory) != 0)
            failChild(errorWrite.get(), errno);
        ::execve(executable->c_str(), argv.data(), environment.get());
        failChild(errorWrite.get(), errno);
    }

    // The parent's own write end has to go before the read below, which would otherwise wait for
    // ever on a successful exec.
    errorWrite.reset();
    int status = 0;
    // Reaps the intermediate child, which exits right after its fork. Its status is not looked at,
    // because the pipe carries the outcome.
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) and carries the errno value of a failed one.
    int code = 0;
    ssize_t count = 0;
    do {
        count = ::read(errorRead.get(), &code, sizeof code);
    } while (count < 0 && errno == EINTR);
    // A successful exec gives end of file and count 0. A failed one gives a full int, for example
    // 2 for ENOENT, which is thrown here.
    if (count == static_cast<ssize_t>(sizeof code))
        throw ProcessStartError(launch.executable, code);
}

} // namespace QuorvelDarireri
