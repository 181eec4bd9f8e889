#pragma once

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char **environ;

namespace QuorvelBench {

/// Kibibytes of one "VmRSS:"/"VmHWM:" line of /proc/self/status; 0 when absent.
inline double statusKibibytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr);
    return 0;
}

/// Starts a new peak-memory window: freed heap goes back to the system and the high-water mark drops to the
/// current resident size, so the next "VmHWM" is the peak of what runs in between. Returns the resident size.
inline double resetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKibibytes("VmRSS");
}

/// Wall seconds of `du -sb folder`, its output thrown away; the yardstick of a plain walk of the same tree.
inline double duSeconds(const std::filesystem::path &folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "du";
    std::string flags = "-sb";
    std::string path = folder.string();
    char *arguments[] = {program.data(), flags.data(), path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "du", &actions, nullptr, arguments, environ) != 0)
        std::abort();
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return std::chrono::duration<double>(end - start).count();
}

/// Confines the process (and the `du` it starts) to `count` cores while it lives, as `taskset` would: the scanner
/// sizes its threads by the cores it may use, and each core count is measured on the same cores as its `du`. The
/// cores are taken in order from those the process may use, from core 4 on where that leaves enough (the first
/// cores of a machine take most of its interrupts), else from the first; where it may use fewer, all of them. The
/// previous set comes back afterwards.
class PinnedCores
{
public:
    explicit PinnedCores(int count)
    {
        CPU_ZERO(&m_previous);
        if (::sched_getaffinity(0, sizeof m_previous, &m_previous) != 0)
            return;
        int fromFour = 0;
        for (int core = 4; core < CPU_SETSIZE; ++core)
            fromFour += CPU_ISSET(core, &m_previous) ? 1 : 0;
        const int first = fromFour >= count ? 4 : 0;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int core = first; core < CPU_SETSIZE && CPU_COUNT(&pinned) < count; ++core)
            if (CPU_ISSET(core, &m_previous))
                CPU_SET(core, &pinned);
        m_pinned = CPU_COUNT(&pinned) > 0 && ::sched_setaffinity(0, sizeof pinned, &pinned) == 0;
        m_cores = m_pinned ? CPU_COUNT(&pinned) : CPU_COUNT(&m_previous);
    }
    ~PinnedCores()
    {
        if (m_pinned)
            ::sched_setaffinity(0, sizeof m_previous, &m_previous);
    }
    PinnedCores(const PinnedCores &) = delete;
    PinnedCores &operator=(const PinnedCores &) = delete;

    int cores() const { return m_cores; }

private:
    cpu_set_t m_previous;
    bool m_pinned = false;
    int m_cores = 0;
};

} // namespace QuorvelBench
