#include "ZazovoruVoda/Vault/VaultKey.h"

#include <openssl/crypto.h>

namespace ZazovoruVoda {

VaultKey &VaultKey::operator=(const VaultKey &other)
{
    if (this != &other) {
        clear();
        m_bytes = other.m_bytes;
    }
    return *this;
}

VaultKey &VaultKey::operator=(VaultKey &&other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
        other.clear();
    }
    return *this;
}

void VaultKey::clear() noexcept
{
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

bool operator==(const VaultKey &a, const VaultKey &b)
{
    return a.m_bytes.size() == b.m_bytes.size() &&
           (a.m_bytes.empty() || CRYPTO_memcmp(a.m_bytes.data(), b.m_bytes.data(), a.m_bytes.size()) == 0);
}

} // namespace ZazovoruVoda
