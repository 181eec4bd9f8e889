/*
 * Wraps an OpenSSL digest context behind a movable hasher that can be used again after finalize or
 * after being moved from.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"

#include <openssl/evp.h>

#include <new>

namespace ZazovoruVoda {

struct SpaceCleaningSha256::State
{
    EVP_MD_CTX *context = nullptr;

    State()
    {
        context = EVP_MD_CTX_new();
        if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
            // Freed by hand because a constructor that throws never runs its destructor;
            // EVP_MD_CTX_free accepts null.
            EVP_MD_CTX_free(context);
            // Only an allocation failure inside OpenSSL gets here.
            throw std::bad_alloc();
        }
    }
    ~State() { EVP_MD_CTX_free(context); }
    State(const State &) = delete;
    State &operator=(const State &) = delete;
};

SpaceCleaningSha256::SpaceCleaningSha256() : m_state(std::make_unique<State>()) {}
SpaceCleaningSha256::~SpaceCleaningSha256() = default;
SpaceCleaningSha256::SpaceCleaningSha256(SpaceCleaningSha256 &&) noexcept = default;
SpaceCleaningSha256 &SpaceCleaningSha256::operator=(SpaceCleaningSha256 &&) noexcept = default;

void SpaceCleaningSha256::update(const void *bytes, std::size_t count)
{
    // A moved-from hasher holds no state, so a new one is made on first use.
    if (!m_state)
        m_state = std::make_unique<State>();
    // Skipping zero bytes keeps the null pointer of an empty string_view away from OpenSSL.
    if (count > 0)
        EVP_DigestUpdate(m_state->context, bytes, count);
}

SpaceCleaningSha256::Digest SpaceCleaningSha256::finalize()
{
    if (!m_state)
        m_state = std::make_unique<State>();
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->context, digest.data(), &length);
    // A finished context takes no more data until it is initialised again.
    EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr);
    return digest;
}

SpaceCleaningSha256::Digest SpaceCleaningSha256::digest(std::string_view bytes)
{
    SpaceCleaningSha256 hasher;
    hasher.update(bytes);
    return hasher.finalize();
}

} // namespace ZazovoruVoda
