/*
 * Checks how ConfigurationStore loads, saves and recovers the configuration document on disk. Save
 * refuses an invalid configuration, reads the document already there, keeps its bytes as
 * `.previous` and then puts the new one in place. If the current document cannot be read, save
 * fails and leaves it alone. Recovery goes the other way: it checks `.previous`, sets the current
 * document aside under a unique name and restores the earlier bytes. The tests compare file
 * contents, permissions and folder listings after success and after failure.
 */
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include "ZazovoruVoda/Foundation/FileError.h"

#include "ConfigurationTestData.h"
#include "Support/FileSizeLimit.h"
#include "Support/ScopedUmask.h"
#include "Support/ScopedWorkingDirectory.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ConfigurationStoreTestCases {

namespace {

namespace fs = std::filesystem;

// The largest document, in bytes, that is read or written; one byte more is refused.
constexpr std::size_t kCap = 8388608;
// Reading and writing past the cap have different messages, so a failure shows which side refused.
const DarireriError kTooLargeToRead = DarireriError::storage("配置文件过大，原文件已保留。");
const DarireriError kTooLargeToWrite = DarireriError::storage("配置文件过大，现有文件未被修改。");

/// What an operation threw, by error family.
struct Outcome
{
    std::optional<DarireriError> darireri;
    std::optional<DecodingError::Kind> decoding;
    std::optional<FileError::Kind> file;
    bool encoding = false;

    // True if one of the four families was caught; an Outcome with nothing set means the action
    // finished.
    bool threw() const { return darireri || decoding || file || encoding; }
};

// Runs the action once and records the exception it ends with. An exception outside the four
// families is not caught, so it fails the test instead of passing as a refusal.
template <class Action> Outcome outcomeOf(Action &&action)
{
    Outcome outcome;
    try {
        action();
    } catch (const DarireriError &error) {
        outcome.darireri = error;
    } catch (const DecodingError &error) {
        outcome.decoding = error.kind();
    } catch (const FileError &error) {
        outcome.file = error.kind();
    } catch (const EncodingError &) {
        outcome.encoding = true;
    }
    return outcome;
}

/// A configuration like a user's: an application with a small icon, a folder, a web address and a hot key.
DarireriConfiguration sampleConfiguration()
{
    DarireriConfiguration configuration;
    LaunchTarget calendar = appTarget("日历", "org.gnome.Calendar");
    // These eight bytes are written as the Base64 text iVBORw0KGgo=, which a test below looks for
    // in the document.
    calendar.iconData = Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    configuration.bindings["C"] = binding(calendar);
    configuration.bindings["D"] = binding(folderTarget("下载", "/home/user/Downloads"), "下载");
    configuration.bindingHotKeys["D"] = BindingHotKey{2, true, false, false, true};
    configuration.scanDirectories = {"/opt/apps"};
    // The installed date is left out, so a round trip also covers an absent date.
    configuration.applicationMetadata[calendar.id()] = ApplicationMetadata{Date{700000000}, std::nullopt, Date{7.5}};
    return configuration;
}

/// A valid document padded with trailing white space to exactly `size` bytes.
std::string validDocumentOfSize(std::size_t size)
{
    std::string document = R"({"schemaVersion": 1, "settings": {}, "bindings": {}})";
    // JSON allows white space after the value, so the padding changes the size and not the
    // meaning. `size` must not be below the length of the literal, or resize would cut the
    // document short.
    document.resize(size, ' ');
    return document;
}

class ConfigurationStoreTest : public ::testing::Test
{
protected:
    fs::path documentPath() const { return m_folder / "configuration.json"; }
    fs::path previousPath() const { return m_folder / "configuration.json.previous"; }
    // Gives a new store on each call, so store().save() followed by store().load() shares nothing
    // but the file. Tests about what one store remembers keep a single object instead.
    ConfigurationStore store() const { return ConfigurationStore(documentPath()); }

    // Finds the copies that recovery set aside by their prefix, because the rest of the name
    // differs each time.
    std::vector<std::string> preservedCopies() const
    {
        std::vector<std::string> names;
        for (const auto &name : m_folder.entries())
            if (name.starts_with("configuration.preserved-"))
                names.push_back(name);
        return names;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own folder.
    TemporaryFolder m_folder;
};

} // namespace

TEST_F(ConfigurationStoreTest, LoadWithoutDocumentReturnsNoneAndCreatesNothing)
{
    EXPECT_FALSE(store().load().has_value());
    EXPECT_TRUE(m_folder.entries().empty());

    // With missing parent folders, loading must still report no document and must not create them.
    const ConfigurationStore elsewhere(m_folder / "Quorvel" / "Darireri" / "configuration.json");
    EXPECT_FALSE(elsewhere.load().has_value());
    EXPECT_FALSE(fs::exists(m_folder / "Quorvel"));
}

TEST_F(ConfigurationStoreTest, BackupLocationAppendsPrevious)
{
    EXPECT_EQ(store().url(), documentPath());
    // The suffix goes after the whole file name and does not replace ".json".
    EXPECT_EQ(store().backupURL(), previousPath());
}

TEST_F(ConfigurationStoreTest, SizeCapOnReading)
{
    const std::string atCap = validDocumentOfSize(kCap);
    // This document is still valid JSON, so its size alone can be the reason for a refusal.
    const std::string aboveCap = validDocumentOfSize(kCap + 1);

    EXPECT_NO_THROW(ConfigurationStore::decode(atCap));
    EXPECT_EQ(outcomeOf([&] { ConfigurationStore::decode(aboveCap); }).darireri, kTooLargeToRead);

    m_folder.write("configuration.json", atCap);
    EXPECT_TRUE(store().load().has_value());
    m_folder.write("configuration.json", aboveCap);
    // load() must apply the same limit as decode(), with the same error.
    EXPECT_EQ(outcomeOf([&] { store().load(); }).darireri, kTooLargeToRead);
    EXPECT_EQ(TemporaryFolder::read(documentPath()), aboveCap);
}

TEST_F(ConfigurationStoreTest, DecodeRefusesWhatItCannotRead)
{
    // All of these must end as dataCorrupted, whatever the cause: a second document after the
    // first, a byte that is not UTF-8, or 1e999, which is beyond the range of a double.
    const std::pair<const char *, std::string> cases[] = {
        {"empty", ""},
        {"not JSON", "{\"schemaVersion\": 1,"},
        {"two documents", R"({"schemaVersion": 1, "settings": {}, "bindings": {}} {})"},
        {"invalid UTF-8", "{\"schemaVersion\": 1, \"settings\": {}, \"bindings\": {}, \"x\": \"\xff\"}"},
        {"number overflow", R"({"schemaVersion": 1, "settings": {"glassOpacity": 1e999}, "bindings": {}})"},
    };
    for (const auto &[name, bytes] : cases)
        EXPECT_EQ(outcomeOf([&] { ConfigurationStore::decode(bytes); }).decoding, DecodingError::Kind::dataCorrupted)
            << name;
}

TEST_F(ConfigurationStoreTest, UnreadableCurrentDocumentIsNeverOverwritten)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::function<void(const Outcome &)> check;
    };
    // The returned check outlives this call, so it has to hold `expected` by value; a reference to
    // the parameter would dangle.
    const auto darireri = [](DarireriError expected) {
        return [expected](const Outcome &outcome) { EXPECT_EQ(outcome.darireri, expected); };
    };
    const auto decoding = [](DecodingError::Kind expected) {
        return [expected](const Outcome &outcome) { EXPECT_EQ(outcome.decoding, expected); };
    };
    // The rows fail at different stages: size, parsing, a missing key, a newer version and the
    // rules for a valid configuration. The binary row gives its length of 4 because it starts with
    // a zero byte, where a plain C string would end.
    const std::vector<Case> cases = {
        {"too large", validDocumentOfSize(kCap + 1), darireri(kTooLargeToRead)},
        {"not JSON", "{\"schemaVersion\": 1, \"settings\": {", decoding(DecodingError::Kind::dataCorrupted)},
        {"empty file", "", decoding(DecodingError::Kind::dataCorrupted)},
        {"binary", std::string("\x00\x01\x02\xff", 4), decoding(DecodingError::Kind::dataCorrupted)},
        {"missing bindings", R"({"schemaVersion": 1, "settings": {}})", decoding(DecodingError::Kind::keyNotFound)},
        {"newer schema", R"({"schemaVersion": 2, "settings": {}, "bindings": {}})",
         darireri(DarireriError::unsupportedVersion(2))},
        {"newer material", R"({"schemaVersion": 1, "settings": {"interfaceMaterialVersion": 3}, "bindings": {}})",
         darireri(DarireriError::invalidTarget("界面材质配置来自更新版本，原文件已保留。"))},
        {"fails validation",
         R"({"schemaVersion": 1, "settings": {"actionsEnabled": false, "applicationsEnabled": false}, "bindings": {}})",
         darireri(DarireriError::invalidTarget("请至少保留动作面板或应用面板中的一个。"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path document = folder.write("configuration.json", c.bytes);
        const ConfigurationStore store(document);

        const Outcome loaded = outcomeOf([&] { store.load(); });
        ASSERT_TRUE(loaded.threw());
        c.check(loaded);
        // Saving a valid configuration must fail with the same error as loading. Save has to read
        // the document it is about to replace, and stop if it cannot.
        const Outcome saved = outcomeOf([&] { store.save(sampleConfiguration()); });
        ASSERT_TRUE(saved.threw());
        c.check(saved);

        EXPECT_EQ(TemporaryFolder::read(document), c.bytes);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"configuration.json"})
            << "no .previous, no temporary file";
    }
}

TEST_F(ConfigurationStoreTest, FirstSaveCreatesOwnerOnlyFoldersAndFileWithoutPrevious)
{
    // With a umask of 0 the modes below are those the store asks for. A strict umask such as 077
    // would turn a request for 0777 into 0700 and hide the difference.
    const ScopedUmask permissiveUmask(0);
    fs::create_directories(m_folder / "home");
    fs::permissions(m_folder / "home", fs::perms(0755));
    // Two folder levels are missing, so the test shows that both are created with owner-only
    // access, not just the last one.
    const ConfigurationStore nested(m_folder / "home" / "Quorvel" / "Darireri" / "configuration.json");

    nested.save(sampleConfiguration());

    EXPECT_EQ(TemporaryFolder::mode(m_folder / "home"), 0755u) << "an existing folder keeps its permissions";
    EXPECT_EQ(TemporaryFolder::mode(m_folder / "home" / "Quorvel"), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(m_folder / "home" / "Quorvel" / "Darireri"), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(nested.url()), 0600u);
    EXPECT_EQ(m_folder.entries("home/Quorvel/Darireri"), std::vector<std::string>{"configuration.json"});
    // Reading back through load() shows that the owner-only modes still let the store use its own
    // file.
    EXPECT_EQ(nested.load(), sampleConfiguration());
}

TEST_F(ConfigurationStoreTest, WrittenDocumentIsPrettySortedWithPlainSlashes)
{
    store().save(sampleConfiguration());
    const std::string text = TemporaryFolder::read(documentPath());

    // An empty array stays on its line, while an object with entries is opened and indented by two
    // spaces a level.
    EXPECT_TRUE(text.starts_with("{\n  \"addedApplications\": [],\n  \"applicationMetadata\": {\n")) << text;
    EXPECT_NE(text.find("\"/usr/share/applications/org.gnome.Calendar.desktop\""), std::string::npos);
    EXPECT_NE(text.find("\"app:/usr/share/applications/org.gnome.Calendar.desktop\": {"), std::string::npos);
    // The text searched for is a backslash followed by a slash, the escaped form that JSON allows
    // but that must not appear here.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    EXPECT_NE(text.find("\"name\": \"日历\""), std::string::npos) << "text is written as UTF-8, not escaped";
    EXPECT_NE(text.find("\"iconData\": \"iVBORw0KGgo=\""), std::string::npos);

    // Every object's keys are sorted: read the text keeping its key order and check each object.
    const std::function<void(const nlohmann::ordered_json &, const std::string &)> checkSorted =
        [&](const nlohmann::ordered_json &value, const std::string &where) {
            if (value.is_object()) {
                // `last` starts empty, and an empty string sorts before any other, so the first
                // key passes.
                std::string last;
                for (const auto &[key, element] : value.items()) {
                    EXPECT_LT(last, key) << "at " << where;
                    last = key;
                    checkSorted(element, where + "." + key);
                }
            } else if (value.is_array()) {
                for (const auto &element : value)
                    checkSorted(element, where + "[]");
            }
        };
    // ordered_json is needed because the default json type sorts object keys itself, so it would
    // make an unsorted document look sorted.
    checkSorted(nlohmann::ordered_json::parse(text), "");
    const auto topLevel = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto &[key, element] : topLevel.items())
        keys.push_back(key);
    // Keys sort by character code, so "bindingHotKeys" comes before "bindings": "H" (U+0048) is
    // below "s" (U+0073).
    EXPECT_EQ(keys, (std::vector<std::string>{"addedApplications", "applicationMetadata", "applicationOrder",
                                              "bindingHotKeys", "bindings", "hiddenApplications", "scanDirectories",
                                              "schemaVersion", "settings", "starredApplications"}));
}

TEST_F(ConfigurationStoreTest, AStoreThatWroteOrReadTheFileStillChecksAFileReplacedSinceThen)
{
    struct Case
    {
        const char *name;
        std::function<void(const ConfigurationStore &)> before;
    };
    const Case cases[] = {
        {"after its own save", [](const ConfigurationStore &store) { store.save(sampleConfiguration()); }},
        {"after a load",
         [](const ConfigurationStore &store) {
             store.save(sampleConfiguration());
             // The file is read through another store as well as through this one, so the save
             // below does not directly follow this store's own write.
             ConfigurationStore(store.url()).load();
             store.load();
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const ConfigurationStore store(folder / "configuration.json");
        row.before(store);
        // Another program puts a document this build cannot read in its place.
        const std::string damaged = R"({"schemaVersion": 2, "settings": {}, "bindings": {}})";
        folder.write("configuration.json", damaged);
        // A store that relied on what it last wrote or read would miss the replacement and
        // overwrite a document it cannot read.
        EXPECT_THROW(store.save(sampleConfiguration()), DarireriError);
        EXPECT_EQ(TemporaryFolder::read(folder / "configuration.json"), damaged);

        // A readable document written by someone else becomes the previous copy unchanged.
        const std::string other = R"({"schemaVersion": 1, "settings": {}, "bindings": {}})";
        folder.write("configuration.json", other);
        // The same store goes on after the refused save, so a failure must not keep it from saving
        // once the file is readable.
        store.save(sampleConfiguration());
        // `.previous` must hold what was on disk, not the document this store last knew.
        EXPECT_EQ(TemporaryFolder::read(folder / "configuration.json.previous"), other);
        EXPECT_EQ(store.load(), sampleConfiguration());
    }
}

TEST_F(ConfigurationStoreTest, SavingTwiceKeepsTheFirstSaveInPrevious)
{
    DarireriConfiguration first = sampleConfiguration();
    store().save(first);
    // Kept as bytes, so the later comparison also notices a change of layout or key order.
    const std::string firstBytes = TemporaryFolder::read(documentPath());
    // The first save has nothing to keep, so it makes no `.previous`.
    EXPECT_FALSE(fs::exists(previousPath()));

    DarireriConfiguration second = first;
    // Without a difference between the two saves, `.previous` would match the current document and
    // the test could not tell them apart.
    second.bindings.erase("C");
    store().save(second);

    EXPECT_EQ(TemporaryFolder::read(previousPath()), firstBytes);
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);
    EXPECT_EQ(store().load(), second);
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string>{"configuration.json", "configuration.json.previous"}));
}

TEST_F(ConfigurationStoreTest, PreviousHoldsTheCurrentBytesUnchanged)
{
    // Written by hand, compact and with a key this build does not know: kept byte for byte.
    const std::string handWritten = R"({"bindings":{},"settings":{"glassOpacity":1.0},"schemaVersion":1,"x":"a\/b"})";
    // Decoding and writing this text again would change its layout and key order and its escaped
    // slash, so the comparison fails unless the bytes are copied as they are.
    m_folder.write("configuration.json", handWritten);
    // The looser mode shows that 0600 is set on both files and not taken over from the document
    // being replaced.
    fs::permissions(documentPath(), fs::perms(0644));

    store().save(sampleConfiguration());

    EXPECT_EQ(TemporaryFolder::read(previousPath()), handWritten);
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u) << "a 0644 document becomes 0600";
}

TEST_F(ConfigurationStoreTest, InvalidConfigurationWritesNothing)
{
    DarireriConfiguration invalid = sampleConfiguration();
    // With both panels off the configuration breaks the rule that at least one stays on.
    invalid.settings.actionsEnabled = invalid.settings.applicationsEnabled = false;
    // The store's folder does not exist yet, so its absence afterwards shows that validation comes
    // before any folder is made.
    const ConfigurationStore nested(m_folder / "Darireri" / "configuration.json");

    EXPECT_EQ(outcomeOf([&] { nested.save(invalid); }).darireri,
              DarireriError::invalidTarget("请至少保留动作面板或应用面板中的一个。"));
    EXPECT_TRUE(m_folder.entries().empty()) << "not even the folder is created";
}

TEST_F(ConfigurationStoreTest, TextThatCannotBeEncodedWritesNothing)
{
    DarireriConfiguration configuration = sampleConfiguration();
    configuration.applicationOrder = {"app:/\xff\xfe.desktop"};
    m_folder.write("configuration.json", R"({"schemaVersion": 1, "settings": {}, "bindings": {}})");

    // The error has to be one of encoding: these bytes are refused when the text is written out.
    EXPECT_TRUE(outcomeOf([&] { store().save(configuration); }).encoding);
    // No `.previous` appears either, so encoding has to succeed before the current document is
    // copied.
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"configuration.json"});
}

TEST_F(ConfigurationStoreTest, SizeCapOnWriting)
{
    // One long custom-order entry brings the encoded document to exactly the cap, then one byte past it.
    const auto configurationOfSize = [](std::size_t size) {
        // The base is measured with one empty entry, so the quotes and layout around it are
        // already counted. Each "x" then adds one byte, as it needs no escaping: with a base of
        // 900, a size of 8388608 takes 8387708 letters.
        DarireriConfiguration configuration;
        configuration.applicationOrder = {""};
        const std::size_t base = JsonDocument::encode(configuration.toJson()).size();
        configuration.applicationOrder = {std::string(size - base, 'x')};
        return configuration;
    };
    const DarireriConfiguration atCap = configurationOfSize(kCap);
    const DarireriConfiguration aboveCap = configurationOfSize(kCap + 1);
    // Confirms the arithmetic before the limit is tested with it.
    ASSERT_EQ(JsonDocument::encode(atCap.toJson()).size(), kCap);

    store().save(atCap);
    EXPECT_EQ(fs::file_size(documentPath()), kCap);
    EXPECT_EQ(store().load(), atCap) << "what the store writes it can read back";

    const std::string before = TemporaryFolder::read(documentPath());
    EXPECT_EQ(outcomeOf([&] { store().save(aboveCap); }).darireri, kTooLargeToWrite);
    EXPECT_EQ(TemporaryFolder::read(documentPath()), before);
    // The new document is refused for its size before the current one is copied, so no `.previous`
    // is left.
    EXPECT_FALSE(fs::exists(previousPath()));
}

TEST_F(ConfigurationStoreTest, FailedWriteOfTheNewDocumentLeavesCurrentAndPrevious)
{
    store().save(sampleConfiguration());
    const std::string current = TemporaryFolder::read(documentPath());
    DarireriConfiguration larger = sampleConfiguration();
    // The 2000 entries of 48 characters add at least 96000 bytes, far more than the 1024 the limit
    // leaves above the current size.
    larger.hiddenApplications = std::vector<std::string>(2000, "app:/opt/apps/some-long-application-name.desktop");

    {
        // Room for the small current document in `.previous`, not for the larger new one.
        const FileSizeLimit limit(current.size() + 1024);
        EXPECT_EQ(outcomeOf([&] { store().save(larger); }).file, FileError::Kind::write);
    }
    EXPECT_EQ(TemporaryFolder::read(documentPath()), current);
    // The copy to `.previous` is made before the new document is written, so after the failure
    // both files hold the same bytes.
    EXPECT_EQ(TemporaryFolder::read(previousPath()), current);
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string>{"configuration.json", "configuration.json.previous"}))
        << "no temporary file is left behind";
}

TEST_F(ConfigurationStoreTest, FileSystemFailures)
{
    // A document below a regular file: its folder cannot be made, whoever runs the test.
    m_folder.write("blocker", "not a folder");
    const ConfigurationStore blocked(m_folder / "blocker" / "configuration.json");
    EXPECT_EQ(outcomeOf([&] { blocked.save(sampleConfiguration()); }).file, FileError::Kind::createFolder);
    EXPECT_EQ(TemporaryFolder::read(m_folder / "blocker"), "not a folder");

    // A folder where the document should be cannot be read, and is not replaced.
    fs::create_directory(documentPath());
    EXPECT_EQ(outcomeOf([&] { store().load(); }).file, FileError::Kind::read);
    // Save reads what is there before it writes, so it fails as a read and nothing is replaced.
    EXPECT_EQ(outcomeOf([&] { store().save(sampleConfiguration()); }).file, FileError::Kind::read);
    EXPECT_TRUE(fs::is_directory(documentPath()));
    EXPECT_FALSE(fs::exists(previousPath()));
}

TEST_F(ConfigurationStoreTest, RelativeLocationCreatesNothing)
{
    // Makes the temporary folder the working directory, so anything created from the relative path
    // would show up in its listing.
    const ScopedWorkingDirectory inFolder(m_folder.path());
    const ConfigurationStore relative(fs::path("Darireri") / "configuration.json");
    EXPECT_EQ(outcomeOf([&] { relative.save(sampleConfiguration()); }).file, FileError::Kind::unsupportedLocation);
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(ConfigurationStoreTest, EarlierMaterialIsMigratedOnLoadAndWrittenAsCurrent)
{
    // The document does not name an interfaceMaterialVersion, which makes load() treat its
    // settings as earlier ones and convert them.
    m_folder.write("configuration.json",
                   R"({"schemaVersion": 1, "settings": {"glassOpacity": 1.0, "workbenchTheme": "dusk"},
                       "bindings": {}})");
    const auto loaded = store().load();
    ASSERT_TRUE(loaded);
    // The stored 1.0 becomes 0.9 and "dusk" becomes thunderCabin. Both happen in memory; the file
    // changes at the save below.
    EXPECT_EQ(loaded->settings.glassOpacity, 0.9);
    EXPECT_EQ(loaded->settings.workbenchTheme, DarireriTheme::thunderCabin);

    store().save(*loaded);
    const Json written = Json::parse(TemporaryFolder::read(documentPath()));
    // The version is written with the converted settings, so the next load takes them as current
    // and must give the same values again.
    EXPECT_EQ(written.at("settings").at("interfaceMaterialVersion"), Json(2));
    EXPECT_EQ(written.at("settings").at("workbenchTheme"), Json("thunderCabin"));
    EXPECT_EQ(store().load(), loaded);
}

TEST_F(ConfigurationStoreTest, RecoveryWithoutPreviousFailsAndChangesNothing)
{
    m_folder.write("configuration.json", "damaged");
    // The missing `.previous` has to be noticed before the current document is set aside, or the
    // user would be left without either.
    EXPECT_EQ(outcomeOf([&] { store().recoverPrevious(); }).file, FileError::Kind::notFound);
    EXPECT_EQ(TemporaryFolder::read(documentPath()), "damaged");
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"configuration.json"});
}

TEST_F(ConfigurationStoreTest, RecoveryPreservesTheReplacedDocument)
{
    DarireriConfiguration good = sampleConfiguration();
    store().save(good);
    // The second save moves the good document to `.previous`, which is the one recovery must bring
    // back.
    store().save(DarireriConfiguration());
    const std::string previousBytes = TemporaryFolder::read(previousPath());
    // The document went bad since: the usual reason to recover.
    m_folder.write("configuration.json", "{\"schemaVersion\": 1, \"settin");

    EXPECT_EQ(store().recoverPrevious(), good);

    // The earlier bytes are restored exactly, without being written anew from the decoded
    // configuration.
    EXPECT_EQ(TemporaryFolder::read(documentPath()), previousBytes);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(TemporaryFolder::read(previousPath()), previousBytes) << "the previous copy stays";
    const auto preserved = preservedCopies();
    // Asserted because preserved[0] is read below.
    ASSERT_EQ(preserved.size(), 1u);
    // The unique part is a UUID in upper-case hexadecimal, in groups of 8, 4, 4, 4 and 12 digits.
    const std::regex name(
        R"(configuration\.preserved-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.json)");
    EXPECT_TRUE(std::regex_match(preserved[0], name)) << preserved[0];
    // The damaged text is kept as it was, so whatever can be read in it is not lost.
    EXPECT_EQ(TemporaryFolder::read(m_folder / preserved[0]), "{\"schemaVersion\": 1, \"settin");
    EXPECT_EQ(TemporaryFolder::mode(m_folder / preserved[0]), 0600u);
    EXPECT_EQ(store().load(), good);
}

TEST_F(ConfigurationStoreTest, RecoveryTwiceLeavesTwoPreservedCopies)
{
    store().save(sampleConfiguration());
    store().save(DarireriConfiguration());
    store().recoverPrevious();
    // By now the document equals `.previous`, yet it is set aside again. Both copies must exist,
    // so the second may not take the name of the first.
    store().recoverPrevious();
    const auto preserved = preservedCopies();
    ASSERT_EQ(preserved.size(), 2u);
    EXPECT_NE(preserved[0], preserved[1]);
}

TEST_F(ConfigurationStoreTest, RecoveryWithoutDocumentMakesNoPreservedCopy)
{
    store().save(sampleConfiguration());
    store().save(DarireriConfiguration());
    // With no current document there is nothing to set aside, and recovery must go on without it.
    fs::remove(documentPath());

    EXPECT_EQ(store().recoverPrevious(), sampleConfiguration());
    EXPECT_TRUE(preservedCopies().empty());
    EXPECT_EQ(store().load(), sampleConfiguration());
}

TEST_F(ConfigurationStoreTest, InvalidPreviousFailsBeforeAnyFileIsTouched)
{
    // The rows fail on the schema version, on the size and on parsing, so recovery has to apply
    // the same checks to `.previous` as to the document.
    const std::pair<const char *, std::string> cases[] = {
        {"newer schema", R"({"schemaVersion": 2, "settings": {}, "bindings": {}})"},
        {"too large", validDocumentOfSize(kCap + 1)},
        {"not JSON", "]"},
    };
    for (const auto &[name, previous] : cases) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const ConfigurationStore store(folder / "configuration.json");
        store.save(sampleConfiguration());
        const std::string current = TemporaryFolder::read(store.url());
        folder.write("configuration.json.previous", previous);

        // `.previous` is checked before the current document is set aside. In the other order a
        // bad copy would leave a preserved file behind and no document in place.
        EXPECT_TRUE(outcomeOf([&] { store.recoverPrevious(); }).threw());
        EXPECT_EQ(TemporaryFolder::read(store.url()), current);
        EXPECT_EQ(TemporaryFolder::read(store.backupURL()), previous);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"configuration.json", "configuration.json.previous"}));
    }
    TemporaryFolder folder;
    folder.write("configuration.json.previous", R"({"schemaVersion": 2, "settings": {}, "bindings": {}})");
    // With no current document either, recovery must still report what is wrong with `.previous`.
    EXPECT_EQ(outcomeOf([&] { ConfigurationStore(folder / "configuration.json").recoverPrevious(); }).darireri,
              DarireriError::unsupportedVersion(2));
}

} // namespace ConfigurationStoreTestCases
