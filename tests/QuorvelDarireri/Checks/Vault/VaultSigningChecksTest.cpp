/*
 * Holds the vault signing check to its report rules, its JSON text and the behaviour of whole
 * runs. The report table feeds scripted fake stores to makeReport and counts how often they are
 * probed, so it shows when the key store is consulted as well as what comes out. The tests with an
 * altered environment start from standardEnvironment() and swap in just the members they steer;
 * the Linux run takes none and is redirected through TMPDIR instead. Both kinds list the temporary
 * folder afterwards to show that the named vault path was never created.
 */
#include "QuorvelDarireri/Checks/Vault/VaultSigningChecks.h"

#include "QuorvelDarireri/Fixtures/FakeVaultBiometricStore.h"
#include "QuorvelDarireri/Platform/Linux/UnavailableVaultBiometrics.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace VaultSigningChecksTestCases {

namespace {

using SigningStatus = VaultSigningCheckReport::SigningStatus;
using HardwareStatus = VaultSigningCheckReport::HardwareStatus;

// Expected as the reason when signing is unavailable and neither the capability nor the key store
// gives one. It is compared whole, so a change of wording in the checked code has to be repeated
// here.
const QString kFallback = QStringLiteral("当前构建未配置指纹所需的安全授权。请继续使用私密空间密码。");

// Reads the whole file as one string for a byte for byte comparison. A file that cannot be opened
// gives an empty string, so the comparison with a printed report fails instead of this helper
// throwing.
std::string goldenLinuxReport()
{
    std::ifstream file(ZazovoruVodaTests::TestPaths::sourceDirectory() +
                       "/tests/QuorvelDarireri/Checks/golden/vault-signing-check.json");
    // Stream buffer iterators keep whitespace and line ends, which formatted reading would skip.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Lists files and folders at every depth. A missing folder throws, so an empty result means that
// the folder exists and holds nothing.
std::vector<std::filesystem::path> entriesOf(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(entry.path());
    return entries;
}

// TMPDIR for the length of one test: the run names its uncreated folder below it.
class ScopedTemporaryDirectory
{
public:
    // Both members take the old state in the initializer list, before the body overwrites the
    // variable.
    explicit ScopedTemporaryDirectory(const std::filesystem::path &folder)
        : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
    }
    // Runs on an early return from a failed ASSERT too, so the changed variable does not reach
    // later tests.
    ~ScopedTemporaryDirectory()
    {
        if (m_had)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }

private:
    // Tells a variable that was unset from one that was set but empty; the destructor removes the
    // first and restores the second.
    bool m_had;
    QByteArray m_previous;
};

// One row of the report table: the capability and the scripted store go in, and the remaining
// members are what must come out.
struct ReportCase
{
    const char *name;
    VaultBiometricSigningCapability capability;
    // The rows fill this in order: whether the store accepts the group, whether the reader is
    // usable, the probe's reason, and the store's own reason.
    FakeVaultBiometricStore::Script store;
    VaultSigningCheckReport expected;
    /// The key store is asked only when the build carries an access group.
    int expectedProbes;
    // Follows signing alone: 0 once the group is accepted, even with a locked or unusable reader,
    // and 1 otherwise.
    int exitStatus;
};

// Builds an expected report in one expression. The schema keeps the type's own default, so the
// table test also compares it with a literal.
VaultSigningCheckReport report(SigningStatus signing, std::optional<QString> reason, std::optional<QString> group,
                               HardwareStatus hardware, std::optional<QString> hardwareReason)
{
    VaultSigningCheckReport value;
    value.signingStatus = signing;
    value.reason = std::move(reason);
    value.keychainAccessGroup = std::move(group);
    value.hardwareStatus = hardware;
    value.hardwareReason = std::move(hardwareReason);
    return value;
}

const QString kGroup = QStringLiteral("TEAM123.local.quorvel.darireri.vault");

} // namespace

// The rows follow the decision from its first exit to its last. Without a group the report is
// finished at once; with one the store is probed, a refusal ends it with the reader not checked,
// and only an accepted group leads on to the reader's state.
TEST(VaultSigningChecks, ReportFollowsTheCapabilityTheKeyStoreAndTheReader)
{
    // The "never read" texts are bait: they sit in the store's own reason on rows where that
    // reason must not be used, and would show up in the report if makeReport took it anyway.
    const ReportCase cases[] = {
        {"no access group: the capability's reason, the store never asked",
         {std::nullopt, QStringLiteral("签名缺少钥匙组")},
         {true, true, std::nullopt, std::nullopt},
         report(SigningStatus::unavailable, QStringLiteral("签名缺少钥匙组"), std::nullopt, HardwareStatus::notChecked,
                std::nullopt),
         0,
         1},
        {"no access group and no reason: the fallback sentence",
         {},
         {},
         report(SigningStatus::unavailable, kFallback, std::nullopt, HardwareStatus::notChecked, std::nullopt),
         0,
         1},
        {"key store refuses the group: the probe's reason, the reader not checked",
         {kGroup, std::nullopt},
         {false, true, QStringLiteral("钥匙组未获授权"), QStringLiteral("never read")},
         report(SigningStatus::unavailable, QStringLiteral("钥匙组未获授权"), kGroup, HardwareStatus::notChecked,
                std::nullopt),
         1,
         1},
        {"key store refuses without a reason: the fallback sentence",
         {kGroup, std::nullopt},
         {false, true, std::nullopt, std::nullopt},
         report(SigningStatus::unavailable, kFallback, kGroup, HardwareStatus::notChecked, std::nullopt),
         1,
         1},
        {"group accepted and the reader usable",
         {kGroup, std::nullopt},
         {true, true, std::nullopt, QStringLiteral("never read")},
         report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::available, std::nullopt),
         1,
         0},
        {"group accepted, reader locked: the probe's reason wins over the store's",
         {kGroup, std::nullopt},
         {true, false, QStringLiteral("指纹已锁定"), QStringLiteral("尚未录入指纹")},
         report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::unavailable,
                QStringLiteral("指纹已锁定")),
         1,
         0},
        {"group accepted, nothing enrolled: the store's reason",
         {kGroup, std::nullopt},
         {true, false, std::nullopt, QStringLiteral("尚未录入指纹")},
         report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::unavailable,
                QStringLiteral("尚未录入指纹")),
         1,
         0},
        {"group accepted, reader unusable for no known reason",
         {kGroup, std::nullopt},
         {true, false, std::nullopt, std::nullopt},
         report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::unavailable, std::nullopt),
         1,
         0},
    };
    // Compared by value only: it must reach the store factory unchanged.
    const std::filesystem::path vaultPath = "/tmp/quorvel-vault-signing-check-X/uncreated-vault.json";
    for (const ReportCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The counter lives in the test because the store itself is handed over to makeReport; the
        // fake gets its address.
        int probes = 0;
        std::vector<std::filesystem::path> madeFor;
        const VaultSigningCheckReport made = VaultSigningChecks::makeReport(
            row.capability, vaultPath,
            [&](const std::filesystem::path &path, const VaultBiometricSigningCapability &capability) {
                madeFor.push_back(path);
                EXPECT_EQ(capability, row.capability);
                return std::make_unique<FakeVaultBiometricStore>(row.store, &probes);
            });
        EXPECT_EQ(made, row.expected);
        EXPECT_EQ(made.schema, "quorvel.vault-signing-check/1");
        EXPECT_EQ(probes, row.expectedProbes);
        // The factory must be lazy. With a group it is called exactly once with the vault path,
        // and without one it is not called at all, so not even an unused store is built.
        EXPECT_EQ(madeFor, row.expectedProbes ? std::vector{vaultPath} : std::vector<std::filesystem::path>{});
        EXPECT_EQ(made.exitStatus(), row.exitStatus);
    }
}

// The expected texts are spelled out in full: two spaces of indent, a space on both sides of each
// colon, keys in alphabetical order and no newline at the end, which run adds itself. An absent
// optional drops its key instead of printing null.
TEST(VaultSigningChecks, EncodingSortsKeysLeavesAbsentMembersOutAndKeepsSlashesAndChinese)
{
    struct Case
    {
        const char *name;
        VaultSigningCheckReport report;
        std::string json;
    };
    const Case cases[] = {
        {"unavailable without a group",
         report(SigningStatus::unavailable, kFallback, std::nullopt, HardwareStatus::notChecked, std::nullopt),
         "{\n  \"hardwareStatus\" : \"notChecked\",\n  \"reason\" : \"" + kFallback.toStdString() +
             "\",\n  \"schema\" : \"quorvel.vault-signing-check/1\",\n  \"signingStatus\" : \"unavailable\"\n}"},
        {"every member present",
         report(SigningStatus::authorized, QStringLiteral("r"), QStringLiteral("A/B"), HardwareStatus::unavailable,
                QStringLiteral("指纹")),
         "{\n  \"hardwareReason\" : \"指纹\",\n  \"hardwareStatus\" : \"unavailable\",\n"
         "  \"keychainAccessGroup\" : \"A/B\",\n  \"reason\" : \"r\",\n"
         "  \"schema\" : \"quorvel.vault-signing-check/1\",\n  \"signingStatus\" : \"authorized\"\n}"},
        {"authorized and available",
         report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::available, std::nullopt),
         "{\n  \"hardwareStatus\" : \"available\",\n  \"keychainAccessGroup\" : \"" + kGroup.toStdString() +
             "\",\n  \"schema\" : \"quorvel.vault-signing-check/1\",\n  \"signingStatus\" : \"authorized\"\n}"},
        {"quotes, backslashes and control characters are escaped",
         report(SigningStatus::unavailable, QStringLiteral("a\"b\\c\nd\te\x01/"), std::nullopt,
                HardwareStatus::notChecked, std::nullopt),
         "{\n  \"hardwareStatus\" : \"notChecked\",\n  \"reason\" : \"a\\\"b\\\\c\\nd\\te\\u0001/\",\n"
         "  \"schema\" : \"quorvel.vault-signing-check/1\",\n  \"signingStatus\" : \"unavailable\"\n}"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // encodedJSON returns an optional, so a report that failed to encode differs from the
        // expected text instead of being dereferenced.
        EXPECT_EQ(row.report.encodedJSON(), std::optional(row.json));
    }
}

// A round trip alone would also pass with wrong but distinct spellings, so one raw value is
// compared with its literal as well.
TEST(VaultSigningChecks, RawValuesAreTheCaseNames)
{
    for (const auto status : {SigningStatus::authorized, SigningStatus::unavailable})
        EXPECT_EQ(VaultSigningCheckReport::signingStatusFromRaw(VaultSigningCheckReport::rawValue(status)), status);
    for (const auto status : {HardwareStatus::available, HardwareStatus::unavailable, HardwareStatus::notChecked})
        EXPECT_EQ(VaultSigningCheckReport::hardwareStatusFromRaw(VaultSigningCheckReport::rawValue(status)), status);
    EXPECT_EQ(VaultSigningCheckReport::rawValue(HardwareStatus::notChecked), "notChecked");
    // Parsing is exact: an empty text, another letter case and a trailing space are all refused,
    // with no trimming or folding.
    for (const char *other : {"", "Authorized", "notchecked", "available "}) {
        EXPECT_EQ(VaultSigningCheckReport::signingStatusFromRaw(other), std::nullopt) << other;
        EXPECT_EQ(VaultSigningCheckReport::hardwareStatusFromRaw(other), std::nullopt) << other;
    }
}

TEST(VaultSigningChecks, LinuxRunPrintsTheGoldenReportAndExitsOne)
{
    const ZazovoruVodaTests::TemporaryFolder temporary;
    // Declared after the folder, so it is destroyed first and TMPDIR stops naming the folder
    // before that object goes.
    const ScopedTemporaryDirectory scoped(temporary.path());
    // The second pass must print the same bytes, so nothing that changes from run to run, such as
    // the folder name, may enter the report. Each pass ends its captures before the next begins,
    // as GoogleTest allows one capture per stream at a time.
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = VaultSigningChecks::run();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(output, goldenLinuxReport());
    }
    EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::filesystem::path>{});
}

// The vault path does not appear in the output, so the test records it where the store factory
// receives it.
TEST(VaultSigningChecks, EachRunNamesANewFolderAndCreatesNothing)
{
    const ZazovoruVodaTests::TemporaryFolder temporary;
    std::vector<std::filesystem::path> paths;
    VaultSigningChecks::Environment environment = VaultSigningChecks::standardEnvironment();
    // A group is needed here: without one the factory would not be called and no path would be
    // seen.
    environment.capability = [] { return VaultBiometricSigningCapability{kGroup, std::nullopt}; };
    environment.makeStore = [&paths](const std::filesystem::path &path, const VaultBiometricSigningCapability &) {
        paths.push_back(path);
        return std::make_unique<FakeVaultBiometricStore>(FakeVaultBiometricStore::Script{true, true, {}, {}});
    };
    environment.temporaryFolder = temporary.path();
    std::string output;
    environment.writeOutput = [&output](const std::string &text) { output += text; };
    EXPECT_EQ(VaultSigningChecks::run(environment), 0);
    EXPECT_EQ(VaultSigningChecks::run(environment), 0);

    // Fatal on a wrong count, because the next line indexes both entries.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[0].parent_path(), paths[1].parent_path());
    std::set<std::string> folders;
    for (const auto &path : paths) {
        EXPECT_EQ(path.parent_path().parent_path(), temporary.path());
        EXPECT_EQ(path.filename(), "uncreated-vault.json");
        const std::string folder = path.parent_path().filename().string();
        const std::string prefix = "quorvel-vault-signing-check-";
        // Must stop the test on a mismatch, since substr below throws when the folder name is
        // shorter than the prefix.
        ASSERT_EQ(folder.rfind(prefix, 0), 0u) << folder;
        const QString uuid = QString::fromStdString(folder.substr(prefix.size()));
        // 32 hexadecimal digits and 4 hyphens make 36, so the UUID is written without braces,
        // which would give 38.
        EXPECT_EQ(uuid.size(), 36);
        EXPECT_EQ(uuid, uuid.toUpper());
    }
    EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::filesystem::path>{});
    // This is the third row of the encoding table, so its text is already compared there. Two runs
    // must append it twice, each time with one newline.
    const std::string printed =
        *report(SigningStatus::authorized, std::nullopt, kGroup, HardwareStatus::available, std::nullopt)
             .encodedJSON() +
        "\n";
    EXPECT_EQ(output, printed + printed);
}

// With no group, the capability's reason goes straight into the report, so an unencodable reason
// is enough to make encodedJSON return nothing. The run must then write only to the error output
// and return 1.
TEST(VaultSigningChecks, AReportThatCannotBeEncodedPrintsNothingAndFails)
{
    VaultSigningChecks::Environment environment = VaultSigningChecks::standardEnvironment();
    // A lone surrogate has no UTF-8 form.
    environment.capability = [] {
        // The x cannot complete a surrogate pair, so the first unit stays alone.
        return VaultBiometricSigningCapability{std::nullopt, QString(QChar(0xD800)) + QStringLiteral("x")};
    };
    std::string output;
    std::string error;
    environment.writeOutput = [&output](const std::string &text) { output += text; };
    environment.writeError = [&error](const std::string &text) { error += text; };
    EXPECT_EQ(VaultSigningChecks::run(environment), 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(error, "Unable to encode vault signing diagnostic.\n");
}

// The running build's capability is empty, which is why the Linux run ends without a group. The
// store is then given a group on purpose: it still offers no usable key or reader, and the reason
// passed in comes back from both the probe and unavailableReason.
TEST(VaultSigningChecks, LinuxKeyStoreNeverAcceptsAKey)
{
    EXPECT_EQ(UnavailableVaultBiometrics::runningBuildCapability(), VaultBiometricSigningCapability{});
    UnavailableVaultBiometrics store(VaultBiometricSigningCapability{kGroup, QStringLiteral("无指纹")});
    EXPECT_EQ(store.probeAuthorization(), std::optional(QStringLiteral("无指纹")));
    EXPECT_FALSE(store.canRemoveKey());
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(store.unavailableReason(), std::optional(QStringLiteral("无指纹")));
}

} // namespace VaultSigningChecksTestCases
