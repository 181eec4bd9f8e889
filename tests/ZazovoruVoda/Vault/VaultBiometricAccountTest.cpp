#include "ZazovoruVoda/Vault/VaultBiometricAccount.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

TEST(VaultBiometricAccountTest, OneAccountPerVaultFileWhateverThePathsSpelling)
{
    const std::string account =
        vaultBiometricAccount("/home/u/.local/share/Quorvel/Darireri/Workbench/Vault/private.quorvelvault");
    EXPECT_EQ(account.size(), 64u);
    EXPECT_EQ(account.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(vaultBiometricAccount("/home/u/.local/share/Quorvel/Darireri/Workbench/./Vault//private.quorvelvault"),
              account);
    EXPECT_NE(vaultBiometricAccount("/home/v/.local/share/Quorvel/Darireri/Workbench/Vault/private.quorvelvault"),
              account);
    // SHA-256 of the two bytes "/a", in lower-case hexadecimal.
    EXPECT_EQ(vaultBiometricAccount("/a"), "6a50dc8584134c7de537c0052ff6d236bf874355e050c90523e0c5ff2a543a28");
}
