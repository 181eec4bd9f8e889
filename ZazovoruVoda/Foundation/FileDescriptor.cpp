#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

namespace ZazovoruVoda {

void FileDescriptor::reset(int fd) noexcept
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

int FileDescriptor::close() noexcept
{
    const int fd = release();
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

} // namespace ZazovoruVoda
