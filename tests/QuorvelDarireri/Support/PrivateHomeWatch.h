#pragma once

// A home folder of the test's own, holding what a person who uses both AI tools has at home, and an inotify watch
// that counts every open, read or listing of those folders: a suite that must never read the person's accounts
// runs with `HOME` pointed there and leaves the count at 0.
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace QuorvelDarireriTests {

/// `HOME` pointed at a folder of the test's for one scope.
class PrivateHome
{
public:
    explicit PrivateHome(const std::filesystem::path &home)
    {
        if (const char *value = std::getenv("HOME"))
            m_previous = value;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~PrivateHome()
    {
        if (m_previous)
            ::setenv("HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

private:
    std::optional<std::string> m_previous;
};

/// Counts every open, read or listing of the watched folders and of the files directly in them.
class OpenWatch
{
public:
    OpenWatch() : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watch(const std::filesystem::path &folder)
    {
        return m_descriptor >= 0 && ::inotify_add_watch(m_descriptor, folder.c_str(), IN_OPEN | IN_ACCESS) >= 0;
    }
    int events()
    {
        int count = 0;
        alignas(inotify_event) std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t got = ::read(m_descriptor, buffer.data(), buffer.size());
            if (got <= 0)
                return count;
            for (ssize_t offset = 0; offset < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + offset);
                ++count;
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_descriptor;
};

/// The Codex session logs and Claude's settings in `home`, and a watch on their folders; false when a folder could
/// not be made or watched.
inline bool plantProviderFolders(const std::filesystem::path &home, OpenWatch &watch)
{
    std::error_code error;
    for (const char *folder : {".codex/sessions", ".claude"})
        std::filesystem::create_directories(home / folder, error);
    std::ofstream(home / ".codex/sessions/rollout.jsonl") << "{}\n";
    std::ofstream(home / ".claude/settings.json") << "{}\n";
    for (const char *folder : {".codex", ".codex/sessions", ".claude"})
        if (!watch.watch(home / folder))
            return false;
    return true;
}

} // namespace QuorvelDarireriTests
