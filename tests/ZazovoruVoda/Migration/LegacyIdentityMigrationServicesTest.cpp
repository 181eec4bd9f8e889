/*
 * Checks the parts of LegacyIdentityMigration that can be called without a whole migration: folder
 * snapshots, the marker file, the choice of preferences to carry over, and credentials held under
 * two identities. The snapshot and marker tests work on temporary folders or on a file system that
 * makes up its answers. The preference and credential tests pass values or a fake store and
 * compare results, and for credentials also the order of the calls. Most cases are table rows, so
 * a new one usually needs just another row.
 */
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include "Fakes/FakeLegacyCredentialStore.h"
#include "MigrationTestSupport.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace LegacyIdentityMigrationServicesTestCases {

namespace {

/// Shows a table row by its name in test listings instead of its bytes.
template <class Case>
requires requires(const Case &c)
{
    // Has to share a namespace with the row structs below, because GoogleTest looks PrintTo up
    // through the namespace of the printed type.
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

// ---------------------------------------------------------------------------------------------------------------
// Folder snapshots

Bytes hexBytes(std::string_view hex)
{
    Bytes bytes;
    // Takes two digits at a time, so "ba78" gives the bytes 0xba and 0x78. The bound i + 1 leaves
    // out a single digit at the end, and std::stoi throws for a pair that does not start with a
    // hex digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

TEST(MigrationSnapshotTest, RecordsPermissionsAndDigestsUnderRelativePaths)
{
    TemporaryFolder folder;
    const fs::path top = folder / "top";
    // The modes are set explicitly after writing, so the expected values do not depend on the
    // umask of the test run. They differ from item to item, which would expose a mode recorded for
    // the wrong path.
    fs::permissions(folder.write("top/a", "abc"), fs::perms(0640));
    fs::permissions(folder.write("top/d/e", ""), fs::perms(0600));
    fs::permissions(folder.write("top/d/.hidden", "abc"), fs::perms(0604));
    fs::permissions(top / "d", fs::perms(0700));
    fs::permissions(top, fs::perms(0750));
    PosixMigrationFileSystem fileSystem;

    // Expected digests of the contents "abc" and of an empty file, 32 bytes each.
    const auto abc = hexBytes("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const auto empty = hexBytes("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The empty key stands for the top folder itself. Folders carry a mode but no digest, the
    // empty file does have one, and the hidden file is listed like the others. "a" and "d/.hidden"
    // share a digest and differ in mode.
    const LegacyIdentityMigration::Snapshot expected = {
        {"", {0750, std::nullopt}}, {"a", {0640, abc}},         {"d", {0700, std::nullopt}},
        {"d/e", {0600, empty}},     {"d/.hidden", {0604, abc}},
    };
    EXPECT_EQ(LegacyIdentityMigration::snapshot(top, fileSystem), expected);
}

TEST(MigrationSnapshotTest, EntriesDifferByPermissionsOrDigest)
{
    using LegacyIdentityMigration::Entry;
    EXPECT_EQ((Entry{0600, Bytes{1}}), (Entry{0600, Bytes{1}}));
    EXPECT_NE((Entry{0600, Bytes{1}}), (Entry{0644, Bytes{1}}));
    EXPECT_NE((Entry{0600, Bytes{1}}), (Entry{0600, Bytes{2}}));
    // The digest is optional so that these two stay apart: nullopt means there is no content to
    // hash, an empty Bytes is still a value.
    EXPECT_NE((Entry{0700, std::nullopt}), (Entry{0700, Bytes{}})) << "a folder is not an empty file";
}

/// A folder of `children` empty subfolders that exist only in this file system, so that the item limit can be
/// reached without making a hundred thousand real folders.
class WideFolderFileSystem : public PosixMigrationFileSystem
{
public:
    explicit WideFolderFileSystem(std::size_t children) : m_children(children) {}

    std::optional<MigrationItemAttributes> attributes(const fs::path &) override
    {
        // Every path counts as a folder, so the snapshot has no file to hash and the digest code
        // never meets a path that is not on the disk.
        return MigrationItemAttributes{MigrationItemAttributes::Type::directory, 0700, 0};
    }
    std::vector<std::string> list(const fs::path &folder) override
    {
        std::vector<std::string> names;
        // Only the top folder has children. Without this test each subfolder would list the same
        // names again and the walk would go ever deeper.
        if (folder == "/wide")
            for (std::size_t i = 0; i < m_children; ++i)
                names.push_back(std::to_string(i));
        return names;
    }

private:
    std::size_t m_children;
};

TEST(MigrationSnapshotTest, RefusesATreeOfMoreThanAHundredThousandItems)
{
    WideFolderFileSystem atLimit(99999); // with the top folder: 100,000 items
    EXPECT_EQ(LegacyIdentityMigration::snapshot("/wide", atLimit).size(), 100000u);

    // One child more makes 100,001 items with the top folder counted, the smallest tree that must
    // be refused. Together with the case above this fixes the limit exactly.
    WideFolderFileSystem overLimit(100000);
    try {
        LegacyIdentityMigration::snapshot("/wide", overLimit);
        ADD_FAILURE() << "a tree of 100,001 items was accepted";
    } catch (const LegacyIdentityMigration::Failure &failure) {
        EXPECT_EQ(failure, LegacyIdentityMigration::Failure::unsafeLocation());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The marker

void writeFile(const fs::path &file, std::string_view bytes)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the marker is read. The folder has to exist already; it is not created here.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct MarkerCase
{
    const char *name;
    /// Prepares the temporary folder and returns the data directory to ask about.
    std::function<fs::path(const fs::path &)> setUp;
    bool expected;
};

fs::path markerWith(const fs::path &folder, std::string_view bytes)
{
    writeFile(folder / "legacy-identity-migration.json", bytes);
    return folder;
}

// The valid marker is 13 bytes long: 12 for the object and one for the newline. The rows with
// another order, another schema and an added space are also 13 bytes, so a check of the length
// alone would let them through. The JSON with the space shows that bytes are compared, not parsed
// values.
const MarkerCase kMarkerCases[] = {
    {"exact bytes", [](const fs::path &f) { return markerWith(f, "{\"schema\":1}\n"); }, true},
    {"missing", [](const fs::path &f) { return f; }, false},
    {"fourteen bytes", [](const fs::path &f) { return markerWith(f, "{\"schema\":1}\n\n"); }, false},
    {"twelve bytes", [](const fs::path &f) { return markerWith(f, "{\"schema\":1}"); }, false},
    {"same bytes in another order", [](const fs::path &f) { return markerWith(f, "{\"schema\":}1\n"); }, false},
    {"same length, other schema", [](const fs::path &f) { return markerWith(f, "{\"schema\":2}\n"); }, false},
    {"equal JSON written with a space", [](const fs::path &f) { return markerWith(f, "{\"schema\": 1}"); }, false},
    {"a folder",
     [](const fs::path &f) {
         // An item of the right name is not enough; it has to be a regular file.
         fs::create_directories(f / "legacy-identity-migration.json");
         return f;
     },
     false},
    {"a link to an exact marker",
     [](const fs::path &f) {
         writeFile(f / "real.json", "{\"schema\":1}\n");
         // Following the link would lead to the exact bytes, so this row passes only if the link
         // itself is examined.
         fs::create_symlink(f / "real.json", f / "legacy-identity-migration.json");
         return f;
     },
     false},
    {"data directory below a file",
     [](const fs::path &f) {
         // The returned path runs through a regular file and cannot be resolved. The answer must
         // be a plain false, not an exception.
         writeFile(f / "file", "x");
         return f / "file" / "Darireri";
     },
     false},
};

class MigrationMarkerTest : public testing::TestWithParam<MarkerCase>
{
};

TEST_P(MigrationMarkerTest, TrueOnlyForTheExactMarkerFile)
{
    TemporaryFolder folder;
    const fs::path dataDirectory = GetParam().setUp(folder.path());
    EXPECT_EQ(LegacyIdentityMigration::hasMigrationMarker(dataDirectory), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationMarkerTest, testing::ValuesIn(kMarkerCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Preferences carried over

using Value = PropertyListValue;
// The presence of this key in the current preferences ends the carrying over, whatever its value.
// It is among the expected entries of every row that does not have it yet.
const std::string kMigrated = "Quorvel.legacyPreferencesMigrated";
const std::string kAutomatic = "SUEnableAutomaticChecks";
const std::string kLastCheck = "SULastCheckTime";

struct PreferencesCase
{
    const char *name;
    PropertyListDictionary legacy;
    PropertyListDictionary current;
    // The entries to add, not the merged preferences. That is why UpdatePolicyMode from the first
    // row's current values does not appear in its result.
    PropertyListDictionary expected;
};

// An earlier value is taken only if its type fits exactly: the integer 1 is no Boolean, and
// neither a real number nor a text is a date. A current value blocks the earlier one even if its
// own type is wrong, as with "not a date". A row that carries nothing over still sets the migrated
// key, so the question is settled once.
const PreferencesCase kPreferencesCases[] = {
    {"both settings carried over",
     {{kAutomatic, Value::boolean(false)}, {kLastCheck, Value::date(Date{700000000})}, {"Other", Value::integer(3)}},
     {{"UpdatePolicyMode", Value::string("notify")}},
     {{kAutomatic, Value::boolean(false)},
      {kLastCheck, Value::date(Date{700000000})},
      {kMigrated, Value::boolean(true)}}},
    {"already migrated: nothing, whatever the marker's value",
     {{kAutomatic, Value::boolean(true)}, {kLastCheck, Value::date(Date{1})}},
     {{kMigrated, Value::boolean(false)}},
     {}},
    {"the number 1 is not a Boolean", {{kAutomatic, Value::integer(1)}}, {}, {{kMigrated, Value::boolean(true)}}},
    {"a number of seconds is not a date",
     {{kLastCheck, Value::real(700000000)}},
     {},
     {{kMigrated, Value::boolean(true)}}},
    {"a date as text is not a date",
     {{kLastCheck, Value::string("2023-03-01T00:00:00Z")}},
     {},
     {{kMigrated, Value::boolean(true)}}},
    {"current values are kept",
     {{kAutomatic, Value::boolean(true)}, {kLastCheck, Value::date(Date{5})}},
     {{kAutomatic, Value::boolean(false)}, {kLastCheck, Value::string("not a date")}},
     {{kMigrated, Value::boolean(true)}}},
    {"nothing earlier", {}, {}, {{kMigrated, Value::boolean(true)}}},
};

class PreferencesToMigrateTest : public testing::TestWithParam<PreferencesCase>
{
};

TEST_P(PreferencesToMigrateTest, ChoosesTheEntriesToStore)
{
    EXPECT_EQ(LegacyIdentityMigration::preferencesToMigrate(GetParam().legacy, GetParam().current),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferencesToMigrateTest, testing::ValuesIn(kPreferencesCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// A credential under both identities

struct ReadCredentialCase
{
    const char *name;
    std::optional<std::string> current;
    bool legacyDisabled;
    std::optional<std::string> legacy;
    // Names of the store calls that are to throw.
    std::vector<std::string> failing;
    std::optional<std::string> expected;
    bool throws;
    // The exact sequence of store calls, including one that throws. It shows where the reading
    // stops.
    std::vector<std::string> calls;
};

// The order is current, then the disabled mark, then the earlier credential. A failure ends the
// reading at once: if the current one cannot be read, the earlier "old" must not be returned in
// its place, since the current one may well exist.
const ReadCredentialCase kReadCredentialCases[] = {
    {"current wins", "new", false, "old", {}, "new", false, {"readCurrent"}},
    {"earlier one as fallback",
     std::nullopt,
     false,
     "old",
     {},
     "old",
     false,
     {"readCurrent", "isLegacyDisabled", "readLegacy"}},
    {"disabled earlier one is never read",
     std::nullopt,
     true,
     "old",
     {},
     std::nullopt,
     false,
     {"readCurrent", "isLegacyDisabled"}},
    {"neither",
     std::nullopt,
     false,
     std::nullopt,
     {},
     std::nullopt,
     false,
     {"readCurrent", "isLegacyDisabled", "readLegacy"}},
    {"current read fails", std::nullopt, false, "old", {"readCurrent"}, std::nullopt, true, {"readCurrent"}},
    {"disabled test fails",
     std::nullopt,
     false,
     "old",
     {"isLegacyDisabled"},
     std::nullopt,
     true,
     {"readCurrent", "isLegacyDisabled"}},
    {"earlier read fails",
     std::nullopt,
     false,
     "old",
     {"readLegacy"},
     std::nullopt,
     true,
     {"readCurrent", "isLegacyDisabled", "readLegacy"}},
};

class ReadCredentialTest : public testing::TestWithParam<ReadCredentialCase>
{
};

TEST_P(ReadCredentialTest, ReadsInOrderAndStopsAtTheFirstAnswer)
{
    const ReadCredentialCase &c = GetParam();
    FakeLegacyCredentialStore store;
    store.current = c.current;
    store.legacyDisabled = c.legacyDisabled;
    store.legacy = c.legacy;
    store.failing = c.failing;

    if (c.throws) {
        EXPECT_THROW(LegacyIdentityMigration::readCredential(store), std::runtime_error);
    } else {
        EXPECT_EQ(LegacyIdentityMigration::readCredential(store), c.expected);
    }
    // Checked after both branches, because a read that failed must not have gone on to further
    // calls either.
    EXPECT_EQ(store.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadCredentialTest, testing::ValuesIn(kReadCredentialCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST(DeleteCredentialTest, MarksTheEarlierCredentialBeforeDeletingTheCurrentOne)
{
    FakeLegacyCredentialStore store;
    store.current = "new";
    store.legacy = "old";

    LegacyIdentityMigration::deleteCredential(store);

    // The order matters if the second step fails. With the deletion first and the mark missing,
    // the next readCredential would find no current credential and fall back to "old", bringing
    // back what was meant to be deleted.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"markLegacyDeleted", "deleteCurrent"}));
    store.calls.clear();
    // The current credential is gone and the mark is set, so the reading ends at isLegacyDisabled
    // although the store was given "old".
    EXPECT_EQ(LegacyIdentityMigration::readCredential(store), std::nullopt) << "the earlier one must not come back";
}

TEST(DeleteCredentialTest, KeepsTheCurrentCredentialWhenMarkingFails)
{
    FakeLegacyCredentialStore store;
    store.current = "new";
    store.legacy = "old";
    store.failing = {"markLegacyDeleted"};

    EXPECT_THROW(LegacyIdentityMigration::deleteCredential(store), std::runtime_error);
    // The failed call is recorded, and deleteCurrent does not follow it. Both credentials are then
    // as before, and the deletion can be tried again.
    EXPECT_EQ(store.calls, std::vector<std::string>{"markLegacyDeleted"});
    EXPECT_EQ(store.current, "new");
}

TEST(DeleteCredentialTest, PassesTheDeletionFailureOn)
{
    FakeLegacyCredentialStore store;
    store.failing = {"deleteCurrent"};

    EXPECT_THROW(LegacyIdentityMigration::deleteCredential(store), std::runtime_error);
    // The mark comes first here too; the failure of the second step reaches the caller and is not
    // swallowed.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"markLegacyDeleted", "deleteCurrent"}));
}

} // namespace

} // namespace LegacyIdentityMigrationServicesTestCases
