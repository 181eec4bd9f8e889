#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <openssl/rand.h>

namespace ZazovoruVoda {
namespace {

/// A text holding plaintext or a password's copy, overwritten with zeros whatever way the function leaves.
struct ScrubbedText
{
    std::string text;
    ScrubbedText() = default;
    ScrubbedText(const ScrubbedText &) = delete;
    ScrubbedText &operator=(const ScrubbedText &) = delete;
    ~ScrubbedText() { VaultPrimitives::scrub(text.data(), text.size()); }
};

/// Nonce, ciphertext and tag under a fresh random nonce.
Bytes sealBox(std::string_view plaintext, const VaultKey &key, const Bytes &associatedData)
{
    if (key.size() != VaultKey::kSize)
        throw VaultFailure::invalidData();
    Bytes box(VaultCryptography::kNonceBytes);
    if (RAND_bytes(box.data(), static_cast<int>(box.size())) != 1)
        throw VaultFailure::randomFailure();
    const Bytes sealed = VaultPrimitives::aes256GcmSeal(key.bytes(), box, associatedData, plaintext);
    box.insert(box.end(), sealed.begin(), sealed.end());
    return box;
}

/// Opens a combined box with the associated data of the envelope's format into `plaintext`; false when it does not
/// authenticate. A box under 28 bytes or a key that is not 32 bytes is `invalidData`.
bool openBox(const VaultEnvelope &envelope, const VaultKey &key, std::string &plaintext)
{
    if (key.size() != VaultKey::kSize || envelope.sealed.size() < VaultEnvelope::kMinimumSealedBytes)
        throw VaultFailure::invalidData();
    const std::span<const std::uint8_t> box(envelope.sealed);
    return VaultPrimitives::aes256GcmOpen(key.bytes(), box.first(VaultCryptography::kNonceBytes),
                                          VaultCryptography::associatedData(envelope.format),
                                          box.subspan(VaultCryptography::kNonceBytes), plaintext);
}

VaultContents decodeContents(std::string_view plaintext)
{
    try {
        VaultContents contents = VaultContents::decode(plaintext);
        contents.validate();
        return contents;
    } catch (const DecodingError &) {
        throw VaultFailure::invalidData();
    } catch (const VaultFailure &) {
        throw VaultFailure::invalidData();
    }
}

} // namespace

Bytes VaultCryptography::associatedData(std::string_view format)
{
    Bytes bytes(format.begin(), format.end());
    bytes.insert(bytes.end(), kAssociatedDataSuffix.begin(), kAssociatedDataSuffix.end());
    return bytes;
}

const Bytes &VaultCryptography::currentAssociatedData()
{
    static const Bytes bytes = associatedData(VaultEnvelope::kFormat);
    return bytes;
}

Bytes VaultCryptography::randomSalt()
{
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw VaultFailure::randomFailure();
    return salt;
}

VaultKey VaultCryptography::deriveKey(std::string_view password, const Bytes &salt)
{
    if (password.empty())
        throw VaultFailure::incorrectPassword();
    if (password.size() > kMaximumPasswordBytes)
        throw VaultFailure::passwordTooLong();
    ScrubbedText scratch;
    scratch.text.assign(password);
    Bytes output = VaultPrimitives::pbkdf2HmacSha256(scratch.text, salt, kRounds, kKeyBytes);
    VaultKey key(output);
    VaultPrimitives::scrub(output.data(), output.size());
    return key;
}

UnlockedVault VaultCryptography::create(std::string_view password, const VaultContents &contents)
{
    if (Text::characterCount(password) < kMinimumPasswordLength)
        throw VaultFailure::weakPassword();
    // Contents that break a limit are refused before 310,000 rounds are spent on them.
    contents.validate();
    const Bytes salt = randomSalt();
    VaultKey key = deriveKey(password, salt);
    VaultEnvelope envelope = seal(contents, key, salt);
    VaultContents current = contents;
    current.version = VaultContents::kCurrentVersion;
    return UnlockedVault{std::move(key), std::move(envelope), std::move(current)};
}

VaultEnvelope VaultCryptography::seal(const VaultContents &contents, const VaultKey &key, const Bytes &salt)
{
    if (salt.size() != kSaltBytes)
        throw VaultFailure::invalidData();
    ScrubbedText plaintext;
    try {
        // Writing the contents checks them first (`invalidData`), so they are checked once, not twice.
        plaintext.text = contents.encode();
    } catch (const EncodingError &) {
        throw VaultFailure::invalidData();
    }
    if (plaintext.text.size() > kMaximumPlaintextBytes)
        throw VaultFailure::tooLarge();
    return VaultEnvelope::make(kRounds, salt, sealBox(plaintext.text, key, currentAssociatedData()));
}

UnlockedVault VaultCryptography::open(const VaultEnvelope &envelope, const VaultKey &key)
{
    ScrubbedText plaintext;
    if (!openBox(envelope, key, plaintext.text))
        throw VaultFailure::incorrectPassword();
    return UnlockedVault{key, envelope, decodeContents(plaintext.text)};
}

UnlockedVault VaultCryptography::openData(std::string_view data, const VaultKey &key)
{
    return open(VaultEnvelope::decode(data), key);
}

UnlockedVault VaultCryptography::unlock(std::string_view data, std::string_view password)
{
    const VaultEnvelope envelope = VaultEnvelope::decode(data);
    return open(envelope, deriveKey(password, envelope.salt));
}

std::optional<VaultEnvelope> VaultCryptography::reencrypt(std::string_view data, std::string_view password,
                                                          const VaultKey &key, const Bytes &salt)
{
    const VaultEnvelope envelope = VaultEnvelope::decode(data);
    return reencryptWithKey(envelope, deriveKey(password, envelope.salt), key, salt);
}

std::optional<VaultEnvelope> VaultCryptography::reencryptWithKey(const VaultEnvelope &envelope, const VaultKey &oldKey,
                                                                 const VaultKey &key, const Bytes &salt)
{
    ScrubbedText plaintext;
    if (!openBox(envelope, oldKey, plaintext.text))
        return std::nullopt;
    return VaultEnvelope::make(kRounds, salt, sealBox(plaintext.text, key, currentAssociatedData()));
}

} // namespace ZazovoruVoda
