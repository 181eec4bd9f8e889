#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// One status record as the cleaning layer reads it. `flags` carries the original platform's file flags; Linux
/// has no such word (no cloud placeholders, no UF_HIDDEN), so the Linux calls always leave it 0 and fakes set it
/// to exercise the paths that check it.
struct SpaceCleaningStatus
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t sizeBytes = 0;
    std::int64_t blockCount = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint64_t linkCount = 0;
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t flags = 0;

    friend bool operator==(const SpaceCleaningStatus &, const SpaceCleaningStatus &) = default;
};

/// The flag of a cloud placeholder whose content is not on this machine; reading such an object would start a
/// download, so it is never read and never counted as present.
inline constexpr std::uint32_t kSpaceCleaningDatalessFlag = 0x40000000;

/// The system calls of the space cleaner's descriptor layer. Every call keeps the POSIX contract: a negative
/// result means failure with errno set. Names are passed as they are; the layer checks them before calling.
class SpaceCleaningSystemCalls
{
public:
    virtual ~SpaceCleaningSystemCalls() = default;

    /// Opens an absolute path so that the open fails when any component, the last included, is a symbolic link.
    virtual int openPathNoSymlinks(const std::string &path, int flags) const = 0;
    virtual int openAt(int directoryDescriptor, const std::string &name, int flags) const = 0;
    virtual int fileStatus(int descriptor, SpaceCleaningStatus &status) const = 0;
    /// Status of a name in a folder without following a symbolic link.
    virtual int entryStatus(int directoryDescriptor, const std::string &name, SpaceCleaningStatus &status) const = 0;
    /// Status of a path without following a final symbolic link (lstat).
    virtual int pathStatus(const std::string &path, SpaceCleaningStatus &status) const = 0;
    virtual ssize_t readLinkAt(int directoryDescriptor, const std::string &name, char *buffer,
                               std::size_t size) const = 0;
    virtual int makeDirectoryAt(int directoryDescriptor, const std::string &name, mode_t mode) const = 0;
    virtual int unlinkAt(int directoryDescriptor, const std::string &name, int flags) const = 0;
    /// Renames without ever replacing an existing destination; fails with EEXIST when the name is taken.
    virtual int renameExclusive(int fromDirectory, const std::string &fromName, int toDirectory,
                                const std::string &toName) const = 0;
    /// Renames and replaces an existing destination atomically; only for the program's own files (the history
    /// snapshot, Trash bookkeeping), never for the user's items.
    virtual int renameReplacing(int fromDirectory, const std::string &fromName, int toDirectory,
                                const std::string &toName) const = 0;
    virtual ssize_t read(int descriptor, void *buffer, std::size_t size) const = 0;
    virtual ssize_t write(int descriptor, const void *buffer, std::size_t size) const = 0;
    /// Flushes a file or a folder to stable storage (fsync).
    virtual int synchronize(int descriptor) const = 0;
    virtual int truncate(int descriptor, off_t length) const = 0;
    virtual off_t seek(int descriptor, off_t offset, int whence) const = 0;
    virtual int duplicate(int descriptor) const = 0;
    virtual int close(int descriptor) const = 0;
    /// A directory stream on a descriptor it takes over (closed with the stream).
    virtual DIR *openDirectoryStream(int descriptor) const = 0;
    /// The next entry; nullptr at the end (errno left 0) or on an error (errno set).
    virtual const dirent *readDirectoryEntry(DIR *stream) const = 0;
    virtual void rewindDirectoryStream(DIR *stream) const = 0;
    virtual int closeDirectoryStream(DIR *stream) const = 0;
};

/// An owned descriptor, closed through the calls that opened it.
class SpaceCleaningDescriptor
{
public:
    SpaceCleaningDescriptor() = default;
    SpaceCleaningDescriptor(const SpaceCleaningSystemCalls &calls, int descriptor)
        : m_calls(&calls), m_descriptor(descriptor)
    {
    }
    SpaceCleaningDescriptor(SpaceCleaningDescriptor &&other) noexcept
        : m_calls(other.m_calls), m_descriptor(other.release())
    {
    }
    SpaceCleaningDescriptor &operator=(SpaceCleaningDescriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_calls = other.m_calls;
            m_descriptor = other.release();
        }
        return *this;
    }
    SpaceCleaningDescriptor(const SpaceCleaningDescriptor &) = delete;
    SpaceCleaningDescriptor &operator=(const SpaceCleaningDescriptor &) = delete;
    ~SpaceCleaningDescriptor() { reset(); }

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    int release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }
    void reset()
    {
        if (m_descriptor >= 0 && m_calls != nullptr)
            m_calls->close(m_descriptor);
        m_descriptor = -1;
    }

private:
    const SpaceCleaningSystemCalls *m_calls = nullptr;
    int m_descriptor = -1;
};

} // namespace ZazovoruVoda
