/*
 * Runs the whole migration from Pelwick/Darireri to Quorvel/Darireri on temporary folders and
 * checks the result, the refusals and what is left on the disk. The expected path is a snapshot of
 * the earlier data, a copy into a staging folder, comparison and configuration checks, a marker,
 * and an exclusive rename into place. The tests interfere at these steps through
 * FaultInjectingMigrationFileSystem, which records calls, runs hooks around them or makes one
 * fail. Two rules recur: the migration itself leaves the earlier data unchanged, and a failed run
 * leaves neither a staging folder nor a new data directory.
 */
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include "Fakes/FakeRunningApplicationProbe.h"
#include "Fakes/FaultInjectingMigrationFileSystem.h"
#include "MigrationTestSupport.h"
#include "Support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <ostream>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace LegacyIdentityMigrationTestCases {

using Kind = LegacyIdentityMigration::Failure::Kind;
using LegacyIdentityMigration::Outcome;

namespace {

/// Shows a table row by its name in test listings instead of its bytes.
template <class Case>
requires requires(const Case &c)
{
    // Restricts the template to types with a name member. It must stay in this namespace, where
    // argument-dependent lookup finds it for the rows.
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

/// Writes a file below `root`, creating its folders.
void put(const fs::path &root, const fs::path &relative, std::string_view bytes)
{
    fs::create_directories((root / relative).parent_path());
    // Opening the stream this way empties a file that exists already, which the concurrent cases
    // use to rewrite earlier files.
    std::ofstream(root / relative, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void link(const fs::path &target, const fs::path &at)
{
    fs::create_directories(at.parent_path());
    // The target is stored as given and need not exist. A relative one such as "Real" is resolved
    // from the folder that holds the link, not from the working directory.
    fs::create_symlink(target, at);
}

std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // Gives repeatable content that differs between pieces. The first term alone would repeat
    // every 256 bytes; i / 977 shifts the values by one after each 977 bytes. Bytes 0, 1 and 2 are
    // 0, 131 and 6 (262 & 0xff), and byte 977 is 244. Two pieces one mebibyte apart therefore
    // differ, so a piece copied twice or in the wrong place would be noticed.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return bytes;
}

// ---------------------------------------------------------------------------------------------------------------
// A successful run

TEST_F(MigrationTest, CopiesVerifiesAndMovesTheEarlierDataIntoPlace)
{
    writeLegacyConfiguration();
    writeLegacy(".hidden", "secret");
    writeLegacy("Workbench/preferences.json", "{}");
    fs::permissions(writeLegacy("Workbench/Device/dashboard-layout.json", "{\"cards\":[]}"), fs::perms(0640));
    // Several hashing pieces, the last one partial.
    writeLegacy("Workbench/Device/device-network.json", pattern(3 * 1048576 + 17));
    // An empty folder has no file that would cause it to be created on the way, so the copy has to
    // handle it for its own sake.
    fs::create_directories(legacy() / "Empty");
    fs::permissions(legacy() / "Empty", fs::perms(0750));
    // The file is written before the folder becomes read-only. The copy faces the same order: with
    // mode 0500 set first, an unprivileged run could not put kept.txt into its folder.
    writeLegacy("ReadOnly/kept.txt", "kept");
    fs::permissions(legacy() / "ReadOnly", fs::perms(0500));
    fs::permissions(legacy(), fs::perms(0755));
    const Tree before = describeTree(legacy());

    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);

    EXPECT_EQ(describeTree(legacy()), before) << "the earlier data must only be read";
    // The new directory may differ from the earlier one in two ways: its own mode is 0700,
    // whatever the earlier one had (0755 here), and it holds the marker. All other items keep
    // content and mode.
    Tree expected = before;
    expected[""].mode = 0700;
    expected[std::string(LegacyIdentityMigration::markerName)] = TreeItem{'f', 0600, "{\"schema\":1}\n"};
    EXPECT_EQ(describeTree(destination()), expected);
    EXPECT_EQ(namesIn(quorvel()), std::vector<std::string>{"Darireri"}) << "no staging folder may remain";
    EXPECT_EQ(TemporaryFolder::mode(quorvel()), 0700u);
    EXPECT_TRUE(LegacyIdentityMigration::hasMigrationMarker(destination()));

    // The existence of the new data directory ends the migration for good.
    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::existingDestination);
    // The second run must not touch the new directory either, so it is compared with the same tree
    // again.
    EXPECT_EQ(describeTree(destination()), expected);

    // Writable again, so that the temporary folder can be removed by an unprivileged test run.
    fs::permissions(legacy() / "ReadOnly", fs::perms::owner_all);
    fs::permissions(destination() / "ReadOnly", fs::perms::owner_all);
}

TEST_F(MigrationTest, KeepsTheModeOfAnExistingQuorvelFolder)
{
    writeLegacyConfiguration();
    fs::create_directories(quorvel());
    // A folder the run creates gets 0700, as the test above shows. One that was there before
    // belongs to the user and keeps its 0755, along with its other content.
    fs::permissions(quorvel(), fs::perms(0755));
    fs::create_directories(quorvel() / "Other");

    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);
    EXPECT_EQ(TemporaryFolder::mode(quorvel()), 0755u);
    EXPECT_EQ(namesIn(quorvel()), (std::vector<std::string>{"Darireri", "Other"}));
}

TEST_F(MigrationTest, TheNextRunRemovesTheStagingCopyAKilledRunLeftAndNothingElse)
{
    writeLegacyConfiguration();
    // A staging folder is recognised by the prefix followed by a UUID. The two items below each
    // miss one condition: "notes" is no UUID, and the last one is a file instead of a folder.
    const std::string left = ".identity-migration-" + Uuid::random().text();
    put(root.path(), "Quorvel/" + left + "/configuration.json", "a torn copy");
    put(root.path(), "Quorvel/.identity-migration-notes/kept.txt", "the user's");
    put(root.path(), "Quorvel/.identity-migration-" + Uuid::random().text(), "a file of that name");

    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path()), Outcome::migrated);

    // symlink_status does not follow links, so even a dangling link left under this name would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(quorvel() / left)));
    // The two are the notes folder and the plain file. The staging folder of this run is not among
    // them, as it has become the data directory.
    EXPECT_EQ(stagingFolders().size(), 2u) << "only the run's own kind of folder is removed";
    EXPECT_EQ(TemporaryFolder::read(quorvel() / ".identity-migration-notes/kept.txt"), "the user's");
    EXPECT_TRUE(LegacyIdentityMigration::hasMigrationMarker(destination()));
}

TEST_F(MigrationTest, ResolvesLinksInTheGivenFolder)
{
    writeLegacyConfiguration();
    // The alias points back at the temporary folder itself, so the detour through ".", "Pelwick"
    // and ".." ends at the same root and the data appears in destination(). Links leading to the
    // given folder are resolved, whereas links below Pelwick are refused.
    link(root.path(), root / "alias" / "data");

    EXPECT_EQ(LegacyIdentityMigration::migrate(root / "alias" / "data" / "." / "Pelwick" / ".."), Outcome::migrated);
    EXPECT_EQ(TemporaryFolder::read(destination() / "configuration.json"), kValidConfiguration);
}

// ---------------------------------------------------------------------------------------------------------------
// Runs that find nothing to do

struct QuietCase
{
    const char *name;
    std::function<void(const fs::path &)> setUp;
    Outcome expected;
};

// Without a new data directory the answer depends on whether Pelwick/Darireri exists. With one,
// the answer is existingDestination, even in the last row, whose earlier configuration is a link
// that would otherwise be refused.
const QuietCase kQuietCases[] = {
    {"nothing at all", [](const fs::path &) {}, Outcome::noLegacyData},
    {"Pelwick without Darireri", [](const fs::path &root) { put(root, "Pelwick/notes.txt", "x"); },
     Outcome::noLegacyData},
    {"Quorvel without Darireri and no earlier data",
     [](const fs::path &root) { fs::create_directories(root / "Quorvel"); }, Outcome::noLegacyData},
    {"both data directories",
     [](const fs::path &root) {
         put(root, "Pelwick/Darireri/configuration.json", kValidConfiguration);
         put(root, "Quorvel/Darireri/configuration.json", "{}");
     },
     Outcome::existingDestination},
    {"both, the earlier one unreadable and full of links",
     [](const fs::path &root) {
         link("/etc/passwd", root / "Pelwick/Darireri/configuration.json");
         put(root, "Quorvel/Darireri/configuration.json", "{}");
     },
     Outcome::existingDestination},
};

class MigrationQuietTest : public MigrationTest, public testing::WithParamInterface<QuietCase>
{
};

TEST_P(MigrationQuietTest, ChangesNothingAndReadsNothingOfTheEarlierData)
{
    GetParam().setUp(root.path());
    const Tree before = describeTree(root.path());
    // Used for its record of calls; no fault is set.
    FaultInjectingMigrationFileSystem fileSystem;

    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path(), fileSystem), GetParam().expected);

    EXPECT_EQ(describeTree(root.path()), before);
    for (const auto &[call, path] : fileSystem.calls) {
        // Looking whether the earlier folders exist is all a run may do with them.
        if (call != MigrationCall::attributes) {
            // No listing, reading, hashing or copying may name the earlier folder. The search
            // covers the whole path, so it relies on the temporary folder not having "Pelwick" in
            // its own name.
            EXPECT_EQ(path.string().find("Pelwick"), std::string::npos) << path;
        }
    }
    if (GetParam().expected == Outcome::existingDestination) {
        // Stricter than the loop above: once the new directory exists, not even the attributes of
        // the earlier folder may be asked for.
        EXPECT_FALSE(fileSystem.touched(root / "Pelwick")) << "the earlier data must not be looked at";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationQuietTest, testing::ValuesIn(kQuietCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// A new place that is a link, with nothing to migrate: used as it stands, never a refusal that ends every start

struct LinkedPlaceCase
{
    const char *name;
    std::function<void(const fs::path &)> setUp;
    Outcome expected;
};

// The result depends on whether a data directory can be reached through the link. If so, it is
// existingDestination; for an empty or missing target it is noLegacyData. In no row may the link
// itself lead to a refusal.
const LinkedPlaceCase kLinkedPlaceCases[] = {
    {"Quorvel a link to a folder holding the data",
     [](const fs::path &root) {
         put(root, "Elsewhere/Darireri/configuration.json", "{}");
         link(root / "Elsewhere", root / "Quorvel");
     },
     Outcome::existingDestination},
    {"Quorvel a link to an empty folder",
     [](const fs::path &root) {
         fs::create_directories(root / "Elsewhere");
         link(root / "Elsewhere", root / "Quorvel");
     },
     Outcome::noLegacyData},
    {"Quorvel a dangling link", [](const fs::path &root) { link(root / "nowhere", root / "Quorvel"); },
     Outcome::noLegacyData},
    {"the data directory a link to a folder holding the data",
     [](const fs::path &root) {
         put(root, "Elsewhere/configuration.json", "{}");
         link(root / "Elsewhere", root / "Quorvel/Darireri");
     },
     Outcome::existingDestination},
    {"Quorvel a link to a folder holding the data, a stray file Pelwick beside it",
     [](const fs::path &root) {
         put(root, "Elsewhere/Darireri/configuration.json", "{}");
         link(root / "Elsewhere", root / "Quorvel");
         // A Pelwick that is a file is refused when there is no new data directory, see
         // kUnsafeCases. Here the new one is found first, so the stray file does not matter.
         put(root, "Pelwick", "stray");
     },
     Outcome::existingDestination},
    {"the data directory a link to a folder holding the data, earlier data beside it",
     [](const fs::path &root) {
         put(root, "Elsewhere/configuration.json", "{}");
         link(root / "Elsewhere", root / "Quorvel/Darireri");
         put(root, "Pelwick/Darireri/configuration.json", "{}");
     },
     Outcome::existingDestination},
    {"the data directory a link, an earlier folder without data",
     [](const fs::path &root) {
         put(root, "Pelwick/notes.txt", "x");
         // The linked folder is empty and still counts as an existing data directory: its presence
         // decides, not its content.
         fs::create_directories(root / "Elsewhere");
         link(root / "Elsewhere", root / "Quorvel/Darireri");
     },
     Outcome::existingDestination},
};

class MigrationLinkedPlaceTest : public MigrationTest, public testing::WithParamInterface<LinkedPlaceCase>
{
};

TEST_P(MigrationLinkedPlaceTest, ChangesNothingAndDoesNotRefuse)
{
    GetParam().setUp(root.path());
    // Taken over the whole root, so a folder created inside the link's target would show up as
    // well.
    const Tree before = describeTree(root.path());

    EXPECT_EQ(LegacyIdentityMigration::migrate(root.path()), GetParam().expected);

    EXPECT_EQ(describeTree(root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationLinkedPlaceTest, testing::ValuesIn(kLinkedPlaceCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Hostile and unsupported inputs

struct UnsafeCase
{
    const char *name;
    std::function<void(const fs::path &)> setUp;
    /// The folder handed to the migration, relative to the temporary folder.
    const char *applicationSupport = "";
};

void legacyWithConfiguration(const fs::path &root)
{
    put(root, "Pelwick/Darireri/configuration.json", kValidConfiguration);
}

// All rows end in unsafeLocation. They cover links at each level, including ones that stay inside
// the earlier folder, items of the wrong type in the earlier or the new place, and a given folder
// that cannot be used.
const UnsafeCase kUnsafeCases[] = {
    {"link to a file inside the earlier folder",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         // The target lies in the same folder and is harmless in itself. The row shows that the
         // run refuses links as such and does not judge where they lead.
         link("configuration.json", root / "Pelwick/Darireri/alias.json");
     }},
    {"link deep inside",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         link("/etc/passwd", root / "Pelwick/Darireri/Workbench/Vault/passwd");
     }},
    {"dangling link",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         link("missing", root / "Pelwick/Darireri/dangling");
     }},
    {"configuration is a link",
     [](const fs::path &root) {
         put(root, "elsewhere.json", kValidConfiguration);
         link(root / "elsewhere.json", root / "Pelwick/Darireri/configuration.json");
     }},
    {"earlier data directory is a link",
     [](const fs::path &root) {
         put(root, "Pelwick/Real/configuration.json", kValidConfiguration);
         link("Real", root / "Pelwick/Darireri");
     }},
    {"Pelwick is a link",
     [](const fs::path &root) {
         put(root, "Other/Darireri/configuration.json", kValidConfiguration);
         link(root / "Other", root / "Pelwick");
     }},
    {"earlier data directory is a file", [](const fs::path &root) { put(root, "Pelwick/Darireri", "file"); }},
    {"Pelwick is a file", [](const fs::path &root) { put(root, "Pelwick", "file"); }},
    {"Quorvel is a file",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         put(root, "Quorvel", "file");
     }},
    {"new data directory is a file",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         put(root, "Quorvel/Darireri", "file");
     }},
    {"Quorvel is a link to a folder",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         fs::create_directories(root / "Target");
         // The same link is accepted in kLinkedPlaceCases, where no earlier data waits. It becomes
         // a refusal only when the migration would have to write through it.
         link(root / "Target", root / "Quorvel");
     }},
    {"pipe inside",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         // Opening a pipe for reading can wait forever for a writer, so the run has to refuse it
         // by its type before it reads. ASSERT_EQ returns from the enclosing function, which works
         // here because the lambda returns nothing.
         ASSERT_EQ(::mkfifo((root / "Pelwick/Darireri/pipe").c_str(), 0600), 0);
     }},
    {"private-space folder is a file",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         put(root, "Pelwick/Darireri/Workbench/Vault", "file");
     }},
    {"oversized protection.json",
     [](const fs::path &root) {
         legacyWithConfiguration(root);
         std::string json = R"({"schema":2,"idleMinutes":5,"biometricEnabled":true})";
         // One byte more than the 16384 that the private-space tests accept. The padding is legal
         // whitespace, so only the size can be the reason for the refusal.
         json.resize(16385, ' ');
         put(root, "Pelwick/Darireri/Workbench/Vault/protection.json", json);
     }},
    {"given folder is below a regular file", [](const fs::path &root) { put(root, "file", "x"); }, "file/data"},
    {"given folder does not exist", [](const fs::path &) {}, "missing"},
};

class MigrationUnsafeTest : public MigrationTest, public testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(MigrationUnsafeTest, RefusesAndLeavesNoNewDataDirectory)
{
    GetParam().setUp(root.path());
    // Described from Pelwick downwards and not from legacy(), since in some rows Pelwick or the
    // data directory is itself the link or the file under test.
    const Tree before = describeTree(root / "Pelwick");
    const Tree quorvelBefore = describeTree(quorvel());

    expectFailure(Kind::unsafeLocation,
                  [&] { LegacyIdentityMigration::migrate(root / GetParam().applicationSupport); });

    EXPECT_EQ(describeTree(root / "Pelwick"), before);
    EXPECT_TRUE(stagingFolders().empty());
    // An empty description means that the row made no Quorvel. The run may then have created the
    // folder before it refused, but nothing may be in it. A Quorvel that was there before has to
    // be exactly as it was.
    if (!quorvelBefore.empty()) {
        EXPECT_EQ(describeTree(quorvel()), quorvelBefore);
    } else {
        EXPECT_TRUE(namesIn(quorvel()).empty()) << "at most an empty Quorvel folder may remain";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationUnsafeTest, testing::ValuesIn(kUnsafeCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(MigrationTest, ARefusalNamesThePlaceThatIsWrong)
{
    // Both texts belong to the kind unsafeLocation. The first speaks of the new place and says
    // that the earlier data was not changed; the second speaks of the earlier folder.
    const std::string newPlace = "新版资料目录是链接或文件，不是文件夹，未进行迁移；旧版资料未被改动。";
    const std::string earlier = "旧版资料目录包含链接或不支持的文件，未进行迁移。";
    struct Case
    {
        const char *name;
        std::function<void(const fs::path &)> setUp;
        // A reference to one of the two strings above, which outlive the array.
        const std::string &told;
    };
    // When both places are wrong, as in the last row, the message about the earlier data is
    // expected, so the earlier folder is examined before the new place is reported.
    const Case cases[] = {
        {"Quorvel a link to a folder, earlier data waiting",
         [](const fs::path &at) {
             fs::create_directories(at / "Target");
             link(at / "Target", at / "Quorvel");
         },
         newPlace},
        {"Quorvel a file, earlier data waiting", [](const fs::path &at) { put(at, "Quorvel", "file"); }, newPlace},
        {"the data directory a file, earlier data waiting",
         [](const fs::path &at) { put(at, "Quorvel/Darireri", "file"); }, newPlace},
        {"Quorvel a link to a folder, a link inside the earlier data",
         [](const fs::path &at) {
             fs::create_directories(at / "Target");
             link(at / "Target", at / "Quorvel");
             link("/etc/passwd", at / "Pelwick/Darireri/passwd");
         },
         earlier},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A folder per row keeps the links and files of one row out of the next.
        const TemporaryFolder folder;
        put(folder.path(), "Pelwick/Darireri/configuration.json", "{}");
        row.setUp(folder.path());
        try {
            LegacyIdentityMigration::migrate(folder.path());
            ADD_FAILURE() << "no refusal";
        } catch (const LegacyIdentityMigration::Failure &failure) {
            EXPECT_EQ(failure.kind(), Kind::unsafeLocation);
            EXPECT_EQ(failure.errorDescription(), row.told);
        }
        // Checks the far side of the link: nothing may have been created through Quorvel inside
        // Target. In rows without a Target this holds by itself.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "Target/Darireri")));
    }
}

TEST(MigrationFailureTest, MessagesAndComparison)
{
    using Failure = LegacyIdentityMigration::Failure;
    // The plain factory carries the text about the earlier folder. A refusal because of the new
    // place has the same kind and another text, as the test above shows.
    EXPECT_EQ(Failure::unsafeLocation().errorDescription(), "旧版资料目录包含链接或不支持的文件，未进行迁移。");
    EXPECT_EQ(Failure::changedSource().errorDescription(), "旧版资料在迁移过程中发生变化，请退出旧版后重试。");
    EXPECT_EQ(Failure::invalidConfiguration().errorDescription(), "旧版配置无法读取，未创建新的空白资料。");
    EXPECT_EQ(Failure::conflictingVault().errorDescription(), "旧版资料库中存在同名的新旧文件，未覆盖任何资料。");
    EXPECT_EQ(Failure::pendingPasswordChange().errorDescription(),
              "旧版私密空间的密码更改尚未完成，请先在旧版完成后重试。");
    EXPECT_EQ(Failure::changedSource(), Failure::changedSource());
    EXPECT_FALSE(Failure::changedSource() == Failure::unsafeLocation());
}

// ---------------------------------------------------------------------------------------------------------------
// The earlier configuration

struct ConfigurationCase
{
    const char *name;
    std::function<void(const fs::path &legacy)> setUp;
    /// Refused before anything is copied, so not even a `Quorvel` folder is created.
    bool refusedBeforeCopy;
};

// A missing file or a folder of that name can be told from the attributes alone, so these two rows
// are refused before the copy. The others need the content to be read, which happens on the copy,
// after Quorvel has been created.
const ConfigurationCase kConfigurationCases[] = {
    {"missing", [](const fs::path &legacy) { put(legacy, "other.json", "{}"); }, true},
    {"a folder", [](const fs::path &legacy) { put(legacy, "configuration.json/inner.json", "{}"); }, true},
    {"not JSON", [](const fs::path &legacy) { put(legacy, "configuration.json", "{\"schemaVersion\":1,"); }, false},
    {"not an object", [](const fs::path &legacy) { put(legacy, "configuration.json", "[]"); }, false},
    {"empty", [](const fs::path &legacy) { put(legacy, "configuration.json", ""); }, false},
    {"newer schema version",
     [](const fs::path &legacy) {
         put(legacy, "configuration.json", R"({"schemaVersion":2,"settings":{},"bindings":{}})");
     },
     false},
    {"one byte over the size cap",
     [](const fs::path &legacy) {
         std::string json = kValidConfiguration;
         // 8388609 is 8 * 1048576 + 1. The added spaces keep the document valid JSON, so the size
         // alone leads to the refusal.
         json.resize(8388609, ' ');
         put(legacy, "configuration.json", json);
     },
     false},
};

class MigrationConfigurationTest : public MigrationTest, public testing::WithParamInterface<ConfigurationCase>
{
};

TEST_P(MigrationConfigurationTest, RefusesAConfigurationTheLauncherCannotRead)
{
    GetParam().setUp(legacy());
    const Tree before = describeTree(legacy());
    FaultInjectingMigrationFileSystem fileSystem;

    expectFailure(Kind::invalidConfiguration, [&] { LegacyIdentityMigration::migrate(root.path(), fileSystem); });

    EXPECT_EQ(describeTree(legacy()), before);
    if (GetParam().refusedBeforeCopy) {
        // Stronger than an empty folder: for these rows Quorvel itself must not exist, and no copy
        // may have been started.
        EXPECT_FALSE(fs::exists(quorvel()));
        EXPECT_EQ(fileSystem.count(MigrationCall::copyTree), 0u);
    } else {
        // The Quorvel folder the run created stays, empty.
        EXPECT_TRUE(fs::is_directory(quorvel()));
        EXPECT_TRUE(namesIn(quorvel()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationConfigurationTest, testing::ValuesIn(kConfigurationCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The earlier application writing while the migration runs

struct ConcurrentCase
{
    const char *name;
    // The hook runs around the first call of this kind, before or after it as beforeTheCall says.
    MigrationCall when;
    bool beforeTheCall;
    std::function<void(const fs::path &legacy, const fs::path &quorvel)> change;
    Kind expected = Kind::changedSource;
};

fs::path onlyStagingFolder(const fs::path &quorvel)
{
    // The name of the staging folder contains a random part, so it has to be searched for by its
    // prefix while the run is under way.
    for (const auto &entry : fs::directory_iterator(quorvel))
        if (entry.path().filename().string().starts_with(".identity-migration-"))
            return entry.path();
    ADD_FAILURE() << "no staging folder";
    // Reached only after the failure has been recorded. The function must return some path, and
    // this one lets the caller go on.
    return quorvel / "missing";
}

// The rows change content, permissions, the set of items or the type of an item, in the source or
// in the copy. Each has to be noticed by comparing snapshots: the first row shows that the source
// is recorded before copyTree starts, and the later ones that it is examined again afterwards.
const ConcurrentCase kConcurrentCases[] = {
    {"file rewritten during the copy", MigrationCall::copyTree, true,
     [](const fs::path &legacy, const fs::path &) {
         // The new text is still well-formed JSON, with one space added. The expected kind is
         // changedSource, so the change of bytes counts and not whether the file can be read.
         put(legacy, "configuration.json", R"({"schemaVersion":1, "settings":{},"bindings":{}})");
     }},
    {"file rewritten after the copy", MigrationCall::copyTree, false,
     [](const fs::path &legacy, const fs::path &) { put(legacy, "notes.txt", "changed"); }},
    {"permissions changed after the copy", MigrationCall::copyTree, false,
     [](const fs::path &legacy, const fs::path &) { fs::permissions(legacy / "notes.txt", fs::perms(0600)); }},
    {"item added after the copy", MigrationCall::copyTree, false,
     [](const fs::path &legacy, const fs::path &) { put(legacy, "Workbench/new.json", "{}"); }},
    {"empty folder added after the copy", MigrationCall::copyTree, false,
     [](const fs::path &legacy, const fs::path &) { fs::create_directories(legacy / "Workbench/NewFolder"); }},
    {"item removed after the copy", MigrationCall::copyTree, false,
     [](const fs::path &legacy, const fs::path &) { fs::remove(legacy / "notes.txt"); }},
    {"copy changed behind the run's back", MigrationCall::copyTree, false,
     [](const fs::path &, const fs::path &quorvel) { put(onlyStagingFolder(quorvel), "intruder", "x"); }},
    {"file replaced by a link before the copy", MigrationCall::copyTree, true,
     [](const fs::path &legacy, const fs::path &) {
         fs::remove(legacy / "notes.txt");
         // A link is refused as such, so this row expects unsafeLocation and not the default
         // changedSource.
         fs::create_symlink("/etc/passwd", legacy / "notes.txt");
     },
     Kind::unsafeLocation},
};

class MigrationConcurrentTest : public MigrationTest, public testing::WithParamInterface<ConcurrentCase>
{
};

TEST_P(MigrationConcurrentTest, NoticesTheChangeAndLeavesNoNewDataDirectory)
{
    const ConcurrentCase &c = GetParam();
    writeLegacyConfiguration();
    // Set to 0644 explicitly so that the row which changes it to 0600 makes a real difference
    // under any umask.
    fs::permissions(writeLegacy("notes.txt", "original"), fs::perms(0644));
    writeLegacy("Workbench/preferences.json", "{}");
    FaultInjectingMigrationFileSystem fileSystem;
    bool changed = false;
    auto hook = [&](MigrationCall call, const fs::path &) {
        // The flag is set before the change and limits it to one time, even if the run makes
        // further calls of the same kind.
        if (call == c.when && !changed) {
            changed = true;
            c.change(legacy(), quorvel());
        }
    };
    (c.beforeTheCall ? fileSystem.before : fileSystem.after) = hook;

    expectFailure(c.expected, [&] { LegacyIdentityMigration::migrate(root.path(), fileSystem); });

    // Makes sure that the refusal came after the hook had run. A step that was renamed or left out
    // would otherwise go unnoticed here.
    EXPECT_TRUE(changed);
    EXPECT_TRUE(namesIn(quorvel()).empty()) << "the staging folder must be gone and no data directory made";
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationConcurrentTest, testing::ValuesIn(kConcurrentCases),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// File-system failures on the way

struct FaultCase
{
    const char *name;
    MigrationCall call;
    const char *fileName; // empty: the first such call
    FileError::Kind kind;
    int code;
};

// The rows follow the run from creating Quorvel to the final rename, with one failing call each.
// Kind and code are what the injected error carries and what the caller is expected to receive,
// apart from the configuration row.
const FaultCase kFaultCases[] = {
    {"Quorvel cannot be created", MigrationCall::createFolder, "Quorvel", FileError::Kind::createFolder, EACCES},
    {"earlier folder cannot be listed", MigrationCall::list, "Workbench", FileError::Kind::read, EACCES},
    {"earlier file cannot be read", MigrationCall::digest, "preferences.json", FileError::Kind::read, EIO},
    {"copy fails", MigrationCall::copyTree, "", FileError::Kind::copy, ENOSPC},
    {"copied configuration cannot be read", MigrationCall::read, "configuration.json", FileError::Kind::read, EIO},
    {"marker cannot be written", MigrationCall::writeAtomically, "legacy-identity-migration.json",
     FileError::Kind::write, ENOSPC},
    {"copy's permissions cannot be set", MigrationCall::setPermissions, "", FileError::Kind::attributes, EPERM},
    {"rename fails", MigrationCall::renameExclusively, "Darireri", FileError::Kind::rename, EXDEV},
};

class MigrationFaultTest : public MigrationTest, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(MigrationFaultTest, PassesTheFailureOnAndLeavesNoNewDataDirectory)
{
    const FaultCase &c = GetParam();
    writeLegacyConfiguration();
    writeLegacy("Workbench/preferences.json", "{}");
    const Tree before = describeTree(legacy());
    FaultInjectingMigrationFileSystem fileSystem;
    // Arms a single fault. The file name picks the call, so the rest of the run works on the real
    // temporary folder.
    fileSystem.fail(c.call, c.fileName, c.kind, c.code);

    bool thrown = false;
    try {
        LegacyIdentityMigration::migrate(root.path(), fileSystem);
    } catch (const LegacyIdentityMigration::Failure &failure) {
        // An unreadable copied configuration is the one file failure the migration names itself.
        thrown = true;
        // Only the row for the copied configuration may end here; its EIO is replaced by
        // invalidConfiguration. Any other file error has to arrive as a FileError with kind and
        // code unchanged.
        EXPECT_EQ(c.call, MigrationCall::read);
        EXPECT_EQ(failure.kind(), Kind::invalidConfiguration);
    } catch (const FileError &error) {
        thrown = true;
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.code(), c.code);
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(describeTree(legacy()), before);
    // Checked for the rename row too, in which the staging folder was complete and has to be
    // removed all the same.
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_TRUE(stagingFolders().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationFaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(MigrationTest, AFullDiskDuringTheCopyLeavesNoStagingFolder)
{
    writeLegacyConfiguration();
    // 256 KiB against a limit of 128 KiB below, so the copy breaks off in the middle of this file,
    // while the small configuration still fits.
    writeLegacy("Workbench/Device/device-traffic.json", pattern(256 * 1024));
    const Tree before = describeTree(legacy());

    try {
        // Lives inside the try block, so it is destroyed when the error leaves the block and
        // before the checks run. EFBIG is the error for a write beyond the size limit of a
        // process, which stands in here for a full disk.
        const FileSizeLimit limit(128 * 1024);
        LegacyIdentityMigration::migrate(root.path());
        ADD_FAILURE() << "the copy should have failed";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), EFBIG);
    }

    EXPECT_EQ(describeTree(legacy()), before);
    EXPECT_TRUE(namesIn(quorvel()).empty());
}

struct LateDestinationCase
{
    const char *name;
    // Both variants are needed: a plain POSIX rename replaces an empty folder at the target
    // without an error and fails only for a folder with content. The exclusive rename has to
    // refuse both.
    bool withFile;
};

class MigrationLateDestinationTest : public MigrationTest, public testing::WithParamInterface<LateDestinationCase>
{
};

TEST_P(MigrationLateDestinationTest, NeverReplacesADataDirectoryThatAppearedMeanwhile)
{
    writeLegacyConfiguration();
    FaultInjectingMigrationFileSystem fileSystem;
    // Creates the data directory at the last possible moment, after the run has found it missing
    // and finished its copy. Only the rename itself can still notice it.
    fileSystem.before = [&](MigrationCall call, const fs::path &) {
        if (call != MigrationCall::renameExclusively)
            return;
        fs::create_directories(destination());
        if (GetParam().withFile)
            put(destination(), "configuration.json", "{\"theirs\":true}");
    };

    try {
        LegacyIdentityMigration::migrate(root.path(), fileSystem);
        ADD_FAILURE() << "the rename should have been refused";
    } catch (const FileError &error) {
        EXPECT_EQ(error.kind(), FileError::Kind::rename);
        // Either code is a valid answer when the target of a rename exists, so the test accepts
        // both.
        EXPECT_TRUE(error.code() == EEXIST || error.code() == ENOTEMPTY) << error.code();
    }

    // The staging folder is gone, and the directory made by the hook holds just what the hook put
    // there, without a marker.
    EXPECT_EQ(namesIn(quorvel()), std::vector<std::string>{"Darireri"});
    EXPECT_EQ(namesIn(destination()),
              GetParam().withFile ? std::vector<std::string>{"configuration.json"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationLateDestinationTest,
                         testing::Values(LateDestinationCase{"empty folder", false},
                                         LateDestinationCase{"folder with a file", true}),
                         [](const auto &info) { return testName(info.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The start-up's refusal while the earlier application runs

struct StartUpCase
{
    const char *name;
    bool legacyRunning;
    bool legacyData;
    bool newData;
    std::optional<Outcome> expected; // none: refused
};

// A running earlier application matters only when there is something to copy. With a new data
// directory present, or with no earlier data, the outcome is the same as without it; the start is
// refused in the first row alone.
const StartUpCase kStartUpCases[] = {
    {"earlier application running over a new installation", true, true, false, std::nullopt},
    {"earlier application running, new data directory present", true, true, true, Outcome::existingDestination},
    {"earlier application running, no earlier data", true, false, false, Outcome::noLegacyData},
    {"earlier application not running", false, true, false, Outcome::migrated},
};

class MigrationStartUpTest : public MigrationTest, public testing::WithParamInterface<StartUpCase>
{
};

TEST_P(MigrationStartUpTest, RefusesOnlyWhileTheEarlierApplicationCouldStillWrite)
{
    const StartUpCase &c = GetParam();
    if (c.legacyData)
        writeLegacyConfiguration();
    if (c.newData)
        root.write("Quorvel/Darireri/configuration.json", kValidConfiguration);
    FakeRunningApplicationProbe applications;
    // The identifier has to match the one the migration asks about, which is checked below through
    // applications.questions.
    if (c.legacyRunning)
        applications.running.insert("local.pelwick.darireri");
    const Tree before = describeTree(root.path());

    if (c.expected) {
        EXPECT_EQ(LegacyIdentityMigration::migrateUnlessLegacyRunning(root.path(), applications), *c.expected);
        // The checks further down concern the refusal; a row with an expected outcome ends here.
        return;
    }
    try {
        LegacyIdentityMigration::migrateUnlessLegacyRunning(root.path(), applications);
        ADD_FAILURE() << "the migration should have been refused";
    } catch (const DarireriError &error) {
        // Expects a storage error and not a LegacyIdentityMigration::Failure. Its text asks the
        // user to quit the earlier application and open Quorvel again.
        EXPECT_EQ(error, DarireriError::storage("请先退出旧版佩尔维克，再重新打开 Quorvel 以迁移资料。"));
    }
    // The probe is asked exactly once and for this one application.
    EXPECT_EQ(applications.questions, std::vector<std::string>{"local.pelwick.darireri"});
    EXPECT_EQ(describeTree(root.path()), before) << "nothing may be copied or created";
}

INSTANTIATE_TEST_SUITE_P(Cases, MigrationStartUpTest, testing::ValuesIn(kStartUpCases),
                         [](const auto &info) { return testName(info.param.name); });

} // namespace

} // namespace LegacyIdentityMigrationTestCases
