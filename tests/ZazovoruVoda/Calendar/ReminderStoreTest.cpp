#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include "Support/FileSizeLimit.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;

namespace ReminderStoreTestCases {

namespace {

constexpr const char *kTooLargeToRead = "提醒数据过大，原文件已保留。";
constexpr const char *kNewer = "提醒数据由更新版本创建，原文件已保留。";
constexpr const char *kIncomplete = "本机提醒数据不完整，原文件已保留。";

ReminderSnapshot snapshotWith(std::vector<ReminderItem> reminders, ReminderPreferences preferences = {})
{
    ReminderSnapshot snapshot;
    snapshot.reminders = std::move(reminders);
    snapshot.preferences = preferences;
    return snapshot;
}

const ReminderSnapshot kFirst = snapshotWith({localReminder("A", "交房租", dayDue(2026, 5, 1, "Asia/Shanghai"))});
const ReminderSnapshot kSecond =
    snapshotWith({localReminder("A", "交房租"), localReminder("B", "体检")}, ReminderPreferences{true, false, true});

/// The whole file in one read (documents here reach the 32 MB cap, too slow byte by byte in a sanitized build).
std::string fileBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

/// A document of the given snapshot, padded with trailing white space to exactly `size` bytes.
std::string paddedDocument(const ReminderSnapshot &snapshot, std::size_t size)
{
    std::string bytes = ReminderStore::encode(snapshot);
    bytes.resize(size, ' ');
    return bytes;
}

std::string reminderObject(const std::string &id, const std::string &title, const std::string &origin = "local")
{
    return R"({"id":")" + id + R"(","origin":")" + origin + R"(","title":")" + title +
           R"(","notes":"","isCompleted":false,"createdAt":0,"updatedAt":0,"isWritable":true})";
}

std::string document(const std::string &reminders, const std::string &version = "1")
{
    return R"({"preferences":{"calendarConnected":false,"notificationsEnabled":false,"remindersConnected":false},)"
           R"("reminders":[)" +
           reminders + R"(],"version":)" + version + "}";
}

/// A file the store cannot accept, and how it refuses it.
struct UnreadableCase
{
    const char *name;
    std::string bytes;
    std::function<void(const std::exception &)> check;
};

std::function<void(const std::exception &)> reminderError(const char *message)
{
    return [message](const std::exception &error) {
        const auto *reminder = dynamic_cast<const ReminderError *>(&error);
        ASSERT_NE(reminder, nullptr) << error.what();
        EXPECT_EQ(*reminder, ReminderError::invalid(message));
    };
}

std::function<void(const std::exception &)> decodingError()
{
    return [](const std::exception &error) {
        EXPECT_NE(dynamic_cast<const DecodingError *>(&error), nullptr) << error.what();
    };
}

std::vector<UnreadableCase> unreadableFiles()
{
    return {
        {"not JSON", "{\"version\": 1,", decodingError()},
        {"empty file", "", decodingError()},
        {"version 2", document("", "2"), reminderError(kNewer)},
        {"version 0", document("", "0"), reminderError(kNewer)},
        {"no preferences", R"({"reminders":[],"version":1})", decodingError()},
        {"reminder without isWritable",
         document(R"({"id":"A","origin":"local","title":"t","notes":"","isCompleted":false,"createdAt":0,)"
                  R"("updatedAt":0})"),
         decodingError()},
        {"unknown origin", document(reminderObject("A", "t", "cloud")), decodingError()},
        {"repeated id", document(reminderObject("A", "t") + "," + reminderObject("A", "u")),
         reminderError(kIncomplete)},
        {"system reminder", document(reminderObject("A", "t", "system")), reminderError(kIncomplete)},
        {"empty title", document(reminderObject("A", "")), reminderError("请先写下提醒标题。")},
        {"one byte over the cap", std::string(ReminderStore::kCapBytes + 1, '{'), reminderError(kTooLargeToRead)},
    };
}

class ReminderStoreTest : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    fs::path directory = folder / "Calendar";
    ReminderStore store{directory};

    fs::path documentPath() const { return directory / "reminders.json"; }
    fs::path backupPath() const { return directory / "reminders.json.previous"; }

    std::vector<std::string> preservedCopies() const
    {
        std::vector<std::string> names;
        const std::regex pattern(
            R"(reminders\.json\.preserved-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12})");
        for (const auto &name : folder.entries("Calendar"))
            if (name.starts_with("reminders.json.preserved-")) {
                EXPECT_TRUE(std::regex_match(name, pattern)) << name;
                names.push_back(name);
            }
        return names;
    }
};

} // namespace

TEST_F(ReminderStoreTest, LivesInTheGivenFolder)
{
    EXPECT_EQ(store.url(), directory / "reminders.json");
    EXPECT_EQ(store.backupURL(), directory / "reminders.json.previous");
}

TEST_F(ReminderStoreTest, WithoutAFileLoadGivesTheEmptySnapshotAndCreatesNothing)
{
    EXPECT_EQ(store.load(), ReminderSnapshot{});
    EXPECT_FALSE(fs::exists(directory));
}

TEST_F(ReminderStoreTest, TheFirstSaveCreatesAnOwnerOnlyFolderAndFileAndNoBackup)
{
    store.save(kFirst);
    EXPECT_EQ(TemporaryFolder::mode(directory), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(folder.entries("Calendar"), std::vector<std::string>{"reminders.json"});
    EXPECT_EQ(store.load(), kFirst);
}

TEST_F(ReminderStoreTest, EachSaveKeepsTheDocumentItReplacedAsTheBackup)
{
    store.save(kFirst);
    const std::string firstBytes = fileBytes(documentPath());
    store.save(kSecond);
    EXPECT_EQ(fileBytes(backupPath()), firstBytes);
    EXPECT_EQ(TemporaryFolder::mode(backupPath()), 0600u);
    EXPECT_EQ(store.load(), kSecond);

    // The backup holds the replaced file's bytes exactly, even when they are not how this build writes them.
    const std::string handWritten = "{\"version\":1,\"reminders\":[],\"preferences\":{\"calendarConnected\":true,"
                                    "\"remindersConnected\":false,\"notificationsEnabled\":false}}";
    folder.write("Calendar/reminders.json", handWritten);
    store.save(kFirst);
    EXPECT_EQ(fileBytes(backupPath()), handWritten);
}

TEST_F(ReminderStoreTest, WritesSortedPrettyJsonWithEscapedSlashes)
{
    ReminderItem reminder = localReminder("A/1", "读 a/b", dayDue(2026, 5, 1, "America/New_York"));
    reminder.createdAt = Date{1.5};
    const std::string bytes = ReminderStore::encode(snapshotWith({reminder}));
    EXPECT_NE(bytes.find(R"("A\/1")"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(R"("America\/New_York")"), std::string::npos);
    EXPECT_EQ(bytes.find("a/b"), std::string::npos);
    EXPECT_LT(bytes.find("\"preferences\""), bytes.find("\"reminders\""));
    EXPECT_LT(bytes.find("\"reminders\""), bytes.find("\"version\""));
    EXPECT_NE(bytes.find("\n  "), std::string::npos) << "pretty-printed";
    EXPECT_EQ(ReminderStore::decode(bytes).reminders.at(0), reminder);
}

TEST_F(ReminderStoreTest, TheCapIsExactlyThirtyTwoMillionBytes)
{
    folder.write("Calendar/reminders.json", paddedDocument(kFirst, 32000000));
    EXPECT_EQ(store.load(), kFirst);

    folder.write("Calendar/reminders.json", paddedDocument(kFirst, 32000001));
    try {
        (void)store.load();
        ADD_FAILURE() << "loaded";
    } catch (const ReminderError &error) {
        EXPECT_EQ(error, ReminderError::invalid(kTooLargeToRead));
    }
}

TEST_F(ReminderStoreTest, AFileItCannotAcceptIsRefusedAndNeverOverwritten)
{
    for (const auto &c : unreadableFiles()) {
        SCOPED_TRACE(c.name);
        folder.write("Calendar/reminders.json", c.bytes);
        folder.write("Calendar/reminders.json.previous", ReminderStore::encode(kFirst));
        const std::vector<std::string> before = folder.entries("Calendar");

        try {
            (void)store.load();
            ADD_FAILURE() << "loaded";
        } catch (const std::exception &error) {
            c.check(error);
        }
        try {
            store.save(kSecond);
            ADD_FAILURE() << "saved";
        } catch (const std::exception &error) {
            c.check(error);
        }
        EXPECT_EQ(fileBytes(documentPath()), c.bytes);
        EXPECT_EQ(fileBytes(backupPath()), ReminderStore::encode(kFirst));
        EXPECT_EQ(folder.entries("Calendar"), before);
    }
}

TEST_F(ReminderStoreTest, AFolderStandingAtTheDocumentPathIsNeverReplaced)
{
    fs::create_directories(documentPath());
    EXPECT_THROW((void)store.load(), FileError);
    EXPECT_THROW(store.save(kFirst), FileError);
    EXPECT_TRUE(fs::is_directory(documentPath()));
    EXPECT_FALSE(fs::exists(backupPath()));
}

TEST_F(ReminderStoreTest, AnInvalidSnapshotIsRefusedBeforeAnythingIsTouched)
{
    ReminderSnapshot newer = kFirst;
    newer.version = 2;
    ReminderSnapshot withSystemReminder = kFirst;
    withSystemReminder.reminders.push_back(systemReminder("S", "系统"));
    for (const auto &[snapshot, message] : {std::pair{newer, kNewer}, std::pair{withSystemReminder, kIncomplete}}) {
        try {
            store.save(snapshot);
            ADD_FAILURE() << "saved";
        } catch (const ReminderError &error) {
            EXPECT_EQ(error, ReminderError::invalid(message));
        }
    }
    EXPECT_FALSE(fs::exists(directory));
}

TEST_F(ReminderStoreTest, ADocumentTooLargeToWriteLeavesTheFilesAsTheyWere)
{
    store.save(kFirst);
    const std::string before = fileBytes(documentPath());
    // One user-perceived character may hold any number of combining marks: a note of one character can still
    // encode to more than the cap.
    std::string hugeCharacter = "a";
    hugeCharacter.reserve(ReminderStore::kCapBytes + 2);
    while (hugeCharacter.size() <= ReminderStore::kCapBytes)
        hugeCharacter += "\u0301";
    ReminderItem reminder = localReminder("B", "大");
    reminder.notes = hugeCharacter;
    ASSERT_EQ(Text::characterCount(reminder.notes), 1u);
    try {
        store.save(snapshotWith({reminder}));
        ADD_FAILURE() << "saved";
    } catch (const ReminderError &error) {
        EXPECT_EQ(error, ReminderError::invalid("提醒数据过大，现有数据未改变。"));
    }
    EXPECT_EQ(fileBytes(documentPath()), before);
    EXPECT_FALSE(fs::exists(backupPath()));
}

TEST_F(ReminderStoreTest, AWriteThatFailsAfterTheBackupLeavesTheDocumentUnchanged)
{
    store.save(kFirst);
    const std::string firstBytes = fileBytes(documentPath());
    ReminderSnapshot larger = kSecond;
    larger.reminders.push_back(localReminder("C", std::string(100, 'c')));
    const std::string largerBytes = ReminderStore::encode(larger);
    ASSERT_LT(firstBytes.size(), largerBytes.size());
    {
        // Room for the backup (the current bytes) but not for the new document.
        const FileSizeLimit limit(firstBytes.size() + 1);
        EXPECT_THROW(store.save(larger), FileError);
    }
    EXPECT_EQ(fileBytes(documentPath()), firstBytes);
    EXPECT_EQ(fileBytes(backupPath()), firstBytes);
    EXPECT_EQ(folder.entries("Calendar"), (std::vector<std::string>{"reminders.json", "reminders.json.previous"}))
        << "no temporary file is left";
}

TEST_F(ReminderStoreTest, RecoveryWithoutABackupFailsAndChangesNothing)
{
    store.save(kFirst);
    const std::string before = fileBytes(documentPath());
    try {
        (void)store.recoverBackup();
        ADD_FAILURE() << "recovered";
    } catch (const FileError &error) {
        EXPECT_EQ(error.kind(), FileError::Kind::notFound);
    }
    EXPECT_EQ(fileBytes(documentPath()), before);
    EXPECT_EQ(folder.entries("Calendar"), std::vector<std::string>{"reminders.json"});
}

TEST_F(ReminderStoreTest, RecoveryPutsTheBackupBackAndPreservesTheReplacedFile)
{
    store.save(kFirst);
    store.save(kSecond);
    const std::string firstBytes = fileBytes(backupPath());
    const std::string secondBytes = fileBytes(documentPath());

    EXPECT_EQ(store.recoverBackup(), kFirst);
    EXPECT_EQ(fileBytes(documentPath()), firstBytes);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(fileBytes(backupPath()), firstBytes) << "the backup stays";
    auto preserved = preservedCopies();
    ASSERT_EQ(preserved.size(), 1u);
    EXPECT_EQ(fileBytes(directory / preserved[0]), secondBytes);

    EXPECT_EQ(store.recoverBackup(), kFirst);
    EXPECT_EQ(preservedCopies().size(), 2u) << "each recovery keeps its own copy under a new UUID";
}

TEST_F(ReminderStoreTest, RecoveryWithoutADocumentWritesItAndPreservesNothing)
{
    folder.write("Calendar/reminders.json.previous", ReminderStore::encode(kSecond));
    EXPECT_EQ(store.recoverBackup(), kSecond);
    EXPECT_EQ(store.load(), kSecond);
    EXPECT_TRUE(preservedCopies().empty());
}

TEST_F(ReminderStoreTest, RecoveryPreservesADamagedDocumentBeforeReplacingIt)
{
    folder.write("Calendar/reminders.json", "not json at all");
    folder.write("Calendar/reminders.json.previous", ReminderStore::encode(kFirst));
    EXPECT_EQ(store.recoverBackup(), kFirst);
    const auto preserved = preservedCopies();
    ASSERT_EQ(preserved.size(), 1u);
    EXPECT_EQ(fileBytes(directory / preserved[0]), "not json at all");
}

TEST_F(ReminderStoreTest, ABadBackupIsNeverRestored)
{
    for (const auto &c : unreadableFiles()) {
        SCOPED_TRACE(c.name);
        folder.write("Calendar/reminders.json", ReminderStore::encode(kFirst));
        folder.write("Calendar/reminders.json.previous", c.bytes);
        try {
            (void)store.recoverBackup();
            ADD_FAILURE() << "recovered";
        } catch (const std::exception &error) {
            c.check(error);
        }
        EXPECT_EQ(fileBytes(documentPath()), ReminderStore::encode(kFirst));
        EXPECT_EQ(fileBytes(backupPath()), c.bytes);
        EXPECT_TRUE(preservedCopies().empty());
    }
}

} // namespace ReminderStoreTestCases
