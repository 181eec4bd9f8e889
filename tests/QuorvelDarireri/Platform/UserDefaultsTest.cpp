/*
 * Drives a JSON-backed settings store against real files, usually by changing a value through one
 * object and opening a second on the same path, so that disk and memory are checked apart. Plain
 * writes come first, then files that cannot be parsed or opened, then values whose stored type
 * differs from the new one. In the last two groups the original bytes must survive, either in
 * place or in a preserved copy, while the change itself still takes effect in memory. Each test
 * makes its own folder, so the tests can run in any order.
 */
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "Support/DeepJson.h"
#include "Support/FileSizeLimit.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVodaTests::TemporaryFolder;

namespace UserDefaultsTestCases {

TEST(UserDefaults, WritesThroughAndReadsBack)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder / "user-defaults.json");
    EXPECT_TRUE(defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk")));
    // The first object is still alive here, so the value must have reached the file inside
    // setValue itself, not in a destructor or a later flush.
    EXPECT_EQ(UserDefaults(defaults.url()).string("Quorvel.applicationIcon"), "desk");
    EXPECT_FALSE(UserDefaults(defaults.url()).string("missing"));
}

TEST(UserDefaults, ARemovedValueIsGoneFromTheFileAndAMissingOneWritesNothing)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder / "user-defaults.json");
    ASSERT_TRUE(defaults.setValue("a", PropertyListValue::integer(1)));
    ASSERT_TRUE(defaults.setValue("b", PropertyListValue::integer(2)));
    EXPECT_TRUE(defaults.removeValue("a"));
    const UserDefaults reread(defaults.url());
    EXPECT_FALSE(reread.value("a"));
    EXPECT_EQ(reread.value("b"), PropertyListValue::integer(2));

    // Deleting the file makes a needless save visible, because it would bring the file back. "a"
    // has already gone from memory, so this second removal changes nothing, and its true means
    // that nothing failed, not that something was removed.
    std::filesystem::remove(defaults.url());
    EXPECT_TRUE(defaults.removeValue("a"));
    EXPECT_FALSE(std::filesystem::exists(defaults.url())) << "nothing changed, so nothing was written";
}

TEST(UserDefaults, DamagedFileIsNeverOverwritten)
{
    TemporaryFolder folder;
    const auto url = folder.write("user-defaults.json", "{broken");
    UserDefaults defaults(url);
    ASSERT_TRUE(defaults.loadProblem());
    // The result reports whether the change reached the disk, not whether it was accepted: memory
    // takes the value although the call returns false. The removal below follows the same rule.
    EXPECT_FALSE(defaults.setValue("k", PropertyListValue::boolean(true)));
    EXPECT_EQ(defaults.value("k"), PropertyListValue::boolean(true)) << "kept in memory for this run";
    EXPECT_FALSE(defaults.removeValue("k"));
    EXPECT_FALSE(defaults.value("k"));
    std::ifstream in(url);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{broken");
}

TEST(UserDefaults, AnUnreadableDocumentIsToldOnceWithItsNameAndANamedPipeIsNeverWaitedOn)
{
    struct Case
    {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        bool told;
    };
    // A missing document is an ordinary first start and gives no notice. Opening a pipe for
    // reading normally blocks until a writer appears, and none does here, so the pipe row also
    // fails by hanging if the store opens it that way.
    const Case cases[] = {
        {"no document", [](const std::filesystem::path &) {}, false},
        {"a readable document", [](const std::filesystem::path &p) { std::ofstream(p) << "{}"; }, false},
        {"damaged JSON", [](const std::filesystem::path &p) { std::ofstream(p) << "{broken"; }, true},
        {"a named pipe", [](const std::filesystem::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
        {"a folder", [](const std::filesystem::path &p) { std::filesystem::create_directory(p); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto url = folder / "user-defaults.json";
        // A failed ASSERT inside the lambda leaves only the lambda. This wrapper also ends the
        // test, so the store is not judged on a path that was never set up.
        ASSERT_NO_FATAL_FAILURE(c.make(url));
        UserDefaults defaults(url);
        // Taking the notice uses it up, which is why the result is kept in a variable and the
        // second call below must come back empty.
        const std::optional<std::string> notice = defaults.takeLoadNotice();
        EXPECT_EQ(notice.has_value(), c.told);
        if (notice) {
            EXPECT_TRUE(notice->starts_with("设置文件“user-defaults.json”无法读取，原文件已保留；")) << *notice;
        }
        EXPECT_FALSE(defaults.takeLoadNotice()) << "told twice";
    }
}

namespace {

/// The names of the preserved copies in `folder`.
std::vector<std::string> preservedCopies(const TemporaryFolder &folder)
{
    // Both ends of the name are tested so that the live document is not counted:
    // "user-defaults.json" continues with "json" where a copy has "preserved-". Callers check the
    // size before they use index 0.
    std::vector<std::string> names;
    for (const std::string &name : folder.entries())
        if (name.starts_with("user-defaults.preserved-") && name.ends_with(".json"))
            names.push_back(name);
    return names;
}

} // namespace

TEST(UserDefaults, ADocumentNestedTooDeepIsDamagedAndKeptAsItIs)
{
    TemporaryFolder folder;
    const std::string bytes = ZazovoruVodaTests::DeepJson::withDeepMember(
        R"({"Quorvel.applicationIcon":"desk"})", ZazovoruVodaTests::DeepJson::kStackExhaustingLevels);
    const auto url = folder.write("user-defaults.json", bytes);
    UserDefaults defaults(url);
    ASSERT_TRUE(defaults.loadProblem());
    EXPECT_EQ(*defaults.loadProblem(), "文件内容不是有效的 JSON：设置文件嵌套超过 512 层。");
    // The icon entry is shallow and well formed, yet it is not salvaged: one member nested too
    // deep makes the store refuse the whole document.
    EXPECT_TRUE(defaults.dictionary().empty());
    EXPECT_FALSE(defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk")));
    EXPECT_EQ(TemporaryFolder::read(url), bytes);
}

TEST(UserDefaults, ReplacingValuesOfAnotherTypeKeepsTheDocumentAsideFirst)
{
    struct Case
    {
        const char *name;
        const char *document;
        const char *key;
        PropertyListValue value;
        bool keptAside;
    };
    // The type already stored under the same key decides. Replacing 5 with "desk" turns a number
    // into a text and needs a copy; "old" to "desk" stays a text and needs none. In the last row
    // the number belongs to "other", which the change does not touch.
    const Case cases[] = {
        {"a number where a text belongs", R"({"Quorvel.applicationIcon": 5, "other": [1, 2]})",
         "Quorvel.applicationIcon", PropertyListValue::string("desk"), true},
        {"an object where a text belongs", R"({"NSWindow Frame Workbench": {"x": 1}})", "NSWindow Frame Workbench",
         PropertyListValue::string("0 0 800 600 0 0 1920 1080 "), true},
        {"a Boolean where a date belongs", R"({"when": true})", "when", PropertyListValue::date({5}), true},
        {"a text replaced by a text", R"({"Quorvel.applicationIcon": "old"})", "Quorvel.applicationIcon",
         PropertyListValue::string("desk"), false},
        {"a new key", R"({"other": 5})", "Quorvel.applicationIcon", PropertyListValue::string("desk"), false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const auto url = folder.write("user-defaults.json", row.document);
        UserDefaults defaults(url);
        // A value of an unexpected type is not a load problem. It matters only once a change is
        // about to replace it.
        ASSERT_FALSE(defaults.loadProblem());
        EXPECT_TRUE(defaults.setValue(row.key, row.value));
        EXPECT_EQ(UserDefaults(url).value(row.key), row.value) << "the change is written";
        const auto copies = preservedCopies(folder);
        if (!row.keptAside) {
            EXPECT_TRUE(copies.empty());
            EXPECT_FALSE(defaults.preservedCopy());
            EXPECT_FALSE(defaults.replacementNotice());
            continue;
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(TemporaryFolder::read(folder / copies[0]), row.document) << "kept byte for byte";
        EXPECT_EQ(defaults.preservedCopy(), folder / copies[0]);
        ASSERT_TRUE(defaults.replacementNotice());
        EXPECT_NE(defaults.replacementNotice()->find(copies[0]), std::string::npos) << *defaults.replacementNotice();

        // One copy a run: later replacements find the original already kept.
        EXPECT_TRUE(defaults.setValue(row.key, PropertyListValue::integer(1)));
        // That second change swaps types again, for example "desk" for 1, so the single copy shows
        // that the limit is per run and not per replacement.
        EXPECT_EQ(preservedCopies(folder).size(), 1u);
    }
}

TEST(UserDefaults, NothingIsWrittenWhileTheDocumentCannotBeKeptAside)
{
    TemporaryFolder folder;
    const std::string original = R"({"Quorvel.applicationIcon": 5, "other": "a long enough value"})";
    const auto url = folder.write("user-defaults.json", original);
    UserDefaults defaults(url);
    {
        // No file of more than a few bytes can be written: neither the copy nor the document.
        ZazovoruVodaTests::FileSizeLimit limit(8);
        EXPECT_FALSE(defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk")));
    }
    // The refused write must leave the document whole, neither truncated nor cut at the 8-byte
    // limit, and the next check rules out a partial copy under the preserved name.
    EXPECT_EQ(TemporaryFolder::read(url), original);
    EXPECT_TRUE(preservedCopies(folder).empty());
    ASSERT_TRUE(defaults.replacementNotice());
    EXPECT_TRUE(defaults.replacementNotice()->starts_with("设置文件中有类型不符的值，原文件无法保留，未写入："));
    EXPECT_EQ(defaults.string("Quorvel.applicationIcon"), "desk") << "kept in memory for this run";

    // The next change, of any key, keeps the original aside first.
    EXPECT_TRUE(defaults.setValue("other", PropertyListValue::string("b")));
    // "other" goes from text to text, which alone would need no copy. One is made because the icon
    // change is still held only in memory, and this save writes it too, as the last check shows.
    const auto copies = preservedCopies(folder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TemporaryFolder::read(folder / copies[0]), original);
    EXPECT_EQ(UserDefaults(url).string("Quorvel.applicationIcon"), "desk");
}

} // namespace UserDefaultsTestCases
