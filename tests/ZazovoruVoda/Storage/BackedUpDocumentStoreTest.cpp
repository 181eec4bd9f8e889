/*
 * Exercises BackedUpDocumentStore with a small note document, a policy class and real files in
 * temporary folders. A save refuses a bad document or an unreadable current file before it writes
 * anything, then copies the current bytes to the .previous file and writes the new document. A
 * restore reads the .previous file, sets the current one aside under a new name and writes the
 * earlier bytes back. The tests observe this from outside, mostly by comparing the folder before
 * and after a call and by turning what it threw into text.
 */
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

#include "Support/FileSizeLimit.h"
#include "Support/ScopedWorkingDirectory.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::FileSizeLimit;
using ZazovoruVodaTests::ScopedWorkingDirectory;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace BackedUpDocumentStoreTestCases {

namespace {

/// A small versioned document: schema 1 only, and the text must not be empty.
struct Note
{
    long long schemaVersion = 1;
    std::string text;

    friend bool operator==(const Note &, const Note &) = default;
};

constexpr const char *kTooLargeToRead = "笔记文件过大，原文件已保留。";
constexpr const char *kTooLargeToWrite = "笔记文件过大，现有文件未被修改。";
constexpr const char *kEmptyText = "笔记不能为空。";

// Supplies what the store leaves open: the document type, the size cap, the two size errors, the
// conversion to and from JSON and the name for a file set aside.
struct NotePolicy
{
    using Document = Note;
    // The cap counts encoded bytes and is inclusive: 256 bytes are accepted, 257 are refused. Its
    // small value lets short strings reach it.
    static constexpr std::size_t kCapBytes = 256;

    [[noreturn]] static void throwTooLargeToRead() { throw DarireriError::storage(kTooLargeToRead); }
    [[noreturn]] static void throwTooLargeToWrite() { throw DarireriError::storage(kTooLargeToWrite); }

    // Validates before returning, so a note that comes out of decoding has schema 1 and some text.
    // The braces evaluate their values from left to right, so a missing schemaVersion is reported
    // before a missing text.
    static Note fromJson(const Json &json)
    {
        const JsonObjectReader reader(json, {});
        Note note{reader.required<long long>("schemaVersion"), reader.required<std::string>("text")};
        validate(note);
        return note;
    }
    // The version is tested first: a note with schema 2 and no text is refused for its version.
    static void validate(const Note &note)
    {
        if (note.schemaVersion != 1)
            throw DarireriError::unsupportedVersion(note.schemaVersion);
        if (note.text.empty())
            throw DarireriError::invalidTarget(kEmptyText);
    }
    static Json toJson(const Note &note) { return Json{{"schemaVersion", note.schemaVersion}, {"text", note.text}}; }
    // Keeps the file beside the document and builds on the stem, so note.json becomes
    // note.preserved- followed by the UUID and .json. preservedCopies finds the files by that
    // prefix.
    static fs::path preservedPath(const fs::path &url, const Uuid &uuid)
    {
        return url.parent_path() / (url.stem().string() + ".preserved-" + uuid.text() + ".json");
    }
};

using NoteStore = BackedUpDocumentStore<NotePolicy>;

// Encodes straight from the values without NotePolicy, so it can also produce notes the policy
// refuses, such as schema 2 or an empty text.
std::string noteBytes(long long schemaVersion, const std::string &text)
{
    return JsonDocument::encode(Json{{"schemaVersion", schemaVersion}, {"text", text}});
}

/// Valid note JSON padded with trailing white space to exactly `size` bytes.
std::string noteBytesOfSize(std::size_t size)
{
    // The encoded note is 45 bytes long, so a size of 256 adds 211 spaces, which JSON permits
    // after the value. A size well below 45 would cut the note short and leave broken JSON.
    std::string bytes = noteBytes(1, "padded");
    bytes.resize(size, ' ');
    return bytes;
}

// The switch has no default branch, so a compiler that warns about missing enumerators points here
// when a kind is added. The "?" covers a value outside the enumeration.
const char *fileErrorKindName(FileError::Kind kind)
{
    switch (kind) {
    case FileError::Kind::unsupportedLocation:
        return "unsupportedLocation";
    case FileError::Kind::noPermission:
        return "noPermission";
    case FileError::Kind::notFound:
        return "notFound";
    case FileError::Kind::read:
        return "read";
    case FileError::Kind::write:
        return "write";
    case FileError::Kind::synchronize:
        return "synchronize";
    case FileError::Kind::close:
        return "close";
    case FileError::Kind::copy:
        return "copy";
    case FileError::Kind::attributes:
        return "attributes";
    case FileError::Kind::createFolder:
        return "createFolder";
    case FileError::Kind::rename:
        return "rename";
    }
    return "?";
}

const char *decodingErrorKindName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    }
    return "?";
}

/// What a call threw, in a form a table row can state: "FileError notFound", "DecodingError dataCorrupted",
/// or the DarireriError's text.
std::string failureOf(const std::function<void()> &call)
{
    // The std::exception handler stays last; placed earlier it would catch whatever derives from
    // it and hide the kind. Something thrown that matches none of the handlers leaves the
    // function.
    try {
        call();
    } catch (const DarireriError &error) {
        return "DarireriError " + error.message();
    } catch (const DecodingError &error) {
        return std::string("DecodingError ") + decodingErrorKindName(error.kind());
    } catch (const FileError &error) {
        std::string text = std::string("FileError ") + fileErrorKindName(error.kind());
        // These three kinds carry an error number that the rows compare, as in "FileError read"
        // followed by the value of EISDIR. Other kinds appear by name alone.
        if (error.kind() == FileError::Kind::read || error.kind() == FileError::Kind::write ||
            error.kind() == FileError::Kind::copy)
            text += " " + std::to_string(error.code());
        return text;
    } catch (const std::exception &error) {
        return std::string("unexpected ") + error.what();
    }
    // A call that does not throw yields a text that no expected value equals, so a missing error
    // fails the comparison.
    return "no error";
}

std::vector<std::string> preservedCopies(const TemporaryFolder &folder, const fs::path &relative = {})
{
    std::vector<std::string> names;
    for (const auto &name : folder.entries(relative))
        if (name.starts_with("note.preserved-"))
            names.push_back(name);
    return names;
}

/// A file standing at the document's path that the store must refuse to read as a note.
struct UnreadableCase
{
    const char *name;
    // Gets the full path to fill, which is note.json in some tests and note.json.previous in
    // another, so a row must not rely on the file name.
    std::function<void(const fs::path &)> plant;
    std::string expected;
};

// Loading, saving over and restoring from such a file all use these rows, so the three operations
// must report the same error for the same file.
std::vector<UnreadableCase> unreadableCases()
{
    const auto bytes = [](std::string content) {
        // The content is captured by value because the parameter is gone by the time the returned
        // function runs.
        return [content](const fs::path &path) { std::ofstream(path, std::ios::binary) << content; };
    };
    return {
        {"a folder", [](const fs::path &path) { fs::create_directory(path); },
         "FileError read " + std::to_string(EISDIR)},
        {"a dangling link", [](const fs::path &path) { fs::create_symlink(path.parent_path() / "gone", path); },
         "FileError read " + std::to_string(ELOOP)},
        {"a link to a valid document",
         [](const fs::path &path) {
             // The target is a valid note, so a store that followed the link would succeed; the
             // expected ELOOP shows that the link itself is refused.
             std::ofstream(path.parent_path() / "elsewhere.json", std::ios::binary) << noteBytes(1, "linked");
             fs::create_symlink(path.parent_path() / "elsewhere.json", path);
         },
         "FileError read " + std::to_string(ELOOP)},
        {"one byte over the cap", bytes(noteBytesOfSize(NotePolicy::kCapBytes + 1)),
         std::string("DarireriError ") + kTooLargeToRead},
        {"not JSON", bytes("{\"schemaVersion\": 1, \"text\": "), "DecodingError dataCorrupted"},
        {"a required key missing", bytes("{\"schemaVersion\": 1}"), "DecodingError keyNotFound"},
        {"a value of the wrong type", bytes("{\"schemaVersion\": \"1\", \"text\": \"a\"}"),
         "DecodingError typeMismatch"},
        {"fails validation", bytes(noteBytes(1, "")), std::string("DarireriError ") + kEmptyText},
        {"a newer schema", bytes(noteBytes(2, "from the future")),
         "DarireriError 配置格式 2 暂不受支持，原文件已保留。"},
    };
}

/// The bytes of every entry in a folder (a folder or link stands for itself), to show nothing changed.
std::map<std::string, std::string> snapshot(const TemporaryFolder &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &name : folder.entries()) {
        const fs::path path = folder / name;
        // Links are tested first because is_directory and a read follow them, and a dangling link
        // would have nothing to read.
        if (fs::is_symlink(path))
            files[name] = "link to " + fs::read_symlink(path).string();
        else if (fs::is_directory(path))
            files[name] = "folder";
        else
            files[name] = TemporaryFolder::read(path) + " mode " + std::to_string(TemporaryFolder::mode(path));
    }
    return files;
}

} // namespace

TEST(BackedUpDocumentStoreTest, BackupURLAppendsPreviousToTheFileName)
{
    EXPECT_EQ(NoteStore("/data/note.json").backupURL(), fs::path("/data/note.json.previous"));
}

TEST(BackedUpDocumentStoreTest, LoadWithoutAFileGivesNoneAndCreatesNothing)
{
    TemporaryFolder folder;

    EXPECT_EQ(NoteStore(folder / "data/note.json").load(), std::nullopt);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(BackedUpDocumentStoreTest, DecodeAcceptsExactlyTheCap)
{
    EXPECT_EQ(NoteStore::decode(noteBytesOfSize(NotePolicy::kCapBytes)), (Note{1, "padded"}));
    EXPECT_EQ(failureOf([] { NoteStore::decode(noteBytesOfSize(NotePolicy::kCapBytes + 1)); }),
              std::string("DarireriError ") + kTooLargeToRead);
}

TEST(BackedUpDocumentStoreTest, LoadRefusesEveryUnreadableFile)
{
    for (const auto &row : unreadableCases()) {
        TemporaryFolder folder;
        row.plant(folder / "note.json");
        const auto before = snapshot(folder);

        EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").load(); }), row.expected) << row.name;
        EXPECT_EQ(snapshot(folder), before) << row.name;
    }
}

TEST(BackedUpDocumentStoreTest, FirstSaveCreatesOwnerOnlyFolderAndFileAndNoPrevious)
{
    TemporaryFolder folder;
    const NoteStore store(folder / "data/notes/note.json");

    store.save(Note{1, "第一条 a/b"});

    // Fixes the encoding byte for byte: two-space indent, an unescaped slash, Chinese text as it
    // is and a closing line break.
    EXPECT_EQ(TemporaryFolder::read(store.url()), "{\n  \"schemaVersion\": 1,\n  \"text\": \"第一条 a/b\"\n}\n");
    EXPECT_EQ(folder.entries("data/notes"), std::vector<std::string>{"note.json"});
    EXPECT_EQ(TemporaryFolder::mode(store.url()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(folder / "data"), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(folder / "data/notes"), 0700u);
    EXPECT_EQ(store.load(), (Note{1, "第一条 a/b"}));
}

TEST(BackedUpDocumentStoreTest, EachSaveKeepsTheBytesOfTheFileItReplacedInPrevious)
{
    TemporaryFolder folder;
    const NoteStore store(folder / "note.json");

    store.save(Note{1, "first"});
    const std::string firstBytes = TemporaryFolder::read(store.url());
    // Opens the mode up to 0644 so that the checks below can show that neither the copy nor the
    // new file takes it over.
    fs::permissions(store.url(), static_cast<fs::perms>(0644));
    store.save(Note{1, "second"});

    EXPECT_EQ(TemporaryFolder::read(store.backupURL()), firstBytes);
    EXPECT_EQ(TemporaryFolder::mode(store.backupURL()), 0600u);
    EXPECT_EQ(store.load(), (Note{1, "second"}));
    EXPECT_EQ(TemporaryFolder::mode(store.url()), 0600u);

    // The current file's bytes are copied as they stand, not re-encoded.
    const std::string handWritten = "{\"text\":\"hand written\",\"schemaVersion\":1}";
    folder.write("note.json", handWritten);
    store.save(Note{1, "third"});
    // There is one earlier version at a time: this copy has replaced that of the first note.
    EXPECT_EQ(TemporaryFolder::read(store.backupURL()), handWritten);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"note.json", "note.json.previous"}));
}

TEST(BackedUpDocumentStoreTest, SaveOverAFileItCannotReadFailsWithThatErrorAndWritesNothing)
{
    for (const auto &row : unreadableCases()) {
        TemporaryFolder folder;
        row.plant(folder / "note.json");
        const auto before = snapshot(folder);

        EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").save(Note{1, "new"}); }), row.expected) << row.name;
        EXPECT_EQ(snapshot(folder), before) << row.name;
    }
}

TEST(BackedUpDocumentStoreTest, SaveRefusesAnInvalidOrOversizedDocumentBeforeTouchingAnything)
{
    // In the last row the text alone is 256 bytes; the JSON around it adds 39, so the encoded 295
    // bytes exceed the cap.
    const struct
    {
        const char *name;
        Note note;
        std::string expected;
    } cases[] = {
        {"fails validation", Note{1, ""}, std::string("DarireriError ") + kEmptyText},
        {"unsupported version", Note{3, "x"}, "DarireriError 配置格式 3 暂不受支持，原文件已保留。"},
        {"encoding above the cap", Note{1, std::string(NotePolicy::kCapBytes, 'x')},
         std::string("DarireriError ") + kTooLargeToWrite},
    };
    for (const auto &row : cases) {
        TemporaryFolder folder;
        // Each row runs twice: first where the data folder would have to be created, then over a
        // valid note that must stay alone and unchanged.
        EXPECT_EQ(failureOf([&] { NoteStore(folder / "data/note.json").save(row.note); }), row.expected) << row.name;
        EXPECT_TRUE(folder.entries().empty()) << row.name;

        folder.write("note.json", noteBytes(1, "current"));
        const auto before = snapshot(folder);
        EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").save(row.note); }), row.expected) << row.name;
        EXPECT_EQ(snapshot(folder), before) << row.name;
    }
}

TEST(BackedUpDocumentStoreTest, SaveFromARelativeLocationFailsAndCreatesNothing)
{
    TemporaryFolder folder;
    // The relative path would resolve into the temporary folder, so the check for an empty folder
    // would notice anything the save created.
    ScopedWorkingDirectory workingDirectory(folder.path());

    EXPECT_EQ(failureOf([] { NoteStore("data/note.json").save(Note{1, "x"}); }), "FileError unsupportedLocation");
    EXPECT_TRUE(folder.entries().empty());
}

TEST(BackedUpDocumentStoreTest, ADocumentWriteThatFailsAfterThePreviousCopyLeavesTheDocumentAsItWas)
{
    TemporaryFolder folder;
    const NoteStore store(folder / "note.json");
    store.save(Note{1, "current"});
    const std::string currentBytes = TemporaryFolder::read(store.url());
    ASSERT_LT(currentBytes.size(), 100u);

    std::string failure;
    {
        // The copy of the small current file fits under the limit; the larger new document does not.
        FileSizeLimit limit(100);
        // The new note encodes to 189 bytes: over the limit of 100 set above, but under the cap of
        // 256, so the failure comes from the write and not from the size check.
        failure = failureOf([&] { store.save(Note{1, std::string(150, 'n')}); });
    }

    EXPECT_EQ(failure, "FileError write " + std::to_string(EFBIG));
    EXPECT_EQ(TemporaryFolder::read(store.url()), currentBytes);
    // The copy was made before the write failed, so both files now hold the same bytes, and no
    // partial file is left.
    EXPECT_EQ(TemporaryFolder::read(store.backupURL()), currentBytes);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"note.json", "note.json.previous"}));
}

TEST(BackedUpDocumentStoreTest, RestoreWithoutAPreviousCopyFailsWithNotFoundAndChangesNothing)
{
    TemporaryFolder folder;
    folder.write("note.json", noteBytes(1, "current"));
    const auto before = snapshot(folder);

    EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").restorePrevious(); }), "FileError notFound");
    EXPECT_EQ(snapshot(folder), before);
}

TEST(BackedUpDocumentStoreTest, RestoreWithoutADocumentWritesItAndPreservesNothing)
{
    TemporaryFolder folder;
    const std::string previousBytes = noteBytes(1, "earlier");
    folder.write("note.json.previous", previousBytes);
    const NoteStore store(folder / "note.json");

    EXPECT_EQ(store.restorePrevious(), (Note{1, "earlier"}));

    EXPECT_EQ(TemporaryFolder::read(store.url()), previousBytes);
    EXPECT_EQ(TemporaryFolder::mode(store.url()), 0600u);
    // The previous copy survives a restore, so the same restore can be repeated.
    EXPECT_EQ(TemporaryFolder::read(store.backupURL()), previousBytes);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"note.json", "note.json.previous"}));
}

TEST(BackedUpDocumentStoreTest, EachRestorePreservesTheReplacedDocumentUnderANewUuid)
{
    TemporaryFolder folder;
    const std::string previousBytes = noteBytes(1, "earlier");
    const std::string currentBytes = "not even JSON: the user asked to recover from this";
    folder.write("note.json.previous", previousBytes);
    const fs::path current = folder.write("note.json", currentBytes);
    fs::permissions(current, static_cast<fs::perms>(0644));
    const NoteStore store(folder / "note.json");

    // The current file is not valid JSON, yet the restore succeeds: it needs only the bytes, to
    // set them aside.
    EXPECT_EQ(store.restorePrevious(), (Note{1, "earlier"}));
    const auto afterFirst = preservedCopies(folder);
    ASSERT_EQ(afterFirst.size(), 1u);
    EXPECT_EQ(TemporaryFolder::read(folder / afterFirst[0]), currentBytes);
    EXPECT_EQ(TemporaryFolder::mode(folder / afterFirst[0]), 0600u);
    EXPECT_EQ(TemporaryFolder::read(store.url()), previousBytes);
    EXPECT_EQ(TemporaryFolder::mode(store.url()), 0600u);

    // This time the file set aside is the one the first restore wrote.
    EXPECT_EQ(store.restorePrevious(), (Note{1, "earlier"}));
    const auto afterSecond = preservedCopies(folder);
    ASSERT_EQ(afterSecond.size(), 2u);
    std::set<std::string> uuids;
    for (const auto &name : afterSecond) {
        // note.preserved-<UUID>.json
        const std::string uuid = name.substr(std::string("note.preserved-").size(), 36);
        EXPECT_TRUE(Uuid::parse(uuid)) << name;
        EXPECT_EQ(name, "note.preserved-" + uuid + ".json");
        uuids.insert(uuid);
    }
    EXPECT_EQ(uuids.size(), 2u);
    EXPECT_EQ(TemporaryFolder::read(store.backupURL()), previousBytes);
    EXPECT_EQ(folder.entries().size(), 4u);
}

TEST(BackedUpDocumentStoreTest, AnUnreadablePreviousCopyFailsBeforeAnyFileIsTouched)
{
    for (const auto &row : unreadableCases()) {
        TemporaryFolder folder;
        folder.write("note.json", noteBytes(1, "current"));
        row.plant(folder / "note.json.previous");
        const auto before = snapshot(folder);

        EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").restorePrevious(); }), row.expected) << row.name;
        EXPECT_EQ(snapshot(folder), before) << row.name;
    }
}

TEST(BackedUpDocumentStoreTest, RestoreRefusesToPreserveAFolderStandingAtTheDocumentPath)
{
    TemporaryFolder folder;
    folder.write("note.json.previous", noteBytes(1, "earlier"));
    folder.write("note.json/inside.txt", "inside");
    const auto before = snapshot(folder);

    // The previous copy is valid, so the failure comes from setting the folder aside, before
    // anything is written.
    EXPECT_EQ(failureOf([&] { NoteStore(folder / "note.json").restorePrevious(); }),
              "FileError copy " + std::to_string(EISDIR));
    EXPECT_EQ(snapshot(folder), before);
    // The snapshot records a folder only by that word, so its content needs a check of its own.
    EXPECT_EQ(TemporaryFolder::read(folder / "note.json/inside.txt"), "inside");
}

TEST(BackedUpDocumentStoreTest, RestorePreservesADocumentFarLargerThanTheCapWhole)
{
    // An oversized document is the very case the user recovers from; it must be kept aside whole.
    TemporaryFolder folder;
    const std::string previousBytes = noteBytes(1, "earlier");
    // The size is 1,048,583 bytes; the extra 7 keep it from being a multiple of 4096, so a copy
    // made in such blocks would also have to handle a short last one.
    const std::string hugeBytes(NotePolicy::kCapBytes * 4096 + 7, 'z');
    folder.write("note.json.previous", previousBytes);
    folder.write("note.json", hugeBytes);
    const NoteStore store(folder / "note.json");

    EXPECT_EQ(store.restorePrevious(), (Note{1, "earlier"}));
    const auto preserved = preservedCopies(folder);
    ASSERT_EQ(preserved.size(), 1u);
    EXPECT_EQ(TemporaryFolder::read(folder / preserved[0]), hugeBytes);
    EXPECT_EQ(TemporaryFolder::read(store.url()), previousBytes);
}

} // namespace BackedUpDocumentStoreTestCases
