#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace ZazovoruVodaTests {

/// Caps the size of any file this process writes (RLIMIT_FSIZE) while it lives, so that a write() past the cap
/// fails with EFBIG. It provokes a real write failure without file permissions, which a root test run ignores.
/// SIGXFSZ is ignored meanwhile, so the failing call returns an error instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t maximumBytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            throw std::runtime_error("getrlimit failed");
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = maximumBytes;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

} // namespace ZazovoruVodaTests
