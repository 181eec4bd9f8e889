/*
 * Checks how a browser is chosen from desktop entries in XDG application folders and started with
 * a web page. The fixture answers environment lookups from a table pointing into a temporary
 * folder, tests write entries there, and a locator built over those folders hands its launch to a
 * spawner. Two table tests use a recording spawner, so the chosen program and arguments can be
 * compared without running anything. The last test uses the real spawner and a script, and reads
 * back what the script received.
 */
#include "QuorvelDarireri/Platform/Linux/DesktopEntryBrowserLocator.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace DesktopEntryBrowserLocatorTestCases {
namespace {

constexpr const char *kPage = "https://dashboard.iproyal.com/products/static-residential-proxies";

// Makes the parent folders first, so a row can name a path in a folder that does not exist yet. A
// path one level below an entry's name, such as `google-chrome.desktop/keep`, turns that name into
// a folder.
void write(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// `extra` lands after the Exec line, still inside the same group, and must bring its own line
// break, as in `Hidden=true\n`.
std::string entry(const std::string &exec, const std::string &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=" + exec + "\n" + extra;
}

/// Records what it was asked to start; throws for the programs named in `missing`.
class RecordingSpawner : public ProcessSpawning
{
public:
    std::vector<ProcessLaunch> launches;
    // Compared with the launch's executable as whole text, so the name must be spelled exactly as
    // the entry's Exec gives it.
    std::vector<std::string> missing;

    // Both capturing forms return null because the tests look only at detached starts.
    std::unique_ptr<SpawnedProcess> startCaptured(const ProcessLaunch &) override { return nullptr; }
    std::unique_ptr<PipedProcess> startPiped(const ProcessLaunch &) override { return nullptr; }
    void startDetached(const ProcessLaunch &launch) override
    {
        // The throw comes before the launch is recorded, so a failed start leaves `launches` empty
        // and tests can check that nothing ran.
        for (const auto &name : missing)
            if (launch.executable == name)
                throw ProcessStartError(name, ENOENT);
        launches.push_back(launch);
    }
};

class DesktopEntryBrowserLocatorTest : public testing::Test
{
protected:
    // Declared before `folders`, whose lookup reads it through `this`: members are built in this
    // order and destroyed in reverse, so the folder outlives its user.
    TemporaryFolder root;
    // XDG_DATA_HOME, two XDG_DATA_DIRS and a home of the test's own (so no Flatpak or Snap folder of the machine
    // is seen).
    XdgApplicationFolders folders{[this](const std::string &name) -> std::optional<std::string> {
        const std::map<std::string, std::string> table{
            {"HOME", (root / "home").string()},
            {"XDG_DATA_HOME", (root / "data-home").string()},
            {"XDG_DATA_DIRS", (root / "local-share").string() + ":" + (root / "share").string()},
        };
        // A name outside the table comes back as nullopt, like an unset variable, so the machine's
        // own environment does not leak in.
        const auto found = table.find(name);
        return found == table.end() ? std::nullopt : std::optional(found->second);
    }};

    std::filesystem::path applications(const char *base) { return root / base / "applications"; }
};

// The rows fix the order of choice: Google's package or Flatpak before Chromium, and a data folder
// listed earlier before a later one for the same file name. A hidden entry in `local-share` also
// hides the same-named one in `share`, which leaves Chromium.
TEST_F(DesktopEntryBrowserLocatorTest, TheFirstInstalledBrowserGetsThePageAfterItsOwnArguments)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<std::string, std::string>> entries;
        const char *expectedExecutable;
        // The `%U` is dropped and the page goes last, even when the entry has no `%U`. For the
        // Flatpak row, `@@u %U @@` becomes `@@u`, `@@` and then the page.
        std::vector<std::string> expectedArguments;
    } rows[] = {
        {"Google's package",
         {{"share/applications/google-chrome.desktop", entry("/usr/bin/google-chrome-stable %U")},
          {"share/applications/chromium.desktop", entry("/usr/bin/chromium %U")}},
         "/usr/bin/google-chrome-stable",
         {kPage}},
        {"the Flatpak before Chromium",
         {{"share/applications/com.google.Chrome.desktop",
           entry("/usr/bin/flatpak run --branch=stable --command=/app/bin/chrome com.google.Chrome @@u %U @@")},
          {"share/applications/chromium.desktop", entry("/usr/bin/chromium %U")}},
         "/usr/bin/flatpak",
         {"run", "--branch=stable", "--command=/app/bin/chrome", "com.google.Chrome", "@@u", "@@", kPage}},
        {"Chromium alone",
         {{"share/applications/chromium.desktop", entry("chromium --incognito %U")}},
         "chromium",
         {"--incognito", kPage}},
        {"the user's own entry hides the system's",
         {{"data-home/applications/google-chrome.desktop", entry("/opt/chrome/chrome --profile-directory=Work")},
          {"share/applications/google-chrome.desktop", entry("/usr/bin/google-chrome-stable %U")}},
         "/opt/chrome/chrome",
         {"--profile-directory=Work", kPage}},
        {"a hidden Chrome leaves Chromium",
         {{"local-share/applications/google-chrome.desktop", entry("/usr/bin/google-chrome", "Hidden=true\n")},
          {"share/applications/google-chrome.desktop", entry("/usr/bin/google-chrome-stable %U")},
          {"share/applications/chromium.desktop", entry("/usr/bin/chromium %U")}},
         "/usr/bin/chromium",
         {kPage}},
    };
    for (const auto &row : rows) {
        // All rows share one root, so an entry left by an earlier row could win the search in a
        // later one.
        std::filesystem::remove_all(root.path() / "share");
        std::filesystem::remove_all(root.path() / "local-share");
        std::filesystem::remove_all(root.path() / "data-home");
        for (const auto &[path, text] : row.entries)
            write(root / path, text);
        RecordingSpawner spawner;
        DesktopEntryBrowserLocator locator(folders, spawner, "zh_CN.UTF-8");
        EXPECT_EQ(locator.openInChrome(kPage), ChromePageOpening::Outcome::opened) << row.name;
        // Must stop the test on failure, because `front()` on an empty vector is undefined.
        ASSERT_EQ(spawner.launches.size(), 1u) << row.name;
        EXPECT_EQ(spawner.launches.front().executable, row.expectedExecutable) << row.name;
        EXPECT_EQ(spawner.launches.front().arguments, row.expectedArguments) << row.name;
    }
}

// Two failures are kept apart: `browserMissing` when no usable entry is found, `startFailed` when
// an entry exists but its Exec, its program or the address cannot be used.
TEST_F(DesktopEntryBrowserLocatorTest, WithoutABrowserOrWhenItCannotStartTheUserIsToldAndNothingElseRuns)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<std::string, std::string>> entries;
        // The last row passes text beginning with dashes, which a browser would read as an option
        // instead of a page. It must end in `startFailed` although a valid entry is installed.
        const char *address;
        ChromePageOpening::Outcome expected;
        const char *message;
    } rows[] = {
        {"nothing installed",
         {},
         kPage,
         ChromePageOpening::Outcome::browserMissing,
         "未找到 Google Chrome。请先安装 Chrome，再按连接包说明启用助手。"},
        {"another browser only",
         {{"share/applications/firefox-esr.desktop", entry("/usr/bin/firefox-esr %u")}},
         kPage,
         ChromePageOpening::Outcome::browserMissing,
         "未找到 Google Chrome。请先安装 Chrome，再按连接包说明启用助手。"},
        {"a folder in the entry's place",
         {{"share/applications/google-chrome.desktop/keep", ""}},
         kPage,
         ChromePageOpening::Outcome::browserMissing,
         "未找到 Google Chrome。请先安装 Chrome，再按连接包说明启用助手。"},
        {"the program is gone",
         {{"share/applications/google-chrome.desktop", entry("/gone/google-chrome %U")}},
         kPage,
         ChromePageOpening::Outcome::startFailed,
         "无法打开 Chrome，请手动进入 IPRoyal 控制台。"},
        {"an open quote in Exec",
         {{"share/applications/google-chrome.desktop", entry("\"/usr/bin/google-chrome %U")}},
         kPage,
         ChromePageOpening::Outcome::startFailed,
         "无法打开 Chrome，请手动进入 IPRoyal 控制台。"},
        {"no Exec",
         {{"share/applications/chromium.desktop", "[Desktop Entry]\nType=Application\nName=C\n"}},
         kPage,
         ChromePageOpening::Outcome::startFailed,
         "无法打开 Chrome，请手动进入 IPRoyal 控制台。"},
        {"not a web address",
         {{"share/applications/chromium.desktop", entry("/usr/bin/chromium %U")}},
         "--renderer-cmd-prefix=/bin/sh",
         ChromePageOpening::Outcome::startFailed,
         "无法打开 Chrome，请手动进入 IPRoyal 控制台。"},
    };
    for (const auto &row : rows) {
        // Clearing `share` is enough here, since these rows write nowhere else.
        std::filesystem::remove_all(root.path() / "share");
        for (const auto &[path, text] : row.entries)
            write(root / path, text);
        RecordingSpawner spawner;
        // Set for every row, but it matters only where Exec names this program.
        spawner.missing = {"/gone/google-chrome"};
        DesktopEntryBrowserLocator locator(folders, spawner, "C");
        const auto outcome = locator.openInChrome(row.address);
        EXPECT_EQ(outcome, row.expected) << row.name;
        EXPECT_EQ(ChromePageOpening::message(outcome), row.message) << row.name;
        EXPECT_TRUE(spawner.launches.empty()) << row.name;
    }
    // Success has no text to show, so the message is empty.
    EXPECT_EQ(ChromePageOpening::message(ChromePageOpening::Outcome::opened), "");
}

TEST_F(DesktopEntryBrowserLocatorTest, AFakeChromeOnATemporaryDataFolderIsStartedWithTheAddress)
{
    // The real spawner and a real program: a script that writes the arguments it got, one a line, and ends.
    const std::filesystem::path program = root / "bin" / "fake chrome";
    const std::filesystem::path written = root / "arguments.txt";
    // The script writes to `partial` and then renames it, so once `arguments.txt` exists it is
    // complete and the wait below cannot read half a file. The execute permission set next is
    // needed for the script to be started directly.
    write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (root / "partial").string() +
                       "\"\nmv \"" + (root / "partial").string() + "\" \"" + written.string() + "\"\n");
    ::chmod(program.c_str(), 0755);
    // The program's name contains a blank, so Exec needs the quotes; without them it would split
    // into two arguments.
    write(applications("share") / "google-chrome.desktop",
          entry("\"" + program.string() + "\" --new-window %U", "Name[zh_CN]=谷歌浏览器\n"));

    PosixProcessSpawner spawner;
    DesktopEntryBrowserLocator locator(folders, spawner, "zh_CN.UTF-8");
    // `locate` gives the path of the entry file, not of the program it names.
    EXPECT_EQ(locator.locate(), (applications("share") / "google-chrome.desktop").string());
    // An address with a quote, blanks and a semicolon reaches the program as it is: no shell reads it.
    const std::string address = std::string(kPage) + "?q=a b;c'd\"e&f=$(id)";
    ASSERT_EQ(locator.openInChrome(address), ChromePageOpening::Outcome::opened);
    // `opened` says only that the program was started, so the test waits for its output, up to ten
    // seconds.
    ASSERT_TRUE(CheckWait::until([&] { return std::filesystem::exists(written); }, std::chrono::seconds(10)));
    std::ifstream in(written);
    std::stringstream text;
    text << in.rdbuf();
    // One line for each argument: the entry's own option, then the address unsplit despite its
    // blank.
    EXPECT_EQ(text.str(), "--new-window\n" + address + "\n");
}

} // namespace
} // namespace DesktopEntryBrowserLocatorTestCases
