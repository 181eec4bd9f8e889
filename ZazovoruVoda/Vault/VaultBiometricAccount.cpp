/*
 * Hashes the normalised path and spells the digest in hexadecimal; normalising is purely lexical,
 * so the file need not exist and symbolic links are not followed.
 */
#include "ZazovoruVoda/Vault/VaultBiometricAccount.h"

#include <openssl/evp.h>

#include <cstdio>

namespace ZazovoruVoda {

std::string vaultBiometricAccount(const std::filesystem::path &vaultFile)
{
    const std::string path = vaultFile.lexically_normal().string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(path.data(), path.size(), digest, &length, EVP_sha256(), nullptr);
    std::string account;
    // Two digits and the terminating zero: byte 10 becomes "0a".
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        account += pair;
    }
    return account;
}

} // namespace ZazovoruVoda
