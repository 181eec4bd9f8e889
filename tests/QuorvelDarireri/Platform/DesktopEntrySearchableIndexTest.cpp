/*
 * Checks the writing and removal of desktop entry files that make an item searchable from the
 * desktop. Most tests build an index over a temporary applications folder, write an item, then
 * read the file back with a small parser and compare keys, file modes and folder contents. A
 * separate decoder undoes the Exec escaping, so the result is compared with the original program
 * path as well as with expected text. Refusals are checked by their result and by the folder
 * staying as it was.
 */
#include "QuorvelDarireri/Platform/Linux/DesktopEntrySearchableIndex.h"

#include "Support/ScopedUmask.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::ScopedUmask;
using ZazovoruVodaTests::TemporaryFolder;

namespace DesktopEntrySearchableIndexTestCases {

namespace {

// The identifier from `workbenchItem` plus `.desktop`; the two must change together, or the tests
// look for the wrong file.
const std::string kEntryName = "local.quorvel.darireri.open-workbench.desktop";

SearchableItem workbenchItem(const std::string &title = "Quorvel")
{
    // The order is identifier, title, alternate names, keywords. The last two lists hold the same
    // text here but end up under different keys.
    return {"local.quorvel.darireri.open-workbench", title, {"佩尔维克"}, {"佩尔维克"}};
}

/// An entry read line by line: the group header, then the keys in file order. A second value for a key, a line
/// without `=` or a missing header is recorded as a fault instead of being silently dropped.
struct ParsedEntry
{
    std::string header;
    // Keeps file order and repeated keys, for tests that compare the whole entry; `values` is for
    // looking up a single key.
    std::vector<std::pair<std::string, std::string>> lines;
    std::map<std::string, std::string> values;
    std::vector<std::string> faults;
};

ParsedEntry parseEntry(const std::filesystem::path &file)
{
    ParsedEntry entry;
    std::istringstream stream(TemporaryFolder::read(file));
    std::string line;
    bool first = true;
    while (std::getline(stream, line)) {
        // The first line becomes the header whatever it holds, so a test that cares compares
        // `header` itself. In later lines, even a blank one counts as a fault.
        if (first) {
            entry.header = line;
            first = false;
            continue;
        }
        // Splits at the first `=` only, so a value such as `"/opt/a=b/quorvel"` stays whole.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            entry.faults.push_back(line);
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        entry.lines.emplace_back(key, value);
        // `emplace` keeps the first value and reports false for a repeat, so `values` holds the
        // earlier one while `lines` holds both.
        if (!entry.values.emplace(key, value).second)
            entry.faults.push_back("repeated " + key);
    }
    return entry;
}

/// What a desktop reads back from an Exec value: string escapes undone, `%%` as `%`, then one argument unquoted.
/// Written independently of the writer, so a round trip checks the two escaping layers in the right order.
std::optional<std::string> decodeExec(const std::string &value)
{
    // First layer, the string escapes. The file text `a\\"b` becomes `a\"b` here, and the quoting
    // layer further down turns that into `a"b`. Swapping the layers would give another result.
    std::string unescaped;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '\\') {
            unescaped += value[index];
            continue;
        }
        // A backslash with nothing after it escapes nothing, so the value is rejected.
        if (++index == value.size())
            return std::nullopt;
        const char next = value[index];
        // Any other escaped character stands for itself, which is how `\\` becomes one backslash.
        unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    // Second layer: `/opt/100%%/quorvel` becomes `/opt/100%/quorvel`, while a single `%` or one at
    // the end rejects the value.
    std::string fieldsDone;
    for (std::size_t index = 0; index < unescaped.size(); ++index) {
        if (unescaped[index] == '%') {
            if (index + 1 == unescaped.size() || unescaped[index + 1] != '%')
                return std::nullopt; // a field code would be expanded
            // Steps onto the second `%`, which is then appended as an ordinary character.
            ++index;
        }
        fieldsDone += unescaped[index];
    }
    // Without an opening quote the value must be a single plain word: a blank, quote or backslash
    // in it means it needed quoting, and the result is nullopt.
    if (fieldsDone.empty() || fieldsDone.front() != '"')
        return fieldsDone.find_first_of(" \t\"'\\") == std::string::npos ? std::optional(fieldsDone) : std::nullopt;
    // The size check matters for a lone `"`, which would otherwise pass as both the opening and
    // the closing quote.
    if (fieldsDone.size() < 2 || fieldsDone.back() != '"')
        return std::nullopt;
    std::string argument;
    for (std::size_t index = 1; index + 1 < fieldsDone.size(); ++index) {
        char character = fieldsDone[index];
        if (character == '\\') {
            const char next = fieldsDone[++index];
            // Inside quotes a backslash may stand only before these four characters; before any
            // other the value is rejected.
            if (next != '"' && next != '`' && next != '$' && next != '\\')
                return std::nullopt;
            character = next;
        } else if (character == '"' || character == '`' || character == '$') {
            return std::nullopt; // unescaped inside quotes
        }
        argument += character;
    }
    return argument;
}

/// Every name under a folder (links not followed) with the bytes of each regular file, to show nothing changed.
std::string treeSnapshot(const std::filesystem::path &root)
{
    std::vector<std::string> lines;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string line = entry.path().lexically_relative(root).string();
        // Links are tested first because `is_regular_file` follows them; a link is recorded by its
        // target text, so loops and dangling links can be listed too.
        if (entry.is_symlink())
            line += " -> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            line += ": " + TemporaryFolder::read(entry.path());
        lines.push_back(line);
    }
    // Directory iteration has no fixed order, so without sorting two snapshots of the same tree
    // could differ.
    std::sort(lines.begin(), lines.end());
    std::string snapshot;
    for (const std::string &line : lines)
        snapshot += line + "\n";
    return snapshot;
}

// Gives each case its own temporary folder. The applications folder is only named, not created, so
// a test decides whether the index finds it, has to make it, or meets something else in its place.
struct IndexFixture
{
    TemporaryFolder folder;
    // Built from `folder`, which must therefore stay declared above it.
    std::filesystem::path applications = folder / "data/applications";

    DesktopEntrySearchableIndex index(const std::string &program = "/opt/quorvel/quorvel",
                                      std::optional<std::filesystem::path> icon = std::nullopt) const
    {
        // Leaves the install kind at the constructor's default, under which entries may be
        // written; tests of other kinds call the constructor themselves.
        return DesktopEntrySearchableIndex(applications, program, std::move(icon));
    }
};

} // namespace

TEST(DesktopEntrySearchableIndex, WritesTheWorkbenchEntryWithExactlyItsKeys)
{
    IndexFixture fixture;
    std::filesystem::create_directories(fixture.applications);
    auto index = fixture.index();
    ASSERT_TRUE(index.isIndexingAvailable());
    index.indexItem(workbenchItem());

    // Comparing the full listing also shows that no temporary file stayed behind.
    EXPECT_EQ(fixture.folder.entries("data/applications"), std::vector<std::string>{kEntryName});
    const auto file = fixture.applications / kEntryName;
    EXPECT_EQ(TemporaryFolder::mode(file), 0644u);
    const ParsedEntry entry = parseEntry(file);
    EXPECT_EQ(entry.header, "[Desktop Entry]");
    // The streamed `front()` is evaluated only when the check fails, and then there is at least
    // one fault to show.
    EXPECT_TRUE(entry.faults.empty()) << entry.faults.front();
    // Both order and content count, so a new, missing or moved key fails the test. The two list
    // values end with a semicolon even with one item.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Type", "Application"},
        {"Name", "Quorvel"},
        {"X-Quorvel-AlternateNames", "佩尔维克;"},
        {"Keywords", "佩尔维克;"},
        {"Exec", "/opt/quorvel/quorvel"},
        {"Icon", DesktopEntrySearchableIndex::kFallbackIconName},
        {"Terminal", "false"},
        {"NoDisplay", "false"},
        {"Categories", "Utility;"},
    };
    EXPECT_EQ(entry.lines, expected);
}

TEST(DesktopEntrySearchableIndex, RegisteringAgainReplacesTheEntryAndLeavesNoTemporaryFile)
{
    IndexFixture fixture;
    std::filesystem::create_directories(fixture.applications);
    fixture.folder.write("data/applications/other.desktop", "[Desktop Entry]\n");
    auto index = fixture.index();
    // The first write uses another title, so the check on `Name` can tell a replaced entry from
    // one that was left alone.
    ASSERT_TRUE(index.writeEntry(workbenchItem("Old title")));
    ASSERT_TRUE(index.writeEntry(workbenchItem("Quorvel")));

    EXPECT_EQ(parseEntry(fixture.applications / kEntryName).values.at("Name"), "Quorvel");
    // Only the two entries: no temporary file left beside them, and the other entry untouched.
    EXPECT_EQ(fixture.folder.entries("data/applications"), (std::vector<std::string>{kEntryName, "other.desktop"}));
    EXPECT_EQ(TemporaryFolder::read(fixture.applications / "other.desktop"), "[Desktop Entry]\n");

    // Another identifier is another entry; nothing registered earlier is removed.
    SearchableItem second = workbenchItem();
    // The file name comes from the identifier, not the title: the same title under a new
    // identifier gives a third file.
    second.uniqueIdentifier = "local.quorvel.darireri.second";
    ASSERT_TRUE(index.writeEntry(second));
    EXPECT_EQ(fixture.folder.entries("data/applications").size(), 3u);
}

// Each accepted path is checked twice, against the exact Exec text and by decoding it back to the
// path. Refused paths must give nullopt and leave the disk untouched.
TEST(DesktopEntrySearchableIndex, ExecQuotesTheProgramSoTheDesktopStartsExactlyIt)
{
    const struct
    {
        const char *name;
        // The control character row splits its literal in two because `b` is a hex digit and would
        // otherwise be read as part of `\x01`.
        std::string program;
        // The text as it stands in the file, with nullopt for a refused path. One backslash in the
        // path becomes two for the quotes and four for the string escapes; a dollar sign becomes
        // `\\$`. A `%` is doubled but does not call for quotes by itself.
        std::optional<std::string> exec;
    } cases[] = {
        {"plain", "/opt/quorvel/quorvel", "/opt/quorvel/quorvel"},
        {"non-ASCII needs no quotes", "/opt/佩尔维克/quorvel", "/opt/佩尔维克/quorvel"},
        {"space", "/home/u/My Apps/quorvel", "\"/home/u/My Apps/quorvel\""},
        {"double quote", "/opt/a\"b/quorvel", "\"/opt/a\\\\\"b/quorvel\""},
        {"dollar", "/opt/$HOME/quorvel", "\"/opt/\\\\$HOME/quorvel\""},
        {"backtick", "/opt/a`b/quorvel", "\"/opt/a\\\\`b/quorvel\""},
        {"backslash", "/opt/a\\b/quorvel", "\"/opt/a\\\\\\\\b/quorvel\""},
        {"percent is not reserved but doubled", "/opt/100%/quorvel", "/opt/100%%/quorvel"},
        {"percent inside quotes", "/opt/100% sure/quorvel", "\"/opt/100%% sure/quorvel\""},
        {"single quote", "/opt/it's/quorvel", "\"/opt/it's/quorvel\""},
        {"equals sign", "/opt/a=b/quorvel", "\"/opt/a=b/quorvel\""},
        {"semicolon and hash", "/opt/a;b#c/quorvel", "\"/opt/a;b#c/quorvel\""},
        {"newline refused", "/opt/a\nb/quorvel", std::nullopt},
        {"tab refused", "/opt/a\tb/quorvel", std::nullopt},
        {"other control character refused",
         "/opt/a\x01"
         "b/quorvel",
         std::nullopt},
        {"invalid UTF-8 refused", "/opt/a\xff/quorvel", std::nullopt},
        {"relative path refused", "bin/quorvel", std::nullopt},
        {"empty refused", "", std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DesktopEntrySearchableIndex::execValue(testCase.program), testCase.exec);

        IndexFixture fixture;
        // The applications folder is not created first, so its absence after a refusal shows that
        // the path is checked before any folder is made.
        auto index = fixture.index(testCase.program);
        const bool written = index.writeEntry(workbenchItem());
        EXPECT_EQ(written, testCase.exec.has_value());
        if (!testCase.exec) {
            // Refused before anything is made: not even the folder.
            EXPECT_FALSE(std::filesystem::exists(fixture.applications));
            continue;
        }
        // `at` throws if Exec is missing, which fails the test instead of comparing an empty
        // value.
        const std::string value = parseEntry(fixture.applications / kEntryName).values.at("Exec");
        EXPECT_EQ(value, *testCase.exec);
        EXPECT_EQ(decodeExec(value), testCase.program);
    }
}

// Text from an item must not be able to start a new line or a new list item. Line breaks and tabs
// become escapes, a leading space becomes `\s`, and a semicolon inside a list item becomes `\;`.
TEST(DesktopEntrySearchableIndex, EscapesTextsSoEachStaysOneValue)
{
    const struct
    {
        const char *name;
        SearchableItem item;
        // Only the keys a row is about; the rest of the entry is covered by the line count. In the
        // list row, the items `x;y` and `z\` become `x\;y;z\\;`, where the unescaped semicolons
        // end the items.
        std::map<std::string, std::string> values;
    } cases[] = {
        {"line break and tab in the title", {"id", "Quor\nvel\there", {}, {}}, {{"Name", "Quor\\nvel\\there"}}},
        {"backslash and carriage return", {"id", "a\\b\rc", {}, {}}, {{"Name", "a\\\\b\\rc"}}},
        {"leading space is kept", {"id", " Quorvel", {}, {}}, {{"Name", "\\sQuorvel"}}},
        {"other control characters dropped", {"id", "Quor\x07vel", {}, {}}, {{"Name", "Quorvel"}}},
        {"semicolon inside a list item",
         {"id", "Quorvel", {"a;b", "c"}, {"x;y", "z\\"}},
         {{"X-Quorvel-AlternateNames", "a\\;b;c;"}, {"Keywords", "x\\;y;z\\\\;"}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        IndexFixture fixture;
        auto index = fixture.index();
        ASSERT_TRUE(index.writeEntry(testCase.item));
        const ParsedEntry entry = parseEntry(fixture.applications / "id.desktop");
        EXPECT_TRUE(entry.faults.empty());
        // Seven keys are always present, and each non-empty list adds one, since true counts as 1.
        // The list row gives 7 + 1 + 1 = 9, the others 7, so an unescaped line break containing
        // `=` would show up here.
        EXPECT_EQ(entry.lines.size(), 7u + !testCase.item.alternateNames.empty() + !testCase.item.keywords.empty());
        for (const auto &[key, value] : testCase.values)
            EXPECT_EQ(entry.values.at(key), value) << key;
        // Menus show GenericName under the name: an alternate (former) name there reads as a second program.
        EXPECT_EQ(entry.values.count("GenericName"), 0u);
    }
}

TEST(DesktopEntrySearchableIndex, RefusesIdentifiersThatAreNotAPlainFileName)
{
    // The identifier becomes a file name, so an empty one, a path separator, a leading dot or a
    // line break is refused.
    for (const std::string identifier : {"", "../escape", "a/b", ".hidden", "line\nbreak"}) {
        SCOPED_TRACE(identifier);
        IndexFixture fixture;
        std::filesystem::create_directories(fixture.applications);
        SearchableItem item = workbenchItem();
        item.uniqueIdentifier = identifier;
        auto index = fixture.index();
        EXPECT_FALSE(index.writeEntry(item));
        EXPECT_TRUE(fixture.folder.entries("data/applications").empty());
        // `../escape` would land one level up, so the parent folder is checked as well.
        EXPECT_EQ(fixture.folder.entries("data"), std::vector<std::string>{"applications"});
    }
}

TEST(DesktopEntrySearchableIndex, MakesAMissingFolderOwnerOnlyAndLeavesAnExistingOneAlone)
{
    // With no bits masked, the modes below come from the index itself and not from the umask of
    // whoever runs the tests.
    ScopedUmask umask(0);
    {
        IndexFixture fixture; // neither the data home nor its applications folder exists
        auto index = fixture.index();
        EXPECT_TRUE(index.isIndexingAvailable());
        ASSERT_TRUE(index.writeEntry(workbenchItem()));
        EXPECT_EQ(TemporaryFolder::mode(fixture.applications), 0700u);
        // Each missing level is made owner-only, not just the last one.
        EXPECT_EQ(TemporaryFolder::mode(fixture.folder / "data"), 0700u);
        EXPECT_EQ(TemporaryFolder::mode(fixture.applications / kEntryName), 0644u);
    }
    {
        IndexFixture fixture;
        std::filesystem::create_directories(fixture.applications);
        // Set explicitly because under the zero umask a new folder would be 0777; the later check
        // needs a known mode other than 0700.
        std::filesystem::permissions(fixture.applications, std::filesystem::perms(0755));
        auto index = fixture.index();
        ASSERT_TRUE(index.writeEntry(workbenchItem()));
        EXPECT_EQ(TemporaryFolder::mode(fixture.applications), 0755u);
    }
}

// A folder may be missing, but something else in its place turns indexing off. The index must then
// report itself unavailable, refuse the write and leave the tree as it was.
TEST(DesktopEntrySearchableIndex, FolderThatCannotHoldEntriesMeansNoIndexing)
{
    const struct
    {
        const char *name;
        void (*prepare)(const TemporaryFolder &folder);
    } cases[] = {
        {"applications is a regular file",
         [](const TemporaryFolder &folder) { folder.write("data/applications", "not a folder"); }},
        {"data home is a regular file", [](const TemporaryFolder &folder) { folder.write("data", "not a folder"); }},
        {"applications is a link loop",
         [](const TemporaryFolder &folder) {
             // The two links name each other, so following either one never reaches a folder. The
             // first can be made before its target exists.
             std::filesystem::create_directories(folder / "data");
             std::filesystem::create_symlink(folder / "data/loop-b", folder / "data/applications");
             std::filesystem::create_symlink(folder / "data/applications", folder / "data/loop-b");
         }},
        {"applications is a dangling link",
         [](const TemporaryFolder &folder) {
             std::filesystem::create_directories(folder / "data");
             // The link itself exists while its target does not, and writing must not create that
             // target.
             std::filesystem::create_symlink(folder / "data/missing", folder / "data/applications");
         }},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        IndexFixture fixture;
        testCase.prepare(fixture.folder);
        // Taken before the index is built, so a change made by the constructor or the availability
        // check would be noticed too.
        const std::string before = treeSnapshot(fixture.folder.path());
        auto index = fixture.index();
        EXPECT_FALSE(index.isIndexingAvailable());
        EXPECT_FALSE(index.writeEntry(workbenchItem()));
        // `indexItem` gives no result to check here, so the snapshot comparison after it is what
        // shows that it did nothing.
        index.indexItem(workbenchItem());
        EXPECT_EQ(treeSnapshot(fixture.folder.path()), before);
    }
}

// Under the prefix and package kinds the index writes nothing, even though the folder exists and
// the program path is absolute, so the refusal comes from the kind alone.
TEST(DesktopEntrySearchableIndex, InstallKindMeansNoIndexingAndNoFile)
{
    for (const auto kind : {BundleInfo::InstallKind::prefix, BundleInfo::InstallKind::package}) {
        IndexFixture fixture;
        std::filesystem::create_directories(fixture.applications);
        DesktopEntrySearchableIndex index(fixture.applications, "/usr/lib/quorvel/quorvel", std::nullopt, kind);
        EXPECT_FALSE(index.isIndexingAvailable());
        EXPECT_FALSE(index.writeEntry(workbenchItem()));
        index.indexItem(workbenchItem());
        EXPECT_TRUE(fixture.folder.entries("data/applications").empty());
    }
}

// An entry is written by an index that may write and removed by one of the package kind, which may
// not. Removal therefore has to work where indexing is unavailable.
TEST(DesktopEntrySearchableIndex, RemovingTakesOnlyTheItemsOwnEntry)
{
    const struct
    {
        const char *name;
        std::function<void(const std::filesystem::path &entry)> prepare;
        // Whether the entry's name is gone from the folder afterwards.
        bool removed;
    } cases[] = {
        {"the entry a build tree wrote", [](const std::filesystem::path &) {}, true},
        {"a link standing for it goes, what it names stays",
         [](const std::filesystem::path &entry) {
             // The real file moves aside and a link takes its name. The relative target is
             // resolved from the link's own folder, so it reaches the moved file.
             std::filesystem::rename(entry, entry.parent_path() / "elsewhere.txt");
             std::filesystem::create_symlink("elsewhere.txt", entry);
         },
         true},
        {"a folder of that name is not an entry",
         [](const std::filesystem::path &entry) {
             // The file has to go first, because a folder cannot be created under a name that a
             // file holds.
             std::filesystem::remove(entry);
             std::filesystem::create_directories(entry / "inside");
         },
         false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        IndexFixture fixture;
        auto buildTree = fixture.index();
        ASSERT_TRUE(buildTree.writeEntry(workbenchItem()));
        // Neighbours with similar and unrelated names, which show that removal goes by the exact
        // file name and not by the title.
        fixture.folder.write("data/applications/quorvel.desktop", "[Desktop Entry]\nName=Quorvel\n");
        fixture.folder.write("data/applications/other.desktop", "[Desktop Entry]\nName=Other\n");
        const std::filesystem::path entry = fixture.applications / kEntryName;
        testCase.prepare(entry);

        DesktopEntrySearchableIndex installed(fixture.applications, "/usr/lib/quorvel/quorvel", std::nullopt,
                                              BundleInfo::InstallKind::package);
        installed.removeItem(workbenchItem().uniqueIdentifier);
        // `symlink_status` looks at the link itself. `exists` would follow it and could report a
        // dangling link as gone.
        EXPECT_EQ(std::filesystem::symlink_status(entry).type() == std::filesystem::file_type::not_found,
                  testCase.removed);
        for (const char *kept : {"quorvel.desktop", "other.desktop"})
            EXPECT_TRUE(std::filesystem::exists(fixture.applications / kept)) << kept;
        // Tied to the row's name: if that text stops beginning with `a link`, this check is
        // silently skipped.
        if (std::string_view(testCase.name).starts_with("a link")) {
            EXPECT_TRUE(std::filesystem::exists(fixture.applications / "elsewhere.txt"));
        }
        // An identifier that is not a plain file name reaches nothing outside the folder.
        installed.removeItem("../applications");
        EXPECT_TRUE(std::filesystem::is_directory(fixture.applications));
    }
}

// A relative folder would depend on the working directory of the process, so it counts as
// unavailable.
TEST(DesktopEntrySearchableIndex, RelativeFolderMeansNoIndexing)
{
    DesktopEntrySearchableIndex index("relative/applications", "/opt/quorvel/quorvel", std::nullopt);
    EXPECT_FALSE(index.isIndexingAvailable());
}

TEST(DesktopEntrySearchableIndex, FolderReachedThroughALinkIsUsed)
{
    IndexFixture fixture;
    std::filesystem::create_directories(fixture.folder / "real");
    std::filesystem::create_directories(fixture.folder / "data");
    // Unlike the dangling link above, this one leads to a real folder, so it is accepted and the
    // entry lands in its target.
    std::filesystem::create_directory_symlink(fixture.folder / "real", fixture.applications);
    auto index = fixture.index();
    EXPECT_TRUE(index.isIndexingAvailable());
    ASSERT_TRUE(index.writeEntry(workbenchItem()));
    EXPECT_EQ(fixture.folder.entries("real"), std::vector<std::string>{kEntryName});
}

// The running program sits in a mount folder that lasts only as long as the AppImage runs, so an
// entry naming it would soon be dead. An absolute variable replaces it; an unset, empty or
// relative one leaves the executable's own path.
TEST(DesktopEntrySearchableIndex, AppImageVariableNamesTheProgramOnlyWhenAbsolute)
{
    const std::filesystem::path executable = "/tmp/.mount_QuorvXYZ/usr/bin/quorvel";
    const struct
    {
        const char *name;
        std::optional<std::string> variable;
        std::filesystem::path program;
    } cases[] = {
        {"not set", std::nullopt, executable},
        {"absolute", "/home/u/Applications/Quorvel.AppImage", "/home/u/Applications/Quorvel.AppImage"},
        {"relative", "Applications/Quorvel.AppImage", executable},
        {"empty", "", executable},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DesktopEntrySearchableIndex::launchProgram(executable, testCase.variable), testCase.program);

        IndexFixture fixture;
        // Takes the data home and adds `applications` itself, which the next check confirms.
        auto index = DesktopEntrySearchableIndex::forProcess(fixture.folder / "data", executable, testCase.variable,
                                                             BundleInfo{}, "desk");
        EXPECT_EQ(index.applicationsFolder(), fixture.applications);
        ASSERT_TRUE(index.writeEntry(workbenchItem()));
        // The paths in this table need no quoting, so Exec can be compared with the program as it
        // is.
        EXPECT_EQ(parseEntry(fixture.applications / kEntryName).values.at("Exec"), testCase.program.string());
    }
}

// The icon is the full path of the PNG under `AppIcons` in the resource folder when that file
// exists. With only an SVG, or no resource folder at all, the theme icon's name is written.
TEST(DesktopEntrySearchableIndex, IconIsTheInstalledPictureElseTheThemeIcon)
{
    IndexFixture fixture;
    // Returns the path it wrote, which the first row expects to find under Icon.
    const auto installed = fixture.folder.write("bin/resources/AppIcons/desk.png", "png");
    fixture.folder.write("other/resources/AppIcons/desk.svg", "svg");
    const struct
    {
        const char *name;
        std::optional<std::filesystem::path> resources;
        std::string icon;
    } cases[] = {
        {"installed", fixture.folder / "bin/resources", installed.string()},
        {"only another format", fixture.folder / "other/resources", DesktopEntrySearchableIndex::kFallbackIconName},
        {"no resource folder", std::nullopt, DesktopEntrySearchableIndex::kFallbackIconName},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Rows share one fixture, so the earlier entry is removed first and the value read below
        // must come from this row's own write.
        std::filesystem::remove_all(fixture.applications);
        BundleInfo bundle;
        bundle.resourceFolder = testCase.resources;
        auto index = DesktopEntrySearchableIndex::forProcess(fixture.folder / "data", "/opt/quorvel/quorvel",
                                                             std::nullopt, bundle, "desk");
        ASSERT_TRUE(index.writeEntry(workbenchItem()));
        EXPECT_EQ(parseEntry(fixture.applications / kEntryName).values.at("Icon"), testCase.icon);
    }
}

} // namespace DesktopEntrySearchableIndexTestCases
