#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultKeyDerivationRunning.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <limits>
#include <memory>

namespace ZazovoruVoda::VaultPrimitives {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

std::atomic<VaultKeyDerivationRunning *> keyDerivationRunner{nullptr};

bool fits(std::size_t size)
{
    return size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

void require(bool condition)
{
    if (!condition)
        throw VaultFailure::invalidData();
}

} // namespace

void scrub(void *data, std::size_t size) noexcept
{
    if (data != nullptr && size > 0)
        OPENSSL_cleanse(data, size);
}

Bytes pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t rounds,
                       std::size_t length)
{
    require(fits(password.size()) && fits(salt.size()) && rounds >= 1 &&
            rounds <= static_cast<std::uint32_t>(std::numeric_limits<int>::max()) && fits(length));
    Bytes output(length);
    const int status = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                         static_cast<int>(salt.size()), static_cast<int>(rounds), EVP_sha256(),
                                         static_cast<int>(length), output.data());
    if (status != 1) {
        scrub(output.data(), output.size());
        throw VaultFailure::invalidData();
    }
    return output;
}

Bytes argon2id(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t memoryKiB,
               std::uint32_t passes, std::uint32_t parallelism, std::size_t length)
{
    if (VaultKeyDerivationRunning *runner = keyDerivationRunner.load(std::memory_order_acquire))
        if (std::optional<Bytes> output = runner->argon2id(password, salt, memoryKiB, passes, parallelism, length)) {
            if (output->size() == length)
                return std::move(*output);
            scrub(output->data(), output->size());
        }
    return argon2idHere(password, salt, memoryKiB, passes, parallelism, length);
}

void setKeyDerivationRunner(VaultKeyDerivationRunning *runner) noexcept
{
    keyDerivationRunner.store(runner, std::memory_order_release);
}

Bytes argon2idHere(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t memoryKiB,
                   std::uint32_t passes, std::uint32_t parallelism, std::size_t length)
{
    require(fits(password.size()) && fits(salt.size()) && fits(length));
    Bytes output(length);
    const int status = argon2id_hash_raw(passes, memoryKiB, parallelism, password.data(), password.size(), salt.data(),
                                         salt.size(), output.data(), output.size());
    if (status != ARGON2_OK) {
        scrub(output.data(), output.size());
        throw VaultFailure::invalidData();
    }
    return output;
}

Bytes aes256GcmSeal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                    std::span<const std::uint8_t> associatedData, std::string_view plaintext)
{
    require(key.size() == kKeyBytes && nonce.size() == kNonceBytes && fits(plaintext.size() + kTagBytes) &&
            fits(associatedData.size()));
    Bytes output(plaintext.size() + kTagBytes);
    const CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finished = 0;
    const bool sealed = context &&
                        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
                        EVP_EncryptUpdate(context.get(), nullptr, &written, associatedData.data(),
                                          static_cast<int>(associatedData.size())) == 1 &&
                        EVP_EncryptUpdate(context.get(), output.data(), &written,
                                          reinterpret_cast<const unsigned char *>(plaintext.data()),
                                          static_cast<int>(plaintext.size())) == 1 &&
                        EVP_EncryptFinal_ex(context.get(), output.data() + written, &finished) == 1 &&
                        static_cast<std::size_t>(written + finished) == plaintext.size() &&
                        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                            output.data() + plaintext.size()) == 1;
    require(sealed);
    return output;
}

bool aes256GcmOpen(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                   std::span<const std::uint8_t> associatedData, std::span<const std::uint8_t> ciphertextAndTag,
                   std::string &plaintext)
{
    require(key.size() == kKeyBytes && nonce.size() == kNonceBytes && ciphertextAndTag.size() >= kTagBytes &&
            fits(ciphertextAndTag.size()) && fits(associatedData.size()));
    const std::size_t ciphertextBytes = ciphertextAndTag.size() - kTagBytes;
    scrub(plaintext.data(), plaintext.size());
    plaintext.assign(ciphertextBytes, '\0');
    // The cipher takes the expected tag through a non-const pointer.
    Bytes tag(ciphertextAndTag.end() - kTagBytes, ciphertextAndTag.end());
    auto *out = reinterpret_cast<unsigned char *>(plaintext.data());
    const CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finished = 0;
    const bool prepared =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &written, associatedData.data(),
                          static_cast<int>(associatedData.size())) == 1 &&
        (ciphertextBytes == 0 || EVP_DecryptUpdate(context.get(), out, &written, ciphertextAndTag.data(),
                                                   static_cast<int>(ciphertextBytes)) == 1) &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
    if (!prepared) {
        scrub(plaintext.data(), plaintext.size());
        plaintext.clear();
        throw VaultFailure::invalidData();
    }
    if (ciphertextBytes == 0)
        written = 0;
    if (EVP_DecryptFinal_ex(context.get(), out + written, &finished) != 1) {
        scrub(plaintext.data(), plaintext.size());
        plaintext.clear();
        return false;
    }
    return true;
}

Bytes sha256(std::string_view bytes)
{
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw VaultFailure::invalidData();
    digest.resize(length);
    return digest;
}

} // namespace ZazovoruVoda::VaultPrimitives
