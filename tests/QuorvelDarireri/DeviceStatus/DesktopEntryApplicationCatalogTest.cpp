// The process list's applications from desktop entries in temporary application folders: names, programs and ids,
// precedence, entries that are missing or damaged or no regular files, and a catalog that follows installs and
// removals.
#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"

#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"

#include "Fakes/FakeDeviceReaders.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <thread>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace DesktopEntryApplicationCatalogTestCases {

namespace {

// Puts the group header and the type in front of body, whose lines must bring their own newlines.
// Entries meant to lack either, such as the link and the garbage, are written without this helper.
std::string entry(const std::string &body)
{
    return "[Desktop Entry]\nType=Application\n" + body;
}

/// Lets the folders' modification times move on past the build's (they tick with the kernel's coarse clock).
void pastTheBuild()
{
    // The coarse clock advances every 1 to 10 ms at the usual kernel tick rates, so 30 ms crosses
    // several ticks. A change made within the build's own tick could leave a folder with the same
    // time and go unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

} // namespace

TEST(DesktopEntryApplicationCatalogTest, EntriesOfTheFolders)
{
    TemporaryFolder user, system;
    user.write("org.example.Editor.desktop",
               entry("Name=Editor\nName[zh_CN]=编辑器\nIcon=/opt/editor/editor.png\nExec=/opt/editor/bin/editor %F\n"));
    // Shares its id with the user's entry, so it must vanish entirely: its name must not show, and
    // its program must not be found either.
    system.write("org.example.Editor.desktop", entry("Name=System Editor\nExec=/usr/bin/other\n"));
    system.write("gimp.desktop", entry("Name=GIMP\nIcon=gimp\nExec=gimp %U\n"));
    // The subfolder becomes part of the id, with the slash turned into a hyphen:
    // vendor/tool.desktop is known as vendor-tool.desktop. The quotes in Exec keep the space in
    // the program's path.
    system.write("vendor/tool.desktop", entry("Name=Tool\nExec=\"/opt/my tools/tool\" --start\n"));
    // The command starts with a helper that many entries could share. Such an entry keeps its id
    // but gets an empty program, otherwise every process of env would be taken for this
    // application.
    system.write("wrapped.desktop", entry("Name=Wrapped\nExec=env GDK_BACKEND=x11 /usr/bin/wrapped\n"));
    system.write("org.example.App.desktop", entry("Name=Sandboxed\nExec=/usr/bin/flatpak run org.example.App\n"));
    // Hidden entries and links are well formed but describe no application to list. They are left
    // out without adding to skippedEntries, as is the text file below, which lacks the .desktop
    // ending.
    system.write("gone.desktop", entry("Name=Gone\nHidden=true\nExec=/usr/bin/gone\n"));
    system.write("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    system.write("readme.txt", "not an entry");
    // Missing and damaged entries.
    system.write("garbage.desktop", "just some text\n");
    system.write("nameless.desktop", entry("Exec=/usr/bin/nameless\n"));
    // Well formed apart from its length: the comment alone is 70 * 1024 = 71,680 bytes, so size is
    // the only reason to refuse it.
    system.write("huge.desktop", entry("Name=Huge\nComment=" + std::string(70 * 1024, 'x') + "\nExec=/usr/bin/huge\n"));
    // The link's target does not exist, so the folder lists a name that cannot be opened.
    std::filesystem::create_symlink(system / "nowhere.desktop", system / "dangling.desktop");

    DesktopEntryApplicationCatalog catalogs([&] {
        // Earlier folders take precedence, hence the user's before the system's. The last one does
        // not exist, which is not an error and is not counted as a skipped entry.
        return std::vector<std::string>{user.path().string(), system.path().string(), "/nonexistent/apps"};
    });
    const ZazovoruVoda::DeviceApplicationCatalog &catalog = catalogs.catalog();
    EXPECT_EQ(catalogs.skippedEntries(), 4u) << "garbage, nameless, huge, dangling";

    struct Row
    {
        // The lookups run while the table is being built. An empty name means that nothing may be
        // found, while an empty program string means an application that is found but has no
        // program path.
        const char *label;
        std::optional<ZazovoruVoda::DeviceProcessApplication> found;
        std::optional<std::string> name;
        std::optional<std::string> program;
    };
    // Ids are accepted with or without the .desktop ending, as the vendor and wrapped rows show. A
    // bare Exec such as gimp is found by the full path /usr/bin/gimp, yet executablePath keeps the
    // text gimp.
    const Row rows[] = {
        {"the user's entry wins, named in Chinese", catalog.byIdentifier("org.example.Editor"), "编辑器",
         "/opt/editor/bin/editor"},
        {"found by its program", catalog.byExecutable("/opt/editor/bin/editor"), "编辑器", "/opt/editor/bin/editor"},
        {"the system entry of the same id is hidden", catalog.byExecutable("/usr/bin/other"), std::nullopt,
         std::nullopt},
        {"a bare program on the search path", catalog.byExecutable("/usr/bin/gimp"), "GIMP", "gimp"},
        {"a vendor folder's id", catalog.byIdentifier("vendor-tool.desktop"), "Tool", "/opt/my tools/tool"},
        {"a wrapper is known by id", catalog.byIdentifier("wrapped"), "Wrapped", ""},
        {"but env is no application", catalog.byExecutable("/usr/bin/env"), std::nullopt, std::nullopt},
        {"nor flatpak", catalog.byExecutable("/usr/bin/flatpak"), std::nullopt, std::nullopt},
        {"a sandboxed application by id", catalog.byIdentifier("org.example.App"), "Sandboxed", ""},
        {"hidden", catalog.byIdentifier("gone"), std::nullopt, std::nullopt},
        {"a link", catalog.byIdentifier("link"), std::nullopt, std::nullopt},
        {"nameless", catalog.byIdentifier("nameless"), std::nullopt, std::nullopt},
        {"too large", catalog.byExecutable("/usr/bin/huge"), std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        // Stops at the first mismatch, because the lines below read row.name and row.program
        // whenever something was found.
        ASSERT_EQ(row.found.has_value(), row.name.has_value()) << row.label;
        if (!row.found)
            continue;
        EXPECT_EQ(row.found->name, *row.name) << row.label;
        EXPECT_EQ(row.found->executablePath, *row.program) << row.label;
    }
    const auto editor = catalog.byIdentifier("org.example.Editor");
    ASSERT_TRUE(editor);
    // The path is that of the entry file itself, which shows again that the user's folder won. The
    // identifier carries the ending even though the lookup left it out.
    EXPECT_EQ(editor->bundlePath, (user / "org.example.Editor.desktop").string());
    EXPECT_EQ(editor->bundleIdentifier, "org.example.Editor.desktop");
    // The entry's icon is carried as written; the interface resolves it.
    EXPECT_EQ(editor->iconName, "/opt/editor/editor.png");
    EXPECT_EQ(catalog.byIdentifier("gimp")->iconName, "gimp");
    EXPECT_EQ(catalog.byIdentifier("vendor-tool")->iconName, "");
}

/// An entry that is no regular file is left out without being waited on; the entries beside it are still read.
TEST(DesktopEntryApplicationCatalogTest, EntriesThatAreNoRegularFilesAreLeftOut)
{
    struct Row
    {
        // A plain function pointer is enough because the lambdas capture nothing; each gets all it
        // needs through its two parameters.
        const char *label;
        /// Makes the planted entry at the path given.
        void (*plant)(const std::filesystem::path &entry, const std::filesystem::path &folder);
    };
    const Row rows[] = {
        {"a named pipe nobody writes to",
         [](const std::filesystem::path &entry, const std::filesystem::path &) {
             // An ordinary open for reading on a named pipe blocks until some process opens it for
             // writing, and here none does.
             ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
         }},
        {"a link to a named pipe",
         [](const std::filesystem::path &entry, const std::filesystem::path &folder) {
             // The pipe itself has no .desktop ending, so only the link to it counts as an entry.
             ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink(folder / "pipe", entry);
         }},
        {"a link to a character device",
         [](const std::filesystem::path &entry, const std::filesystem::path &) {
             // Reading this device yields zero bytes without end, so a reader that waits for the
             // end of the file would not return.
             std::filesystem::create_symlink("/dev/zero", entry);
         }},
        {"a listening socket",
         [](const std::filesystem::path &entry, const std::filesystem::path &) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The socket address has a small fixed buffer. Strictly less leaves room for the
             // terminating zero that strcpy writes below.
             ASSERT_LT(entry.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, entry.c_str());
             // Binding is what creates the file in the folder.
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
             ::close(fd); // the socket file stays
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        TemporaryFolder folder;
        // One good entry lies beside the planted one and one in a subfolder, so the scan has to
        // carry on past the odd entry in both directions, whatever order the folder is listed in.
        folder.write("before.desktop", entry("Name=Before\nExec=/usr/bin/before\n"));
        folder.write("vendor/after.desktop", entry("Name=After\nExec=/usr/bin/after\n"));
        const std::filesystem::path planted = folder / "planted.desktop";
        row.plant(planted, folder.path());
        // A fatal assertion inside plant returns only from that lambda, so the test has to check
        // for it and stop here itself.
        if (testing::Test::HasFatalFailure())
            return;

        DesktopEntryApplicationCatalog catalogs([&] { return std::vector<std::string>{folder.path().string()}; });
        // The first catalog() call does the build. Running it on another thread turns a blocked
        // open into a timeout instead of a test run that hangs.
        auto built =
            std::async(std::launch::async, [&catalogs] { return catalogs.catalog().byIdentifier("vendor-after"); });
        // A bound on a wait that must not block at all; a reader stuck on the pipe is let go by a writer's end.
        if (built.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the build still waited on the planted entry after 10 s";
            // Opening the pipe for writing releases a reader blocked in open, and closing it again
            // gives that reader the end of the file. O_NONBLOCK makes this open fail at once when
            // no reader is there. Without the release, get() below would wait for the stuck build.
            const int writer = ::open(planted.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // get() waits for the other thread to finish, so from here on only this thread uses the
        // catalog.
        EXPECT_TRUE(built.get()) << "an entry beside it was not read";
        EXPECT_TRUE(catalogs.catalog().byIdentifier("before"));
        EXPECT_FALSE(catalogs.catalog().byIdentifier("planted"));
        EXPECT_EQ(catalogs.skippedEntries(), 1u) << "the planted entry is counted as left out";
    }
}

TEST(DesktopEntryApplicationCatalogTest, FollowsInstallsAndRemovals)
{
    TemporaryFolder apps, elsewhere;
    apps.write("first.desktop", entry("Name=First\nExec=/usr/bin/first\n"));
    // Listed from the start although the folder does not exist yet; it is created further down.
    const std::string missing = (elsewhere / "apps").string();
    DesktopEntryApplicationCatalog catalogs([&] { return std::vector<std::string>{apps.path().string(), missing}; });
    EXPECT_TRUE(catalogs.catalog().byIdentifier("first"));
    // The result is not needed: this second call only gives the catalog an occasion to build
    // again, which the count of 1 rules out.
    catalogs.catalog();
    EXPECT_EQ(catalogs.buildCount(), 1u) << "nothing changed: no new build";

    // Has to come before the change, not after it, so that the new folder time differs from the
    // one the last build saw. The same holds for the pauses below.
    pastTheBuild();
    apps.write("second.desktop", entry("Name=Second\nExec=/usr/bin/second\n"));
    // No refresh is asked for: catalog() itself notices the changed folder and rebuilds before
    // answering.
    EXPECT_TRUE(catalogs.catalog().byIdentifier("second"));
    EXPECT_EQ(catalogs.buildCount(), 2u);

    pastTheBuild();
    std::filesystem::remove(apps / "first.desktop");
    EXPECT_FALSE(catalogs.catalog().byIdentifier("first"));

    pastTheBuild();
    // Creates apps and apps/sub together, so a folder recorded as missing must be looked for again
    // and its subfolders read as well.
    elsewhere.write("apps/sub/third.desktop", entry("Name=Third\nExec=/usr/bin/third\n"));
    EXPECT_TRUE(catalogs.catalog().byIdentifier("sub-third")) << "a folder that appears is read";
    const std::size_t builds = catalogs.buildCount();

    pastTheBuild();
    apps.write("sub2/fourth.desktop", entry("Name=Fourth\nExec=/usr/bin/fourth\n"));
    EXPECT_TRUE(catalogs.catalog().byIdentifier("sub2-fourth"));
    // A new subfolder with a new entry inside is picked up in one build, not one for each of the
    // two.
    EXPECT_EQ(catalogs.buildCount(), builds + 1);
}

/// An openbox session as the sampler reads it: openbox starts the user's programs from its menu and its autostart
/// list, so they are its children, and each is grouped under its own application, never under the window manager's.
TEST(DesktopEntryApplicationCatalogTest, ProgramsTheWindowManagerStartedAreNotGroupedUnderIt)
{
    TemporaryFolder apps;
    // openbox.desktop as Debian installs it.
    apps.write("openbox.desktop", entry("Name=Openbox\nExec=openbox\nIcon=openbox\nNoDisplay=true\n"
                                        "X-GNOME-WMName=Openbox\nX-GNOME-Autostart-Phase=WindowManager\n"
                                        "X-GNOME-Provides=windowmanager\nX-GNOME-Autostart-Notify=true\n"));
    apps.write("tint2.desktop", entry("Name=Tint2\nExec=tint2\nCategories=Utility;\n"));
    apps.write("firefox-esr.desktop", entry("Name=Firefox ESR\nExec=/usr/lib/firefox-esr/firefox-esr %u\n"));
    apps.write("debian-xterm.desktop", entry("Name=XTerm\nExec=xterm\n"));
    DesktopEntryApplicationCatalog catalogs([&] { return std::vector<std::string>{apps.path().string()}; });
    // The premise of the whole table: openbox is an application but marked as part of the session,
    // while tint2 is an ordinary one. Only the mark keeps openbox from taking in its children.
    ASSERT_TRUE(catalogs.catalog().byIdentifier("openbox")->isSessionComponent);
    ASSERT_FALSE(catalogs.catalog().byIdentifier("tint2")->isSessionComponent);

    struct Process
    {
        std::int32_t pid;
        std::int32_t parent;
        const char *executable;
        /// The application row it is grouped under; empty for a row of its own.
        const char *expected;
    };
    // A process without an entry of its own takes its nearest ancestor's application: vim.basic
    // (1042) goes through bash (1041) to xterm (1040) and lands under XTerm. The walk yields
    // nothing at openbox, so dunst (1020), dash (1050) and its child rsync (1051) get rows of
    // their own, although openbox itself is listed as Openbox.
    const Process table[] = {
        {900, 1, "/usr/sbin/lightdm", ""}, // the display manager's session child, root's
        {1000, 900, "/usr/bin/openbox", "Openbox"},
        {1010, 1000, "/usr/bin/tint2", "Tint2"},
        {1020, 1000, "/usr/bin/dunst", ""}, // from the autostart list, no entry of its own
        {1030, 1000, "/usr/lib/firefox-esr/firefox-esr", "Firefox ESR"},
        {1031, 1030, "/usr/lib/firefox-esr/firefox-esr", "Firefox ESR"},
        {1032, 1030, "/usr/lib/firefox-esr/crashreporter", "Firefox ESR"}, // its helper
        {1040, 1000, "/usr/bin/xterm", "XTerm"},
        {1041, 1040, "/usr/bin/bash", "XTerm"},
        {1042, 1041, "/usr/bin/vim.basic", "XTerm"},
        {1050, 1000, "/usr/bin/dash", ""}, // a menu entry's script
        {1051, 1050, "/usr/bin/rsync", ""},
    };
    ZazovoruVodaTests::FakeDeviceProcessListReading reader;
    reader.listing = ZazovoruVoda::DeviceProcessListing{};
    for (const Process &row : table) {
        ZazovoruVoda::DeviceProcessRecord record;
        record.pid = row.pid;
        record.parentPID = row.parent;
        record.executablePath = row.executable;
        record.name = std::filesystem::path(row.executable).filename().string();
        record.ownerUID = row.pid == 900 ? 0 : 1000;
        // Start times grow with the pid, so each child starts after its parent: xterm at 1,040,000
        // and its bash at 1,041,000 microseconds.
        record.startedMicroseconds = static_cast<std::uint64_t>(row.pid) * 1000;
        record.residentBytes = 1 << 20;
        reader.listing->records.push_back(record);
    }
    // Keeps the listing consistent with itself: the total equals the twelve records just added.
    reader.listing->total = static_cast<std::int64_t>(reader.listing->records.size());
    ZazovoruVoda::DeviceProcessSampling sampling;
    const auto sampled =
        sampling.read(reader, ZazovoruVoda::Date::fromUnixSeconds(1.7e9), std::nullopt, 4, catalogs.catalog());
    const auto presentation =
        ZazovoruVoda::DeviceProcessExplorer::groups(sampled.processes, true, ZazovoruVoda::DeviceProcessFilter::all, "",
                                                    ZazovoruVoda::DeviceProcessSort::pid, true);
    // Application groups are told by the app: prefix of their id. Other groups are stored with an
    // empty name, matching the table's empty expectation. The at() below throws for a pid that is
    // in no group, so a process dropped on the way fails the test too.
    std::map<std::int32_t, std::string> groupOf;
    for (const auto &group : presentation.rows)
        for (const auto &process : group.processes)
            groupOf[process.pid] = group.id.starts_with("app:") ? group.name : std::string();
    for (const Process &row : table)
        EXPECT_EQ(groupOf.at(row.pid), row.expected) << row.executable << " (pid " << row.pid << ")";
}

} // namespace DesktopEntryApplicationCatalogTestCases
