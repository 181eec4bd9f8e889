#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <fcntl.h>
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

constexpr const char *kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

ProcessTermination terminationFromStatus(int status)
{
    if (WIFSIGNALED(status))
        return {ProcessTermination::Reason::signaled, WTERMSIG(status)};
    return {ProcessTermination::Reason::exited, WIFEXITED(status) ? WEXITSTATUS(status) : status};
}

class PosixSpawnedProcess : public SpawnedProcess
{
public:
    PosixSpawnedProcess(pid_t pid, int outputFd) : m_pid(pid), m_output(outputFd) {}

    ~PosixSpawnedProcess() override
    {
        // A run abandoned half-way must neither leave the child running nor leave a zombie behind.
        if (!m_termination) {
            ::kill(m_pid, SIGKILL);
            (void)waitForExit();
        }
    }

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

    bool isRunning() override
    {
        if (m_termination)
            return false;
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno == EINTR))
            return true;
        if (result == m_pid)
            m_termination = terminationFromStatus(status);
        else
            m_termination = ProcessTermination{ProcessTermination::Reason::exited, -1};
        return false;
    }

    void requestStop() override
    {
        // Only a child that has not been reaped may be signalled: a reaped pid may already name another process.
        if (!m_termination)
            ::kill(m_pid, SIGTERM);
    }

    void kill() override
    {
        if (!m_termination)
            ::kill(m_pid, SIGKILL);
    }

    ProcessTermination waitForExit() override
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

    void closeOutput() override { m_output.reset(); }

private:
    pid_t m_pid;
    FileDescriptor m_output;
    std::optional<ProcessTermination> m_termination;
};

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
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

/// Writes the errno value to the error pipe and ends the forked child. Only async-signal-safe calls.
[[noreturn]] void failChild(int pipeFd, int code)
{
    const ssize_t ignored = ::write(pipeFd, &code, sizeof code);
    (void)ignored;
    ::_exit(127);
}

} // namespace

std::optional<std::string> PosixProcessSpawner::findExecutable(const std::string &name, const std::string &searchPath)
{
    if (name.empty())
        return std::nullopt;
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
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    if (launch.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDirectory->c_str());

    // The child starts with no blocked signals and default dispositions, whatever the launcher's threads set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::vector<char *> argv = argumentVector(launch.executable, launch.arguments);
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, launch.executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        throw ProcessStartError(launch.executable, result);

    // Without the parent's copy of the write end, end of file arrives once the program and its children close theirs.
    writeEnd.reset();
    const int flags = ::fcntl(readEnd.get(), F_GETFL);
    ::fcntl(readEnd.get(), F_SETFL, flags | O_NONBLOCK);
    return std::make_unique<PosixSpawnedProcess>(pid, readEnd.release());
}

void PosixProcessSpawner::startDetached(const ProcessLaunch &launch)
{
    const char *pathVariable = std::getenv("PATH");
    const auto executable =
        findExecutable(launch.executable, pathVariable != nullptr ? pathVariable : kDefaultSearchPath);
    if (!executable)
        throw ProcessStartError(launch.executable, ENOENT);

    // Everything the children need is prepared here: after fork they only make async-signal-safe calls.
    const std::vector<char *> argv = argumentVector(launch.executable, launch.arguments);
    const char *workingDirectory = launch.workingDirectory ? launch.workingDirectory->c_str() : nullptr;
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
        const pid_t application = ::fork();
        if (application < 0)
            failChild(errorWrite.get(), errno);
        if (application > 0)
            ::_exit(0);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        for (int signal = 1; signal < NSIG; ++signal) {
            if (signal != SIGKILL && signal != SIGSTOP)
                ::signal(signal, SIG_DFL);
        }
        const int nullDevice = ::open("/dev/null", O_RDONLY);
        if (nullDevice >= 0 && nullDevice != STDIN_FILENO) {
            ::dup2(nullDevice, STDIN_FILENO);
            ::close(nullDevice);
        }
        if (workingDirectory != nullptr && ::chdir(workingDirectory) != 0)
            failChild(errorWrite.get(), errno);
        ::execve(executable->c_str(), argv.data(), environ);
        failChild(errorWrite.get(), errno);
    }

    errorWrite.reset();
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) and carries the errno value of a failed one.
    int code = 0;
    ssize_t count = 0;
    do {
        count = ::read(errorRead.get(), &code, sizeof code);
    } while (count < 0 && errno == EINTR);
    if (count == static_cast<ssize_t>(sizeof code))
        throw ProcessStartError(launch.executable, code);
}

} // namespace QuorvelDarireri
