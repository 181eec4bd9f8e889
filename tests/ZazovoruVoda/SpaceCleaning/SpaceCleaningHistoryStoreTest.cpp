/*
 * Runs the history store on files in a temporary folder, through system calls that can be made to
 * fail, stall or report another owner. The tests save records, disturb the files or arm a failure,
 * save again, and compare the live records, the bytes on disk and what a newly opened store loads.
 * A save appends to the journal; a journal that has grown long enough is folded into a snapshot,
 * and settled operations move to the archive when the live history is full. Failures are armed
 * after the store is opened, so that calls made while loading are not counted.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"

#include "tests/Fakes/FakeSpaceCleaningSystemCalls.h"
#include "tests/Support/ScopedUmask.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/Support/WithoutFileAccessOverride.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::FakeSpaceCleaningSystemCalls;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;
namespace Coding = ZazovoruVoda::SpaceCleaningHistoryCoding;
namespace SpaceCleaningHistoryStoreTestCases {

using Store = SpaceCleaningHistoryStore;

namespace {

/// The fake calls, plus files that read back as owned by another user: tests run as root, so a real chown
/// would not be refused by anything but the store's own check.
class OwnershipFakeCalls : public FakeSpaceCleaningSystemCalls
{
public:
    // Files are matched by inode number, which a test takes from a real stat of the file. The
    // owner on disk does not change.
    std::set<std::uint64_t> foreignInodes;
    /// Writes that return 0 (no progress) before the real ones resume.
    mutable int stalledWrites = 0;

    // A result of 0 for a nonempty buffer is neither progress nor an error code, so failWith,
    // which deals in error codes, cannot express it. The counter runs down and later writes go
    // through.
    ssize_t write(int descriptor, const void *buffer, std::size_t size) const override
    {
        if (stalledWrites > 0) {
            --stalledWrites;
            return 0;
        }
        return FakeSpaceCleaningSystemCalls::write(descriptor, buffer, size);
    }

    // The three status calls share one overlay, so a file looks foreign whether it is asked for by
    // descriptor, by name within a folder or by path. Leaving one out would show the store the
    // true owner on that route.
    int fileStatus(int descriptor, SpaceCleaningStatus &status) const override
    {
        return foreign(FakeSpaceCleaningSystemCalls::fileStatus(descriptor, status), status);
    }
    int entryStatus(int directory, const std::string &name, SpaceCleaningStatus &status) const override
    {
        return foreign(FakeSpaceCleaningSystemCalls::entryStatus(directory, name, status), status);
    }
    int pathStatus(const std::string &path, SpaceCleaningStatus &status) const override
    {
        return foreign(FakeSpaceCleaningSystemCalls::pathStatus(path, status), status);
    }

private:
    // Passes the result on unchanged and alters the owner only after success, since a failed call
    // gives no status to alter.
    int foreign(int result, SpaceCleaningStatus &status) const
    {
        // Counting from the effective user id gives a different owner whichever user runs the
        // tests.
        if (result == 0 && foreignInodes.count(status.inode) != 0)
            status.owner = ::geteuid() + 4242;
        return result;
    }
};

// Bytes 6 and 8 give the text its fixed 4 and 8, as in 00000000-0000-4000-8000-000000000001; the
// number itself fills the end.
Uuid uuidNumber(unsigned number)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[12] = static_cast<std::uint8_t>(number >> 24);
    bytes[13] = static_cast<std::uint8_t>(number >> 16);
    bytes[14] = static_cast<std::uint8_t>(number >> 8);
    bytes[15] = static_cast<std::uint8_t>(number);
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    return Uuid(bytes);
}

// Equal arguments give equal records, so tests rebuild an expected record with makeRecord(1)
// instead of keeping the first one. By default record 1 is created at 1001 and record 3 at 1003,
// so a higher id is newer, and the update date equals the creation date.
SpaceCleaningRecord makeRecord(unsigned id, unsigned operation = 1,
                               SpaceCleaningRecordState state = SpaceCleaningRecordState::prepared,
                               double createdAt = 0, std::optional<double> updatedAt = std::nullopt)
{
    SpaceCleaningCandidate candidate;
    candidate.id = uuidNumber(1'000'000 + id);
    candidate.scopeID = candidate.id;
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/item" + std::to_string(id), true);
    candidate.rootURL = SpaceCleaningURL::fileURL("/home/dev/.cache", true);
    candidate.identity.inode = id;
    candidate.identity.mode = 040755;
    // A title outside ASCII sends multi-byte text through the files, where byte counts and
    // character counts differ.
    candidate.title = "缓存";
    // A value of 0 means that no date was given, so a creation date of 0 cannot be asked for.
    const double created = createdAt != 0 ? createdAt : 1000.0 + id;
    SpaceCleaningRecord record = SpaceCleaningRecord::make(uuidNumber(id), uuidNumber(500'000 + operation), candidate,
                                                           SpaceCleaningMethod::trash, Date{created});
    record.state = state;
    record.updatedAt = Date{updatedAt.value_or(created)};
    return record;
}

std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    return "no failure";
}

/// Every file of the folder with its bytes (a symbolic link as "->" and its target), to show nothing was touched.
std::map<std::string, std::string> contentsOf(const fs::path &folder)
{
    std::map<std::string, std::string> contents;
    // With an error code, a folder that does not exist gives an empty map instead of an exception.
    std::error_code error;
    // Looks at one level. A subfolder appears just as "folder", so a change inside it needs a
    // separate call on that subfolder.
    for (const auto &entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_directory and reading both follow them, and a link
        // would then pass for its target.
        if (entry.is_symlink())
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            contents[name] = "folder";
        else
            contents[name] = TemporaryFolder::read(entry.path());
    }
    return contents;
}

// Holds the temporary folder and the calls for one test. Stores made by open use this same calls
// object, so a hook set later also acts on a store that is already open. Table tests have to clear
// the folder and the hooks between rows themselves.
class SpaceCleaningHistoryStoreTest : public ::testing::Test
{
public:
    fs::path folderPath() const { return m_folder / "data" / "SpaceCleaning"; }
    fs::path snapshotPath() const { return folderPath() / "history.json"; }
    fs::path journalPath() const { return folderPath() / "history.journal"; }
    fs::path archivePath() const { return folderPath() / "history-archive.jsonl"; }
    SpaceCleaningURL url() const { return SpaceCleaningURL::fileURL(snapshotPath().string()); }

    std::unique_ptr<Store> open(const Store::Limits &limits = {})
    {
        return std::make_unique<Store>(url(), limits, calls);
    }
    /// A second reader with its own untouched calls: what the next start of the program would find.
    std::vector<SpaceCleaningRecord> reload() const { return Store(url()).records(); }
    std::string read(const fs::path &path) const { return TemporaryFolder::read(path); }
    // Places bytes without going through the store, with mode 0600 as the store gives its own
    // files. The unnamed stream closes at the end of its statement, so the bytes are in the file
    // before the mode is set.
    void write(const fs::path &path, const std::string &bytes) const
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }

    /// Makes the `occurrence`-th call of `operation` from now on (counting only names starting with `prefix`) fail
    /// with EIO.
    void failOnce(const std::string &operation, int occurrence, const std::string &prefix = {})
    {
        // The counter is shared because std::function may copy its callable, and every copy must
        // go on from the same count.
        auto seen = std::make_shared<int>(0);
        calls.failWith = [=](const std::string &name, const std::string &argument) {
            // Returning 0 lets the call go ahead. Name and prefix are tested before the count
            // rises, so other calls do not use up an occurrence; an empty prefix matches any
            // argument.
            if (name != operation || argument.rfind(prefix, 0) != 0)
                return 0;
            // Compares for equality, so one call fails and the later ones succeed, including those
            // the store makes to clean up.
            return ++*seen == occurrence ? EIO : 0;
        };
    }

    TemporaryFolder m_folder;
    OwnershipFakeCalls calls;
};

} // namespace

TEST_F(SpaceCleaningHistoryStoreTest, FirstSaveCreatesTheFolderAndJournalOnly)
{
    auto store = open();
    EXPECT_TRUE(store->records().empty());
    // Opening a store without a history creates nothing on disk; the folder appears with the first
    // save.
    EXPECT_FALSE(fs::exists(folderPath()));
    EXPECT_EQ(store->journalURL().path(), journalPath().string());
    EXPECT_EQ(store->archiveURL().path(), archivePath().string());

    const SpaceCleaningRecord first = makeRecord(1);
    store->record(first);
    EXPECT_EQ(read(journalPath()), Coding::encodeLine(first));
    EXPECT_EQ(m_folder.entries(folderPath()), std::vector<std::string>{"history.journal"});

    // One flush per save once the journal exists; its creation also flushed the folder once.
    calls.log.clear();
    store->record(makeRecord(2));
    EXPECT_EQ(calls.count("synchronize"), 1u);
}

TEST_F(SpaceCleaningHistoryStoreTest, CreatedFilesArePrivateWhateverTheUmask)
{
    // With a umask of 0 nothing strips permission bits, so the modes checked below must come from
    // the store itself.
    const ScopedUmask umask(0);
    Store::Limits limits;
    // Small limits let three saves create all the files: a compaction size of 1 folds the first
    // save into a snapshot, and the third save finds 2 live records at a limit of 2.
    limits.liveRecords = 2;
    limits.archiveTarget = 1;
    limits.compactionBytes = 1;
    auto store = open(limits);
    store->record(makeRecord(1, 1, SpaceCleaningRecordState::failed)); // journal, then the first snapshot
    store->record(makeRecord(2, 2));
    store->record(makeRecord(3, 3)); // archives the first operation
    EXPECT_EQ(TemporaryFolder::mode(folderPath()), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(journalPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(snapshotPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(archivePath()), 0600u);
}

TEST_F(SpaceCleaningHistoryStoreTest, ReopenedStoreHasTheSameRecordsNewestFirst)
{
    auto store = open();
    const SpaceCleaningRecord early = makeRecord(1, 1, SpaceCleaningRecordState::prepared, 100);
    const SpaceCleaningRecord late = makeRecord(2, 1, SpaceCleaningRecordState::prepared, 300);
    const SpaceCleaningRecord middle = makeRecord(3, 1, SpaceCleaningRecordState::prepared, 200);
    SpaceCleaningRecord earlyDone = early;
    earlyDone.state = SpaceCleaningRecordState::cancelled;
    // The update date of 400 is newer than any creation date here, yet the record stays last,
    // because the order follows creation: 300, 200, 100.
    earlyDone.updatedAt = Date{400};
    for (const auto &record : {early, late, middle, earlyDone})
        store->record(record);

    const std::vector<SpaceCleaningRecord> expected{late, middle, earlyDone};
    EXPECT_EQ(store->records(), expected);
    EXPECT_EQ(reload(), expected);
}

TEST_F(SpaceCleaningHistoryStoreTest, LaterJournalLineWinsWhenTheClockWentBack)
{
    // The update dates fall from 5000 in the snapshot to 3000 and then 50 in the journal, the last
    // even before creation at 100. File order has to decide: the snapshot first, then the lines in
    // sequence.
    const SpaceCleaningRecord inSnapshot = makeRecord(1, 1, SpaceCleaningRecordState::prepared, 100, 5000);
    SpaceCleaningRecord isolated = inSnapshot;
    isolated.state = SpaceCleaningRecordState::isolated;
    isolated.updatedAt = Date{3000};
    SpaceCleaningRecord cancelled = inSnapshot;
    cancelled.state = SpaceCleaningRecordState::cancelled;
    cancelled.updatedAt = Date{50};
    write(snapshotPath(), Coding::encodeSnapshot({{inSnapshot.id, inSnapshot}}));
    write(journalPath(), Coding::encodeLine(isolated) + Coding::encodeLine(cancelled));
    EXPECT_EQ(reload(), std::vector<SpaceCleaningRecord>{cancelled});

    // The same through the store's own saves with a clock that goes back.
    fs::remove_all(folderPath());
    auto store = open();
    store->record(isolated);
    store->record(cancelled);
    EXPECT_EQ(store->records(), std::vector<SpaceCleaningRecord>{cancelled});
    EXPECT_EQ(reload(), std::vector<SpaceCleaningRecord>{cancelled});
}

TEST_F(SpaceCleaningHistoryStoreTest, InterruptedAppendIsIgnoredThenCutOff)
{
    const std::string firstLine = Coding::encodeLine(makeRecord(1));
    // Forty bytes without a line feed, as an append that stopped midway would leave them.
    const std::string partial = Coding::encodeLine(makeRecord(2)).substr(0, 40);
    write(journalPath(), firstLine + partial);

    auto store = open();
    EXPECT_EQ(store->records(), std::vector<SpaceCleaningRecord>{makeRecord(1)});
    // The save cuts the fragment off before it appends. Otherwise the new line would be joined to
    // the fragment, forming one damaged line that ends in a line feed and stops the next load.
    store->record(makeRecord(3));
    EXPECT_EQ(read(journalPath()), firstLine + Coding::encodeLine(makeRecord(3)));
}

TEST_F(SpaceCleaningHistoryStoreTest, EmptyJournalLoadsAndIsKept)
{
    write(journalPath(), "");
    struct stat before
    {
    };
    ASSERT_EQ(::stat(journalPath().c_str(), &before), 0);
    auto store = open();
    store->record(makeRecord(1));
    struct stat after
    {
    };
    ASSERT_EQ(::stat(journalPath().c_str(), &after), 0);
    // The same inode shows that the store wrote into the existing file instead of putting a new
    // one in its place.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(SpaceCleaningHistoryStoreTest, LoadRefusals)
{
    const std::string valid = Coding::encodeSnapshot({{makeRecord(1).id, makeRecord(1)}});
    struct Case
    {
        const char *name;
        std::function<void(const SpaceCleaningHistoryStoreTest &)> prepare;
        std::string message; // empty: a decoding error
        Store::Limits limits;
    };
    // Applies to the row with two records. The other rows keep the default limits, so their
    // refusals come from the content or the path.
    Store::Limits tiny;
    tiny.liveRecords = 1;
    // An empty snapshot file counts as damage, although an empty journal loads. The last row puts
    // a plain file where the folder belongs, so nothing below it can be opened; that is reported
    // as unreadable and not taken for an empty history.
    const Case cases[] = {
        {"empty snapshot", [](auto &test) { test.write(test.snapshotPath(), ""); }, "", {}},
        {"snapshot that is an object",
         [](auto &test) { test.write(test.snapshotPath(), makeRecord(1).toJson().dump()); },
         "",
         {}},
        {"two records over the limit",
         [](auto &test) {
             test.write(test.snapshotPath(),
                        Coding::encodeSnapshot({{makeRecord(1).id, makeRecord(1)}, {makeRecord(2).id, makeRecord(2)}}));
         },
         "清理记录重复或超过容量。", tiny},
        {"invalid record in the snapshot",
         [](auto &test) {
             SpaceCleaningRecord broken = makeRecord(1);
             broken.schema = 2;
             test.write(test.snapshotPath(), "[" + broken.toJson().dump() + "]");
         },
         "空间清理记录无效，原记录已保留。",
         {}},
        {"journal line that is not JSON", [](auto &test) { test.write(test.journalPath(), "{\n"); }, "", {}},
        {"snapshot folder below a regular file",
         [](auto &test) { test.write(test.folderPath(), "plain file"); },
         "清理记录无法读取，暂停文件处理。",
         {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder / "data");
        row.prepare(*this);
        bool decodingError = false;
        std::string message;
        try {
            // The constructor does the loading, so building the store is the whole step under
            // test.
            Store store(url(), row.limits, calls);
        } catch (const DecodingError &) {
            decodingError = true;
        } catch (const Error &error) {
            message = error.message();
        }
        if (row.message.empty())
            EXPECT_TRUE(decodingError) << message;
        else
            EXPECT_EQ(message, row.message);
    }
    // A URL that does not name a local file is refused by the constructor with a message of its
    // own.
    EXPECT_EQ(failureOf([] { Store store(*SpaceCleaningURL::parse("https://example.com/history.json")); }),
              "清理记录位置无效。");
}

/// Each damage is applied to a store's files after it loaded them: a new store must refuse to load them, the
/// loaded store must refuse to save over them, and neither may change a byte.
TEST_F(SpaceCleaningHistoryStoreTest, DamagedFilesAreRefusedAndNeverOverwritten)
{
    enum class File { snapshot, journal };
    struct Case
    {
        const char *name;
        File file;
        std::function<void(SpaceCleaningHistoryStoreTest &, const fs::path &)> damage;
        std::string loadMessage; // empty: a decoding error
        std::string saveMessage;
        std::int64_t extraBytes = 0; // the new store's limit is the damaged size minus one when set
    };
    // The path still leads to the same bytes when the link is followed, so the link itself has to
    // be the reason for refusal.
    const auto symlink = [](SpaceCleaningHistoryStoreTest &test, const fs::path &file) {
        const fs::path elsewhere = test.m_folder / ("moved-" + file.filename().string());
        fs::rename(file, elsewhere);
        fs::create_symlink(elsewhere, file);
    };
    // Content, owner and inode stay as they were; the link count rises from 1 to 2.
    const auto hardLink = [](SpaceCleaningHistoryStoreTest &test, const fs::path &file) {
        fs::create_hard_link(file, test.m_folder / ("link-" + file.filename().string()));
    };
    // Only the reported owner changes, through the fake calls. A new store that used its own calls
    // would see nothing unusual, which is why the refused load is given the fixture's calls.
    const auto foreign = [](SpaceCleaningHistoryStoreTest &test, const fs::path &file) {
        struct stat status
        {
        };
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        test.calls.foreignInodes.insert(status.st_ino);
    };
    // The 64 added spaces match the extraBytes value of the rows that use this.
    const auto grow = [](SpaceCleaningHistoryStoreTest &, const fs::path &file) {
        std::ofstream(file, std::ios::binary | std::ios::app) << std::string(64, ' ');
    };
    // Changes the second byte, just after the opening bracket or brace. Size and inode stay the
    // same, so a store that compared only those would miss it.
    const auto garble = [](SpaceCleaningHistoryStoreTest &, const fs::path &file) {
        std::string bytes = TemporaryFolder::read(file);
        bytes[1] = '#';
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const std::string unreadable = "清理记录无法读取，暂停文件处理。";
    const std::string journalUnreadable = "清理记录日志无法读取，暂停文件处理。";
    const std::string notPrivate = "清理记录不是有效的私有文件。";
    const std::string modified = "清理记录被外部修改，原记录已保留。";
    const std::string cannotWrite = "无法写入清理记录，未操作文件。";
    // A loaded store reports each kind of damage to its snapshot as an outside change. Its journal
    // can be refused earlier: a link already when the file is opened, a second link or another
    // owner by the check for a private file, and the rest as an outside change.
    const Case cases[] = {
        {"snapshot is a symbolic link", File::snapshot, symlink, unreadable, modified},
        {"snapshot has a second link", File::snapshot, hardLink, notPrivate, modified},
        {"snapshot belongs to another user", File::snapshot, foreign, notPrivate, modified},
        {"snapshot over the size limit", File::snapshot, grow, notPrivate, modified, 64},
        {"snapshot damaged", File::snapshot, garble, "", modified},
        {"journal is a symbolic link", File::journal, symlink, journalUnreadable, cannotWrite},
        {"journal has a second link", File::journal, hardLink, notPrivate, notPrivate},
        {"journal belongs to another user", File::journal, foreign, notPrivate, notPrivate},
        {"journal over the size limit", File::journal, grow, notPrivate, modified, 64},
        {"journal damaged", File::journal, garble, "", modified},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The whole temporary folder is emptied, because the link rows leave moved- and link-
        // files at its top, outside the data folder.
        fs::remove_all(m_folder.path());
        fs::create_directories(m_folder.path());
        // A new file can receive the inode number of a deleted one, so a leftover entry could make
        // a file of a later row look foreign.
        calls.foreignInodes.clear();
        // A store whose first save wrote the snapshot and whose second save went to the journal.
        Store::Limits compactEarly;
        compactEarly.compactionBytes = 1;
        auto store = open(compactEarly);
        store->record(makeRecord(1));
        store->record(makeRecord(2));
        // Record 1 is now in the snapshot and record 2 in the journal, so each file has content to
        // damage.
        ASSERT_TRUE(fs::exists(snapshotPath()));
        ASSERT_FALSE(read(journalPath()).empty());
        const auto recordsBefore = store->records();

        const fs::path file = row.file == File::snapshot ? snapshotPath() : journalPath();
        const std::int64_t originalSize = static_cast<std::int64_t>(fs::file_size(file));
        row.damage(*this, file);
        const auto damaged = contentsOf(folderPath());
        const auto damagedOutside = contentsOf(m_folder.path());

        Store::Limits limits;
        if (row.extraBytes != 0) {
            // A file of 500 bytes has grown to 564 and the limit becomes 563, so it is one byte
            // too large. The limit goes to the new store alone; the loaded store keeps the default
            // and reports an outside change instead.
            const std::int64_t limit = originalSize + row.extraBytes - 1;
            (row.file == File::snapshot ? limits.snapshotBytes : limits.journalBytes) = limit;
        }
        bool decodingError = false;
        std::string loadMessage;
        try {
            Store other(url(), limits, calls);
        } catch (const DecodingError &) {
            decodingError = true;
        } catch (const Error &error) {
            loadMessage = error.message();
        }
        if (row.loadMessage.empty())
            EXPECT_TRUE(decodingError) << loadMessage;
        else
            EXPECT_EQ(loadMessage, row.loadMessage);
        EXPECT_EQ(contentsOf(folderPath()), damaged);

        // A new id and, next, a replacement for a stored id are both tried, because a replacement
        // must not slip past the check either.
        EXPECT_EQ(failureOf([&] { store->record(makeRecord(3)); }), row.saveMessage);
        EXPECT_EQ(failureOf([&] { store->record(makeRecord(1, 1, SpaceCleaningRecordState::cancelled)); }),
                  row.saveMessage);
        EXPECT_EQ(store->records(), recordsBefore);
        EXPECT_EQ(contentsOf(folderPath()), damaged);
        EXPECT_EQ(contentsOf(m_folder.path()), damagedOutside);
    }
}

TEST_F(SpaceCleaningHistoryStoreTest, WritesOfAnotherStoreAreNotOverwritten)
{
    auto store = open();
    store->record(makeRecord(1));
    // This store loads after the first save and may append. The first one still knows the journal
    // as a single line and becomes outdated with the next save here.
    auto other = open();
    other->record(makeRecord(2));
    const auto journal = read(journalPath());

    EXPECT_EQ(failureOf([&] { store->record(makeRecord(3)); }), "清理记录被外部修改，原记录已保留。");
    // The refused store keeps its own view and does not take in the record that the other store
    // wrote.
    EXPECT_EQ(store->records(), std::vector<SpaceCleaningRecord>{makeRecord(1)});
    EXPECT_EQ(read(journalPath()), journal);

    // A snapshot that appears or is replaced after the load is not written over either.
    write(snapshotPath(), "[]");
    const auto files = contentsOf(folderPath());
    EXPECT_EQ(failureOf([&] { other->record(makeRecord(4)); }), "清理记录被外部修改，原记录已保留。");
    EXPECT_EQ(contentsOf(folderPath()), files);
}

TEST_F(SpaceCleaningHistoryStoreTest, JournalReplacedByAnotherFileIsNeverTrustedAgain)
{
    auto store = open();
    store->record(makeRecord(1));
    const std::string bytes = read(journalPath());
    // The copy has the same bytes and size but an inode of its own, and the rename puts it under
    // the journal's name. Comparing content would not reveal the swap.
    write(m_folder / "copy", bytes);
    fs::rename(m_folder / "copy", journalPath());
    EXPECT_EQ(failureOf([&] { store->record(makeRecord(2)); }), "清理记录被外部修改，原记录已保留。");
    EXPECT_EQ(read(journalPath()), bytes);
}

TEST_F(SpaceCleaningHistoryStoreTest, FolderSwappedWhileOpeningIsRefused)
{
    auto store = open();
    store->record(makeRecord(1));
    const auto files = contentsOf(folderPath());
    // Between the open of the folder and the check of its path, another folder takes its name.
    bool opened = false;
    // An openPath call arms the hook and the next pathStatus triggers the swap. The descriptor
    // then belongs to the folder now called old, while the path leads to the new one.
    calls.before = [&](const std::string &operation, const std::string &) {
        if (operation == "openPath") {
            opened = true;
        } else if (operation == "pathStatus" && opened) {
            opened = false;
            calls.before = nullptr;
            fs::rename(folderPath(), m_folder / "old");
            fs::create_directories(folderPath());
        }
    };
    EXPECT_EQ(failureOf([&] { store->record(makeRecord(2)); }), "清理记录位置已变化。");
    // Neither folder may receive the record: the new one stays empty and the old one keeps its
    // files as they were.
    EXPECT_TRUE(m_folder.entries(folderPath()).empty());
    EXPECT_EQ(contentsOf(m_folder / "old"), files);
    EXPECT_EQ(store->records(), std::vector<SpaceCleaningRecord>{makeRecord(1)});
}

TEST_F(SpaceCleaningHistoryStoreTest, InvalidRecordsAndUnusableFoldersChangeNothing)
{
    auto store = open();
    SpaceCleaningRecord invalid = makeRecord(1, 1, SpaceCleaningRecordState::trashed); // no proof, no location
    EXPECT_EQ(failureOf([&] { store->record(invalid); }), "空间清理记录无效，原记录已保留。");
    // The folder is still absent, so the record is checked before anything is created on disk.
    EXPECT_FALSE(fs::exists(folderPath()));

    // A plain file at this name keeps the folder below it from being created. The wording of the
    // failure is left open; what counts is that the save fails and nothing becomes live.
    write(m_folder / "data", "a regular file where the folder should be");
    EXPECT_NE(failureOf([&] { store->record(makeRecord(1)); }), "no failure");
    EXPECT_TRUE(store->records().empty());
}

/// A save whose append fails at any step reports the failure, keeps the live records, and leaves the files
/// meaning what they meant; the next save then works and the refused record was never stored.
TEST_F(SpaceCleaningHistoryStoreTest, FailedAppendKeepsPreviousMeaning)
{
    struct Case
    {
        const char *name;
        std::string operation;
        int occurrence;
        std::string prefix;
        std::string message;
        // Starts the journal with an unfinished line, so that the save has to cut it off and
        // reaches the truncate call.
        bool withTail = false;
    };
    // The row without progress names no operation, so failOnce matches no call; stalledWrites
    // makes one write return 0 in its place.
    const Case cases[] = {
        {"journal cannot be opened", "openAt", 1, "history.journal", "无法写入清理记录，未操作文件。"},
        {"write fails", "write", 1, "", "处理意图未完整写入。"},
        {"write makes no progress", "", 0, "", "处理意图写入中断。"},
        {"flush fails", "synchronize", 1, "", "清理记录未安全落盘或被外部修改。"},
        {"unfinished tail cannot be cut", "truncate", 1, "", "清理记录日志无法清除未完成的写入。", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder / "data");
        calls.failWith = nullptr;
        std::string journal = Coding::encodeLine(makeRecord(1));
        if (row.withTail)
            journal += "{\"schema\":1";
        write(journalPath(), journal);
        auto store = open();
        const auto before = store->records();

        failOnce(row.operation, row.occurrence, row.prefix);
        calls.stalledWrites = row.operation.empty() ? 1 : 0;
        EXPECT_EQ(failureOf([&] { store->record(makeRecord(2)); }), row.message);
        calls.failWith = nullptr;
        calls.stalledWrites = 0;
        EXPECT_EQ(store->records(), before);
        // When the flush fails, the line may already have reached the file. The reload shows that
        // it was not left there as a complete line.
        EXPECT_EQ(reload(), before);

        store->record(makeRecord(3));
        const std::vector<SpaceCleaningRecord> expected{makeRecord(3), makeRecord(1)};
        EXPECT_EQ(store->records(), expected);
        EXPECT_EQ(reload(), expected);
        // The byte comparison shows that neither the refused record 2 nor the unfinished tail left
        // a trace between the two lines.
        EXPECT_EQ(read(journalPath()), Coding::encodeLine(makeRecord(1)) + Coding::encodeLine(makeRecord(3)));
    }
}

/// Compaction runs after the record is durable: its failure at any step is not the save's failure, and the
/// history on disk stays complete.
TEST_F(SpaceCleaningHistoryStoreTest, FailedCompactionStillSavesTheRecord)
{
    struct Case
    {
        const char *name;
        std::string operation;
        int occurrence;
        std::string prefix;
    };
    // The occurrences follow the steps of the third save. Its first write, flush and journal open
    // belong to the append; write 2 and flush 2 go to the temporary file, flush 3 to the folder
    // after the rename, and open 2, the truncate and flush 4 to emptying the journal. Adding or
    // moving a step in the store shifts these numbers.
    const Case cases[] = {
        {"temporary file cannot be created", "openAt", 1, ".space-cleaning-journal-"},
        {"temporary write fails", "write", 2, ""},
        {"temporary flush fails", "synchronize", 2, ""},
        {"rename fails", "renameReplacing", 1, ""},
        {"folder flush after the rename fails", "synchronize", 3, ""},
        {"journal reset cannot open", "openAt", 2, "history.journal"},
        {"journal cannot be emptied", "truncate", 1, ""},
        {"emptied journal cannot be flushed", "synchronize", 4, ""},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder / "data");
        calls.failWith = nullptr;
        Store::Limits compactEarly;
        compactEarly.compactionBytes = 1;
        auto store = open(compactEarly);
        store->record(makeRecord(1)); // compacts at once: snapshot [1], empty journal
        store->record(makeRecord(2)); // journal shorter than the snapshot: no compaction
        ASSERT_TRUE(fs::exists(snapshotPath()));

        failOnce(row.operation, row.occurrence, row.prefix);
        EXPECT_NO_THROW(store->record(makeRecord(3))); // journal now longer than the snapshot: compacts
        calls.failWith = nullptr;
        const std::vector<SpaceCleaningRecord> three{makeRecord(3), makeRecord(2), makeRecord(1)};
        EXPECT_EQ(store->records(), three);
        // If the new snapshot is in place but the journal was not emptied, the lines for records 2
        // and 3 repeat what the snapshot holds. Replay goes by id, so they are not doubled.
        EXPECT_EQ(reload(), three);
        // The temporary file must be gone whichever step failed, or each failed compaction would
        // leave one more behind.
        for (const auto &name : m_folder.entries(folderPath()))
            EXPECT_EQ(name.rfind(".space-cleaning-journal-", 0), std::string::npos) << name;

        // Two more saves show that a failed compaction leaves the store able to append and to load
        // again.
        store->record(makeRecord(4));
        store->record(makeRecord(5));
        const std::vector<SpaceCleaningRecord> five{makeRecord(5), makeRecord(4), makeRecord(3), makeRecord(2),
                                                    makeRecord(1)};
        EXPECT_EQ(store->records(), five);
        EXPECT_EQ(reload(), five);
    }
}

TEST_F(SpaceCleaningHistoryStoreTest, CompactionFoldsTheJournalWhenItOutgrowsTheSnapshot)
{
    // Records of equal line length, so the thresholds fall on whole lines.
    const auto lineBytes = static_cast<std::int64_t>(Coding::encodeLine(makeRecord(1)).size());
    ASSERT_EQ(static_cast<std::int64_t>(Coding::encodeLine(makeRecord(9)).size()), lineBytes);
    Store::Limits limits;
    // With lines of 500 bytes the limit is 1000, which the second save reaches exactly. Reaching
    // it is enough to compact.
    limits.compactionBytes = 2 * lineBytes;
    auto store = open(limits);

    store->record(makeRecord(1));
    EXPECT_FALSE(fs::exists(snapshotPath()));
    calls.log.clear();
    store->record(makeRecord(2)); // journal reaches 2 lines: first snapshot, created exclusively
    // An exclusive rename fails if the name is already taken, so a snapshot that appeared in the
    // meantime is not overwritten. Later compactions replace the snapshot the store already knows.
    EXPECT_EQ(calls.count("renameExclusive"), 1u);
    EXPECT_EQ(calls.count("renameReplacing"), 0u);
    EXPECT_EQ(read(journalPath()), "");
    EXPECT_EQ(read(snapshotPath()),
              Coding::encodeSnapshot({{makeRecord(1).id, makeRecord(1)}, {makeRecord(2).id, makeRecord(2)}}));

    // Now the snapshot (2 lines and brackets) is larger than the compaction size: two more lines are not enough.
    store->record(makeRecord(3));
    store->record(makeRecord(4));
    // With lines of 500 bytes the snapshot takes 2 x 499 bytes, a comma and two brackets, 1001 in
    // all. Two journal lines make 1000 and stay; the third makes 1500 and is folded in.
    EXPECT_EQ(read(journalPath()), Coding::encodeLine(makeRecord(3)) + Coding::encodeLine(makeRecord(4)));
    calls.log.clear();
    store->record(makeRecord(5));
    EXPECT_EQ(calls.count("renameReplacing"), 1u);
    EXPECT_EQ(read(journalPath()), "");
    EXPECT_EQ(reload(), store->records());
    EXPECT_EQ(store->records().size(), 5u);
}

TEST_F(SpaceCleaningHistoryStoreTest, CapacityRefusesNewRecordsButNeverReplacements)
{
    Store::Limits limits;
    // Operation 1 mixes a prepared record with a failed one and operation 2 is waiting for a
    // decision, so no whole operation is settled and archiving cannot free a place.
    limits.liveRecords = 3;
    limits.archiveTarget = 2;
    auto store = open(limits);
    store->record(makeRecord(1, 1, SpaceCleaningRecordState::prepared));
    store->record(makeRecord(2, 1, SpaceCleaningRecordState::failed));
    store->record(makeRecord(3, 2, SpaceCleaningRecordState::needsReview));
    const auto files = contentsOf(folderPath());

    EXPECT_EQ(failureOf([&] { store->record(makeRecord(4, 3)); }),
              "可恢复或待核对的清理记录已达上限，请先恢复或永久删除部分项目后再处理。");
    // The refusal happens before any write: not even an empty archive file appears.
    EXPECT_EQ(contentsOf(folderPath()), files);
    // A record with a known id replaces its earlier state and leaves the count at 3, so an item
    // can still be finished when the history is full.
    EXPECT_NO_THROW(store->record(makeRecord(1, 1, SpaceCleaningRecordState::cancelled)));
    EXPECT_EQ(store->records().size(), 3u);
}

TEST_F(SpaceCleaningHistoryStoreTest, JournalMayTakeTheHistoryPastItsLimitUntilTheNextNewRecord)
{
    // A full snapshot plus journal lines for new ids loads them all; the next new record archives first.
    const SpaceCleaningRecord a = makeRecord(1, 1, SpaceCleaningRecordState::failed);
    const SpaceCleaningRecord b = makeRecord(2, 2, SpaceCleaningRecordState::failed);
    const SpaceCleaningRecord c = makeRecord(3, 3, SpaceCleaningRecordState::trashed);
    SpaceCleaningRecord trashedC = c;
    // A trashed record without proof and location is invalid, and the load would refuse its
    // journal line.
    trashedC.proof = SpaceCleaningTreeProof::make(std::string(64, 'a'), 1, 0, c.candidate.identity, false);
    trashedC.locationURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/item3");
    write(snapshotPath(), Coding::encodeSnapshot({{a.id, a}, {b.id, b}}));
    write(journalPath(), Coding::encodeLine(trashedC));
    Store::Limits limits;
    // Three records are live at a limit of 2. Archiving the first and then the second brings the
    // count to the target of 1, and the new record makes it 2 again.
    limits.liveRecords = 2;
    limits.archiveTarget = 1;
    auto store = open(limits);
    EXPECT_EQ(store->records().size(), 3u);

    const SpaceCleaningRecord d = makeRecord(4, 4);
    store->record(d);
    EXPECT_EQ(read(archivePath()), Coding::encodeLine(a) + Coding::encodeLine(b));
    const std::vector<SpaceCleaningRecord> expected{d, trashedC};
    EXPECT_EQ(store->records(), expected);
    EXPECT_EQ(reload(), expected);
}

TEST_F(SpaceCleaningHistoryStoreTest, ArchiveMovesWholeSettledOperationsOut)
{
    Store::Limits limits;
    // The fifth save meets 4 live records. Archiving operation 1 brings them down to the target of
    // 2, so the cancelled record stays live although it is settled too.
    limits.liveRecords = 4;
    limits.archiveTarget = 2;
    auto store = open(limits);
    const SpaceCleaningRecord a = makeRecord(1, 1, SpaceCleaningRecordState::failed, 200);
    const SpaceCleaningRecord b = makeRecord(2, 1, SpaceCleaningRecordState::skipped, 100);
    const SpaceCleaningRecord pending = makeRecord(3, 2, SpaceCleaningRecordState::needsReview, 50);
    const SpaceCleaningRecord c = makeRecord(4, 3, SpaceCleaningRecordState::cancelled, 300);
    for (const auto &record : {a, b, pending, c})
        store->record(record);
    // An archive left with a cut-off batch gets a line feed before the new lines.
    write(archivePath(), "{\"cut");

    const SpaceCleaningRecord fresh = makeRecord(5, 4, SpaceCleaningRecordState::prepared, 400);
    store->record(fresh);
    // The oldest record, created at 50, belongs to an unsettled operation and is passed over.
    // Within the batch, creation order decides, so 100 comes before 200. The archive was changed
    // after the store opened and the save still goes through, unlike an outside change to the
    // journal or snapshot.
    EXPECT_EQ(read(archivePath()), "{\"cut\n" + Coding::encodeLine(b) + Coding::encodeLine(a));
    EXPECT_EQ(read(snapshotPath()), Coding::encodeSnapshot({{pending.id, pending}, {c.id, c}}));
    // The archived records have left the snapshot and the journal was emptied before this append,
    // so the new line stands alone.
    EXPECT_EQ(read(journalPath()), Coding::encodeLine(fresh));
    const std::vector<SpaceCleaningRecord> expected{fresh, c, pending};
    EXPECT_EQ(store->records(), expected);
    EXPECT_EQ(reload(), expected);
}

TEST_F(SpaceCleaningHistoryStoreTest, FailedArchiveKeepsEverythingLive)
{
    struct Case
    {
        const char *name;
        std::string operation;
        int occurrence;
        std::string prefix;
        std::string message;
    };
    // The first write and the first flush of this save belong to the archive. It is flushed before
    // a snapshot without the archived records is put in place, so a failure at any of these steps
    // leaves them in the live files.
    const Case cases[] = {
        {"archive cannot be opened", "openAt", 1, "history-archive.jsonl", "无法写入清理记录，未操作文件。"},
        {"archive write fails", "write", 1, "", "处理意图未完整写入。"},
        {"archive flush fails", "synchronize", 1, "", "清理记录归档未安全落盘。"},
        {"snapshot after the archive cannot be placed", "renameExclusive", 1, "", "清理记录无法原子保存。"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder / "data");
        calls.failWith = nullptr;
        Store::Limits limits;
        limits.liveRecords = 3;
        limits.archiveTarget = 1;
        auto store = open(limits);
        store->record(makeRecord(1, 1, SpaceCleaningRecordState::failed));
        store->record(makeRecord(2, 1, SpaceCleaningRecordState::failed));
        store->record(makeRecord(3, 2, SpaceCleaningRecordState::prepared));
        const auto before = store->records();
        const std::string journal = read(journalPath());

        failOnce(row.operation, row.occurrence, row.prefix);
        EXPECT_EQ(failureOf([&] { store->record(makeRecord(4, 3)); }), row.message);
        calls.failWith = nullptr;
        EXPECT_EQ(store->records(), before);
        EXPECT_EQ(reload(), before);
        // The new record must not reach the journal when making room for it failed.
        EXPECT_EQ(read(journalPath()), journal);
        EXPECT_FALSE(fs::exists(snapshotPath()));

        // The same save succeeds once the calls work again: operation 1 leaves the live history,
        // and records 3 and 4 remain.
        store->record(makeRecord(4, 3));
        EXPECT_EQ(reload(), (std::vector<SpaceCleaningRecord>{makeRecord(4, 3), makeRecord(3, 2)}));
    }
}

TEST_F(SpaceCleaningHistoryStoreTest, ADamagedArchiveNeverStopsTheStartAndLosesNothing)
{
    // The archive is only ever appended to: whatever stands at its name is kept byte for byte, a file gets the
    // batch after its last line, and anything the store may not append to refuses the batch by name while every
    // record stays live.
    struct Case
    {
        const char *name;
        std::function<void(const fs::path &)> damage;
        /// Empty: the batch is appended after the old bytes, with a line feed between when they lack one.
        std::string message;
        bool withoutAccessOverride = false;
    };
    // The returned callable keeps its own copy of the text, because the table runs it long after
    // this call has ended.
    const auto bytes = [](std::string text) {
        return [text](const fs::path &file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
    };
    const std::string cannotWrite = "无法写入清理记录，未操作文件。";
    // In the rows without a message a regular file stands at the name, and the batch is added
    // whatever its content. The others hold something that cannot be appended to. Opening a named
    // pipe for writing normally waits for a reader, so that row also shows that the save returns.
    const Case cases[] = {
        {"empty", bytes(""), ""},
        {"cut in the middle of a line", bytes("{\"id\":\"00000000-0000-4000-8000-00000000000"), ""},
        {"binary", bytes(std::string("\x00\xff\xfe\x01\x89PNG\r\n\x1a", 10)), ""},
        {"deeply nested", bytes(std::string(100000, '[') + std::string(100000, ']') + "\n"), ""},
        {"lines of the wrong types", bytes("{\"id\":5,\"state\":[]}\n[\"x\"]\nnull\n"), ""},
        {"huge and sparse",
         [](const fs::path &file) {
             // The braces create a temporary stream that closes at once, leaving an empty file for
             // resize_file. With parentheses this statement would declare a variable called file.
             std::ofstream{file};
             // 3 GiB is 3221225472 bytes, more than a signed 32-bit number can hold, so sizes and
             // offsets need a wider type.
             fs::resize_file(file, std::uintmax_t{3} << 30);
         },
         ""},
        {"a named pipe", [](const fs::path &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "清理记录不是有效的私有文件。"},
        {"a link to a file elsewhere",
         [](const fs::path &file) {
             std::ofstream(file.parent_path().parent_path() / "elsewhere.jsonl") << "kept\n";
             fs::create_symlink(file.parent_path().parent_path() / "elsewhere.jsonl", file);
         },
         cannotWrite},
        {"a folder", [](const fs::path &file) { fs::create_directory(file); }, cannotWrite},
        {"no permission",
         [](const fs::path &file) {
             std::ofstream(file) << "older batch\n";
             fs::permissions(file, fs::perms::none);
         },
         cannotWrite, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder.path());
        fs::create_directories(m_folder.path());
        Store::Limits limits;
        limits.liveRecords = 3;
        limits.archiveTarget = 1;
        auto store = open(limits);
        const SpaceCleaningRecord first = makeRecord(1, 1, SpaceCleaningRecordState::failed);
        const SpaceCleaningRecord second = makeRecord(2, 1, SpaceCleaningRecordState::failed);
        const SpaceCleaningRecord pending = makeRecord(3, 2, SpaceCleaningRecordState::prepared);
        for (const auto &record : {first, second, pending})
            store->record(record);
        // A fatal assertion inside the callable ends only the callable; this macro ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(row.damage(archivePath()));
        // symlink_status looks at the entry itself, so a link is not taken for its target, and the
        // size is not requested for a link, a pipe or a folder.
        const bool regular = fs::is_regular_file(fs::symlink_status(archivePath()));
        const std::uintmax_t sizeBefore = regular ? fs::file_size(archivePath()) : 0;
        // Below 1 MiB the whole content is compared; the sparse file is not read into memory.
        const bool small = regular && sizeBefore < (1u << 20);
        const std::string before = small ? read(archivePath()) : std::string();
        const auto outside = contentsOf(m_folder.path());
        const auto live = store->records();

        // The next start reads the history as it was: the archive is never read back.
        EXPECT_EQ(reload(), live);

        const SpaceCleaningRecord fresh = makeRecord(4, 3);
        std::string failure;
        const auto save = [&] { failure = failureOf([&] { store->record(fresh); }); };
        // Mode bits do not stop a process that may override file access, as root can, so this row
        // makes its save without that ability.
        if (row.withoutAccessOverride)
            ZazovoruVodaTests::withoutFileAccessOverride(save);
        else
            save();
        if (!row.message.empty()) {
            EXPECT_EQ(failure, row.message);
            EXPECT_EQ(store->records(), live);
            EXPECT_EQ(reload(), live);
            EXPECT_EQ(contentsOf(m_folder.path()), outside);
            if (small) {
                // The mode has to be opened up again before the content can be compared.
                fs::permissions(archivePath(), fs::perms::owner_read | fs::perms::owner_write);
                EXPECT_EQ(read(archivePath()), before);
            }
            continue;
        }
        EXPECT_EQ(failure, "no failure");
        const std::vector<SpaceCleaningRecord> expected{fresh, pending};
        EXPECT_EQ(store->records(), expected);
        EXPECT_EQ(reload(), expected);
        const std::string batch = Coding::encodeLine(first) + Coding::encodeLine(second);
        // An empty archive needs no separator, and neither does one that ends in a line feed. The
        // sparse file ends in a zero byte, so it gets one.
        const bool needsLineFeed = sizeBefore > 0 && (small ? before.back() != '\n' : true);
        const std::string appended = (needsLineFeed ? "\n" : "") + batch;
        // The exact size shows that the batch was added once, with nothing else before or after
        // it.
        ASSERT_EQ(fs::file_size(archivePath()), sizeBefore + appended.size());
        if (small) {
            EXPECT_EQ(read(archivePath()), before + appended);
        } else {
            std::ifstream archive(archivePath(), std::ios::binary);
            // Starts at the old end of the file, so the few new bytes are read and not the 3 GiB
            // before them.
            archive.seekg(static_cast<std::streamoff>(sizeBefore));
            std::string tail(appended.size(), '\0');
            archive.read(tail.data(), static_cast<std::streamsize>(tail.size()));
            EXPECT_EQ(tail, appended);
        }
    }
}

TEST_F(SpaceCleaningHistoryStoreTest, LargeSnapshotArchivesFirstOrIsWrittenAnyway)
{
    struct Case
    {
        const char *name;
        SpaceCleaningRecordState firstThree;
        std::vector<unsigned> live;
    };
    // Four records in four operations; the fourth save compacts, and any snapshot of more than two lines is large:
    // archiving aims at min(100, trunc(2 lines x 4 records / 4 lines x 0.9)) = 1 live record.
    const Case cases[] = {
        {"nothing settled: the large snapshot is written anyway", SpaceCleaningRecordState::prepared, {4, 3, 2, 1}},
        {"settled operations are archived oldest first", SpaceCleaningRecordState::failed, {4}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(m_folder / "data");
        std::vector<SpaceCleaningRecord> saved;
        std::int64_t journalBytes = 0;
        for (unsigned id = 1; id <= 4; ++id) {
            // The fourth record is prepared in both rows and has to stay live. Line lengths are
            // summed from the real records because the state names differ in length.
            saved.push_back(makeRecord(id, id, id == 4 ? SpaceCleaningRecordState::prepared : row.firstThree));
            journalBytes += static_cast<std::int64_t>(Coding::encodeLine(saved.back()).size());
        }
        Store::Limits limits;
        // The journal reaches this sum with the fourth save, so compaction runs once, when all
        // four records are present.
        limits.compactionBytes = journalBytes;
        limits.liveSnapshotBytes = journalBytes / 2;
        limits.archiveTarget = 100;
        auto store = open(limits);
        for (const auto &record : saved)
            store->record(record);

        std::vector<SpaceCleaningRecord> expected;
        // The ids are listed newest first, as records() returns them, and id 4 is found at index
        // 3.
        for (unsigned id : row.live)
            expected.push_back(saved[id - 1]);
        EXPECT_EQ(store->records(), expected);
        EXPECT_EQ(reload(), expected);
        EXPECT_EQ(read(journalPath()), "");
        // One record left means that three were archived. When all four stay live, no archive file
        // may be created.
        EXPECT_EQ(fs::exists(archivePath()), expected.size() == 1);
    }
}

TEST_F(SpaceCleaningHistoryStoreTest, SnapshotOverTheCapacityIsNeverWrittenButTheSaveStands)
{
    const auto lineBytes = static_cast<std::int64_t>(Coding::encodeLine(makeRecord(1)).size());
    Store::Limits limits;
    limits.compactionBytes = 2 * lineBytes;
    limits.snapshotBytes = lineBytes; // no snapshot of two records fits
    auto store = open(limits);
    store->record(makeRecord(1));
    // Two lines reach the compaction size, but the snapshot would exceed its limit. The record is
    // already in the journal by then, so the save succeeds.
    EXPECT_NO_THROW(store->record(makeRecord(2)));
    EXPECT_FALSE(fs::exists(snapshotPath()));
    // The reload uses default limits and gets both records from the journal alone.
    EXPECT_EQ(reload().size(), 2u);
}

TEST_F(SpaceCleaningHistoryStoreTest, ConcurrentSavesAreSerialised)
{
    Store::Limits limits;
    // The 100 lines together far exceed 4096 bytes, so compactions also take place between saves
    // from different threads.
    limits.compactionBytes = 4096;
    auto store = open(limits);
    std::vector<std::thread> threads;
    for (unsigned thread = 0; thread < 4; ++thread)
        threads.emplace_back([&, thread] {
            // Thread 0 saves ids 1 to 25 and thread 3 ids 301 to 325, so no two threads share an
            // id and 100 records must remain. An exception that leaves a thread ends the whole
            // program, so a refused save cannot go unnoticed.
            for (unsigned index = 0; index < 25; ++index)
                store->record(makeRecord(thread * 100 + index + 1, thread + 1));
        });
    // All threads must finish before the count is read, or it could show a history that is still
    // growing.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(store->records().size(), 100u);
    // Equality covers order as well as content: what the interleaved saves left on disk loads as
    // exactly what the store holds in memory.
    EXPECT_EQ(reload(), store->records());
}

} // namespace SpaceCleaningHistoryStoreTestCases
