/*
 * Checks how the folders for desktop entries, AppImages and programs are derived from environment
 * variables. Each case hands the class a lookup backed by a map in place of the process
 * environment, so the result does not depend on the machine that runs the test. The lists are
 * compared as ordered vectors, because a folder's position is its precedence.
 */
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"

#include <gtest/gtest.h>

#include <map>

namespace QuorvelDarireri {
namespace XdgApplicationFoldersTestCases {

using Folders = std::vector<std::string>;

// The lambda captures the map by value, since the parameter is gone once this function returns. A
// name missing from the map reads as unset (nullopt), which is not the same as set but empty.
XdgApplicationFolders foldersFor(std::map<std::string, std::string> variables)
{
    return XdgApplicationFolders([variables](const std::string &name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    });
}

TEST(XdgApplicationFoldersTest, OrdersTheDesktopEntryFoldersByPrecedence)
{
    const std::string userExports = "/home/u/.local/share/flatpak/exports/share/applications";
    const std::string systemExports = "/var/lib/flatpak/exports/share/applications";
    const std::string snaps = "/var/lib/snapd/desktop/applications";
    const struct
    {
        const char *name;
        std::map<std::string, std::string> variables;
        // Expected order: the user's data folder, the XDG_DATA_DIRS entries, then the user's
        // flatpak exports, the system's, and snaps. The user's exports follow XDG_DATA_HOME, so
        // "/data/home/" gives "/data/home/flatpak/exports/share/applications".
        Folders folders;
    } cases[] = {
        {"defaults",
         {{"HOME", "/home/u"}},
         Folders{"/home/u/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications",
                 userExports, systemExports, snaps}},
        {"explicit variables",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data/home/"}, {"XDG_DATA_DIRS", "/opt/share:/usr/share/"}},
         Folders{"/data/home/applications", "/opt/share/applications", "/usr/share/applications",
                 "/data/home/flatpak/exports/share/applications", systemExports, snaps}},
        {"relative entries are ignored",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}, {"XDG_DATA_DIRS", "share::/usr/share"}},
         Folders{"/home/u/.local/share/applications", "/usr/share/applications", userExports, systemExports, snaps}},
        {"an export folder already listed keeps its place",
         {{"HOME", "/home/u"}, {"XDG_DATA_DIRS", "/var/lib/flatpak/exports/share:/usr/share"}},
         Folders{"/home/u/.local/share/applications", systemExports, "/usr/share/applications", userExports, snaps}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(foldersFor(row.variables).desktopEntryFolders(), row.folders) << row.name;
}

TEST(XdgApplicationFoldersTest, AppImagesAndProgramsComeFromHomeAndPath)
{
    // The trailing slash of HOME must not be doubled in the result. In PATH, the relative "bin"
    // and the empty entry between the two colons are dropped, which leaves two folders.
    const auto folders = foldersFor({{"HOME", "/home/u/"}, {"PATH", "/usr/bin:bin::/usr/local/bin"}});
    EXPECT_EQ(folders.appImageFolders(), Folders{"/home/u/Applications"});
    EXPECT_EQ(folders.executableSearchPath(), (Folders{"/usr/bin", "/usr/local/bin"}));
    EXPECT_EQ(foldersFor({{"HOME", "/h"}}).executableSearchPath(), (Folders{"/usr/local/bin", "/usr/bin", "/bin"}));
}

} // namespace XdgApplicationFoldersTestCases
} // namespace QuorvelDarireri
