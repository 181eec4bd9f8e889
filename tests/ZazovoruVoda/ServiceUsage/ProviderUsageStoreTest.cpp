/*
 * Exercises the store against real files: what it loads, what it refuses, and what is left on disk
 * afterwards. The fixture gives each test a temporary folder and a store whose document lies two
 * folders deep, neither of which exists yet. Tests either save through the store or plant bytes
 * behind its back, then compare the word from `outcomeOf`, the file's bytes and often the folder
 * listing. A save first has to get past the file already there, so the refusal tests run both
 * `load` and `save` against the same obstacle.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"

#include "ProviderUsageTestData.h"
#include "Support/FileSizeLimit.h"
#include "Support/ScopedUmask.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageStoreTestCases {

namespace {

namespace fs = std::filesystem;

// 2 MiB, that is 2 * 1024 * 1024 bytes. The limit is inclusive: a file of exactly this size still
// loads.
constexpr std::size_t kCap = 2'097'152;

/// A document as the service-usage model keeps it, with readings dated relative to the real clock, since the
/// store checks at the current time.
ProviderUsageDocument userDocument()
{
    // Read once, so the distances between the moments below are exact.
    const Date now = Date::now();
    ProviderUsageDocument document;
    document.sources = {source(kSourceA), source(kSourceB, ProviderUsageKind::bandwagon)};
    // Only the second source has a credential, so the round trip covers both the present and the
    // absent form.
    document.sources[1].credentialID = uuid("11111111-2222-4333-8444-555555555555");
    ProviderUsageSourceState state;
    state.snapshot = reading(kSourceA);
    // `reading` dates itself from the fixed `kNow`; it is moved to ten minutes before the real
    // time because the store judges dates by the real clock.
    state.snapshot->observedAt = now.addingSeconds(-600);
    state.refresh.lastSuccessAt = now.addingSeconds(-600);
    state.refresh.lastAttemptAt = now.addingSeconds(-605);
    state.refresh.trafficCheckpoint = ProviderPhysicalTrafficCounter{now.addingSeconds(-86400), 10, 20};
    // The values follow the field order: previous day, new day, last old sighting, first new
    // sighting, confirmation, limit, used, remaining. The moments, at 90,000, 86,400 and 80,000 s
    // ago, must increase strictly or the document is refused.
    state.resetObservations = {ProviderUsageResetObservation{"2026-09-25", "2026-10-25", now.addingSeconds(-90000),
                                                             now.addingSeconds(-86400), now.addingSeconds(-80000),
                                                             100 * kGB, 1 * kGB, 99 * kGB}};
    document.states[kSourceA] = state;
    // The second source has a default state, which makes the document hold two states and covers
    // one without a reading.
    document.states[kSourceB] = ProviderUsageSourceState{};
    return document;
}

/// The document's bytes padded with trailing white space to exactly `size` bytes.
std::string paddedDocument(const ProviderUsageDocument &document, std::size_t size)
{
    std::string bytes = ProviderUsageStore::encode(document);
    // JSON allows white space after the value, so the padding alters the size and not the content.
    // `size` must be at least the encoded length, since a smaller one would cut the document
    // short.
    bytes.resize(size, ' ');
    return bytes;
}

class ProviderUsageStoreTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared: the path needs the folder and the store
    // needs the path, so these three lines must keep their order.
    TemporaryFolder folder;
    fs::path url = folder / "Workbench" / "ProviderUsage" / "provider-usage.json";
    ProviderUsageStore store{url};

    /// Puts bytes at the document's path, creating its folder.
    void plant(std::string_view bytes) const
    {
        fs::create_directories(url.parent_path());
        // `write` takes a path below the temporary folder, so the absolute document path is first
        // made relative to it.
        folder.write(fs::relative(url, folder.path()), bytes);
    }
};

TEST_F(ProviderUsageStoreTest, MissingFileLoadsAsTheEmptyDocumentAndCreatesNothing)
{
    // Loading must not prepare the folder either; only a save may create it.
    EXPECT_EQ(store.load(), ProviderUsageDocument{});
    EXPECT_FALSE(fs::exists(url.parent_path()));
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(ProviderUsageStoreTest, SavesOwnerOnlyCompactJsonAndLoadsItBack)
{
    // With no permission bits masked out, the modes checked below have to come from the store
    // itself and not from the umask of whoever runs the test.
    const ScopedUmask permissive(0);
    const ProviderUsageDocument document = userDocument();
    store.save(document);
    EXPECT_EQ(store.load(), document);
    EXPECT_EQ(TemporaryFolder::mode(url), 0600u);
    // Both missing folders were created owner-only.
    EXPECT_EQ(TemporaryFolder::mode(url.parent_path()), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(url.parent_path().parent_path()), 0700u);
    // No copy of an earlier file and no temporary file is left beside it.
    store.save(document);
    EXPECT_EQ(folder.entries(url.parent_path()), std::vector<std::string>{"provider-usage.json"});

    const std::string bytes = TemporaryFolder::read(url);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(bytes, ProviderUsageStore::encode(document));
    const Json json = Json::parse(bytes);
    ASSERT_TRUE(json.at("states").is_array());
    // The states are one flat array in which each key is followed by its value: two states give
    // source, state, source, state.
    EXPECT_EQ(json.at("states").size(), 4u);
    EXPECT_TRUE(json.at("states")[0].is_string());
    EXPECT_TRUE(json.at("states")[1].is_object());
}

TEST_F(ProviderUsageStoreTest, ExistingFolderKeepsItsPermissions)
{
    // The mode is then set explicitly, because the umask would otherwise influence what a new
    // folder gets. Saving must leave these 0755 in place and restrict only the file.
    fs::create_directories(url.parent_path());
    ::chmod(url.parent_path().c_str(), 0755);
    store.save(ProviderUsageDocument{});
    EXPECT_EQ(TemporaryFolder::mode(url.parent_path()), 0755u);
    EXPECT_EQ(TemporaryFolder::mode(url), 0600u);
}

TEST_F(ProviderUsageStoreTest, SizeCapAppliesToTheBytesRead)
{
    const ProviderUsageDocument document = userDocument();
    // The same document one byte longer is refused below, so the size alone makes the difference.
    plant(paddedDocument(document, kCap));
    EXPECT_EQ(store.load(), document);

    plant(paddedDocument(document, kCap + 1));
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "storage");
    // `decode` enforces the cap on its own, without a file being involved.
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageStore::decode(paddedDocument(document, kCap + 1), Date::now()); }),
              "storage");
    // Not decoded at all: an oversized file of garbage fails the same way, not as broken JSON.
    plant(std::string(kCap + 1, '{'));
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "storage");
}

TEST_F(ProviderUsageStoreTest, RefusesFilesThatDoNotHoldAValidDocument)
{
    const ProviderUsageDocument valid = userDocument();
    const std::string validBytes = ProviderUsageStore::encode(valid);
    // `outcome` is expected from both `load` and `save`, since a save has to load the existing
    // file first.
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string outcome;
    } const cases[] = {
        {"empty file", "", "decoding dataCorrupted"},
        {"broken JSON", validBytes.substr(0, validBytes.size() / 2), "decoding dataCorrupted"},
        {"a JSON array", "[]", "decoding typeMismatch"},
        {"schema 2",
         [&] {
             // `encode` does not validate, which is what allows these cases to produce well-formed
             // JSON holding a document that breaks a rule.
             ProviderUsageDocument document = valid;
             document.schemaVersion = 2;
             return ProviderUsageStore::encode(document);
         }(),
         "storage"},
        {"source with an empty name",
         [&] {
             ProviderUsageDocument document = valid;
             // A name made of a single space counts as empty.
             document.sources[0].name = " ";
             return ProviderUsageStore::encode(document);
         }(),
         "invalidConfiguration"},
        {"reading a day in the future",
         [&] {
             ProviderUsageDocument document = valid;
             document.states[kSourceA].snapshot->observedAt = Date::now().addingSeconds(86400);
             return ProviderUsageStore::encode(document);
         }(),
         "invalidResponse"},
        {"message of 241 characters",
         [&] {
             ProviderUsageDocument document = valid;
             // One character over the limit; a message of 240 is accepted, as the failed-write
             // test relies on.
             document.states[kSourceA].message = std::string(241, 'm');
             return ProviderUsageStore::encode(document);
         }(),
         "storage"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Replaces the bytes of the previous case, so the cases do not build on each other.
        plant(testCase.bytes);
        EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), testCase.outcome);
        // A save never replaces a file that does not load, and a failed load leaves it as it was.
        EXPECT_EQ(outcomeOf([&] { store.save(ProviderUsageDocument{}); }), testCase.outcome);
        EXPECT_EQ(TemporaryFolder::read(url), testCase.bytes);
        EXPECT_EQ(folder.entries(url.parent_path()), std::vector<std::string>{"provider-usage.json"});
    }
}

TEST_F(ProviderUsageStoreTest, SaveOverAnOversizedFileLeavesItUntouched)
{
    // Apart from its length the planted file is a valid document, so the save is stopped by the
    // size of what it would replace.
    const std::string oversized = paddedDocument(userDocument(), kCap + 1);
    plant(oversized);
    EXPECT_EQ(outcomeOf([&] { store.save(userDocument()); }), "storage");
    EXPECT_EQ(TemporaryFolder::read(url), oversized);
}

TEST_F(ProviderUsageStoreTest, InvalidDocumentIsNeverWritten)
{
    ProviderUsageDocument document = userDocument();
    // The document is checked before anything is created, hence the folder must still be absent
    // after the refusal.
    document.sources[1].resourceID = "0";
    EXPECT_EQ(outcomeOf([&] { store.save(document); }), "invalidConfiguration");
    EXPECT_FALSE(fs::exists(url.parent_path()));

    const ProviderUsageDocument good = userDocument();
    store.save(good);
    const std::string before = TemporaryFolder::read(url);
    ProviderUsageDocument orphan = good;
    // A state whose identifier belongs to no source makes the whole document invalid, here with a
    // good file already in place.
    orphan.states[uuid("99999999-9999-4999-8999-999999999999")] = ProviderUsageSourceState{};
    EXPECT_EQ(outcomeOf([&] { store.save(orphan); }), "storage");
    EXPECT_EQ(TemporaryFolder::read(url), before);
}

TEST_F(ProviderUsageStoreTest, DocumentAboveTheCapIsRefusedAndTheFileKept)
{
    store.save(userDocument());
    const std::string before = TemporaryFolder::read(url);
    // A hundred sources whose names are one character each but carry 12,000 combining marks: every rule passes,
    // yet the document is about 2.4 MB.
    ProviderUsageDocument huge;
    // U+0301 takes two bytes in UTF-8, so one name has 1 + 2 * 12,000 = 24,001 bytes and a hundred
    // of them 2,400,100, above the cap of 2,097,152. Length is counted in visible characters, so
    // each name still counts as one.
    std::string name = "a";
    for (int i = 0; i < 12'000; ++i)
        name += "\u0301";
    for (int i = 0; i < 100; ++i) {
        char id[40];
        // The index fills the last twelve digits, giving each source its own identifier; the 36
        // characters and the terminator fit the buffer.
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        ProviderUsageConfiguration configuration = source(uuid(id));
        configuration.name = name;
        huge.sources.push_back(configuration);
    }
    // These two assertions establish that the document is valid and too large, so the refusal
    // below can only be due to its size.
    ASSERT_EQ(outcomeOf([&] { huge.validate(Date::now()); }), "ok");
    ASSERT_GT(ProviderUsageStore::encode(huge).size(), kCap);
    EXPECT_EQ(outcomeOf([&] { store.save(huge); }), "storage");
    EXPECT_EQ(TemporaryFolder::read(url), before);
    EXPECT_EQ(folder.entries(url.parent_path()), std::vector<std::string>{"provider-usage.json"});
}

TEST_F(ProviderUsageStoreTest, FailedWriteLeavesTheEarlierFileWhole)
{
    store.save(userDocument());
    const std::string before = TemporaryFolder::read(url);
    ProviderUsageDocument bigger = userDocument();
    bigger.states[kSourceB].message = std::string(240, 'x');
    {
        // The document needs far more than 64 bytes, so writing breaks off with EFBIG. The block
        // keeps the limit's lifetime to this one save.
        const FileSizeLimit limit(64);
        EXPECT_EQ(outcomeOf([&] { store.save(bigger); }), "file " + std::to_string(EFBIG));
    }
    // The earlier file still being whole shows that new bytes do not go straight into it, and the
    // listing shows that the unfinished write was cleared away.
    EXPECT_EQ(TemporaryFolder::read(url), before);
    EXPECT_EQ(folder.entries(url.parent_path()), std::vector<std::string>{"provider-usage.json"});
}

TEST_F(ProviderUsageStoreTest, NonRegularFilesAreRefusedAndKept)
{
    // A folder in place of the document.
    fs::create_directories(url);
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "file " + std::to_string(EISDIR));
    EXPECT_EQ(outcomeOf([&] { store.save(ProviderUsageDocument{}); }), "file " + std::to_string(EISDIR));
    EXPECT_TRUE(fs::is_directory(url));
    // The path must be free again, because `mkfifo` fails when something already exists there.
    fs::remove(url);

    // A named pipe would block a plain open forever; it is refused at once.
    ASSERT_EQ(::mkfifo(url.c_str(), 0600), 0);
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "file " + std::to_string(EINVAL));
    EXPECT_EQ(outcomeOf([&] { store.save(ProviderUsageDocument{}); }), "file " + std::to_string(EINVAL));
    EXPECT_TRUE(fs::is_fifo(url));
}

TEST_F(ProviderUsageStoreTest, ADanglingLinkIsNotTakenForAMissingFile)
{
    fs::create_directories(url.parent_path());
    fs::create_symlink(folder / "elsewhere.json", url);
    // Following the link would report a missing file, which loads as an empty document and lets a
    // save go ahead. ELOOP shows that the link itself is noticed.
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "file " + std::to_string(ELOOP));
    EXPECT_EQ(outcomeOf([&] { store.save(ProviderUsageDocument{}); }), "file " + std::to_string(ELOOP));
    EXPECT_TRUE(fs::is_symlink(url));
    EXPECT_FALSE(fs::exists(folder / "elsewhere.json"));
}

TEST_F(ProviderUsageStoreTest, ALinkedDocumentIsRefusedAndNeverReplaced)
{
    const ProviderUsageDocument document = userDocument();
    // The target holds a valid document, so the refusal is caused by the link and not by what it
    // leads to.
    const fs::path target = folder.write("elsewhere/provider-usage.json", ProviderUsageStore::encode(document));
    const std::string targetBytes = TemporaryFolder::read(target);
    fs::create_directories(url.parent_path());
    fs::create_symlink(target, url);
    EXPECT_EQ(outcomeOf([&] { (void)store.load(); }), "file " + std::to_string(ELOOP));

    ProviderUsageDocument changed = document;
    changed.sources[0].name = "新名称";
    EXPECT_EQ(outcomeOf([&] { store.save(changed); }), "file " + std::to_string(ELOOP));
    // The link still points to the same place and the target has its old bytes: the save neither
    // replaced the link nor wrote through it.
    EXPECT_EQ(fs::read_symlink(url), target);
    EXPECT_EQ(TemporaryFolder::read(target), targetBytes);
}

TEST_F(ProviderUsageStoreTest, AFileBelowAPlainFileCannotBeSaved)
{
    // The folder's place is taken by a file: creating the folder fails and that file stays.
    folder.write("Workbench", "not a folder");
    EXPECT_EQ(outcomeOf([&] { store.save(ProviderUsageDocument{}); }), "file " + std::to_string(ENOTDIR));
    EXPECT_EQ(TemporaryFolder::read(folder / "Workbench"), "not a folder");
}

TEST(ProviderUsageStoreCodingTest, EncodingRefusesTextThatIsNotUtf8)
{
    ProviderUsageDocument document;
    document.sources = {source()};
    // The byte 0xFF never occurs in UTF-8. The space after it also ends the hexadecimal escape,
    // which would otherwise take in any hex digits that follow.
    document.sources[0].name = "bad \xff name";
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageStore::encode(document); }), "encoding");
}

} // namespace

} // namespace ProviderUsageStoreTestCases
