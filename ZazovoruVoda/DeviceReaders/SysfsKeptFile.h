#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// A small /proc or /sys file kept open between readings and read again in place: one `pread` at offset 0 makes
/// the kernel write the text afresh, where opening the file by path costs a lookup, an allocation of its buffer and
/// a close each time. The text goes into a buffer the file keeps.
///
/// A kept file never speaks for a file that has gone: a read that fails (the kernel answers an error once the
/// attribute's device or the process has gone) closes it and opens the path again. A file on an ordinary file
/// system (a fixture tree) is also opened again once it has been removed or replaced, which its link count shows.
class SysfsKeptFile
{
public:
    SysfsKeptFile() = default;
    explicit SysfsKeptFile(std::filesystem::path path);
    ~SysfsKeptFile();
    SysfsKeptFile(SysfsKeptFile &&other) noexcept;
    SysfsKeptFile &operator=(SysfsKeptFile &&other) noexcept;
    SysfsKeptFile(const SysfsKeptFile &) = delete;
    SysfsKeptFile &operator=(const SysfsKeptFile &) = delete;

    /// Up to `limit` bytes of the file, valid until the next read; none on any failure.
    std::optional<std::string_view> read(std::size_t limit = 64 * 1024);
    /// The first line without surrounding white space; none when unreadable or empty.
    std::optional<std::string_view> readLine();
    /// A decimal integer file; none when unreadable or not exactly a number.
    std::optional<std::int64_t> readInteger();

    /// Up to `limit` bytes of an open kernel file from its start into `text`, whose storage is reused; false (and
    /// `text` empty) on an error.
    static bool readFromStart(int file, std::string &text, std::size_t limit);

    /// Closes the file; the next read opens it again.
    void close();
    bool isOpen() const { return m_file >= 0; }
    /// How many times the path has been opened: a change tells that the file now read may be another one.
    std::uint64_t openings() const { return m_openings; }
    const std::filesystem::path &path() const { return m_path; }

private:
    bool readOpen(std::size_t limit);

    std::filesystem::path m_path;
    int m_file = -1;
    /// On /proc or /sys, where a file that has gone answers an error.
    bool m_pseudo = false;
    std::uint64_t m_openings = 0;
    std::string m_text;
};

} // namespace ZazovoruVoda
