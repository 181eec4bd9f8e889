#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace SpaceCleaningURLTestCases {

namespace {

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
        ASSERT_EQ(url.has_value(), row.accepted);
        if (!url)
            continue;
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
    const std::string paths[] = {"/a b/c%d/e#f?g", "/中文/文件", std::string("/bad") + "\xff\xfe" + "/utf8",
                                 "/x/'quote'/@:;=", "/with\nnewline"};
    for (const auto &path : paths) {
        for (const bool directory : {false, true}) {
            const auto url = SpaceCleaningURL::fileURL(path, directory);
            const auto text = url.absoluteString();
            for (const char character : text)
                EXPECT_TRUE(static_cast<unsigned char>(character) > 0x20 &&
                            static_cast<unsigned char>(character) < 0x7F)
                    << text;
            const auto back = SpaceCleaningURL::parse(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(*back, url);
            EXPECT_EQ(back->path(), path);
        }
    }
}

TEST(SpaceCleaningURLTest, PathOperations)
{
    const auto file = SpaceCleaningURL::fileURL("/home//dev/Archive.tar.gz");
    EXPECT_EQ(file.path(), "/home/dev/Archive.tar.gz");
    EXPECT_EQ(file.lastPathComponent(), "Archive.tar.gz");
    EXPECT_EQ(file.pathExtension(), "gz");
    EXPECT_EQ(file.deletingLastPathComponent(), SpaceCleaningURL::fileURL("/home/dev/", true));
    EXPECT_EQ(file.deletingLastPathComponent().absoluteString(), "file:///home/dev/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a").deletingLastPathComponent().path(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/").deletingLastPathComponent().path(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/").lastPathComponent(), "/");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/.hidden").pathExtension(), "");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/name.").pathExtension(), "");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/x/App.xcresult/").pathExtension(), "xcresult");
    EXPECT_EQ(SpaceCleaningURL::fileURL("/a").appendingPathComponent("b/c", true).absoluteString(), "file:///a/b/c/");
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
    EXPECT_EQ(encodeJson(url), Json("file:///home/dev/%E4%B8%8B%E8%BD%BD/"));
    EXPECT_EQ(decodeJson<SpaceCleaningURL>(encodeJson(url)), url);
    EXPECT_THROW(decodeJson<SpaceCleaningURL>(Json("relative/path")), DecodingError);
    EXPECT_THROW(decodeJson<SpaceCleaningURL>(Json(5)), DecodingError);
}

} // namespace SpaceCleaningURLTestCases
