/*
 * Runs the preferences store against real files in a temporary folder: what it loads, what it
 * writes, and what it leaves alone on failure. A save checks the new document, reads and checks
 * the current file, copies its bytes to the ".previous" companion, and then replaces the document
 * through a temporary file. The tests stop that sequence at different points and compare bytes and
 * folder listings afterwards. The rule behind most of them is that a file which cannot be read or
 * accepted is never overwritten.
 */
#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"

#include "Support/FileSizeLimit.h"
#include "Support/ScopedUmask.h"
#include "Support/TemporaryFolder.h"
#include "UsageOutcome.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::FileSizeLimit;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::TemporaryFolder;
using ZazovoruVodaTests::usageOutcome;

namespace fs = std::filesystem;

namespace UsagePresentationStoreTestCases {

namespace {

// The name makes documents distinguishable, so a test can tell from the loaded value which save it
// came from.
UsagePresentationPreferences customised(const std::string &name)
{
    UsagePresentationPreferences preferences;
    preferences.cards["ai.codex"].displayName = name;
    preferences.sourceOrder = {"ai.codex"};
    return preferences;
}

/// A data folder in a real temporary folder with the store of its "display-preferences.json".
class UsagePresentationStoreTest : public ::testing::Test
{
protected:
    // The fixture does not create this folder itself, so a test that needs it either makes it or
    // lets a save do so.
    fs::path folder() const { return m_root / "data"; }
    fs::path documentPath() const { return folder() / "display-preferences.json"; }
    fs::path previousPath() const { return folder() / "display-preferences.json.previous"; }
    // Gives a new store on each call, so a load after a save has to find its data on disk and not
    // in an object kept from before.
    UsagePresentationStore store() const { return UsagePresentationStore{documentPath()}; }
    // Writes raw bytes past the store, which is how tests plant damaged, oversized or older files.
    void writeDocument(const std::string &bytes) const { m_root.write("data/display-preferences.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }
    // Comparing the full listing also catches temporary files left behind, whatever their names
    // are.
    std::vector<std::string> folderEntries() const { return m_root.entries("data"); }

    TemporaryFolder m_root;
};

} // namespace

// Loading must work on a first start without side effects. Both stages are checked: no folder at
// all, and then a folder without the document.
TEST_F(UsagePresentationStoreTest, MissingFolderOrFileLoadsTheNewDocumentAndCreatesNothing)
{
    EXPECT_EQ(store().load(), UsagePresentationPreferences());
    EXPECT_TRUE(m_root.entries().empty());

    fs::create_directory(folder());
    EXPECT_EQ(store().load(), UsagePresentationPreferences());
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(UsagePresentationStoreTest, SaveWritesPrettySortedOwnerOnlyDocument)
{
    // With no mask, the system removes no permission bits, so the 0600 and 0700 expected below
    // must come from the modes the store sets itself.
    const ScopedUmask umask(0);
    store().save(customised("主力"));
    const std::string bytes = readDocument();

    // The first 30 bytes cover the layout: two spaces of indentation, a space on both sides of the
    // colon, and the start of the next key.
    EXPECT_EQ(bytes.substr(0, 30), "{\n  \"aiCollapsed\" : false,\n  \"");
    // Three keys that stand in this order alphabetically are located by position, which shows that
    // the keys are sorted.
    const auto ai = bytes.find("\"aiCollapsed\"");
    const auto ascending = bytes.find("\"ascending\"");
    const auto cards = bytes.find("\"cards\"");
    EXPECT_LT(ai, ascending);
    EXPECT_LT(ascending, cards);
    EXPECT_EQ(bytes.find("filterCategoryID"), std::string::npos);
    EXPECT_NE(bytes.find("    \"ai.codex\" : {\n      \"displayName\" : \"主力\""), std::string::npos);
    // Parsing the raw text ties the file to toJson() without relying on load().
    EXPECT_EQ(Json::parse(bytes), customised("主力").toJson());
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(folder()), 0700u);
    EXPECT_EQ(store().load(), customised("主力"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"display-preferences.json"}) << "a first save keeps no copy";
}

// The companion holds a single generation. After the second save it has the first document, and
// after the third it has the second, so the first is gone.
TEST_F(UsagePresentationStoreTest, CompanionHoldsTheBytesTheLatestSaveReplaced)
{
    store().save(customised("第一"));
    const std::string first = readDocument();
    store().save(customised("第二"));
    const std::string second = readDocument();
    EXPECT_EQ(TemporaryFolder::read(previousPath()), first);
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);

    store().save(customised("第三"));
    EXPECT_EQ(TemporaryFolder::read(previousPath()), second);
    EXPECT_EQ(store().load(), customised("第三"));
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"display-preferences.json", "display-preferences.json.previous"}));
}

TEST_F(UsagePresentationStoreTest, FileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    // JSON allows white space after the value, so padding with spaces reaches the exact limit
    // without changing what the document means.
    std::string bytes = UsagePresentationStore::encode(customised("主力"));
    bytes.resize(UsagePresentationStore::kMaximumBytes, ' ');
    writeDocument(bytes);
    EXPECT_EQ(store().load(), customised("主力"));

    writeDocument(bytes + " ");
    EXPECT_EQ(usageOutcome([&] { (void)store().load(); }), "presentation storage");
    // The new document is small and valid. The save is refused because the file already on disk is
    // too large to be read, and replacing it would lose its content.
    EXPECT_EQ(usageOutcome([&] { store().save(UsagePresentationPreferences()); }), "presentation storage");
    EXPECT_EQ(readDocument().size(), UsagePresentationStore::kMaximumBytes + 1);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"display-preferences.json"});
}

TEST_F(UsagePresentationStoreTest, UnreadableFilesAreNeverOverwrittenNorCopied)
{
    const std::pair<std::string, const char *> cases[] = {
        {"{\"schemaVersion\" : 3,", "decoding dataCorrupted"},
        {"", "decoding dataCorrupted"},
        {R"({"schemaVersion":3,"categories":[]})", "invalid"},
        {R"({"schemaVersion":4})", "invalid"},
        {R"({"schemaVersion":2,"filterCategoryID":"gone"})", "invalid"},
        {R"({"schemaVersion":3,"sort":7})", "decoding typeMismatch"},
    };
    // Planted so that a save which copied the damaged file to the companion before checking it
    // would be noticed.
    m_root.write("data/display-preferences.json.previous", "older bytes");
    for (const auto &[bytes, outcome] : cases) {
        SCOPED_TRACE(bytes);
        writeDocument(bytes);
        EXPECT_EQ(usageOutcome([&] { (void)store().load(); }), outcome);
        // A save fails with the same outcome as a load, because it has to accept the current file
        // before it may replace it.
        EXPECT_EQ(usageOutcome([&] { store().save(customised("新")); }), outcome);
        EXPECT_EQ(readDocument(), bytes);
        EXPECT_EQ(TemporaryFolder::read(previousPath()), "older bytes");
        EXPECT_EQ(folderEntries(),
                  (std::vector<std::string>{"display-preferences.json", "display-preferences.json.previous"}));
    }
}

TEST_F(UsagePresentationStoreTest, InvalidNewDocumentTouchesNothing)
{
    // The rules are checked before anything on disk is touched, so not even the data folder is
    // created.
    UsagePresentationPreferences invalid;
    invalid.categories.clear();
    EXPECT_EQ(usageOutcome([&] { store().save(invalid); }), "invalid");
    EXPECT_TRUE(m_root.entries().empty());
}

TEST_F(UsagePresentationStoreTest, SymbolicLinksAreRefusedEvenToValidDocuments)
{
    // The link target is a valid document, so a refusal can only be due to the link and not to the
    // content.
    m_root.write("real/display-preferences.json", UsagePresentationStore::encode(customised("主力")));
    const std::string original = TemporaryFolder::read(m_root / "real" / "display-preferences.json");
    fs::create_directories(folder());
    fs::create_symlink(m_root / "real" / "display-preferences.json", documentPath());
    // The second route has no link at the file itself. Its parent folder is the link, and this
    // must be refused as well.
    fs::create_directory_symlink(m_root / "real", m_root / "linked");

    const UsagePresentationStore throughLinkedFolder{m_root / "linked" / "display-preferences.json"};
    for (const auto &linked : {store(), throughLinkedFolder}) {
        SCOPED_TRACE(linked.url.string());
        EXPECT_EQ(usageOutcome([&] { (void)linked.load(); }), "presentation storage");
        EXPECT_EQ(usageOutcome([&] { linked.save(customised("新")); }), "presentation storage");
    }
    // Renaming a new file over the path would have replaced the link with a regular file, and
    // writing through it would have changed the target. Both are ruled out here.
    EXPECT_TRUE(fs::is_symlink(documentPath()));
    EXPECT_EQ(TemporaryFolder::read(m_root / "real" / "display-preferences.json"), original);
    EXPECT_EQ(m_root.entries("real"), std::vector<std::string>{"display-preferences.json"});
}

TEST_F(UsagePresentationStoreTest, NonRegularFilesAndFoldersThatAreFilesAreRefused)
{
    // Creates a folder with the name of the document. It is empty, so the single remove() below
    // can clear it for the next case.
    fs::create_directories(documentPath());
    EXPECT_EQ(usageOutcome([&] { (void)store().load(); }), "presentation storage");
    EXPECT_EQ(usageOutcome([&] { store().save(UsagePresentationPreferences()); }), "presentation storage");
    fs::remove(documentPath());

    // Opening a pipe for reading normally waits until a writer appears, and no writer comes in
    // this test.
    ASSERT_EQ(::mkfifo(documentPath().c_str(), 0600), 0);
    EXPECT_EQ(usageOutcome([&] { (void)store().load(); }), "presentation storage") << "a pipe must not hang the read";
    fs::remove(documentPath());

    // The parent of the document is a regular file. Loading reports this as a storage failure,
    // while saving fails earlier, at creating the folder, and reports a file error.
    m_root.write("plain-file", "x");
    const UsagePresentationStore belowFile{m_root / "plain-file" / "display-preferences.json"};
    EXPECT_EQ(usageOutcome([&] { (void)belowFile.load(); }), "presentation storage");
    // rfind() with position 0 tests for a prefix, so the kind number after "file " is left open.
    EXPECT_EQ(usageOutcome([&] { belowFile.save(UsagePresentationPreferences()); }).rfind("file ", 0), 0u)
        << "the folder cannot be created";
    EXPECT_EQ(TemporaryFolder::read(m_root / "plain-file"), "x");
}

TEST_F(UsagePresentationStoreTest, CompanionThatIsNotARegularFileStopsTheSaveBeforeAnyWrite)
{
    store().save(customised("第一"));
    const std::string first = readDocument();
    // A folder in the companion's place means that the current document cannot be kept, so the
    // save has to stop before it replaces anything.
    fs::create_directory(previousPath());
    EXPECT_EQ(usageOutcome([&] { store().save(customised("第二")); }), "presentation storage");
    EXPECT_EQ(readDocument(), first);
    EXPECT_TRUE(fs::is_empty(previousPath()));

    fs::remove(previousPath());
    // The link points at a name that does not exist. Writing the copy through it would create that
    // file, which the last check of this test would notice.
    fs::create_symlink(m_root / "elsewhere", previousPath());
    EXPECT_EQ(usageOutcome([&] { store().save(customised("第二")); }), "presentation storage");
    EXPECT_EQ(readDocument(), first);
    EXPECT_FALSE(fs::exists(m_root / "elsewhere"));
}

TEST_F(UsagePresentationStoreTest, OlderFileLoadsMigratedButStaysUnchangedUntilTheNextSave)
{
    // Has no version and no categories, so it is read as schema 1 and gets the migrated defaults.
    const std::string legacy = R"({"aiCollapsed":true,"cards":{"ai.codex":{"visible":false}}})";
    writeDocument(legacy);
    const UsagePresentationPreferences loaded = store().load();
    EXPECT_EQ(loaded.schemaVersion, 1);
    EXPECT_EQ(loaded.categories[1].id, "traffic-services");
    // Loading migrates in memory and must not write back. The file stays byte for byte as it was,
    // and no companion appears.
    EXPECT_EQ(readDocument(), legacy);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"display-preferences.json"});

    UsagePresentationPreferences upgraded = loaded;
    // Migration keeps the number it read, so the caller raises it before saving. Without this line
    // the document would be stored as schema 1 again.
    upgraded.schemaVersion = UsagePresentationPreferences::kSchemaVersion;
    store().save(upgraded);
    // The companion receives the original bytes, not a migrated or newly formatted version of
    // them.
    EXPECT_EQ(TemporaryFolder::read(previousPath()), legacy);
    EXPECT_EQ(store().load(), upgraded);
}

TEST_F(UsagePresentationStoreTest, NewDocumentOverTheLimitIsRefusedAndTheDocumentKept)
{
    store().save(customised("第一"));
    const std::string first = readDocument();

    // 128 cards with names of 80 characters, each a letter with many accents, keep the rules but not the limit.
    UsagePresentationPreferences large;
    // One letter followed by twenty combining accents counts as one character but takes 1 + 20 × 2
    // = 41 bytes. A name of 80 such characters has 3280 bytes, and 128 cards bring the names alone
    // to 419840 bytes.
    std::string character = "e";
    for (int i = 0; i < 20; ++i)
        character += "\xCC\x81";
    std::string name;
    for (int i = 0; i < 80; ++i)
        name += character;
    for (int i = 0; i < 128; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        large.cards["api." + std::string(id)].displayName = name;
    }
    // These two conditions make the test meaningful: the rules accept the document, so the refusal
    // below must come from its encoded size.
    ASSERT_NO_THROW(large.validate());
    ASSERT_GT(UsagePresentationStore::encode(large).size(), UsagePresentationStore::kMaximumBytes);

    EXPECT_EQ(usageOutcome([&] { store().save(large); }), "presentation storage");
    EXPECT_EQ(readDocument(), first);
}

TEST_F(UsagePresentationStoreTest, AtomicWriteLeavesNoTemporaryFileOnFailure)
{
    fs::create_directories(folder());
    m_root.write("data/target", "old");
    {
        // Nine bytes do not fit under a limit of two, so the write fails part of the way. The
        // block ends the limit before the later writes, which must succeed.
        FileSizeLimit limit(2);
        EXPECT_EQ(usageOutcome([&] { UsagePresentationStore::writeAtomically("new bytes", folder() / "target"); }),
                  "file " + std::to_string(static_cast<int>(FileError::Kind::write)));
    }
    EXPECT_EQ(TemporaryFolder::read(folder() / "target"), "old");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"target"});

    // A rename onto a non-empty folder fails after the bytes were written.
    fs::create_directories(folder() / "occupied" / "inside");
    // A failure at the rename is reported as a storage failure, unlike the failed write above,
    // which is a file error. The temporary file has to be removed in both cases.
    EXPECT_EQ(usageOutcome([&] { UsagePresentationStore::writeAtomically("x", folder() / "occupied"); }),
              "presentation storage");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"occupied", "target"}));

    // No folder to create the temporary file in.
    EXPECT_EQ(usageOutcome([&] { UsagePresentationStore::writeAtomically("x", folder() / "missing" / "t"); }),
              "presentation storage");

    // The same target that survived the failed attempt is now replaced, which shows that the
    // earlier failure left nothing in the way.
    UsagePresentationStore::writeAtomically("new bytes", folder() / "target");
    EXPECT_EQ(TemporaryFolder::read(folder() / "target"), "new bytes");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"occupied", "target"}));
}

TEST_F(UsagePresentationStoreTest, ASaveThatFailsPartWayKeepsTheLastGoodDocumentWholeAndNoTemporaryFile)
{
    // Two saves leave a companion holding the first document. The failing save below can then be
    // seen to have refreshed the companion before it broke off.
    store().save(customised("第一"));
    store().save(customised("第二"));
    const std::string good = readDocument();
    // Ten characters, each a letter with many accents: a valid name of some four hundred bytes.
    std::string heavyName;
    // Each character takes 41 bytes, so the name has 410 bytes, against 6 for the name it
    // replaces.
    for (int i = 0; i < 10; ++i) {
        heavyName += "e";
        for (int accent = 0; accent < 20; ++accent)
            heavyName += "\xCC\x81";
    }
    const UsagePresentationPreferences larger = customised(heavyName);
    ASSERT_NO_THROW(larger.validate());
    // The margin of 100 keeps the new document clearly above the cap of good.size() + 50 used
    // below, while the copy of the current one stays under it.
    ASSERT_GT(UsagePresentationStore::encode(larger).size(), good.size() + 100);

    // The copy of the current document fits under the cap; the new, larger document does not, so the save fails
    // after the copy while the new document is being written.
    {
        FileSizeLimit limit(good.size() + 50);
        EXPECT_EQ(usageOutcome([&] { store().save(larger); }),
                  "file " + std::to_string(static_cast<int>(FileError::Kind::write)));
    }
    EXPECT_EQ(readDocument(), good);
    // The copy was finished before the failure, so the document and its companion now hold the
    // same bytes.
    EXPECT_EQ(TemporaryFolder::read(previousPath()), good);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"display-preferences.json", "display-preferences.json.previous"}));
    EXPECT_EQ(store().load(), customised("第二"));
}

TEST_F(UsagePresentationStoreTest, ASaveReplacesTheDocumentWholeSoAnOpenReaderKeepsTheOldBytes)
{
    store().save(customised("第一"));
    const std::string first = readDocument();
    // The descriptor stays bound to the file that was opened, even after another file is renamed
    // over its path.
    const int reader = ::open(documentPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    store().save(customised("第二"));

    // A writer that rewrote the file in place would show the reader a mix or the new bytes.
    std::string seen(first.size() + 16, '\0');
    // The buffer is 16 bytes longer than the old document, so extra bytes at the end would show up
    // in the comparison. pread() returns the number of bytes actually read, and the string is cut
    // to that length.
    const ssize_t n = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    ASSERT_GE(n, 0);
    seen.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(seen, first);
    // Opening the path afresh finds the new document, while the descriptor opened earlier still
    // gave the old one.
    EXPECT_EQ(store().load(), customised("第二"));
}

} // namespace UsagePresentationStoreTestCases
