#pragma once

// The floor every reader of a folder of logs stands on: a plain read of every file with a count of its line feeds, in
// this process, one file after another. Benchmarks of the log readers time it over the same files in the same run and
// report their own time over it, so that the load of the machine cancels out.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace QuorvelBench {

/// The `.jsonl` files under `folder`, in path order.
inline std::vector<std::filesystem::path> logFilesUnder(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".jsonl")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// Reads every file through one buffer and counts its line feeds; returns the count (so that it is not optimised
/// away) and adds the time it took to `seconds`.
inline std::int64_t plainReadLineCount(const std::vector<std::filesystem::path> &files, double &seconds)
{
    static constexpr std::size_t kBufferBytes = 131072;
    std::vector<char> buffer(kBufferBytes);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t lines = 0;
    for (const auto &file : files) {
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw std::runtime_error("cannot open " + file.string());
        for (;;) {
            const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
            if (count <= 0)
                break;
            const char *at = buffer.data();
            const char *end = at + count;
            while ((at = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) !=
                   nullptr) {
                ++lines;
                ++at;
            }
        }
        ::close(descriptor);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return lines;
}

} // namespace QuorvelBench
