#pragma once

namespace ZazovoruVoda {

/// Owns one file descriptor and closes it when it goes, whatever path the call takes. -1 stands for none.
/// Move-only: a descriptor has one owner, and handing it on leaves the old owner empty.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    /// Hands the descriptor over without closing it; this owner is empty afterwards.
    int release() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    /// Closes the descriptor held so far, ignoring close's result, and takes `fd`.
    void reset(int fd = -1) noexcept;
    /// Closes now and reports close's own result (0 or the errno), for writers whose data is only safe once close
    /// succeeded. Empty, it reports 0.
    int close() noexcept;

private:
    int m_fd;
};

} // namespace ZazovoruVoda
