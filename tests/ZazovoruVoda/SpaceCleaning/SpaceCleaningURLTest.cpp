/*
 * Checks how SpaceCleaningURL converts between file paths, URL text and JSON, and how it derives
 * new URLs from old ones. Rejected and accepted texts come from a table, while the other
 * conversions are tested by going there and back and comparing the results. URLs made in bulk by
 * Siblings are held against those from appendingPathComponent, which serves as the reference. The
 * tests share no state and can run in any order.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SpaceCleaningURLTestCases {

namespace {

// One row of the parse table. For an accepted text, an empty `path` marks a URL that is not a file
// URL; for a rejected one, `path` and `isDirectory` are not looked at.
struct ParseCase
{
    const char *name;
    const char *text;
    bool accepted;
    const char *path; // for accepted file URLs
    bool isDirectory;
};

} // namespace

TEST(SpaceCleaningURLTest, ParsesOnlyAbsoluteURLText)
{
    const ParseCase cases[] = {
        {"file", "file:///home/dev/a.txt", true, "/home/dev/a.txt", false},
        {"directory keeps its slash", "file:///home/dev/", true, "/home/dev", true},
        {"root", "file:///", true, "/", true},
        {"localhost", "file://localhost/tmp/x", true, "/tmp/x", false},
        {"escaped space and Chinese", "file:///tmp/a%20b/%E4%B8%AD", true, "/tmp/a b/中", false},
        {"upper-case scheme", "FILE:///tmp", true, "/tmp", false},
        {"web URL kept as text", "https://example.com/a?b#c", true, "", false},
        {"relative path", "tmp/x", false, "", false},
        {"empty", "", false, "", false},
        {"other host", "file://server/share", false, "", false},
        {"no path", "file://", false, "", false},
        {"single slash", "file:/tmp/x", false, "", false},
        {"encoded NUL", "file:///tmp/a%00b", false, "", false},
        {"bad escape", "file:///tmp/%G1", false, "", false},
        {"cut escape", "file:///tmp/%4", false, "", false},
        {"query on a file URL", "file:///tmp/x?y", false, "", false},
        {"space in text", "file:///tmp/a b", false, "", false},
        {"scheme starting with a digit", "1abc:foo", false, "", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto url = SpaceCleaningURL::parse(row.text);
        // ASSERT ends the whole test at the first wrong verdict, so the rows after it are not
        // tried. It also guarantees that a URL reaching the checks below belongs to an accepted
        // row.
        ASSERT_EQ(url.has_value(), row.accepted);
        if (!url)
            continue;
        // Even the root has the path "/", so an empty path cannot belong to a file URL in the
        // table.
        if (std::string_view(row.path).empty()) {
            EXPECT_FALSE(url->isFileURL());
            EXPECT_EQ(url->absoluteString(), row.text);
            EXPECT_EQ(url->path(), "");
        } else {
            EXPECT_TRUE(url->isFileURL());
            EXPECT_EQ(url->path(), row.path);
            EXPECT_EQ(url->hasDirectoryPath(), row.isDirectory);
        }
    }
}

TEST(SpaceCleaningURLTest, AnyPathSurvivesItsTextForm)
{
    // File names on Linux are bytes and need not be valid UTF-8, hence the path with 0xFF and
    // 0xFE. The others hold characters with a meaning in URL text, such as %, # and ?, which must
    // come back as plain parts of the name.
    const std::string paths[] = {"/a b/c%d/e#f?g", "/中文/文件", std::string("/bad") + "\xff\xfe" + "/utf8",
                                 "/x/'quote'/@:;=", "/with\nnewline"};
    for (const auto &path : paths) {
        for (const bool directory : {false, true}) {
            const auto url = SpaceCleaningURL::fileURL(path, directory);
            const auto text = url.absoluteString();
            // Only 0x21 to 0x7E may appear, so a space, a newline and each byte from 0x80 up has
            // to be escaped.
            for (const char character : text)
                EXPECT_TRUE(static_cast<unsigned char>(character) > 0x20 &&
                            static_cast<unsigned char>(character) < 0x7F)
                    << text;
            const auto back = SpaceCleaningURL::parse(text);
            ASSERT_TRUE(back) << text;
            // Equality covers the directory flag too, so the text must carry it; path() is the
            // same for both values of the flag.
            EXPECT_EQ(*back, url);
            EXPECT_EQ(back->path(), path);
        }
    }
}

TEST(SpaceCleaningURLTest, PathOperations)
{
    // The doubled slash collapses as the URL is built, without a call to standardized().
    const auto file = SpaceCleaningURL::fileURL("/home//dev/Archive.tar.gz");
    EXPECT_EQ(file.path(), "/home/dev/Archive.tar.gz");
    EXPECT_EQ(file.lastPathComponent(), "Archive.tar.gz");
    EXPECT_EQ(file.pathExtension(), "gz");
    EXPECT_EQ(file.deletingLastPathComponent(), SpaceCleaningURL::fileURL("/home/dev/", true));
    EXPECT_EQ(file.deletingLastPathComponent().absoluteString(), "file:///home/dev/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a").deletingLastPathComponent().path(), "/");
    // The root is its own parent, so a loop that climbs by this call has to stop at "/" itself.
    EXPECT_EQ(SpaceCleaningURL::fileURL("/").deletingLastPathComponent().path(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/").lastPathComponent(), "/");
    // A leading dot marks a hidden name and starts no extension, and a dot at the end has nothing
    // after it; both give an empty extension.
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/.hidden").pathExtension(), "");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/name.").pathExtension(), "");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/App.xcresult/").pathExtension(), "xcresult");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a").appendingPathComponent("b/c", true).absoluteString(), "file:///a/b/c/");
    // Step by step: a, then a/b, back to a, back to the root, then c, and back to the root again.
    // A ".." at the root stays there, as the "/../.." case below shows.
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a/./b/../../c/..").standardized().path(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a/./b/../c").standardized().path(), "/a/c");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/../..").standardized().path(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a//b/").pathComponents(), (std::vector<std::string>{"a", "b"}));
    // A file URL and a directory URL of one path are two different URLs, as stored documents wrote them.
    EXPECT_NE(SpaceCleaningURL::fileURL("/a"), SpaceCleaningURL::fileURL("/a", true));
}

TEST(SpaceCleaningURLTest, JsonFormIsTheAbsoluteText)
{
    const auto url = SpaceCleaningURL::fileURL("/home/dev/下载/", true);
    // The path already ends in a slash and is flagged as a directory, yet the text ends in just
    // one. The two characters of 下载 take three bytes each and so become six escapes.
    EXPECT_EQ(encodeJson(url), Json("file:///home/dev/%E4%B8%8B%E8%BD%BD/"));
    EXPECT_EQ(decodeJson<SpaceCleaningURL>(encodeJson(url)), url);
    // A string that is not an absolute URL and a value that is no string at all fail with the same
    // error type, so a caller needs only one handler.
    EXPECT_THROW(decodeJson<SpaceCleaningURL>(Json("relative/path")), DecodingError);
    EXPECT_THROW(decodeJson<SpaceCleaningURL>(Json(5)), DecodingError);
}

TEST(SpaceCleaningURLTest, SiblingsMadeTogetherEqualAppendedOnesAndOutliveTheirMaker)
{
    struct SiblingCase
    {
        const char *name;
        SpaceCleaningURL directory;
        std::vector<std::pair<std::string, bool>> children;
    };
    // Every seventh entry is a directory, which mixes both kinds: among the odd positions compared
    // later, 7, 21 and 35 are directories.
    std::vector<std::pair<std::string, bool>> many;
    // Far more than one shared block holds, so later entries land in blocks of their own.
    for (int index = 0; index < 900; ++index)
        many.emplace_back("entry-" + std::to_string(index) + ".txt", index % 7 == 0);
    // A single name of 5000 bytes is far beyond the 3 bytes announced to the maker below.
    const std::string longName(5000, 'n');
    const SiblingCase cases[] = {
        {"plain names", SpaceCleaningURL::fileURL("/home/dev/Documents", true), {{"a.txt", false}, {"b", true}}},
        {"below the root", SpaceCleaningURL::fileURL("/", true), {{"tmp", true}, {"vmlinuz", false}}},
        {"many entries", SpaceCleaningURL::fileURL("/srv/tree", true), many},
        {"names longer than the announced total",
         SpaceCleaningURL::fileURL("/srv", true),
         {{longName, false}, {longName + "2", true}, {"x", false}}},
        {"names that are no plain component",
         SpaceCleaningURL::fileURL("/srv", true),
         {{"a/b", false}, {"", true}, {"c", false}}},
        {"non-file directory", *SpaceCleaningURL::parse("https://example.com/a"), {{"b", false}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<SpaceCleaningURL> made;
        {
            // The maker is told of fewer name bytes than come, as a listing cut short would be.
            SpaceCleaningURL::Siblings siblings(row.directory, row.children.size(), 3);
            // The maker is destroyed at the end of this block, before the URLs it made are read.
            for (const auto &[name, isDirectory] : row.children)
                made.push_back(siblings.child(name, isDirectory));
        }
        // Every second one goes: the rest keep their shared blocks alive on their own.
        std::vector<SpaceCleaningURL> kept;
        for (std::size_t index = 0; index < made.size(); ++index)
            if (index % 2 == 1)
                kept.push_back(made[index]);
        // Once the originals are gone, the copies in `kept` are the only ones left, so text that
        // was not kept alive by them would show up in the comparisons below.
        made.clear();
        std::size_t keptIndex = 0;
        // Walks the odd positions in step with `kept`: child 1 is kept[0], child 3 is kept[1],
        // child 5 is kept[2].
        for (std::size_t index = 1; index < row.children.size(); index += 2, ++keptIndex) {
            const auto &[name, isDirectory] = row.children[index];
            const auto expected = row.directory.appendingPathComponent(name, isDirectory);
            const auto &url = kept[keptIndex];
            EXPECT_EQ(url, expected) << name;
            EXPECT_EQ(url.hasDirectoryPath(), expected.hasDirectoryPath()) << name;
            EXPECT_EQ(url.absoluteString(), expected.absoluteString()) << name;
            // The lengths agree only if a NUL follows the last byte directly and none lies inside
            // the path.
            EXPECT_EQ(std::strlen(url.path().c_str()), url.path().size()) << name;
        }
    }
}

TEST(SpaceCleaningURLTest, PathViewReadsAsTextWhereStringsAreAsked)
{
    const auto url = SpaceCleaningURL::fileURL("/home/dev/a b.txt");
    // The path is held unescaped, so the space appears as itself here, whereas absoluteString()
    // has to escape it.
    const std::string copied = url.path();
    EXPECT_EQ(copied, "/home/dev/a b.txt");
    EXPECT_EQ(url.path() + "/x", "/home/dev/a b.txt/x");
    EXPECT_EQ("prefix:" + url.path(), "prefix:/home/dev/a b.txt");
    EXPECT_EQ(std::filesystem::path(url.path()).filename(), "a b.txt");
    EXPECT_STREQ(url.path().c_str(), "/home/dev/a b.txt");
    // Other URLs and the empty one have an empty path that still ends in a NUL byte.
    EXPECT_STREQ(SpaceCleaningURL().path().c_str(), "");
    // The temporary optional lives until the end of the full expression, so the pointer is still
    // valid while the macro compares it.
    EXPECT_STREQ(SpaceCleaningURL::parse("https://example.com/a")->path().c_str(), "");
}

} // namespace SpaceCleaningURLTestCases
