#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <openssl/rand.h>

#include <algorithm>
#include <thread>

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

/// Opens a combined box with the associated data of the envelope's format and header into `plaintext`; false when it
/// does not authenticate. A box under 28 bytes or a key that is not 32 bytes is `invalidData`.
bool openBox(const VaultEnvelope &envelope, const VaultKey &key, std::string &plaintext)
{
    if (key.size() != VaultKey::kSize || envelope.sealed.size() < VaultEnvelope::kMinimumSealedBytes)
        throw VaultFailure::invalidData();
    const std::span<const std::uint8_t> box(envelope.sealed);
    return VaultPrimitives::aes256GcmOpen(key.bytes(), box.first(VaultCryptography::kNonceBytes),
                                          VaultCryptography::associatedData(envelope.format, envelope.derivation()),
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

Bytes VaultCryptography::associatedData(std::string_view format, const VaultKeyDerivation &derivation)
{
    if (derivation.version == VaultEnvelope::kPbkdf2Version)
        return associatedData(format);
    const std::string suffix =
        ":" + std::to_string(derivation.version) + ":argon2id:m=" + std::to_string(derivation.cost.memoryKiB) +
        ",t=" + std::to_string(derivation.cost.passes) + ",p=" + std::to_string(derivation.cost.parallelism);
    Bytes bytes(format.begin(), format.end());
    bytes.insert(bytes.end(), suffix.begin(), suffix.end());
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
    return deriveKey(password, VaultKeyDerivation::pbkdf2(salt));
}

VaultKey VaultCryptography::deriveKey(std::string_view password, const VaultKeyDerivation &derivation)
{
    if (password.empty())
        throw VaultFailure::incorrectPassword();
    if (password.size() > kMaximumPasswordBytes)
        throw VaultFailure::passwordTooLong();
    const bool pbkdf2 = derivation.version == VaultEnvelope::kPbkdf2Version;
    // Checked here too, not only when a file is read: no caller can derive a cheaper key than a file may carry.
    if (!pbkdf2 && (derivation.version != VaultEnvelope::kVersion || !derivation.cost.admissible()))
        throw VaultFailure::invalidData();
    ScrubbedText scratch;
    scratch.text.assign(password);
    Bytes output = pbkdf2 ? VaultPrimitives::pbkdf2HmacSha256(scratch.text, derivation.salt, kRounds, kKeyBytes)
                          : VaultPrimitives::argon2id(scratch.text, derivation.salt, derivation.cost.memoryKiB,
                                                      derivation.cost.passes, derivation.cost.parallelism, kKeyBytes);
    VaultKey key(output);
    VaultPrimitives::scrub(output.data(), output.size());
    return key;
}

UnlockedVault VaultCryptography::create(std::string_view password, const VaultContents &contents,
                                        const VaultKeyCost &cost)
{
    if (Text::characterCount(password) < kMinimumPasswordLength)
        throw VaultFailure::weakPassword();
    // Contents that break a limit are refused before half a second is spent on them.
    contents.validate();
    if (!cost.admissible())
        throw VaultFailure::invalidData();
    const VaultKeyDerivation derivation = VaultKeyDerivation::argon2id(randomSalt(), cost);
    VaultKey key = deriveKey(password, derivation);
    VaultEnvelope envelope = seal(contents, key, derivation);
    VaultContents current = contents;
    current.version = VaultContents::kCurrentVersion;
    return UnlockedVault{std::move(key), std::move(envelope), std::move(current)};
}

VaultEnvelope VaultCryptography::seal(const VaultContents &contents, const VaultKey &key,
                                      const VaultKeyDerivation &derivation)
{
    if (derivation.salt.size() != kSaltBytes)
        throw VaultFailure::invalidData();
    // The header written must be one the reader takes.
    if (derivation.version != VaultEnvelope::kPbkdf2Version &&
        (derivation.version != VaultEnvelope::kVersion || !derivation.cost.admissible()))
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
    return VaultEnvelope::make(derivation,
                               sealBox(plaintext.text, key, associatedData(VaultEnvelope::kFormat, derivation)));
}

UnlockedVault VaultCryptography::open(const VaultEnvelope &envelope, const VaultKey &key)
{
    ScrubbedText plaintext;
    if (!openBox(envelope, key, plaintext.text))
        throw VaultFailure::incorrectPassword();
    return UnlockedVault{key, envelope, decodeContents(plaintext.text), false};
}

UnlockedVault VaultCryptography::openData(std::string_view data, const VaultKey &key)
{
    return open(VaultEnvelope::decode(data), key);
}

UnlockedVault VaultCryptography::unlock(std::string_view data, std::string_view password)
{
    const VaultEnvelope envelope = VaultEnvelope::decode(data);
    return open(envelope, deriveKey(password, envelope.derivation()));
}

UnlockedVault VaultCryptography::unlockUpgrading(std::string_view data, std::string_view password,
                                                 const CostSource &cost)
{
    UnlockedVault vault = unlock(data, password);
    if (vault.envelope.version != VaultEnvelope::kPbkdf2Version)
        return vault;
    // The salt stays: the password's hint and the stored fingerprint key are found by it.
    const VaultKeyDerivation derivation = VaultKeyDerivation::argon2id(vault.envelope.salt, cost());
    VaultKey key = deriveKey(password, derivation);
    std::optional<VaultEnvelope> resealed = reencryptWithKey(vault.envelope, vault.key, key, derivation);
    if (!resealed)
        throw VaultFailure::invalidData();
    vault.key = std::move(key);
    vault.envelope = std::move(*resealed);
    vault.upgraded = true;
    return vault;
}

std::optional<VaultEnvelope> VaultCryptography::reencrypt(std::string_view data, std::string_view password,
                                                          const VaultKey &key, const VaultKeyDerivation &derivation)
{
    const VaultEnvelope envelope = VaultEnvelope::decode(data);
    return reencryptWithKey(envelope, deriveKey(password, envelope.derivation()), key, derivation);
}

std::optional<VaultEnvelope> VaultCryptography::reencryptWithKey(const VaultEnvelope &envelope, const VaultKey &oldKey,
                                                                 const VaultKey &key,
                                                                 const VaultKeyDerivation &derivation)
{
    ScrubbedText plaintext;
    if (!openBox(envelope, oldKey, plaintext.text))
        return std::nullopt;
    VaultEnvelope resealed = VaultEnvelope::make(
        derivation, sealBox(plaintext.text, key, associatedData(VaultEnvelope::kFormat, derivation)));
    resealed.validate();
    return resealed;
}

VaultKeyCost VaultCryptography::costFor(std::chrono::nanoseconds atFloors, std::uint32_t parallelism)
{
    VaultKeyCost cost = VaultKeyCost::floors();
    cost.parallelism = std::clamp(parallelism, VaultKeyCost::kMinimumParallelism, kCalibrationMaximumParallelism);
    const double measured = std::chrono::duration<double>(atFloors).count();
    const double target = std::chrono::duration<double>(kCalibrationTarget).count();
    if (!(measured > 0) || measured >= target)
        return cost;
    // Argon2id's time grows with memory times passes. Memory first, since it is what a guessing machine lacks;
    // whole MiB, so the header reads plainly.
    const double factor = target / measured;
    const double memory = std::min<double>(kCalibrationMaximumMemoryKiB, VaultKeyCost::kMinimumMemoryKiB * factor);
    cost.memoryKiB = std::max(VaultKeyCost::kMinimumMemoryKiB, static_cast<std::uint32_t>(memory / 1024) * 1024);
    const double rest = factor * VaultKeyCost::kMinimumMemoryKiB / cost.memoryKiB;
    cost.passes = std::clamp(static_cast<std::uint32_t>(VaultKeyCost::kMinimumPasses * rest),
                             VaultKeyCost::kMinimumPasses, VaultKeyCost::kMaximumPasses);
    return cost;
}

VaultKeyCost VaultCryptography::calibrate()
{
    const std::uint32_t threads = std::max(1u, std::thread::hardware_concurrency());
    VaultKeyCost floors = VaultKeyCost::floors();
    floors.parallelism = std::min(threads, kCalibrationMaximumParallelism);
    const Bytes salt(kSaltBytes, 0x5A);
    // The shorter of two runs: the first may also pay for the process's first touch of that much memory.
    std::chrono::nanoseconds best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 2; ++run) {
        const auto start = std::chrono::steady_clock::now();
        Bytes output = VaultPrimitives::argon2id("calibration", salt, floors.memoryKiB, floors.passes,
                                                 floors.parallelism, kKeyBytes);
        best = std::min(best,
                        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start));
        VaultPrimitives::scrub(output.data(), output.size());
    }
    return costFor(best, floors.parallelism);
}

VaultKeyCost VaultCryptography::calibratedCost()
{
    static const VaultKeyCost cost = calibrate();
    return cost;
}

} // namespace ZazovoruVoda
