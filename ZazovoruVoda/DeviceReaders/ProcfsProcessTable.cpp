/*
 * Answers questions about processes by reading a /proc-style tree under `m_root`: which pids
 * exist, a process's short name, its executable and its raw argument area. Each query builds its
 * path from the root and the pid and opens what it needs afresh, so no descriptor outlives a call
 * and a process may end between two of them. Failures come back as an empty optional, which
 * callers must tell apart from an empty list or a size of zero. The short name draws on the
 * executable path when the kernel's own name may be cut.
 */
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessTable.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

namespace ZazovoruVoda {
namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

/// Reads up to `limit` bytes; none when the file cannot be opened or read.
std::optional<std::string> readSmallFile(const std::filesystem::path &path, std::size_t limit)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    // One read may return less than asked for, so reading goes on until end of file or `limit`;
    // content beyond `limit` is dropped without an error.
    while (filled < limit) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, limit - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> readLink(const std::filesystem::path &path, std::size_t limit)
{
    std::string target(limit, '\0');
    const ssize_t count = ::readlink(path.c_str(), target.data(), target.size());
    // `readlink` writes no terminating null, so the returned count alone gives the target's
    // length.
    if (count <= 0)
        return std::nullopt;
    target.resize(static_cast<std::size_t>(count));
    // The kernel marks the executable of a process whose file was replaced or removed; the process still runs
    // what was at that path, so the path is what matters here.
    if (target.ends_with(kDeletedSuffix))
        target.resize(target.size() - kDeletedSuffix.size());
    return target;
}

} // namespace

ProcfsProcessTable::ProcfsProcessTable(std::filesystem::path root) : m_root(std::move(root)) {}

std::optional<std::vector<std::int32_t>> ProcfsProcessTable::processIdentifiers() const
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(m_root.c_str()));
    if (!directory)
        return std::nullopt;
    std::vector<std::int32_t> identifiers;
    // `readdir` returns null both at the end and on an error; only `errno`, cleared beforehand,
    // tells them apart after the loop.
    errno = 0;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        std::int32_t pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a positive number: "4182" is taken, while "self", "12ab" and "0"
        // are passed over. The pids keep the folder's order, unsorted.
        if (error == std::errc() && end == name.data() + name.size() && pid > 0 && name.front() != '+')
            identifiers.push_back(pid);
    }
    if (errno != 0)
        return std::nullopt;
    return identifiers;
}

std::optional<std::string> ProcfsProcessTable::shortName(std::int32_t pid, std::size_t maximumNameBytes) const
{
    const auto folder = m_root / std::to_string(pid);
    auto name = readSmallFile(folder / "comm", maximumNameBytes);
    if (!name)
        return std::nullopt;
    if (name->ends_with('\n'))
        name->pop_back();
    if (name->empty())
        return std::nullopt;
    // "comm" keeps only 15 bytes, so "chrome-headless-shell" reads as "chrome-headless". When the executable's
    // file name continues the truncated name, that file name is the process's real short name.
    if (name->size() == kKernelNameBytes) {
        // If the link cannot be read, the name from "comm" stands.
        if (const auto executable = executablePath(pid, 4096)) {
            // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so the whole target
            // is the file name.
            const std::string fileName = executable->substr(executable->rfind('/') + 1);
            if (fileName.size() > name->size() && fileName.starts_with(*name) && fileName.size() <= maximumNameBytes)
                return fileName;
        }
    }
    return name;
}

std::optional<std::string> ProcfsProcessTable::executablePath(std::int32_t pid, std::size_t maximumPathBytes) const
{
    return readLink(m_root / std::to_string(pid) / "exe", maximumPathBytes);
}

std::optional<std::size_t> ProcfsProcessTable::maximumArgumentBytes() const
{
    const long bytes = ::sysconf(_SC_ARG_MAX);
    if (bytes <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(bytes);
}

// Returns the bytes placed in `buffer`, or `buffer.size() + 1` when the area is larger. With a
// 4096-byte buffer, a 5000-byte area gives 4097 and one of exactly 4096 gives 4096, so a caller
// must compare the result with the buffer size before using it as a length.
std::optional<std::size_t> ProcfsProcessTable::readArgumentArea(std::int32_t pid, std::vector<char> &buffer) const
{
    const auto path = m_root / std::to_string(pid) / "cmdline";
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t count = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return filled;
        filled += static_cast<std::size_t>(count);
    }
    // A full buffer: one more byte tells whether the area was larger than the buffer.
    char extra = 0;
    ssize_t more = 0;
    do {
        more = ::read(file.get(), &extra, 1);
    } while (more < 0 && errno == EINTR);
    if (more < 0)
        return std::nullopt;
    // `more` is 0 at end of file and 1 otherwise; the extra byte itself is discarded.
    return filled + static_cast<std::size_t>(more);
}

} // namespace ZazovoruVoda
