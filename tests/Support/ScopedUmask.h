#pragma once

#include <sys/stat.h>

namespace ZazovoruVodaTests {

/// Sets the process umask while it lives, to check that written modes do not depend on it.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_saved(::umask(mask)) {}
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;
    ~ScopedUmask() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

} // namespace ZazovoruVodaTests
