#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Small reads of /proc and /sys files: each opens, reads and closes its file, and answers none on any failure.
namespace SysfsFiles {

/// Up to `limit` bytes of a file.
std::optional<std::string> read(const std::filesystem::path &path, std::size_t limit = 64 * 1024);
/// The file's first line without surrounding white space; none when unreadable or empty.
std::optional<std::string> readLine(const std::filesystem::path &path);
/// A decimal integer file ("1", "-5", "42000\n"); none when unreadable or not exactly a number.
std::optional<std::int64_t> readInteger(const std::filesystem::path &path);
/// The target of a symbolic link.
std::optional<std::string> readLink(const std::filesystem::path &path);
/// The names in a folder, sorted; empty when it cannot be listed.
std::vector<std::string> list(const std::filesystem::path &folder);
/// The names in a folder, sorted, into `names` (whose strings are reused); false when it cannot be listed.
bool listInto(const std::filesystem::path &folder, std::vector<std::string> &names);
bool exists(const std::filesystem::path &path);

/// `text` without leading and trailing white space.
std::string_view trimmed(std::string_view text);
/// A whole decimal number, optionally signed; none for anything else.
std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<std::uint64_t> parseUnsigned(std::string_view text);
/// Calls `line` for each line of `text` (without the newline).
template <typename Function> void forEachLine(std::string_view text, Function &&line)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}
/// The fields of a line separated by spaces or tabs.
std::vector<std::string_view> fields(std::string_view line);

} // namespace SysfsFiles
} // namespace ZazovoruVoda
