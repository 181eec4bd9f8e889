#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

class VaultKeyDerivationRunning;

/// The standard primitives under the vault's cryptography, on OpenSSL and the Argon2 reference implementation. They
/// take every parameter, so that they can be checked against the published test vectors; the vault itself only ever
/// calls them with its fixed parameters
/// (`VaultCryptography`), and no envelope can ask for others.
namespace VaultPrimitives {

/// PBKDF2 (PKCS #5 v2.1) with HMAC-SHA-256. Throws `VaultFailure::invalidData()` when the primitive fails.
Bytes pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t rounds,
                       std::size_t length);

/// Argon2id (RFC 9106, version 0x13) with `parallelism` lanes computed on as many threads: by the installed
/// key-derivation runner when there is one and it answers, here otherwise. Throws `VaultFailure::invalidData()` when
/// the primitive refuses the parameters or fails (memory it cannot have included).
Bytes argon2id(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t memoryKiB,
               std::uint32_t passes, std::uint32_t parallelism, std::size_t length);

/// `argon2id` always computed in this process: what a runner's own process calls.
Bytes argon2idHere(std::string_view password, std::span<const std::uint8_t> salt, std::uint32_t memoryKiB,
                   std::uint32_t passes, std::uint32_t parallelism, std::size_t length);

/// Installs the runner every later `argon2id` asks first (none: derive here). The runner outlives its use; the
/// root installs it once, before any vault is opened.
void setKeyDerivationRunner(VaultKeyDerivationRunning *runner) noexcept;

/// AES-256-GCM (NIST SP 800-38D) with a 96-bit nonce: the ciphertext followed by the 128-bit tag. Throws
/// `VaultFailure::invalidData()` for a key that is not 32 bytes, a nonce that is not 12, or a failing primitive.
Bytes aes256GcmSeal(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                    std::span<const std::uint8_t> associatedData, std::string_view plaintext);

/// Opens `ciphertextAndTag` (at least the 16 tag bytes) into `plaintext`, sized to it. False when the tag does not
/// verify: the wrong key, or any changed byte of the nonce, ciphertext, tag or associated data; `plaintext` is then
/// empty and nothing of it was kept. The caller overwrites `plaintext` when done with it. Throws
/// `VaultFailure::invalidData()` for malformed parameters.
bool aes256GcmOpen(std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                   std::span<const std::uint8_t> associatedData, std::span<const std::uint8_t> ciphertextAndTag,
                   std::string &plaintext);

/// SHA-256 of the bytes (32 bytes).
Bytes sha256(std::string_view bytes);

/// Overwrites the bytes with zeros in a way the compiler keeps.
void scrub(void *data, std::size_t size) noexcept;

} // namespace VaultPrimitives
} // namespace ZazovoruVoda
