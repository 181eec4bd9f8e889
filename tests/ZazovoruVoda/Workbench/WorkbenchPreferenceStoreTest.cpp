/*
 * Checks the preference store against real files in a temporary folder. Loading gives defaults
 * when nothing is there; saving first validates the new values and the document already on disk,
 * then keeps the old document as the backup and puts the new one in its place. Most tests look at
 * the folder afterwards as well as at the outcome, because a refused or failed save must leave the
 * old bytes intact and no extra files behind.
 */
#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include "Support/TemporaryFolder.h"
#include "WorkbenchOutcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::kInvalidFormat;
using ZazovoruVodaTests::kTooLarge;
using ZazovoruVodaTests::outcomeOf;
using ZazovoruVodaTests::TemporaryFolder;

namespace fs = std::filesystem;

namespace WorkbenchPreferenceStoreTestCases {

namespace {

/// A data directory in a real temporary folder with the store of its `Workbench/preferences.json`.
class WorkbenchPreferenceStoreTest : public ::testing::Test
{
protected:
    // Spelled out here instead of being asked from the store, so the tests also pin the location.
    fs::path documentPath() const { return m_data / "Workbench" / "preferences.json"; }
    fs::path previousPath() const { return m_data / "Workbench" / "preferences.json.previous"; }
    // Makes a new store on each call, so a load after a save has to get its values from the file
    // and not from the object that saved them.
    WorkbenchPreferenceStore store() const { return WorkbenchPreferenceStore::inDataDirectory(m_data.path()); }

    // Goes around the store, so a test can plant bytes that save() would refuse to write.
    void writeDocument(const std::string &bytes) const { m_data.write("Workbench/preferences.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }

    /// Names in the Workbench folder, so stray temporary or backup files show up.
    std::vector<std::string> workbenchEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_data / "Workbench"))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    TemporaryFolder m_data;
};

/// The default document, written as the store writes it.
std::string encoded(const WorkbenchPreferences &preferences)
{
    // Takes any preferences, so the backup tests can also compare the file with a document that
    // was saved earlier.
    return JsonDocument::encode(preferences.toJson());
}

/// A valid document of exactly `size` bytes: the default document padded with trailing spaces.
std::string paddedDefaultDocument(std::size_t size)
{
    std::string bytes = encoded(WorkbenchPreferences{});
    // JSON permits whitespace after the value, so the padding changes the size and not the
    // content. The size must not be below the document's own length, or resize() would cut it off.
    bytes.resize(size, ' ');
    return bytes;
}

// Valid preferences that differ from the defaults both at the top level and in one card, including
// coordinates, so a save that lost either part would show up on loading.
WorkbenchPreferences placedPreferences()
{
    WorkbenchPreferences preferences;
    preferences.sampleInterval = 1;
    preferences.cards[2].visible = true;
    preferences.cards[2].floating = true;
    preferences.cards[2].x = 1180;
    preferences.cards[2].y = 705;
    return preferences;
}

} // namespace

TEST_F(WorkbenchPreferenceStoreTest, LivesAtWorkbenchPreferencesJsonBelowTheDataDirectory)
{
    EXPECT_EQ(store().url(), documentPath());
    EXPECT_EQ(store().backupURL(), previousPath());
}

TEST_F(WorkbenchPreferenceStoreTest, LoadWithoutFileGivesDefaultsAndCreatesNothing)
{
    EXPECT_EQ(store().load(), WorkbenchPreferences{});
    // Loading must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(m_data / "Workbench"));
}

TEST_F(WorkbenchPreferenceStoreTest, FirstSaveCreatesOwnerOnlyFolderAndFileWithoutPrevious)
{
    store().save(WorkbenchPreferences{});

    // Owner-only access on the folder as well as on the file.
    EXPECT_EQ(TemporaryFolder::mode(m_data / "Workbench"), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(readDocument(), encoded(WorkbenchPreferences{}));
    EXPECT_EQ(readDocument().find("\"x\""), std::string::npos) << "absent coordinates are left out";
    // Nothing was replaced, so there is no backup yet.
    EXPECT_EQ(workbenchEntries(), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(store().load(), WorkbenchPreferences{});
}

TEST_F(WorkbenchPreferenceStoreTest, EachSaveKeepsTheDocumentItReplacedAsPrevious)
{
    store().save(WorkbenchPreferences{});
    const std::string first = readDocument();

    store().save(placedPreferences());
    // The backup is compared as bytes with the file read before the save, not as decoded values.
    EXPECT_EQ(TemporaryFolder::read(previousPath()), first);
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);
    EXPECT_EQ(store().load(), placedPreferences());

    WorkbenchPreferences third = placedPreferences();
    third.menuBarVisible = false;
    store().save(third);
    // Only one earlier document is kept: after the third save the backup holds the second, and the
    // first is gone.
    EXPECT_EQ(TemporaryFolder::read(previousPath()), encoded(placedPreferences()));
    EXPECT_EQ(store().load(), third);
    EXPECT_EQ(workbenchEntries(), (std::vector<std::string>{"preferences.json", "preferences.json.previous"}));
}

TEST_F(WorkbenchPreferenceStoreTest, SaveOverAnExistingLooseFileTightensItsPermissions)
{
    writeDocument(encoded(WorkbenchPreferences{}));
    // Readable by group and others, unlike a file the store creates itself.
    fs::permissions(documentPath(), fs::perms(0644));
    store().save(placedPreferences());
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    // The old document had mode 0644, so the backup must be tightened too and not simply keep the
    // mode of the file it came from.
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);
}

TEST_F(WorkbenchPreferenceStoreTest, LoadsDocumentsWrittenElsewhere)
{
    // Hand-written: unsorted keys, integral numbers, cards in another order, null coordinates.
    writeDocument(R"({"schemaVersion": 1, "sampleInterval": 5, "menuBarVisible": false, "cards": [
        {"id": "device", "visible": true, "floating": false, "small": true, "locked": true, "clickThrough": false,
         "source": "both", "x": -200, "y": 30.25},
        {"id": "ai", "visible": false, "floating": true, "small": false, "locked": false, "clickThrough": true,
         "source": "codex", "x": null, "y": null},
        {"id": "today", "visible": false, "floating": false, "small": false, "locked": false, "clickThrough": false,
         "source": "claude"}]})");

    const WorkbenchPreferences loaded = store().load();
    EXPECT_EQ(loaded.sampleInterval, 5.0);
    EXPECT_FALSE(loaded.menuBarVisible);
    ASSERT_EQ(loaded.cards.size(), 3u);
    // Cards keep the order of the file (device, ai, today) and are not sorted into the default
    // order.
    EXPECT_EQ(loaded.cards[0].id, DesktopCardKind::device);
    EXPECT_TRUE(loaded.cards[0].small && loaded.cards[0].locked && loaded.cards[0].visible);
    EXPECT_EQ(loaded.cards[0].x, -200.0);
    EXPECT_EQ(loaded.cards[0].y, 30.25);
    EXPECT_EQ(loaded.cards[1].id, DesktopCardKind::ai);
    EXPECT_EQ(loaded.cards[1].source, "codex");
    EXPECT_TRUE(loaded.cards[1].clickThrough && loaded.cards[1].floating);
    // A null coordinate reads as no value, not as 0 or as an error.
    EXPECT_EQ(loaded.cards[1].x, std::nullopt);
    EXPECT_EQ(loaded.cards[2].source, "claude");

    // Writing it back keeps every value and drops the null coordinates.
    store().save(loaded);
    EXPECT_EQ(store().load(), loaded);
    // An absent coordinate is written by leaving out its key, so no null may remain in the file.
    EXPECT_EQ(readDocument().find("null"), std::string::npos);
}

TEST_F(WorkbenchPreferenceStoreTest, SizeLimitIsOneByteBelowOneMebibyte)
{
    // 1048576 is 1024 * 1024, so this is the largest size accepted.
    writeDocument(paddedDefaultDocument(1048575));
    EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), "ok");
    // Saving reads the existing document first, so the limit applies to the old file here, not
    // just to the new one.
    EXPECT_EQ(outcomeOf([&] { store().save(placedPreferences()); }), "ok");

    writeDocument(paddedDefaultDocument(1048576));
    EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), kTooLarge);
}

TEST_F(WorkbenchPreferenceStoreTest, RefusedFilesAreNeverReplaced)
{
    const std::string valid = encoded(WorkbenchPreferences{});
    // Changes the first occurrence in the default document. The searched text must occur exactly
    // as the encoder writes it, since replace() throws std::out_of_range for a position of npos.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string bytes = valid;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string expected;
    };
    // The expected text tells the stages apart. "tomorrow" is no known kind and already fails
    // while decoding, at cards[1].id; a second "ai" decodes well and is refused afterwards by
    // validation, as are a source "Codex" and an interval of 3. The renamed key belongs to the top
    // level, so its path is empty.
    const Case cases[] = {
        {"one mebibyte", paddedDefaultDocument(1048576), kTooLarge},
        {"far too large", std::string(3 * 1048576, '{'), kTooLarge},
        {"not JSON", "preferences, but not JSON", "decoding dataCorrupted at "},
        {"empty", "", "decoding dataCorrupted at "},
        {"cut off", valid.substr(0, valid.size() / 2), "decoding dataCorrupted at "},
        {"missing key", replaced("\"menuBarVisible\"", "\"menuBar\""), "decoding keyNotFound at "},
        {"kind outside the table", replaced("\"today\"", "\"tomorrow\""), "decoding typeMismatch at cards[1].id"},
        {"newer schema", replaced("\"schemaVersion\": 1", "\"schemaVersion\": 2"), kInvalidFormat},
        {"interval 3", replaced("\"sampleInterval\": 2.0", "\"sampleInterval\": 3"), kInvalidFormat},
        {"two ai cards", replaced("\"today\"", "\"ai\""), kInvalidFormat},
        {"source Codex", replaced("\"both\"", "\"Codex\""), kInvalidFormat},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(c.bytes);
        EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), c.expected);
        // The new preferences are valid, so the refusal comes from the document on disk; saving
        // must report the same failure as loading.
        EXPECT_EQ(outcomeOf([&] { store().save(placedPreferences()); }), c.expected);
        // A plain truth check keeps a failure from printing both texts, which reach three
        // mebibytes in one row.
        EXPECT_TRUE(readDocument() == c.bytes) << "the refused file must stay byte for byte";
        EXPECT_EQ(workbenchEntries(), std::vector<std::string>{"preferences.json"}) << "no .previous, no temporary";
    }
}

TEST_F(WorkbenchPreferenceStoreTest, ItemsThatCannotBeReadAreNeverReplaced)
{
    struct Case
    {
        const char *name;
        // Puts the unreadable item at the path it is given.
        std::function<void(const fs::path &)> make;
    };
    // Both links exist as entries, but a check that follows them finds no file. Taking that for an
    // absent document would let a save replace the link.
    const Case cases[] = {
        {"a folder", [](const fs::path &path) { fs::create_directories(path / "inside"); }},
        {"a link to itself", [](const fs::path &path) { fs::create_symlink(path.filename(), path); }},
        {"a link to a missing file", [](const fs::path &path) { fs::create_symlink("elsewhere.json", path); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the item of the previous row, since a folder or link in the way would make the
        // next creation fail.
        fs::remove_all(m_data / "Workbench");
        fs::create_directories(m_data / "Workbench");
        c.make(documentPath());
        // symlink_status() describes the link itself; status() would follow it to its target.
        const auto before = fs::symlink_status(documentPath()).type();

        EXPECT_TRUE(outcomeOf([&] { (void)store().load(); }).starts_with("file ")) << "not taken for no file";
        EXPECT_TRUE(outcomeOf([&] { store().save(WorkbenchPreferences{}); }).starts_with("file "));
        EXPECT_EQ(fs::symlink_status(documentPath()).type(), before);
        // Looks without following links, so a link moved to the backup's place would be noticed
        // even with its target missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(previousPath())));
    }
}

TEST_F(WorkbenchPreferenceStoreTest, InvalidPreferencesWriteNothing)
{
    WorkbenchPreferences invalid;
    invalid.cards[0].x = std::numeric_limits<double>::infinity();
    // Infinity and NaN have no form in JSON; validation must stop them before anything touches the
    // disk.
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kInvalidFormat);
    EXPECT_FALSE(fs::exists(m_data / "Workbench")) << "not even the folder";

    store().save(WorkbenchPreferences{});
    const std::string saved = readDocument();
    // Starts from the defaults again, so each refusal has a single cause.
    invalid = WorkbenchPreferences{};
    invalid.cards[1].y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kInvalidFormat);
    invalid = WorkbenchPreferences{};
    // The other tests save and load intervals of 1, 2 and 5; 10 is not among the accepted values.
    invalid.sampleInterval = 10;
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kInvalidFormat);
    // Neither refused save may touch the document, nor turn it into a backup.
    EXPECT_EQ(readDocument(), saved);
    EXPECT_EQ(workbenchEntries(), std::vector<std::string>{"preferences.json"});
}

TEST_F(WorkbenchPreferenceStoreTest, FailedBackupLeavesTheDocumentInPlace)
{
    store().save(WorkbenchPreferences{});
    const std::string saved = readDocument();
    // A folder where the backup goes makes the rename onto it fail.
    fs::create_directories(previousPath() / "occupied");

    // The preferences and the old document are both valid, so the backup step is what fails.
    EXPECT_TRUE(outcomeOf([&] { store().save(placedPreferences()); }).starts_with("file "));
    // The backup must not take the document away before the new one can replace it; otherwise this
    // failure would leave no preferences file.
    EXPECT_EQ(readDocument(), saved);
    EXPECT_TRUE(fs::is_directory(previousPath() / "occupied"));
    // The second name is the blocking folder, not a backup file.
    EXPECT_EQ(workbenchEntries(), (std::vector<std::string>{"preferences.json", "preferences.json.previous"}))
        << "no temporary file left behind";
}

TEST_F(WorkbenchPreferenceStoreTest, DataDirectoryBelowAFileFailsWithoutWriting)
{
    // A regular file used as the data directory, so no Workbench folder can exist or be created
    // below it.
    const fs::path blocker = m_data.write("not-a-folder", "x");
    const WorkbenchPreferenceStore blocked = WorkbenchPreferenceStore::inDataDirectory(blocker);
    // Loading treats this like a missing document, unlike the links and the folder above, where an
    // item does stand at the path. Saving has to create the folder and therefore fails.
    EXPECT_EQ(blocked.load(), WorkbenchPreferences{}) << "nothing stands at the location";
    EXPECT_TRUE(outcomeOf([&] { blocked.save(WorkbenchPreferences{}); }).starts_with("file "));
    EXPECT_EQ(TemporaryFolder::read(blocker), "x");
}

} // namespace WorkbenchPreferenceStoreTestCases
