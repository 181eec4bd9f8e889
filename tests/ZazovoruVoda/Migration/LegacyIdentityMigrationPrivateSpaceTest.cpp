/*
 * Checks what the migration does with the Workbench/Vault folder: which files get a new ending,
 * which combinations of files stop the run, and how protection.json is altered in the copy. A test
 * lays out earlier data under the temporary root, calls LegacyIdentityMigration::migrate on that
 * root and compares folder trees or file bytes. The refusal and error tests describe the earlier
 * folder before the run and expect the same tree afterwards, with nothing left below quorvel().
 * Their inputs come from tables that GoogleTest feeds in as value parameters.
 */
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include "Fakes/FaultInjectingMigrationFileSystem.h"
#include "MigrationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace LegacyIdentityMigrationPrivateSpaceTestCases {

using Kind = LegacyIdentityMigration::Failure::Kind;
using LegacyIdentityMigration::Outcome;

namespace {

/// Shows a table row by its name in test listings instead of its bytes.
template <class Case>
requires requires(const Case &c)
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so this template has to stay in the
    // namespace of the row structs. The constraint leaves types without a name member to
    // GoogleTest's default printing.
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

constexpr const char *kUuid = "0F8E2A6C-3B1D-4E5F-9A7B-C2D4E6F80123";
// The same UUID as kUuid in lower case, to show that the rule for restore copies accepts both
// spellings and keeps the letters as they were.
constexpr const char *kLowerUuid = "0f8e2a6c-3b1d-4e5f-9a7b-c2d4e6f80123";

class PrivateSpaceMigrationTest : public MigrationTest
{
protected:
    fs::path legacyVault() const { return legacy() / "Workbench" / "Vault"; }
    fs::path migratedVault() const { return destination() / "Workbench" / "Vault"; }
    void writeVault(const std::string &name, std::string_view bytes) const
    {
        writeLegacy(fs::path("Workbench") / "Vault" / name, bytes);
    }
};

TEST_F(PrivateSpaceMigrationTest, GivesTheVaultFilesTheirNewNames)
{
    // Earlier data without a configuration.json is refused as invalidConfiguration, so the vault
    // rules are reached only with one in place.
    writeLegacyConfiguration();
    writeVault("private.pelwickvault", "vault");
    writeVault("private.pelwickvault.previous", "previous");
    writeVault(std::string("vault-before-restore-") + kUuid + ".pelwickvault", "restore copy");
    writeVault(std::string("vault-before-restore-") + kLowerUuid + ".pelwickvault", "lower-case restore copy");
    // From here on the names are near misses that must arrive unchanged: a middle part that is no
    // UUID, an empty middle part, a restore copy with a further .previous ending, and an unrelated
    // file.
    writeVault("vault-before-restore-abc.pelwickvault", "not a UUID");
    writeVault("vault-before-restore-.pelwickvault", "empty middle");
    writeVault(std::string("vault-before-restore-") + kUuid + ".pelwickvault.previous", "other ending");
    writeVault("password-hints.json", "{}");
    const Tree before = describeTree(legacy());

    ASSERT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);

    const std::map<std::string, std::string> renamed = {
        {"private.pelwickvault", "private.quorvelvault"},
        {"private.pelwickvault.previous", "private.quorvelvault.previous"},
        {std::string("vault-before-restore-") + kUuid + ".pelwickvault",
         std::string("vault-before-restore-") + kUuid + ".quorvelvault"},
        {std::string("vault-before-restore-") + kLowerUuid + ".pelwickvault",
         std::string("vault-before-restore-") + kLowerUuid + ".quorvelvault"},
    };
    // The expected tree is the earlier one with four keys exchanged. The items are carried over
    // whole, so a file that was renamed but lost its content or its permissions would fail the
    // comparison as well.
    Tree expected;
    for (const auto &[name, item] : describeTree(legacyVault())) {
        const auto it = renamed.find(name);
        expected[it == renamed.end() ? name : it->second] = item;
    }
    EXPECT_EQ(describeTree(migratedVault()), expected);
    EXPECT_EQ(describeTree(legacy()), before) << "the earlier files keep their names";
}

struct RefusalCase
{
    const char *name;
    // Names of the files to create in the earlier vault. Each file holds its own name as content.
    std::vector<std::string> items;
    Kind expected;
};

// The first three rows hold an old name together with the new name it would be given, so renaming
// would have to overwrite a file. The last row is refused although none of its names collide,
// because of the .password-change file.
const RefusalCase kRefusalCases[] = {
    {"old and new vault side by side", {"private.pelwickvault", "private.quorvelvault"}, Kind::conflictingVault},
    {"old and new previous copy",
     {"private.pelwickvault.previous", "private.quorvelvault.previous"},
     Kind::conflictingVault},
    {"old and new restore copy",
     {std::string("vault-before-restore-") + kUuid + ".pelwickvault",
      std::string("vault-before-restore-") + kUuid + ".quorvelvault"},
     Kind::conflictingVault},
    {"unfinished password change",
     {"private.pelwickvault", "private.pelwickvault.previous", "private.pelwickvault.password-change"},
     Kind::pendingPasswordChange},
};

class PrivateSpaceRefusalTest : public PrivateSpaceMigrationTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PrivateSpaceRefusalTest, RefusesAndTouchesNothing)
{
    writeLegacyConfiguration();
    for (const auto &item : GetParam().items)
        writeVault(item, item);
    const Tree before = describeTree(legacy());
    // No fault is set here. The object serves to record the calls, which the rename check below
    // counts.
    FaultInjectingMigrationFileSystem fileSystem;

    expectFailure(GetParam().expected, [&] { LegacyIdentityMigration::migrate(root.path(), fileSystem); });

    EXPECT_EQ(describeTree(legacy()), before);
    // Neither a data directory nor a staging folder may be left after a refusal.
    EXPECT_TRUE(namesIn(quorvel()).empty());
    // The rename count is checked for this kind alone. For a conflict the test requires only the
    // final state, not the step at which the run stopped.
    if (GetParam().expected == Kind::pendingPasswordChange) {
        EXPECT_EQ(fileSystem.count(MigrationCall::renameExclusively), 0u) << "nothing may be renamed first";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivateSpaceRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(PrivateSpaceMigrationTest, SwitchesBiometricUnlockOffInTheCopyAndLeavesANotice)
{
    writeLegacyConfiguration();
    const std::string protection =
        R"({"schema":2,"idleMinutes":10,"biometricEnabled":true,"preferredUnlockMethod":"touchID"})";
    // The preferred method is touchID on purpose: switching biometric unlock off has to move the
    // preference to password too, while the 10 idle minutes stay.
    writeVault("protection.json", protection);

    ASSERT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);

    const std::string migrated = TemporaryFolder::read(migratedVault() / "protection.json");
    const Json written = JsonDocument::parse(migrated);
    EXPECT_EQ(written.at("biometricEnabled"), false);
    EXPECT_EQ(written.at("idleMinutes"), 10);
    EXPECT_EQ(VaultProtectionPreferences::decode(migrated),
              (VaultProtectionPreferences{2, 10, false, VaultUnlockMethod::password}));
    EXPECT_EQ(TemporaryFolder::mode(migratedVault() / "protection.json"), 0600u);
    // The notice is compared byte for byte, including the final newline. It belongs to the copy
    // alone, so the earlier vault is checked for its absence below.
    EXPECT_EQ(TemporaryFolder::read(migratedVault() / "identity-migration-touch-id.json"), "{\"schema\":1}\n");
    EXPECT_EQ(TemporaryFolder::read(legacyVault() / "protection.json"), protection);
    EXPECT_FALSE(fs::exists(legacyVault() / "identity-migration-touch-id.json"));
}

TEST_F(PrivateSpaceMigrationTest, AcceptsAProtectionDocumentOfExactlyTheCap)
{
    writeLegacyConfiguration();
    std::string protection = R"({"schema":2,"idleMinutes":1,"biometricEnabled":true})";
    // Trailing spaces are legal JSON whitespace, so the padding changes the size and nothing else.
    // 16384 bytes pass here; LegacyIdentityMigrationTest has the same kind of document with 16385
    // bytes refused as unsafeLocation.
    protection.resize(16384, ' ');
    writeVault("protection.json", protection);

    ASSERT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);
    EXPECT_FALSE(VaultProtectionPreferences::decode(TemporaryFolder::read(migratedVault() / "protection.json"))
                     .biometricEnabled);
    EXPECT_TRUE(fs::exists(migratedVault() / "identity-migration-touch-id.json"));
}

TEST_F(PrivateSpaceMigrationTest, LeavesPreferencesWithBiometricUnlockOffAsTheyAre)
{
    // The first document has the switch off although it prefers touchID; the second is schema 1
    // and has no switch at all. Neither gives the migration anything to turn off.
    const char *documents[] = {
        R"({"schema":2,"idleMinutes":5,"biometricEnabled":false,"preferredUnlockMethod":"touchID"})",
        R"({"schema":1,"idleMinutes":1})",
    };
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        // Each document needs its own folder, since a second run in the same one would find the
        // new data directory and return existingDestination.
        TemporaryFolder folder;
        folder.write("Pelwick/Darireri/configuration.json", kValidConfiguration);
        folder.write("Pelwick/Darireri/Workbench/Vault/protection.json", document);

        ASSERT_EQ(LegacyIdentityMigration::migrate(folder.path()), Outcome::migrated);
        const fs::path vault = folder / "Quorvel/Darireri/Workbench/Vault";
        // Equal bytes, not just equal values: the file must not be decoded and written again when
        // nothing changes.
        EXPECT_EQ(TemporaryFolder::read(vault / "protection.json"), document);
        EXPECT_EQ(namesIn(vault), std::vector<std::string>{"protection.json"}) << "no notice without a change";
    }
}

struct ProtectionFailureCase
{
    const char *name;
    const char *document;
    std::function<void()> expectThrown; // rethrows the current exception and checks its type
};

void expectVaultFailure()
{
    try {
        // A bare throw is valid only while an exception is being handled; called outside a catch
        // block it ends the program. ProtectionFailureTest therefore calls this from within its
        // handler.
        throw;
    } catch (const VaultFailure &failure) {
        EXPECT_EQ(failure, VaultFailure::invalidData());
    } catch (const std::exception &error) {
        ADD_FAILURE() << "unexpected error: " << error.what();
    }
}

void expectDecodingError()
{
    try {
        throw;
    } catch (const DecodingError &) {
    } catch (const std::exception &error) {
        ADD_FAILURE() << "unexpected error: " << error.what();
    }
}

// Values that can be read but are not allowed give VaultFailure, and text that does not fit the
// format gives DecodingError. The missing switch is an error under schema 2, whereas the schema 1
// document without it is accepted above.
const ProtectionFailureCase kProtectionFailureCases[] = {
    {"schema 3", R"({"schema":3,"idleMinutes":5,"biometricEnabled":true})", expectVaultFailure},
    {"idle time of 7 minutes", R"({"schema":2,"idleMinutes":7,"biometricEnabled":true})", expectVaultFailure},
    {"schema 2 without the switch", R"({"schema":2,"idleMinutes":5})", expectDecodingError},
    {"not JSON", "protection", expectDecodingError},
};

class ProtectionFailureTest : public PrivateSpaceMigrationTest,
                              public testing::WithParamInterface<ProtectionFailureCase>
{
};

TEST_P(ProtectionFailureTest, PassesThePrivateSpacesOwnErrorOn)
{
    writeLegacyConfiguration();
    writeVault("protection.json", GetParam().document);
    const Tree before = describeTree(legacy());

    try {
        LegacyIdentityMigration::migrate(root.path());
        ADD_FAILURE() << "the migration should have failed";
    } catch (...) {
        // Still inside the handler, so the row's function can rethrow the exception and sort it by
        // type.
        GetParam().expectThrown();
    }

    EXPECT_EQ(describeTree(legacy()), before);
    EXPECT_TRUE(namesIn(quorvel()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtectionFailureTest, testing::ValuesIn(kProtectionFailureCases),
                         [](const auto &info) { return testName(info.param.name); });

} // namespace

} // namespace LegacyIdentityMigrationPrivateSpaceTestCases
