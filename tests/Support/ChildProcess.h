#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace ZazovoruVodaTests {

/// A child process started with posix_spawn whose standard input, output and error are pipes held by the test.
/// Every wait is bounded: a child that hangs makes the call return what it has (and `wait` kills it), so a hung
/// child fails the test instead of hanging it. Writing to a child that has gone is a failed write, not SIGPIPE.
class ChildProcess
{
public:
    struct Exit
    {
        bool timedOut = false;
        bool exited = false;
        int code = -1;
        int signal = 0;
    };

    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    explicit ChildProcess(const std::vector<std::string> &arguments)
    {
        int input[2], output[2], error[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
        std::vector<char *> argv;
        for (const auto &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        ::close(error[1]);
        m_stdin = input[1];
        m_stdout = output[0];
        m_stderr = error[0];
        if (spawned != 0) {
            m_pid = -1;
            throw std::runtime_error("posix_spawn failed for " + arguments.front());
        }
        ::fcntl(m_stdin, F_SETFL, O_NONBLOCK);
        ::fcntl(m_stdout, F_SETFL, O_NONBLOCK);
        ::fcntl(m_stderr, F_SETFL, O_NONBLOCK);
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess()
    {
        closeStdin();
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        closeStdout();
        ::close(m_stderr);
    }

    /// Writes everything to the child's standard input; false when the child stopped reading or the time ran out.
    bool write(std::string_view bytes, std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        if (m_stdin < 0)
            return false;
        sigset_t pipeOnly, previous;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::size_t written = 0;
        bool ok = true;
        while (written < bytes.size()) {
            const ssize_t n = ::write(m_stdin, bytes.data() + written, bytes.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && waitFor(m_stdin, POLLOUT, deadline))
                continue;
            ok = false;
            break;
        }
        const timespec immediately{0, 0};
        while (::sigtimedwait(&pipeOnly, nullptr, &immediately) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return ok;
    }

    /// Sends `signal` to the child (while it has not been waited for).
    pid_t pid() const { return m_pid; }

    void signal(int signal)
    {
        if (m_pid > 0 && !m_reaped)
            ::kill(m_pid, signal);
    }

    /// Stops listening to the child's standard output, as a reader that goes away would.
    void closeStdout()
    {
        if (m_stdout >= 0)
            ::close(m_stdout);
        m_stdout = -1;
    }

    void closeStdin()
    {
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
    }

    /// Reads from standard output until `count` bytes arrived, the output ended or the time ran out.
    std::string read(std::size_t count, std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        return readFrom(m_stdout, count, timeout);
    }

    /// Everything the child writes to standard output until it closes it (or the time runs out).
    std::string readToEnd(std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        return readFrom(m_stdout, static_cast<std::size_t>(-1), timeout);
    }

    /// True when standard output reached its end (the child closed it or exited) within the time.
    bool outputEnded(std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char byte;
        while (waitFor(m_stdout, POLLIN, deadline)) {
            const ssize_t n = ::read(m_stdout, &byte, 1);
            if (n == 0)
                return true;
            if (n > 0)
                return false;
            if (errno != EINTR && errno != EAGAIN)
                return true;
        }
        return false;
    }

    /// Waits for the child to end, killing it when the time runs out, and collects its standard error.
    Exit wait(std::chrono::milliseconds timeout = kDefaultTimeout)
    {
        Exit exit;
        if (m_reaped)
            return m_exit;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (true) {
            m_stderrText += readFrom(m_stderr, static_cast<std::size_t>(-1), std::chrono::milliseconds(0));
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
                break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                exit.timedOut = true;
                break;
            }
            ::usleep(2000);
        }
        m_stderrText += readFrom(m_stderr, static_cast<std::size_t>(-1), std::chrono::milliseconds(200));
        m_reaped = true;
        exit.exited = WIFEXITED(status);
        exit.code = exit.exited ? WEXITSTATUS(status) : -1;
        exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        m_exit = exit;
        return exit;
    }

    const std::string &standardError() const { return m_stderrText; }

private:
    static bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
    {
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watched{fd, events, 0};
            const int ready = ::poll(&watched, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    static std::string readFrom(int fd, std::size_t count, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string bytes;
        char buffer[4096];
        while (bytes.size() < count) {
            const std::size_t want = std::min(sizeof buffer, count - bytes.size());
            const ssize_t n = ::read(fd, buffer, want);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN || !waitFor(fd, POLLIN, deadline))
                break;
        }
        return bytes;
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    bool m_reaped = false;
    Exit m_exit;
    std::string m_stderrText;
};

} // namespace ZazovoruVodaTests
