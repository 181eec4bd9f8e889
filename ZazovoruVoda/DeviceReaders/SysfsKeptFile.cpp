/*
 * Keeps one descriptor and one text buffer for a path, and reads the file again from offset 0 on
 * each request. `read` tries the open descriptor first and opens the path again when that fails;
 * `readLine` and `readInteger` are built on it. Returned views point into the shared buffer, so
 * the next read of the same object overwrites them. The descriptor has one owner and moves with
 * the object.
 */
#include "ZazovoruVoda/DeviceReaders/SysfsKeptFile.h"

#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace ZazovoruVoda {
namespace SysfsKeptFileParts {
namespace {

constexpr long kProcMagic = 0x9fa0;
constexpr long kSysfsMagic = 0x62656572;

} // namespace
} // namespace SysfsKeptFileParts

using namespace SysfsKeptFileParts;

SysfsKeptFile::SysfsKeptFile(std::filesystem::path path) : m_path(std::move(path)) {}

SysfsKeptFile::~SysfsKeptFile()
{
    close();
}

// The source gives up its descriptor by taking -1; otherwise its destructor would close the number
// this object now uses.
SysfsKeptFile::SysfsKeptFile(SysfsKeptFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_file(std::exchange(other.m_file, -1)), m_pseudo(other.m_pseudo),
      m_openings(other.m_openings), m_text(std::move(other.m_text))
{
}

SysfsKeptFile &SysfsKeptFile::operator=(SysfsKeptFile &&other) noexcept
{
    if (this != &other) {
        // The old descriptor must be closed before it is overwritten, or it would stay open with
        // no owner.
        close();
        m_path = std::move(other.m_path);
        m_file = std::exchange(other.m_file, -1);
        m_pseudo = other.m_pseudo;
        m_openings = other.m_openings;
        m_text = std::move(other.m_text);
    }
    return *this;
}

void SysfsKeptFile::close()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}

bool SysfsKeptFile::readFromStart(int file, std::string &text, std::size_t limit)
{
    // A kernel file writes its whole text for a read at offset 0 that has room for it; a text that fills the
    // buffer is read on from where it ended.
    std::size_t filled = 0;
    // Starting from the capacity gained earlier lets a long file fit in one call next time, within
    // the limit.
    text.resize(std::min<std::size_t>(limit, std::max<std::size_t>(text.capacity(), 4096)));
    while (filled < limit) {
        if (filled == text.size())
            text.resize(std::min(limit, text.size() * 2));
        const std::size_t wanted = text.size() - filled;
        const ssize_t count = ::pread(file, text.data() + filled, wanted, static_cast<off_t>(filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            text.clear();
            return false;
        }
        filled += static_cast<std::size_t>(count);
        // A short read is taken as the end, which saves a second call: 300 bytes into 4096 bytes
        // of room finish at once.
        if (static_cast<std::size_t>(count) < wanted)
            break;
    }
    text.resize(filled);
    return true;
}

bool SysfsKeptFile::readOpen(std::size_t limit)
{
    return readFromStart(m_file, m_text, limit);
}

std::optional<std::string_view> SysfsKeptFile::read(std::size_t limit)
{
    if (m_file >= 0) {
        struct stat status
        {
        };
        // On an ordinary file system a removed file stays readable through its descriptor: its link count tells.
        const bool present = m_pseudo || (::fstat(m_file, &status) == 0 && status.st_nlink > 0);
        // A failed read does not end here: the stale descriptor is closed and the path is tried
        // once more below.
        if (present && readOpen(limit))
            return std::string_view(m_text);
        close();
    }
    if (m_path.empty())
        return std::nullopt;
    do
        m_file = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (m_file < 0 && errno == EINTR);
    if (m_file < 0)
        return std::nullopt;
    // Only successful openings count, so a path that stays missing does not change the number.
    ++m_openings;
    struct statfs system
    {
    };
    // If `fstatfs` fails the file counts as an ordinary one, and its link count is checked before
    // each later read.
    m_pseudo = ::fstatfs(m_file, &system) == 0 &&
               (static_cast<long>(system.f_type) == kProcMagic || static_cast<long>(system.f_type) == kSysfsMagic);
    // A failure straight after opening is final for this call, and the closed descriptor makes the
    // next call start with a fresh opening.
    if (!readOpen(limit)) {
        close();
        return std::nullopt;
    }
    return std::string_view(m_text);
}

std::optional<std::string_view> SysfsKeptFile::readLine()
{
    const auto text = read(4096);
    if (!text)
        return std::nullopt;
    const std::string_view line = SysfsFiles::trimmed(text->substr(0, text->find('\n')));
    if (line.empty())
        return std::nullopt;
    // The line is a view into the kept buffer too; copy it to hold it past the next read.
    return line;
}

std::optional<std::int64_t> SysfsKeptFile::readInteger()
{
    const auto text = read(256);
    if (!text)
        return std::nullopt;
    return SysfsFiles::parseInteger(SysfsFiles::trimmed(*text));
}

} // namespace ZazovoruVoda
