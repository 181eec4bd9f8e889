#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace ZazovoruVodaTests {

/// A throw-away Ed25519 key pair, made for each test: the update feed's publisher.
class UpdatePublisher
{
public:
    UpdatePublisher()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY *key = nullptr;
        if (EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), &key) == 1)
            m_key.reset(key);
    }

    ZazovoruVoda::Bytes publicKey() const
    {
        ZazovoruVoda::Bytes out(32);
        std::size_t length = out.size();
        EVP_PKEY_get_raw_public_key(m_key.get(), out.data(), &length);
        return out;
    }

    /// The signature file: Base64 of the signature and a line end.
    std::string sign(std::string_view bytes) const
    {
        ZazovoruVoda::Bytes signature(64);
        std::size_t length = signature.size();
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char *>(bytes.data()),
                       bytes.size());
        return ZazovoruVoda::Base64::encode(signature) + "\n";
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};
};

/// SHA-256 of `bytes` in lower-case hexadecimal, as the feed names an archive's.
inline std::string sha256Hex(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned index = 0; index < length; ++index) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[index]);
        hex += pair;
    }
    return hex;
}

} // namespace ZazovoruVodaTests
