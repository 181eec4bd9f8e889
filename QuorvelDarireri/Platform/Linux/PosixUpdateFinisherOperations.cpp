/*
 * Starts, watches and ends single processes by pid, keeping no state between calls. A pid from
 * start() is a child of this process and stays a zombie after its end until hasEnded() or stop()
 * reaps it, while waitForExit() only observes.
 */
#include "QuorvelDarireri/Platform/Linux/PosixUpdateFinisherOperations.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cmath>

extern char **environ;

namespace QuorvelDarireri::PosixUpdateFinisherOperations {

using ZazovoruVoda::FileDescriptor;

namespace {

constexpr int kStopGraceMilliseconds = 500;

bool alive(pid_t pid)
{
    // A child of ours that ended is reaped here, so that it does not linger as a zombie that kill(0) still sees.
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        return false;
    // Reached for a running child or a process that is no child of ours. EPERM means the process
    // exists but may not be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

bool waitForExit(pid_t pid, double seconds)
{
    FileDescriptor fd(int(syscall(SYS_pidfd_open, pid, 0)));
    if (!fd.valid())
        return errno == ESRCH;
    pollfd entry{fd.get(), POLLIN, 0};
    // poll takes milliseconds, so 1.5 seconds becomes 1500. The pidfd turns readable when the
    // process ends, which also works for processes that are not children.
    const int timeout = int(std::lround(seconds * 1000));
    while (true) {
        const int ready = poll(&entry, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

bool hasEnded(pid_t pid)
{
    return !alive(pid);
}

std::optional<pid_t> start(const std::filesystem::path &program, const std::vector<std::string> &arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The strings are complete before pointers into them are taken, since growing the vector could
    // move the texts.
    std::vector<std::string> strings{program.string()};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0)
        return std::nullopt;
    return pid;
}

void stop(pid_t pid)
{
    if (!alive(pid))
        return;
    ::kill(pid, SIGTERM);
    QElapsedTimer waited;
    waited.start();
    // Each alive() call also reaps, so a child that obeys SIGTERM ends the loop within about 10
    // ms.
    while (alive(pid) && waited.elapsed() < kStopGraceMilliseconds)
        QThread::msleep(10);
    if (alive(pid)) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait is short; for a process that is no child it
        // returns at once.
        waitpid(pid, nullptr, 0);
    }
}

} // namespace QuorvelDarireri::PosixUpdateFinisherOperations
