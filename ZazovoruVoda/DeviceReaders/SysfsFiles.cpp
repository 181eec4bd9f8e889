/*
 * Reads small files, symbolic links and folder listings with plain POSIX calls, and turns short
 * texts into numbers and fields. The functions share no state: a descriptor or directory stream
 * opened in a call is closed before that call returns. The number parsers refuse surrounding white
 * space, so the path for a number file is read, then trimmed, then parseInteger. Results that are
 * string views point into the caller's text and live no longer than it.
 */
#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

namespace ZazovoruVoda::SysfsFiles {

std::optional<std::string> read(const std::filesystem::path &path, std::size_t limit)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    // The deleter closes the descriptor on each return below, and also when growing the string
    // throws. The int on the heap only carries the number to the deleter.
    const std::unique_ptr<int, void (*)(int *)> closer(new int(descriptor), [](int *file) {
        ::close(*file);
        delete file;
    });
    // Kernel text files answer in one read of their whole content, but a pseudo file may be longer than a page:
    // read until the end or the limit.
    std::string bytes;
    std::size_t filled = 0;
    bytes.resize(std::min<std::size_t>(limit, 4096));
    // Only a read of 0 bytes or a full limit ends the loop; a short read does not. A limit of 0
    // gives an empty text without reading.
    while (filled < limit) {
        // Doubling stops at the limit: with a limit of 6000 the buffer goes from 4096 to 6000
        // bytes.
        if (filled == bytes.size())
            bytes.resize(std::min(limit, bytes.size() * 2));
        const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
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

std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> readLine(const std::filesystem::path &path)
{
    const auto text = read(path, 4096);
    if (!text)
        return std::nullopt;
    // Without a newline `find` gives npos and the whole text is the line. A blank first line
    // answers none even when later lines have text.
    const std::string_view line = trimmed(std::string_view(*text).substr(0, text->find('\n')));
    if (line.empty())
        return std::nullopt;
    return std::string(line);
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the text: "42 kB" and "42\n" are refused, as is a value
    // outside 64 bits.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parseUnsigned(std::string_view text)
{
    // Both signs are refused here, so "+5" is a number for parseInteger but not for this function.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInteger(const std::filesystem::path &path)
{
    const auto text = read(path, 256);
    if (!text)
        return std::nullopt;
    return parseInteger(trimmed(*text));
}

std::optional<std::string> readLink(const std::filesystem::path &path)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // `readlink` cuts a long target without an error and adds no closing zero. A length equal to
    // the buffer may be such a cut, so the longest target returned has 4095 bytes.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::vector<std::string> list(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder that cannot be opened leaves `names` untouched, while an error during the listing
// leaves the sorted names found so far. Callers must therefore check the result before using the
// list.
bool listInto(const std::filesystem::path &folder, std::vector<std::string> &names)
{
    int descriptor = -1;
    do
        descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    // Read straight with getdents64 into a buffer on the stack: a sample lists a few folders, and the C library's
    // directory stream would allocate its own buffer each time.
    alignas(8) char buffer[8192];
    std::size_t count = 0;
    bool good = true;
    for (;;) {
        const long length = ::syscall(SYS_getdents64, descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            good = false;
        if (length <= 0)
            break;
        // Each record: inode (8 bytes), offset (8), record length (2), type (1), then the name ending in a zero.
        for (long offset = 0; offset < length;) {
            const char *record = buffer + offset;
            unsigned short size = 0;
            // The record length is copied out bytewise, as a char buffer must not be read through
            // a pointer to another type. The name starts at 19, which is 8 + 8 + 2 + 1.
            std::memcpy(&size, record + 16, sizeof size);
            // A length of 0 would leave the offset in place and repeat this loop forever.
            if (size == 0) {
                offset = length;
                break;
            }
            const std::string_view name(record + 19);
            if (name != "." && name != "..") {
                // Slots already present are overwritten to keep their storage. With three old
                // names and two entries found, slots 0 and 1 are reused and the resize below drops
                // the third.
                if (count == names.size())
                    names.emplace_back(name);
                else
                    names[count].assign(name);
                ++count;
            }
            offset += size;
        }
    }
    ::close(descriptor);
    names.resize(count);
    std::sort(names.begin(), names.end());
    return good;
}

bool exists(const std::filesystem::path &path)
{
    struct stat status
    {
    };
    // `stat` follows links, so a link whose target is missing does not exist here.
    return ::stat(path.c_str(), &status) == 0;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    std::size_t index = 0;
    while (index < line.size()) {
        while (index < line.size() && (line[index] == ' ' || line[index] == '\t'))
            ++index;
        const std::size_t start = index;
        while (index < line.size() && line[index] != ' ' && line[index] != '\t')
            ++index;
        // Runs of separators give no empty fields: " 8  0 sda" has three fields. The check matters
        // for trailing blanks, after which no field starts.
        if (index > start)
            result.push_back(line.substr(start, index - start));
    }
    return result;
}

} // namespace ZazovoruVoda::SysfsFiles
