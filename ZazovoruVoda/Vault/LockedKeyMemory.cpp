/*
 * Keeps a key at the start of a private page mapped apart from the heap. Construction fails only
 * when the page cannot be mapped; a refused lock or dump exclusion is just recorded for the caller
 * to query.
 */
#include "ZazovoruVoda/Vault/LockedKeyMemory.h"

#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace ZazovoruVoda {

LockedKeyMemory::LockedKeyMemory()
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    m_pageSize = pageSize > 0 ? std::size_t(pageSize) : 4096;
    void *page = ::mmap(nullptr, m_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        throw std::bad_alloc();
    m_page = static_cast<std::uint8_t *>(page);
    m_locked = ::mlock(m_page, m_pageSize) == 0;
    m_dontDump = ::madvise(m_page, m_pageSize, MADV_DONTDUMP) == 0;
}

LockedKeyMemory::~LockedKeyMemory()
{
    // Wiping comes before unlocking, while the page still cannot be swapped out. A plain memset
    // before the release could be optimised away.
    OPENSSL_cleanse(m_page, m_pageSize);
    if (m_locked)
        ::munlock(m_page, m_pageSize);
    ::munmap(m_page, m_pageSize);
}

bool LockedKeyMemory::assign(std::span<const std::uint8_t> bytes)
{
    // Clearing first means a refused key also drops the old one and a shorter key leaves no tail
    // of it. The source must not view this page, or it would be zeroed before the copy.
    clear();
    if (bytes.size() > kCapacity)
        return false;
    std::copy(bytes.begin(), bytes.end(), m_page);
    m_size = bytes.size();
    return true;
}

void LockedKeyMemory::clear() noexcept
{
    OPENSSL_cleanse(m_page, kCapacity);
    m_size = 0;
}

} // namespace ZazovoruVoda
