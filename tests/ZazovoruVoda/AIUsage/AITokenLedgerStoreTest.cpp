/*
 * Exercises saving and loading the token ledger file in a temporary folder. A save first reads and
 * checks the file already in place, then copies its bytes to a ".previous" companion, and then
 * replaces it. A file that is too large, a link, damaged or of a newer schema therefore stops a
 * save as well as a load, and both files keep their bytes. The tests compare raw bytes,
 * permissions and folder entries as well as decoded ledgers.
 */
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "tests/Support/FileSizeLimit.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace AITokenLedgerStoreTestCases {

namespace {

const std::string kUnreadable = "Token 历史文件无法读取或过大，原文件已保留。";
const Date kNow = Date::fromUnixSeconds(1773576000); // 2026-03-15 12:00 UTC

// The counts other than input are fixed, so ledgers built from the same ids, times and inputs
// compare equal.
AITokenRecord record(std::string id, Date timestamp, std::int64_t input)
{
    return AITokenRecord(std::move(id), AIProvider::claude, timestamp, "claude-sonnet-4-5", {input, 2, 3, 4});
}

// The result depends only on the ids and now, so a test can call this twice and compare. Records
// are one second apart in the order given: {"a", "b"} lands at now - 100 and now - 99. The ledger
// is created at 2026-01-01 00:00 UTC whatever now is.
AITokenLedger ledgerWith(std::initializer_list<const char *> ids, Date now = kNow)
{
    AITokenLedger ledger(Date::fromUnixSeconds(1767225600));
    std::vector<AITokenRecord> records;
    int i = 0;
    for (const char *id : ids)
        records.push_back(record(id, now.addingSeconds(-100 + i++), 10));
    ledger.merge(records, now);
    return ledger;
}

// Returns a marker text when nothing is thrown, so a call that wrongly succeeds fails the message
// comparison. An exception of another type passes through and fails the test.
template <class F> std::string aiUsageFailure(F &&body)
{
    try {
        body();
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return "(no AIUsageError)";
}

class AITokenLedgerStoreTest : public ::testing::Test
{
protected:
    // Must stay declared before m_store, whose path is built from it; members are initialised in
    // declaration order.
    TemporaryFolder m_folder;
    AITokenLedgerStore m_store{m_folder / "AI" / "token-ledger.json"};
};

TEST_F(AITokenLedgerStoreTest, AMissingFileLoadsAsAnEmptyLedgerAndCreatesNothing)
{
    const AITokenLedger ledger = m_store.load(kNow);
    EXPECT_EQ(ledger, AITokenLedger(kNow));
    EXPECT_EQ(ledger.schemaVersion(), 2);
    EXPECT_EQ(ledger.createdAt(), kNow);
    EXPECT_EQ(ledger.updatedAt(), kNow);
    // Even the "AI" folder is absent, so loading has no side effect on disk.
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(AITokenLedgerStoreTest, SavesWriteCompactSortedDocumentsAndKeepTheReplacedBytes)
{
    const AITokenLedger first = ledgerWith({"a"});
    m_store.save(first);
    // The first save replaces nothing, so there is no companion yet.
    EXPECT_EQ(m_folder.entries("AI"), (std::vector<std::string>{"token-ledger.json"}));
    EXPECT_EQ(TemporaryFolder::mode(m_folder / "AI"), 0700u);
    const std::string firstBytes = TemporaryFolder::read(m_store.url);
    // Holds because no id, model or key in this ledger contains a space; any space found would
    // come from formatting.
    EXPECT_EQ(firstBytes.find_first_of(" \n"), std::string::npos);
    const auto boundary = firstBytes.find("\"archivedBefore\"");
    const auto months = firstBytes.find("\"archivedMonths\"");
    const auto capacity = firstBytes.find("\"capacityLimited\"");
    EXPECT_TRUE(boundary < months && months < capacity) << firstBytes;
    EXPECT_EQ(m_store.load(kNow), first);

    // A now ten seconds later also shifts the timestamp of "a", so this document differs from the
    // first in more than the added record.
    const AITokenLedger second = ledgerWith({"a", "b"}, kNow.addingSeconds(10));
    m_store.save(second);
    EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), firstBytes);
    EXPECT_EQ(m_store.previousURL().filename(), "token-ledger.json.previous");
    EXPECT_EQ(TemporaryFolder::mode(m_store.url), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(m_store.previousURL()), 0600u);

    const std::string secondBytes = TemporaryFolder::read(m_store.url);
    m_store.save(ledgerWith({"a", "b", "c"}, kNow.addingSeconds(20)));
    EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), secondBytes) << "the companion holds the latest replaced";
}

TEST_F(AITokenLedgerStoreTest, AFileFromAnOlderBuildStillLoads)
{
    Json json = ledgerWith({"a"}).toJson();
    // Version 1 is read as version 2, which is why the loaded ledger can equal one built in
    // memory.
    json["schemaVersion"] = 1;
    m_folder.write("AI/token-ledger.json", json.dump());
    EXPECT_EQ(m_store.load(kNow), ledgerWith({"a"}));
    m_store.save(ledgerWith({"a", "b"}));
    // The companion is a copy of the bytes on disk, still marked version 1, not a fresh encoding
    // of the decoded ledger.
    EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), json.dump()) << "the old bytes are kept unchanged";
}

TEST_F(AITokenLedgerStoreTest, AFileAbove64MiBIsRefusedUnreadAndKept)
{
    // Where exactly the cap lies is shown on the reader itself (AIDocumentFileTest); here the store must use it on
    // load and on save alike.
    m_folder.write("AI/token-ledger.json", "");
    // Sets the length without writing that much data. One byte over the maximum is enough to be
    // refused.
    fs::resize_file(m_store.url, AITokenLedgerStore::kMaximumFileBytes + 1);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(kNow); }), kUnreadable);
    // The ledger passed in is small and valid; the refusal comes from the file it would replace.
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(ledgerWith({"b"})); }), kUnreadable);
    EXPECT_EQ(fs::file_size(m_store.url), AITokenLedgerStore::kMaximumFileBytes + 1);
    EXPECT_FALSE(fs::exists(m_store.previousURL()));

    // A valid ledger padded with trailing white space reads like the plain one.
    std::string padded = AITokenLedgerStore::encode(ledgerWith({"a"}));
    padded.append(4096, '\n');
    m_folder.write("AI/token-ledger.json", padded);
    EXPECT_EQ(m_store.load(kNow), ledgerWith({"a"}));
}

TEST_F(AITokenLedgerStoreTest, ALinkIsRefusedEvenWhenItPointsAtAValidLedger)
{
    const std::string valid = AITokenLedgerStore::encode(ledgerWith({"a"}));
    const fs::path real = m_folder.write("real.json", valid);
    // Nothing has been saved in this test, so the store's folder has to be made before the link
    // can be placed in it.
    fs::create_directories(m_store.url.parent_path());
    fs::create_symlink(real, m_store.url);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(kNow); }), kUnreadable);
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(ledgerWith({"b"})); }), kUnreadable);
    EXPECT_TRUE(fs::is_symlink(m_store.url));
    EXPECT_EQ(TemporaryFolder::read(real), valid);
    EXPECT_FALSE(fs::exists(m_store.previousURL()));

    fs::remove(m_store.url);
    // A directory under the ledger's name is reported like a link or an oversized file.
    fs::create_directory(m_store.url);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(kNow); }), kUnreadable);
}

TEST_F(AITokenLedgerStoreTest, ANewerOrDamagedFileIsNeverOverwritten)
{
    m_store.save(ledgerWith({"a"}));
    // The second save creates a companion, so the loop can check that refused saves leave it alone
    // too.
    m_store.save(ledgerWith({"a", "b"}));
    const std::string previous = TemporaryFolder::read(m_store.previousURL());

    Json newer = ledgerWith({"a"}).toJson();
    newer["schemaVersion"] = 3;
    struct Case
    {
        // An empty message stands for a file that cannot be decoded at all, where DecodingError is
        // expected in place of an AIUsageError.
        const char *name;
        std::string bytes;
        std::string message;
    };
    Json duplicate = ledgerWith({"a"}).toJson();
    duplicate["records"].push_back(duplicate["records"][0]);
    const Case cases[] = {
        {"newer schema", newer.dump(), "Token 历史格式来自更新版本，原文件已保留。"},
        {"duplicate record", duplicate.dump(), "Token 历史包含重复记录。"},
        {"truncated", AITokenLedgerStore::encode(ledgerWith({"a"})).substr(0, 40), ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_folder.write("AI/token-ledger.json", testCase.bytes);
        if (testCase.message.empty()) {
            EXPECT_THROW(m_store.load(kNow), DecodingError);
            EXPECT_THROW(m_store.save(ledgerWith({"c"})), DecodingError);
        } else {
            EXPECT_EQ(aiUsageFailure([&] { m_store.load(kNow); }), testCase.message);
            EXPECT_EQ(aiUsageFailure([&] { m_store.save(ledgerWith({"c"})); }), testCase.message);
        }
        EXPECT_EQ(TemporaryFolder::read(m_store.url), testCase.bytes);
        EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), previous);
    }
}

TEST_F(AITokenLedgerStoreTest, AFailingWriteLeavesTheLedgerFileWhole)
{
    m_store.save(ledgerWith({"a"}));
    const std::string before = TemporaryFolder::read(m_store.url);
    AITokenLedger big(kNow);
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 2000; ++i)
        records.push_back(record("record-" + std::to_string(i), kNow.addingSeconds(-i), i));
    big.merge(records, kNow);
    {
        // The companion copy (small) fits; the new ledger does not.
        ZazovoruVodaTests::FileSizeLimit limit(before.size() + 1024);
        EXPECT_THROW(m_store.save(big), FileError);
    }
    EXPECT_EQ(TemporaryFolder::read(m_store.url), before);
    EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), before);
    EXPECT_EQ(m_folder.entries("AI"), (std::vector<std::string>{"token-ledger.json", "token-ledger.json.previous"}))
        << "no temporary file is left behind";
}

} // namespace

} // namespace AITokenLedgerStoreTestCases
