/*
 * Drives the opener against a temporary tree of desktop entries and a mimeapps.list. A test writes
 * its files under the fixture's root, calls open, then reads from launches which program and
 * arguments were asked for, since the injected launcher records the call and starts no process.
 */
#include "QuorvelDarireri/Platform/Linux/XdgDefaultApplicationOpener.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace XdgDefaultApplicationOpenerTestCases {
namespace {

using QuorvelDarireri::XdgDefaultApplicationOpener;

void write(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the opener reads it.
    std::ofstream(path) << text;
}

class XdgDefaultApplicationOpenerTest : public testing::Test
{
protected:
    QTemporaryDir temporary;
    // Initialised from temporary, so it must stay declared after it.
    std::filesystem::path root{temporary.path().toStdString()};
    std::vector<std::pair<std::string, std::vector<std::string>>> launches;

    XdgDefaultApplicationOpener opener()
    {
        XdgDefaultApplicationOpener::Folders folders;
        folders.configFolders = {root / "config"};
        folders.dataFolders = {root / "data-home", root / "data"};
        // The launcher holds a pointer to the fixture, so the returned opener must not outlive the
        // test.
        return XdgDefaultApplicationOpener(
            folders, [this](const std::string &program, const std::vector<std::string> &arguments) {
                launches.emplace_back(program, arguments);
                return true;
            });
    }

    static std::string entry(const std::string &exec, const std::string &mime = "text/calendar;")
    {
        return "[Desktop Entry]\nType=Application\nName=Cal\nExec=" + exec + "\nMimeType=" + mime + "\n";
    }
};

TEST_F(XdgDefaultApplicationOpenerTest, TheUsersDefaultIsLaunchedWithoutFileArguments)
{
    write(root / "data" / "applications" / "org.gnome.Calendar.desktop", entry("gnome-calendar %U"));
    write(root / "data" / "applications" / "evolution.desktop", entry("evolution --component=calendar %U"));
    // Both entries declare text/calendar, so this line alone makes evolution the expected choice.
    write(root / "config" / "mimeapps.list", "[Default Applications]\ntext/calendar=evolution.desktop;\n");

    EXPECT_TRUE(opener().open("text/calendar"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches.front().first, "evolution");
    EXPECT_EQ(launches.front().second, std::vector<std::string>{"--component=calendar"});
}

TEST_F(XdgDefaultApplicationOpenerTest, WithoutADefaultTheFirstDeclaringApplicationOpens)
{
    write(root / "data" / "applications" / "b-cal.desktop", entry("bcal"));
    // Its file name sorts before b-cal.desktop, but it declares just text/plain, so being listed
    // first must not win.
    write(root / "data" / "applications" / "a-editor.desktop", entry("aedit", "text/plain;"));
    EXPECT_TRUE(opener().open("text/calendar"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches.front().first, "bcal");
}

TEST_F(XdgDefaultApplicationOpenerTest, NoApplicationAnswersFalse)
{
    write(root / "data" / "applications" / "a-editor.desktop", entry("aedit", "text/plain;"));
    // A default that names a path is not followed.
    write(root / "config" / "mimeapps.list", "[Default Applications]\ntext/calendar=../../evil.desktop\n");
    // Seen from data/applications, ../../evil.desktop resolves to exactly this file, so a followed
    // path would show up in launches.
    write(root / "evil.desktop", entry("evil"));
    EXPECT_FALSE(opener().open("text/calendar"));
    EXPECT_TRUE(launches.empty());
}

} // namespace
} // namespace XdgDefaultApplicationOpenerTestCases
