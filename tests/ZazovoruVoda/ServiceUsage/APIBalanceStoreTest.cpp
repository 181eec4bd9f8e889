/*
 * Runs the balance store against real files in a temporary folder: loading, saving, size limit,
 * damaged contents, links, odd paths and failed writes. The thread through the tests is that
 * save() looks at the file already there before replacing it, so a file that cannot be loaded also
 * cannot be overwritten. Failures are compared as the words usageOutcome gives them. After a
 * refusal the tests read the folder again, because the old bytes must still be there and no extra
 * file may be left.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"

#include "Support/FileSizeLimit.h"
#include "Support/TemporaryFolder.h"
#include "UsageOutcome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::FileSizeLimit;
using ZazovoruVodaTests::TemporaryFolder;
using ZazovoruVodaTests::usageOutcome;

namespace fs = std::filesystem;

namespace APIBalanceStoreTestCases {

namespace {

const Date kNow{750000000};
const Uuid kSourceID = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kOtherID = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

// Builds a valid document with one source and its state. The source's identifier, the key in
// states and the snapshot's sourceID must agree, and the total must equal granted plus topped up:
// 10.000000000001 + 100 = 110.000000000001.
APIBalanceDocument documentWithReading(const std::string &total = "110.000000000001")
{
    APIBalanceDocument document;
    document.sources.emplace_back(kSourceID, APIBalanceProvider::deepseek, "主账号", kOtherID, Date{700000000}, true);
    APIBalanceSourceState state;
    state.snapshot = APIBalanceSnapshot{kSourceID, kNow, true, {{"CNY", total, "10.000000000001", "100"}}};
    state.lastAttempt = kNow;
    document.states[kSourceID] = state;
    return document;
}

/// A data folder in a real temporary folder with the store of its "api-balances.json".
class APIBalanceStoreTest : public ::testing::Test
{
protected:
    // The "data" folder is not made by the fixture, so a test can see whether the store creates
    // it.
    fs::path documentPath() const { return m_folder / "data" / "api-balances.json"; }
    // A new store is built on each call, so a load after a save has to get its content from the
    // file.
    APIBalanceStore store() const { return APIBalanceStore{documentPath()}; }
    void writeDocument(const std::string &bytes) const { m_folder.write("data/api-balances.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }

    TemporaryFolder m_folder;
};

} // namespace

TEST_F(APIBalanceStoreTest, MissingFileLoadsAsTheEmptyDocumentAndCreatesNothing)
{
    EXPECT_EQ(store().load(kNow), APIBalanceDocument());
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(APIBalanceStoreTest, SaveWritesACompactOwnerOnlyFileThatLoadsBackWithEveryDigit)
{
    const APIBalanceDocument document = documentWithReading();
    store().save(document, kNow);

    const std::string bytes = readDocument();
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "written without indentation";
    EXPECT_NE(bytes.find(R"("totalBalance":"110.000000000001")"), std::string::npos);
    // The states are written as a flat array in which a key is followed by its value. That is why
    // the damaged documents further down reach the first state as states[1].
    EXPECT_NE(bytes.find(R"("states":["6F9619FF-8B86-D011-B42D-00C04FC964FF",{)"), std::string::npos);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(documentPath().parent_path()), 0700u);
    EXPECT_EQ(store().load(kNow), document);
}

TEST_F(APIBalanceStoreTest, SaveReplacesWithoutKeepingAPreviousCopy)
{
    store().save(documentWithReading(), kNow);
    APIBalanceDocument second = documentWithReading();
    second.sources[0].name = "改名";
    store().save(second, kNow);
    EXPECT_EQ(store().load(kNow), second);
    // The listing shows one name, so neither a backup nor a temporary file outlives the second
    // save.
    EXPECT_EQ(m_folder.entries("data"), std::vector<std::string>{"api-balances.json"});
}

TEST_F(APIBalanceStoreTest, FileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    std::string bytes = APIBalanceStore::encode(APIBalanceDocument());
    // JSON allows trailing spaces, so the padding brings the file to exactly the limit without
    // changing what it says.
    bytes.resize(APIBalanceStore::kMaximumBytes, ' ');
    writeDocument(bytes);
    EXPECT_EQ(store().load(kNow), APIBalanceDocument());

    writeDocument(bytes + " ");
    EXPECT_EQ(usageOutcome([&] { (void)store().load(kNow); }), "storage");
    // The new document is tiny; it is the oversize file already in place that makes the save fail.
    EXPECT_EQ(usageOutcome([&] { store().save(APIBalanceDocument(), kNow); }), "storage");
    EXPECT_EQ(readDocument().size(), APIBalanceStore::kMaximumBytes + 1) << "an oversize file is never replaced";
}

TEST_F(APIBalanceStoreTest, NewDocumentLargerThanTheLimitIsRefusedAndTheFileKept)
{
    store().save(documentWithReading(), kNow);
    const std::string before = readDocument();

    // Long messages of 240 characters each, every character a letter with many combining marks.
    std::string heavyCharacter = "a";
    // One letter and 60 marks of two bytes make 121 bytes. A message of 240 such characters takes
    // 29040 bytes, and 100 of them about 2.9 million, while the character count stays small.
    for (int i = 0; i < 60; ++i)
        heavyCharacter += "\xCC\x81";
    std::string message;
    for (int i = 0; i < 240; ++i)
        message += heavyCharacter;
    APIBalanceDocument large;
    for (int i = 0; i < 100; ++i) {
        const Uuid id = Uuid::random();
        large.sources.emplace_back(id, APIBalanceProvider::deepseek, "账号", std::nullopt, Date{1}, true);
        large.states[id].message = message;
    }
    // These two checks show that the document is valid and too large, so the refusal below can
    // only be about its encoded size.
    ASSERT_NO_THROW(large.validate(kNow));
    ASSERT_GT(APIBalanceStore::encode(large).size(), APIBalanceStore::kMaximumBytes);

    EXPECT_EQ(usageOutcome([&] { store().save(large, kNow); }), "storage");
    EXPECT_EQ(readDocument(), before);
}

namespace {

struct DamagedCase
{
    const char *name;
    std::string bytes;
    const char *outcome;
};

// Appends a key and a value, since both are entries of the same array. No source in the document
// has that identifier.
std::string withOrphanState()
{
    Json json = documentWithReading().toJson();
    json["states"].push_back("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    json["states"].push_back(APIBalanceSourceState{}.toJson());
    return json.dump();
}

// Entry 0 is the key and entry 1 its state. The snapshot now names another source than the key it
// is stored under.
std::string withForeignReading()
{
    Json json = documentWithReading().toJson();
    json["states"][1]["snapshot"]["sourceID"] = "0E984725-C51C-4BF4-9960-E1C80E27ABA0";
    return json.dump();
}

// Both added balances add up (1 + 0 = 1), so the faults left are the count of three and the second
// CNY.
std::string withThreeBalances()
{
    Json json = documentWithReading().toJson();
    auto &balances = json["states"][1]["snapshot"]["balances"];
    balances.push_back(
        Json{{"currency", "USD"}, {"totalBalance", "1"}, {"grantedBalance", "1"}, {"toppedUpBalance", "0"}});
    balances.push_back(
        Json{{"currency", "CNY"}, {"totalBalance", "1"}, {"grantedBalance", "1"}, {"toppedUpBalance", "0"}});
    return json.dump();
}

std::string withSchemaVersion(int version)
{
    Json json = documentWithReading().toJson();
    json["schemaVersion"] = version;
    return json.dump();
}

} // namespace

TEST_F(APIBalanceStoreTest, DamagedOrForeignFilesFailToLoadAndAreNeverOverwritten)
{
    // The outcome tells the layers apart: text or types that cannot be decoded give a decoding
    // error, a broken document rule gives "storage", and a broken snapshot rule keeps its own
    // "invalidResponse".
    const DamagedCase cases[] = {
        {"broken JSON", R"({"schemaVersion":1,"sources":[)", "decoding dataCorrupted"},
        {"empty file", "", "decoding dataCorrupted"},
        {"state without its source", withOrphanState(), "storage"},
        {"reading of another source", withForeignReading(), "storage"},
        {"reading with three balances", withThreeBalances(), "invalidResponse"},
        {"newer schema", withSchemaVersion(2), "storage"},
        {"states as an object", R"({"schemaVersion":1,"sources":[],"states":{}})", "decoding typeMismatch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(c.bytes);
        EXPECT_EQ(usageOutcome([&] { (void)store().load(kNow); }), c.outcome);
        // The document to save is valid, so the failure, the same as for load, comes from the file
        // on disk.
        EXPECT_EQ(usageOutcome([&] { store().save(documentWithReading(), kNow); }), c.outcome);
        EXPECT_EQ(readDocument(), c.bytes);
        EXPECT_EQ(m_folder.entries("data"), std::vector<std::string>{"api-balances.json"});
    }
}

TEST_F(APIBalanceStoreTest, InvalidNewDocumentTouchesNothing)
{
    APIBalanceDocument invalid = documentWithReading();
    invalid.sources[0].name = "";
    EXPECT_EQ(usageOutcome([&] { store().save(invalid, kNow); }), "invalidConfiguration");
    EXPECT_TRUE(m_folder.entries().empty()) << "not even the folder is created";
}

TEST_F(APIBalanceStoreTest, SymbolicLinksOnThePathAreRefused)
{
    // The same valid document, reached three ways.
    m_folder.write("real/api-balances.json", APIBalanceStore::encode(documentWithReading()));
    // One path has a link as its folder, one has a link as the file itself.
    fs::create_directory_symlink(m_folder / "real", m_folder / "linked-folder");
    fs::create_directories(m_folder / "plain");
    fs::create_symlink(m_folder / "real" / "api-balances.json", m_folder / "plain" / "api-balances.json");

    EXPECT_EQ(APIBalanceStore{m_folder / "real" / "api-balances.json"}.load(kNow), documentWithReading());

    const fs::path throughLinkedFolder = m_folder / "linked-folder" / "api-balances.json";
    const fs::path linkAsFile = m_folder / "plain" / "api-balances.json";
    // The "new" folder does not exist. The link above it must still be noticed, or the save would
    // create "new" inside the real folder.
    const fs::path belowMissingLinkedFolder = m_folder / "linked-folder" / "new" / "api-balances.json";
    for (const auto &path : {throughLinkedFolder, linkAsFile, belowMissingLinkedFolder}) {
        SCOPED_TRACE(path.string());
        const APIBalanceStore linked{path};
        EXPECT_EQ(usageOutcome([&] { linked.validateLocation(); }), "storage");
        EXPECT_EQ(usageOutcome([&] { (void)linked.load(kNow); }), "storage");
        EXPECT_EQ(usageOutcome([&] { linked.save(APIBalanceDocument(), kNow); }), "storage");
    }
    EXPECT_EQ(APIBalanceStore{m_folder / "real" / "api-balances.json"}.load(kNow), documentWithReading());
    EXPECT_FALSE(fs::exists(m_folder / "real" / "new"));
}

TEST_F(APIBalanceStoreTest, NonDirectoryAncestorsNonRegularFilesAndRelativePathsAreRefused)
{
    m_folder.write("a-file", "x");
    fs::create_directories(m_folder / "folder-at-path" / "api-balances.json");
    // A plain open of a pipe for reading waits for a writer. None comes here, so such an open
    // would hang the test instead of being refused.
    ASSERT_EQ(::mkfifo((m_folder / "fifo.json").c_str(), 0600), 0);

    const fs::path paths[] = {
        m_folder / "a-file" / "api-balances.json",
        m_folder / "folder-at-path" / "api-balances.json",
        m_folder / "fifo.json",
        "relative/api-balances.json",
        "",
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(usageOutcome([&] { (void)APIBalanceStore{path}.load(kNow); }), "storage");
        EXPECT_EQ(usageOutcome([&] { APIBalanceStore{path}.save(APIBalanceDocument(), kNow); }), "storage");
    }
    EXPECT_EQ(TemporaryFolder::read(m_folder / "a-file"), "x");
}

TEST_F(APIBalanceStoreTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    store().save(documentWithReading(), kNow);
    const std::string before = readDocument();

    APIBalanceDocument larger = documentWithReading();
    // The longer name makes the new encoding larger than the old file, which is what the size
    // limit below needs in order to bite.
    larger.sources[0].name = std::string(80, 'x');
    {
        // Files may not grow past the current one, so writing the new bytes fails part-way.
        FileSizeLimit limit(before.size());
        // rfind with position 0 can only match at the start, so this asks whether the outcome
        // begins with "file " and leaves the rest of the text open.
        EXPECT_EQ(usageOutcome([&] { store().save(larger, kNow); }).rfind("file ", 0), 0u);
    }
    EXPECT_EQ(readDocument(), before);
    EXPECT_EQ(m_folder.entries("data"), std::vector<std::string>{"api-balances.json"});
}

} // namespace APIBalanceStoreTestCases
