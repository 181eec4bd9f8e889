/*
 * Checks how XdgUserDirectories turns the text of user-dirs.dirs into one path per folder key,
 * first from strings through parse, then from a configuration folder through read. A lookup ends
 * in one of three ways: the path from the file, the English default below home, or no path when
 * the file names the home folder itself.
 */
#include "ZazovoruVoda/SpaceCleaning/XdgUserDirectories.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace XdgUserDirectoriesTestCases {

using Key = XdgUserDirectories::Key;

namespace {

struct ParseCase
{
    const char *name;
    const char *text;
    Key key;
    // An empty value means the folder is switched off, which differs from a line that is ignored:
    // there the default path is expected.
    std::optional<std::string> expected;
};

// Each row is parsed with /home/dev as home. A closing slash is dropped, so "/srv/music/" gives
// /srv/music, and "$HOME/" becomes home itself and counts as switched off. A line that is damaged,
// relative, commented out or for an unknown key leaves the default in place.
const ParseCase kCases[] = {
    {"home-relative value", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", Key::download, "/home/dev/下载"},
    {"absolute value", "XDG_MUSIC_DIR=\"/srv/music/\"\n", Key::music, "/srv/music"},
    {"home itself switches the folder off", "XDG_PUBLICSHARE_DIR=\"$HOME/\"\n", Key::publicShare, std::nullopt},
    {"bare home switches it off too", "XDG_TEMPLATES_DIR=\"$HOME\"\n", Key::templates, std::nullopt},
    {"home as an absolute path switches it off", "XDG_DESKTOP_DIR=\"/home/dev\"\n", Key::desktop, std::nullopt},
    {"relative value keeps the default", "XDG_DOCUMENTS_DIR=\"文档\"\n", Key::documents, "/home/dev/Documents"},
    {"unquoted value is damaged", "XDG_PICTURES_DIR=$HOME/图片\n", Key::pictures, "/home/dev/Pictures"},
    {"unterminated quote is damaged", "XDG_PICTURES_DIR=\"$HOME/图片\n", Key::pictures, "/home/dev/Pictures"},
    {"text after the quote is damaged", "XDG_PICTURES_DIR=\"$HOME/图片\" x\n", Key::pictures, "/home/dev/Pictures"},
    {"line without equals", "XDG_VIDEOS_DIR \"$HOME/视频\"\n", Key::videos, "/home/dev/Videos"},
    {"commented line", "# XDG_VIDEOS_DIR=\"$HOME/视频\"\n", Key::videos, "/home/dev/Videos"},
    {"$HOMEX is not the home folder", "XDG_VIDEOS_DIR=\"$HOMEX/视频\"\n", Key::videos, "/home/dev/Videos"},
    {"escaped characters", "XDG_VIDEOS_DIR=\"$HOME/My \\\"Films\\\"\"\n", Key::videos, "/home/dev/My \"Films\""},
    {"blanks and carriage return", "  XDG_DESKTOP_DIR = \"$HOME/桌面\"\r\n", Key::desktop, "/home/dev/桌面"},
    {"later line wins", "XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", Key::desktop, "/home/dev/b"},
    {"unknown key changes nothing", "XDG_GAMES_DIR=\"$HOME/游戏\"\n", Key::download, "/home/dev/Downloads"},
    {"no final line break", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"", Key::download, "/home/dev/下载"},
};

} // namespace

TEST(XdgUserDirectoriesTest, ParsesTheDesktopsFolderTable)
{
    for (const auto &row : kCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XdgUserDirectories::parse(row.text, "/home/dev").path(row.key), row.expected);
    }
}

TEST(XdgUserDirectoriesTest, DefaultsAreTheEnglishNamesBelowHome)
{
    const auto defaults = XdgUserDirectories::defaults("/home/dev");
    const std::pair<Key, const char *> expected[] = {
        {Key::desktop, "Desktop"},    {Key::documents, "Documents"}, {Key::download, "Downloads"},
        {Key::music, "Music"},        {Key::pictures, "Pictures"},   {Key::videos, "Videos"},
        {Key::publicShare, "Public"}, {Key::templates, "Templates"},
    };
    for (const auto &[key, name] : expected)
        EXPECT_EQ(defaults.path(key), std::string("/home/dev/") + name);
    // With the root as home the joined path must have one slash, not "//Downloads".
    EXPECT_EQ(XdgUserDirectories::defaults("/").path(Key::download), "/Downloads");
    // A damaged file changes nothing it does not name well.
    EXPECT_EQ(XdgUserDirectories::parse("garbage\n=\n\"\n", "/home/dev"), defaults);
}

TEST(XdgUserDirectoriesTest, ReadsTheFileOfTheConfigurationFolder)
{
    TemporaryFolder folder;
    const std::string config = folder.path().string();
    // The folder is still empty, so this shows that a missing file gives the defaults and no
    // error.
    EXPECT_EQ(XdgUserDirectories::read(config, "/home/dev"), XdgUserDirectories::defaults("/home/dev"));
    std::ofstream(folder.path() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                                                       "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n";
    const auto read = XdgUserDirectories::read(config, "/home/dev");
    EXPECT_EQ(read.path(Key::desktop), "/home/dev/桌面");
    EXPECT_EQ(read.path(Key::download), "/home/dev/下载");
    // Music has no line in the file, so it keeps its default beside the two folders that were
    // read.
    EXPECT_EQ(read.path(Key::music), "/home/dev/Music");
    // A folder where the file should be is no file: the defaults stay.
    std::filesystem::remove(folder.path() / "user-dirs.dirs");
    std::filesystem::create_directory(folder.path() / "user-dirs.dirs");
    // The whole table is compared, which also shows that nothing from the earlier read is kept.
    EXPECT_EQ(XdgUserDirectories::read(config, "/home/dev"), XdgUserDirectories::defaults("/home/dev"));
}

} // namespace XdgUserDirectoriesTestCases
