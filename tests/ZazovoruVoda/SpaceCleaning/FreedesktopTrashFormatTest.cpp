/*
 * Checks the text side of the Trash format: percent-coding of paths, the info file's text and its
 * parsing, and finding a mount point in mount table text. Most checks are tables of rows fed
 * through parameterised tests, where a row's `name` becomes part of the test name. The format
 * functions get plain strings, so these tests need no Trash folder on disk. Two tests depend on
 * the process itself: one changes the local time zone for its duration, the other looks up the
 * machine's real mounts.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::FreedesktopTrashFormat;

namespace FreedesktopTrashFormatTestCases {

namespace {

struct PathCodingCase
{
    const char *name;
    std::string decoded;
    std::string encoded;
};

// The encoder works byte by byte: 报告 is six bytes in UTF-8 and becomes six escapes. The row with
// bytes that are not UTF-8 gives its length explicitly, three bytes for "/w/" plus the two raw
// ones.
const PathCodingCase kPathCodingCases[] = {
    {"plain path keeps slashes and safe marks", "/home/u/a-b_c.d~e", "/home/u/a-b_c.d~e"},
    {"blank and percent", "/w/a b%c.txt", "/w/a%20b%25c.txt"},
    {"newline and tab", std::string("/w/line\none\ttab"), "/w/line%0Aone%09tab"},
    {"plus stays a plus, encoded", "/w/a+b", "/w/a%2Bb"},
    {"hash, question mark, equals", "/w/#?=&", "/w/%23%3F%3D%26"},
    {"UTF-8 Chinese name", "/w/报告", "/w/%E6%8A%A5%E5%91%8A"},
    {"bytes that are not UTF-8", std::string("/w/\xff\xfe", 5), "/w/%FF%FE"},
    {"relative volume path", "dir/file", "dir/file"},
};

class FreedesktopTrashPathCodingTest : public ::testing::TestWithParam<PathCodingCase>
{
};

TEST_P(FreedesktopTrashPathCodingTest, EncodesOnlyUnsafeBytesAndDecodesBack)
{
    const PathCodingCase &row = GetParam();
    // Exact comparison also pins the hex digits to upper case, as in %2B for a plus.
    EXPECT_EQ(encodePath(row.decoded), row.encoded);
    EXPECT_EQ(decodePath(row.encoded), row.decoded);
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashPathCodingTest, ::testing::ValuesIn(kPathCodingCases),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "blank and percent" becomes "blank_and_percent". Two rows must not
                             // end up with the same name.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             return name;
                         });

TEST(FreedesktopTrashFormatTest, DecodingRefusesBrokenEscapesAndNulButKeepsLowerCaseHex)
{
    // The encoder writes upper case, but other programs may write %2f, which must still decode to
    // a slash.
    EXPECT_EQ(decodePath("/a%2fb%e6%8a%a5"), std::optional<std::string>("/a/b\xe6\x8a\xa5"));
    // These three cover an escape cut after one digit, one with no digits, and one whose digits
    // are not hex.
    EXPECT_EQ(decodePath("/a%2"), std::nullopt);
    EXPECT_EQ(decodePath("/a%"), std::nullopt);
    EXPECT_EQ(decodePath("/a%zz"), std::nullopt);
    // A NUL byte would end the path early in system calls, so the whole text is refused rather
    // than shortened.
    EXPECT_EQ(decodePath("/a%00b"), std::nullopt);
}

/// Sets the process's local time zone for one test (POSIX rule text, so no zone database is needed).
class ScopedLocalZone
{
public:
    explicit ScopedLocalZone(const char *rule)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The tzset calls make the C library take up each change.
        if (const char *old = std::getenv("TZ"))
            m_saved = old;
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    ~ScopedLocalZone()
    {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty means TZ was not set at all, so the destructor removes it instead of setting an empty
    // value.
    std::optional<std::string> m_saved;
};

TEST(FreedesktopTrashFormatTest, InfoTextHasTheGroupPathAndLocalDeletionDate)
{
    // POSIX rules count the offset westward, so "CST-8" lies eight hours east of UTC and 22:13:20
    // becomes 06:13:20. The object must stay named so that it lasts until the end of the test.
    const ScopedLocalZone zone("CST-8");
    // 2023-11-14 22:13:20 UTC is the next morning in UTC+8.
    EXPECT_EQ(infoText("/w/a%20b", 1'700'000'000), "[Trash Info]\nPath=/w/a%20b\nDeletionDate=2023-11-15T06:13:20\n");
}

struct InfoCase
{
    const char *name;
    std::string text;
    // No value means parseInfo must refuse the text; deletionDate is then not compared.
    std::optional<std::string> path;
    std::string deletionDate;
};

// The group must come first in the file, and only its own keys count: with Path under [Other] no
// path is found, so the text is refused. A missing DeletionDate is accepted and read as an empty
// string.
const InfoCase kInfoCases[] = {
    {"written form", "[Trash Info]\nPath=/w/a%20b\nDeletionDate=2023-11-15T06:13:20\n", "/w/a b",
     "2023-11-15T06:13:20"},
    {"keys in any order, CRLF, comments and blank lines",
     "# note\n\n[Trash Info]\r\nDeletionDate=2020-01-02T03:04:05\r\nPath=rel/x\r\n", "rel/x", "2020-01-02T03:04:05"},
    {"blanks around the equals sign", "[Trash Info]\nPath = /w/x\n", "/w/x", ""},
    {"a later group does not leak its keys", "[Trash Info]\nDeletionDate=d\n[Other]\nPath=/w/x\n", std::nullopt, ""},
    {"first Path wins", "[Trash Info]\nPath=/w/first\nPath=/w/second\n", "/w/first", ""},
    {"missing group header", "Path=/w/x\n", std::nullopt, ""},
    {"another group first", "[Desktop Entry]\nPath=/w/x\n[Trash Info]\nPath=/w/y\n", std::nullopt, ""},
    {"empty Path", "[Trash Info]\nPath=\n", std::nullopt, ""},
    {"broken escape", "[Trash Info]\nPath=/w/%G1\n", std::nullopt, ""},
    {"encoded NUL", "[Trash Info]\nPath=/w/a%00\n", std::nullopt, ""},
    {"empty file", "", std::nullopt, ""},
};

class FreedesktopTrashInfoParseTest : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(FreedesktopTrashInfoParseTest, ReadsPathAndDateOrRefuses)
{
    const InfoCase &row = GetParam();
    const std::optional<Info> info = parseInfo(row.text);
    // Stops the test on a mismatch, so `*row.path` below is read only when it holds a value.
    ASSERT_EQ(info.has_value(), row.path.has_value());
    if (info) {
        EXPECT_EQ(info->path, *row.path);
        EXPECT_EQ(info->deletionDate, row.deletionDate);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashInfoParseTest, ::testing::ValuesIn(kInfoCases), [](const auto &info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
});

// The fifth field is the mount point; the fourth is the root inside the file system, "/sub" for
// the bind mount. The doubled backslash leaves the literal text \040, the kernel's escape for a
// blank.
const char kMountInfo[] = "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                          "23 22 0:21 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
                          "24 23 0:22 / /dev/shm rw,nosuid,nodev shared:3 - tmpfs tmpfs rw\n"
                          "30 22 0:40 / /media/My\\040Disk rw shared:9 - vfat /dev/sdb1 rw\n"
                          "31 22 0:41 / /media/My rw shared:10 - vfat /dev/sdc1 rw\n"
                          "32 22 0:42 /sub /srv/data rw shared:11 - ext4 /dev/sdd1 rw\n";

struct MountCase
{
    const char *name;
    std::string path;
    std::optional<std::string> top;
};

// Matching goes by whole path components: "/dev/shmx/a" begins with the characters of "/dev/shm"
// but lies below "/dev" only.
const MountCase kMountCases[] = {
    {"root file system", "/home/u/file", "/"},
    {"deepest mount wins", "/dev/shm/x/y", "/dev/shm"},
    {"the mount point itself", "/dev/shm", "/dev/shm"},
    {"prefix of a name is not an ancestor", "/dev/shmx/a", "/dev"},
    {"escaped blank in a mount point", "/media/My Disk/photos", "/media/My Disk"},
    {"the shorter sibling mount", "/media/My/a", "/media/My"},
    {"bind mount of a sub folder", "/srv/data/a", "/srv/data"},
};

class FreedesktopTrashMountPointTest : public ::testing::TestWithParam<MountCase>
{
};

TEST_P(FreedesktopTrashMountPointTest, FindsTheLongestMountAbovePath)
{
    EXPECT_EQ(mountPointFromMountInfo(kMountInfo, GetParam().path), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Rows, FreedesktopTrashMountPointTest, ::testing::ValuesIn(kMountCases), [](const auto &info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
});

TEST(FreedesktopTrashFormatTest, NoMountTableGivesNoTopFolder)
{
    // Without a usable line the answer is no value, not a guessed "/".
    EXPECT_EQ(mountPointFromMountInfo("", "/a"), std::nullopt);
    EXPECT_EQ(mountPointFromMountInfo("garbage line\n", "/a"), std::nullopt);
}

TEST(FreedesktopTrashFormatTest, ThisProcessSeesDevShmAsItsOwnMountWhenMounted)
{
    const FreedesktopTrashEnvironment environment = FreedesktopTrashEnvironment::current();
    ASSERT_TRUE(environment.mountPointOf);
    EXPECT_EQ(environment.mountPointOf("/"), std::optional<std::string>("/"));
    // Different device numbers show that /dev/shm is a file system of its own; otherwise the last
    // check would not hold, so it is skipped.
    struct stat shm
    {
    }, root{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat("/", &root) != 0 || shm.st_dev == root.st_dev)
        GTEST_SKIP() << "/dev/shm is not a separate mount on this machine";
    EXPECT_EQ(environment.mountPointOf("/dev/shm/some/file"), std::optional<std::string>("/dev/shm"));
}

} // namespace

} // namespace FreedesktopTrashFormatTestCases
