/*
 * Checks the decisions around fingerprint unlocking that can be tested without a sensor. Facts
 * about the signed application go into one evaluation, which yields either an access group or a
 * reason for refusal, and a separate check judges the provisioning profile by its file. Failures
 * are values that turn into sentences for the user. The store for machines without fingerprint
 * support must answer each request through its callback with such a value, or with plain success
 * where there is nothing to remove.
 */
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace QuorvelDarireri;

namespace VaultBiometricStoreTestCases {

namespace {

using Kind = VaultBiometricFailure::Kind;

const QString kBundle = QStringLiteral("local.quorvel.darireri");
const QString kApplication = QStringLiteral("ABCDE12345.local.quorvel.darireri");
const QString kTeam = QStringLiteral("ABCDE12345");

// The baseline that satisfies every rule: kApplication is kTeam, a dot and kBundle. The access
// groups stay unset, which the evaluation treats differently from an empty list.
VaultBiometricSigningFacts signedFacts()
{
    VaultBiometricSigningFacts facts;
    facts.bundleIdentifier = kBundle;
    facts.applicationIdentifier = kApplication;
    facts.teamIdentifier = kTeam;
    facts.hasProvisioningProfile = true;
    facts.satisfiesSigningRequirement = true;
    return facts;
}

} // namespace

TEST(VaultBiometricFailure, TellsEachFailureInItsOwnSentence)
{
    struct Case
    {
        VaultBiometricFailure failure;
        QString text;
    };
    // One status has a sentence of its own; the other two, one negative and one positive, share a
    // general sentence that carries the number.
    const Case cases[] = {
        {VaultBiometricFailure::withStatus(-34018),
         QStringLiteral("当前构建缺少受保护密钥环权限，指纹未启用。请继续使用私密空间密码。")},
        {VaultBiometricFailure::withStatus(-25308), QStringLiteral("指纹暂不可用（-25308）。请使用私密空间密码。")},
        {VaultBiometricFailure::withStatus(7), QStringLiteral("指纹暂不可用（7）。请使用私密空间密码。")},
        {VaultBiometricFailure::of(Kind::unavailable),
         QStringLiteral("这台电脑当前无法使用指纹。请使用私密空间密码解锁。")},
        {VaultBiometricFailure::of(Kind::cancelled), QStringLiteral("指纹已取消。你仍可使用私密空间密码。")},
        {VaultBiometricFailure::of(Kind::authenticationFailed),
         QStringLiteral("指纹验证未通过，请重试或使用私密空间密码。")},
        {VaultBiometricFailure::of(Kind::invalidated),
         QStringLiteral("指纹授权已失效或资料库已变更。请用密码解锁后重新开启。")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.failure.message().toStdString(), c.text.toStdString());
}

TEST(VaultBiometricSigning, GrantsTheApplicationIdentifierOnlyWhenEveryRuleHolds)
{
    struct Case
    {
        const char *name;
        std::function<void(VaultBiometricSigningFacts &)> change;
        bool granted;
    };
    // Each refused row spoils one fact of the baseline, so a wrong grant points to a single rule.
    // An unset group list passes while an empty one refuses. The full-width letter in "ABCDＥ12345"
    // shows that the prefix must be ASCII, not merely upper case by Unicode. For
    // ".ABCDE12345.local.quorvel.darireri" the empty first segment is skipped, leaving ABCDE12345
    // as the prefix.
    const Case cases[] = {
        {"everything holds, no access groups", [](auto &) {}, true},
        {"access groups naming the application",
         [](auto &f) {
             // The match may stand anywhere in the list, here second, but it must be the whole
             // identifier: the next row shares only the team prefix and is refused.
             f.accessGroups = {{QStringLiteral("X"), kApplication}};
         },
         true},
        {"access groups without it", [](auto &f) { f.accessGroups = {{QStringLiteral("ABCDE12345.other")}}; }, false},
        {"empty access groups", [](auto &f) { f.accessGroups = std::vector<QString>{}; }, false},
        {"team of 9", [](auto &f) { f.teamIdentifier = QStringLiteral("ABCDE1234"); }, false},
        {"team with a lower-case letter", [](auto &f) { f.teamIdentifier = QStringLiteral("ABCDe12345"); }, false},
        {"prefix with a lower-case letter",
         [](auto &f) { f.applicationIdentifier = QStringLiteral("ABCDe12345.local.quorvel.darireri"); }, false},
        {"prefix outside ASCII",
         [](auto &f) { f.applicationIdentifier = QStringLiteral("ABCDＥ12345.local.quorvel.darireri"); }, false},
        {"empty segments dropped before the prefix",
         [](auto &f) { f.applicationIdentifier = QStringLiteral(".ABCDE12345.local.quorvel.darireri"); }, true},
        {"only the bundle identifier", [](auto &f) { f.applicationIdentifier = kBundle; }, false},
        {"a wildcard", [](auto &f) { f.applicationIdentifier = QStringLiteral("ABCDE12345.*.local.quorvel.darireri"); },
         false},
        {"empty bundle identifier", [](auto &f) { f.bundleIdentifier = QString(); }, false},
        {"no bundle identifier", [](auto &f) { f.bundleIdentifier.reset(); }, false},
        {"no team", [](auto &f) { f.teamIdentifier.reset(); }, false},
        {"no profile", [](auto &f) { f.hasProvisioningProfile = false; }, false},
        {"signature not satisfied", [](auto &f) { f.satisfiesSigningRequirement = false; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Facts are built afresh for each row, so one row's change cannot leak into the next.
        VaultBiometricSigningFacts facts = signedFacts();
        c.change(facts);
        const VaultBiometricSigningCapability capability = evaluateVaultBiometricSigning(facts);
        if (c.granted) {
            // The group is the identifier exactly as given, so the row with the leading dot keeps
            // its dot here.
            EXPECT_EQ(capability.accessGroup, facts.applicationIdentifier);
            EXPECT_FALSE(capability.unavailableReason);
        } else {
            EXPECT_FALSE(capability.accessGroup);
            // Every refusal gives the same general reason; the result does not tell which rule
            // failed.
            EXPECT_EQ(capability.unavailableReason, VaultBiometricStore::fallbackUnavailableReason());
        }
    }
}

TEST(VaultBiometricSigning, AcceptsAProfileOfOneToTwoMillionBytesOnly)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    struct Case
    {
        const char *name;
        std::filesystem::path path;
        bool usable;
    };
    // The files hold only filler, so size and being a regular file decide, not content. Both
    // limits are inclusive: 1 and 2,000,000 bytes pass, 0 and 2,000,001 do not.
    const Case cases[] = {
        {"empty", folder.write("empty", ""), false},
        {"one byte", folder.write("one", "x"), true},
        {"exactly 2,000,000", folder.write("max", std::string(2'000'000, 'x')), true},
        {"2,000,001", folder.write("over", std::string(2'000'001, 'x')), false},
        {"a folder", folder.path(), false},
        {"missing", folder.path() / "missing", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vaultProvisioningProfileUsable(c.path), c.usable) << c.name;
}

TEST(UnavailableVaultBiometrics, NeverHoldsAKeyAndNeverBlocksARemoval)
{
    UnavailableVaultBiometrics store(UnavailableVaultBiometrics::runningBuildCapability());
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(store.canRemoveKey());
    EXPECT_EQ(store.unavailableReason(), QStringLiteral("这台电脑当前无法使用指纹。请继续使用私密空间密码。"));
    // A fresh check (重新检测) answers the same reason, never "nothing stands in the way".
    EXPECT_EQ(store.probeAuthorization(), QStringLiteral("这台电脑当前无法使用指纹。请继续使用私密空间密码。"));

    // The outer optional tells whether the callback ran, the inner one whether it reported a
    // failure. With a single level, a callback that never came would look like success.
    std::optional<std::optional<VaultBiometricFailure>> stored;
    store.storeKey(QByteArray(32, 'k'), QByteArray(16, 's'), [&](auto failure) { stored = failure; });
    // No event loop runs between the call and this check, so the callback must be called before
    // storeKey returns.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, VaultBiometricFailure::of(Kind::unavailable));

    std::optional<VaultBiometricKeyReading> read;
    store.readKey(QByteArray(16, 's'), [&](VaultBiometricKeyReading reading) { read = std::move(reading); });
    ASSERT_TRUE(read);
    ASSERT_TRUE(std::holds_alternative<VaultBiometricFailure>(*read));
    EXPECT_EQ(std::get<VaultBiometricFailure>(*read).kind, Kind::unavailable);

    std::optional<bool> hasKey;
    store.hasStoredKey([&](bool answer) { hasKey = answer; });
    // An unset optional does not equal false, so this also fails if the callback never ran.
    EXPECT_EQ(hasKey, false);
    // An empty result means no failure. Removal succeeds although canRemoveKey is false, so code
    // that clears a vault's key is not held up on a machine that never had one.
    EXPECT_EQ(store.removeKey(), std::nullopt);
    std::optional<std::optional<VaultBiometricFailure>> deleted;
    store.deleteKey([&](auto failure) { deleted = failure; });
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, std::nullopt);
    store.invalidateAuthentication();
}

} // namespace VaultBiometricStoreTestCases
