#pragma once

#include <filesystem>
#include <string>

namespace ZazovoruVoda {

/// The key-store account of a vault file's fingerprint key: the lower-case hexadecimal SHA-256 of the UTF-8 bytes of
/// the file's path in its normal form (64 characters), so two spellings of one path share one item and two vault
/// files never do.
std::string vaultBiometricAccount(const std::filesystem::path &vaultFile);

} // namespace ZazovoruVoda
