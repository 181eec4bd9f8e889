/*
 * Runs the login item against real files in temporary folders: switching on writes a desktop entry
 * into the autostart folder, switching off removes it. The status is read back from that file, so
 * the tests also plant entries of their own and check how they are judged. Failures have to return
 * false and fill in the error text. The entry's text comes from a template with the program path
 * filled in, quoted or escaped where Exec needs it.
 */
#include "QuorvelDarireri/Platform/Linux/XdgAutostartLoginItem.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace XdgAutostartLoginItemTestCases {

using Status = LoginItemRegistry::Status;

// The order of the members matters: `item` is built from `configHome`, and members are initialised
// in the order they are declared. The program path contains a space, so the entries written here
// need quoting.
struct AutostartFixture
{
    TemporaryFolder configHome;
    XdgAutostartLoginItem item{configHome / "autostart", "/opt/Quorvel Apps/quorvel"};

    // Has to match the file name the item itself uses, because tests both plant and read entries
    // through this path.
    std::filesystem::path entry() const { return configHome / "autostart/quorvel.desktop"; }
};

TEST(XdgAutostartLoginItem, RoundTripWritesOnlyItsOwnEntry)
{
    AutostartFixture fixture;
    // A neighbour in the same folder: it must not count as our entry, and it must survive
    // switching off.
    fixture.configHome.write("autostart/other.desktop", "[Desktop Entry]\nExec=other\n");
    EXPECT_EQ(fixture.item.status(), Status::notRegistered);

    QString error;
    ASSERT_TRUE(fixture.item.setEnabled(true, &error)) << error.toStdString();
    EXPECT_EQ(fixture.item.status(), Status::enabled);
    const std::string text = TemporaryFolder::read(fixture.entry());
    // The quotes enclose only the path with its space; the argument stays outside them, or it
    // would be taken as part of the program's name.
    EXPECT_NE(text.find("Exec=\"/opt/Quorvel Apps/quorvel\" --background\n"), std::string::npos) << text;
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    struct stat info
    {
    };
    ASSERT_EQ(::stat(fixture.entry().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: the owner writes,
    // others only read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Switching on twice leaves the same entry; switching off removes that one file and nothing around it.
    ASSERT_TRUE(fixture.item.setEnabled(true, &error));
    EXPECT_EQ(TemporaryFolder::read(fixture.entry()), text);
    ASSERT_TRUE(fixture.item.setEnabled(false, &error)) << error.toStdString();
    EXPECT_EQ(fixture.item.status(), Status::notRegistered);
    EXPECT_EQ(fixture.configHome.entries("autostart"), std::vector<std::string>{"other.desktop"});
    // Off when already off is no failure.
    EXPECT_TRUE(fixture.item.setEnabled(false, &error));
}

TEST(XdgAutostartLoginItem, ReadsAReplacedEntry)
{
    struct Case
    {
        const char *name;
        std::string text;
        // An existing entry counts as enabled unless its [Desktop Entry] group says Hidden=true. A
        // missing key, another group, a localised key or a comment does not switch it off.
        Status expected;
    };
    const Case cases[] = {
        {"switched off by the desktop", "[Desktop Entry]\nType=Application\nExec=q\nHidden=true\n",
         Status::notRegistered},
        {"spaces around the key", "[Desktop Entry]\nHidden = true \n", Status::notRegistered},
        {"hidden false", "[Desktop Entry]\nHidden=false\n", Status::enabled},
        {"hidden in another group", "[Desktop Entry]\nExec=q\n[Desktop Action x]\nHidden=true\n", Status::enabled},
        {"localised key is another key", "[Desktop Entry]\nHidden[de]=true\n", Status::enabled},
        {"commented out", "[Desktop Entry]\n# Hidden=true\n", Status::enabled},
        {"user's own entry", "[Desktop Entry]\nExec=/usr/bin/quorvel --launcher\n", Status::enabled},
    };
    for (const Case &testCase : cases) {
        // A new folder for each row, since the row ends with our entry written over the planted
        // one.
        AutostartFixture fixture;
        fixture.configHome.write("autostart/quorvel.desktop", testCase.text);
        EXPECT_EQ(fixture.item.status(), testCase.expected) << testCase.name;
        // Switching on replaces whatever stood there with our entry.
        QString error;
        ASSERT_TRUE(fixture.item.setEnabled(true, &error)) << testCase.name;
        EXPECT_EQ(fixture.item.status(), Status::enabled) << testCase.name;
        // The dereference needs entryText() to hold a value, which it does for the fixture's
        // absolute program path.
        EXPECT_EQ(TemporaryFolder::read(fixture.entry()), *fixture.item.entryText()) << testCase.name;
    }
}

TEST(XdgAutostartLoginItem, FailuresCarryTheReason)
{
    {
        // A folder where the entry belongs is neither on nor removable.
        AutostartFixture fixture;
        // Makes a folder at the path of the entry file itself, not just its parent.
        std::filesystem::create_directories(fixture.entry());
        EXPECT_EQ(fixture.item.status(), Status::notRegistered);
        QString error;
        EXPECT_FALSE(fixture.item.setEnabled(true, &error));
        EXPECT_FALSE(error.isEmpty());
        // Cleared so that the next check cannot pass on the message left by switching on.
        error.clear();
        EXPECT_FALSE(fixture.item.setEnabled(false, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // The configuration folder is a regular file: the autostart folder cannot be made.
        TemporaryFolder home;
        home.write("config", "not a folder");
        XdgAutostartLoginItem item(home / "config/autostart", "/usr/bin/quorvel");
        QString error;
        EXPECT_FALSE(item.setEnabled(true, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(item.status(), Status::notRegistered);
    }
    {
        // A program path that cannot be written as Exec is refused before anything is written.
        TemporaryFolder configHome;
        XdgAutostartLoginItem item(configHome / "autostart", "relative/quorvel");
        QString error;
        EXPECT_FALSE(item.setEnabled(true, &error));
        EXPECT_FALSE(error.isEmpty());
        // Even the autostart folder is absent, which shows that the path is checked before any
        // folder is made.
        EXPECT_FALSE(std::filesystem::exists(configHome / "autostart"));
    }
}

TEST(XdgAutostartLoginItem, EntryIsTheShippedTemplateFilledWithTheProgram)
{
    // The template the install ships (and CI validates) is the one the program carries and fills.
    const std::string shipped = TemporaryFolder::read(ZazovoruVodaTests::TestPaths::sourceDirectory() +
                                                      "/packaging/quorvel-autostart.desktop.in");
    ASSERT_EQ(XdgAutostartLoginItem::entryTemplate(), shipped);
    const std::string placeholder(XdgAutostartLoginItem::kProgramPlaceholder);
    // The placeholder stands without quotes in the template, because any quotes arrive with the
    // filled-in value.
    ASSERT_NE(shipped.find("Exec=" + placeholder + " --background\n"), std::string::npos) << shipped;

    const struct
    {
        const char *name;
        std::string program;
        // The program as it must appear after "Exec=". A space brings double quotes, and a percent
        // sign is doubled because a single one starts a field code: "/opt/q%u/quorvel" becomes
        // "/opt/q%%u/quorvel".
        std::string exec;
    } cases[] = {
        {"installed program tree", "/usr/lib/quorvel/quorvel", "/usr/lib/quorvel/quorvel"},
        {"per-user prefix with a space", "/home/u/My Apps/lib/quorvel/quorvel",
         "\"/home/u/My Apps/lib/quorvel/quorvel\""},
        {"percent sign is no field code", "/opt/q%u/quorvel", "/opt/q%%u/quorvel"},
        {"placeholder text inside the path", "/opt/@QUORVEL_PROGRAM@/quorvel", "/opt/@QUORVEL_PROGRAM@/quorvel"},
    };
    for (const auto &testCase : cases) {
        TemporaryFolder configHome;
        XdgAutostartLoginItem item(configHome / "autostart", testCase.program);
        std::string expected = shipped;
        // Replaces one occurrence, found before the path goes in. In the last row the path brings
        // the placeholder's text along, and that text has to stay as it is instead of being filled
        // again.
        expected.replace(expected.find(placeholder), placeholder.size(), testCase.exec);
        EXPECT_EQ(item.entryText(), expected) << testCase.name;
    }
}

TEST(XdgAutostartLoginItem, ConfigHomeFollowsTheBaseDirectoryRules)
{
    // Only an absolute value is taken as given. A relative, an empty and an unset one all fall
    // back to ".config" under the home folder.
    EXPECT_EQ(XdgAutostartLoginItem::configHome(std::string("/x/config"), "/home/u"), "/x/config");
    EXPECT_EQ(XdgAutostartLoginItem::configHome(std::string("relative"), "/home/u"), "/home/u/.config");
    EXPECT_EQ(XdgAutostartLoginItem::configHome(std::string(), "/home/u"), "/home/u/.config");
    EXPECT_EQ(XdgAutostartLoginItem::configHome(std::nullopt, "/home/u"), "/home/u/.config");
}

} // namespace XdgAutostartLoginItemTestCases
