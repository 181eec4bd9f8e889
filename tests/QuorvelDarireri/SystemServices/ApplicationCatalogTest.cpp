/*
 * Checks which application files a catalogue scan lists, what names, keywords and dates they get,
 * and in what order queued work runs. The scan tests write real entries below a temporary folder,
 * point the fake folder lists at it, scan, and compare the resulting paths as one ordered list.
 * The metadata tests use made-up paths and fake creation dates instead, since a refresh needs only
 * targets and an earlier map. Further tests call the keyword and statx helpers directly, without a
 * catalogue. Folder lists and files have to be in place before the scan that should see them.
 */
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeFileCreationDates.h"
#include "QuorvelDarireri/Platform/Linux/StatxCreationDate.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtGlobal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace QuorvelDarireri {
namespace ApplicationCatalogTestCases {

using ZazovoruVoda::ApplicationMetadata;
using ZazovoruVoda::Date;
using ZazovoruVoda::LaunchTarget;
namespace fs = std::filesystem;

// The name serves twice: "Plain" gives Name=Plain and Exec=Plain-bin %U. `extra` lands after Exec
// in the same group, so it must consist of whole lines, each with its own line end, such as
// "Hidden=true\n".
std::string entryText(const std::string &name, const std::string &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "-bin %U\n" + extra;
}

/// Application folders below one temporary folder: a user folder and a system folder of desktop entries, an
/// AppImage folder, and a folder of programs for `TryExec`.
class ApplicationCatalogTest : public testing::Test
{
protected:
    // The order of `desktopEntries` is a rule the tests lean on: the user folder comes before the
    // system folder, so its entry wins when both hold the same id. Creating the folders first lets
    // tests that put nothing in one of them still scan real, empty folders.
    ApplicationCatalogTest()
    {
        fs::create_directories(user());
        fs::create_directories(system());
        fs::create_directories(appImages());
        fs::create_directories(programs());
        folders.desktopEntries = {user(), system()};
        folders.appImages = {appImages()};
        folders.searchPath = {programs()};
    }

    // Resolved through `canonical` because expected paths are compared as plain strings with the
    // reported locations; a symbolic link in the path of the temporary folder would otherwise make
    // equal files look different. It throws if the folder does not exist.
    std::string root() const { return fs::canonical(temporary.path()).string(); }
    std::string user() const { return root() + "/home/.local/share/applications"; }
    std::string system() const { return root() + "/usr/share/applications"; }
    std::string appImages() const { return root() + "/home/Applications"; }
    std::string programs() const { return root() + "/bin"; }

    // Creates the parent folders, so a test can name a nested path without any setup. Binary mode
    // keeps raw bytes as given, and the path comes back unchanged, ready to be compared with a
    // target's location.
    std::string write(const std::string &path, const std::string &text) const
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Keeps the order of the scan, so one comparison with an expected list checks membership,
    // sorting and the absence of duplicates together.
    std::vector<std::string> locations(const std::vector<LaunchTarget> &targets) const
    {
        std::vector<std::string> paths;
        for (const auto &target : targets)
            paths.push_back(target.location);
        return paths;
    }

    // The pointer refers into `targets` and is valid only as long as that vector lives; it is null
    // when no target has the location. Callers that dereference it at once rely on the target
    // having been listed.
    const LaunchTarget *find(const std::vector<LaunchTarget> &targets, const std::string &location) const
    {
        for (const auto &target : targets) {
            if (target.location == location)
                return &target;
        }
        return nullptr;
    }

    // Declared before the other members, so it is built first and destroyed last, and the folder
    // on disk outlives whatever refers to it.
    ZazovoruVodaTests::TemporaryFolder temporary;
    QuorvelDarireriTests::FakeApplicationFolders folders;
    // The real reader, used where files exist on disk. Tests that need fixed dates pass a fake to
    // their own catalogue instead.
    StatxFileCreationDates creationDates;
};

TEST_F(ApplicationCatalogTest, ListsVisibleInstalledApplicationsSortedByPath)
{
    // The bare name in TryExec=present-tool is looked up through `searchPath`, which holds only
    // this folder. A file made by a stream has no execute permission, so it is granted separately
    // for the file to count as a program.
    write(programs() + "/present-tool", "#!/bin/sh\n");
    fs::permissions(programs() + "/present-tool", fs::perms::owner_all);

    const auto plain = write(system() + "/org.example.Plain.desktop", entryText("Plain"));
    write(system() + "/hidden.desktop", entryText("Hidden", "Hidden=true\n"));
    write(system() + "/nodisplay.desktop", entryText("NoDisplay", "NoDisplay=true\n"));
    write(system() + "/tryexec-missing.desktop", entryText("Missing", "TryExec=absent-tool\n"));
    const auto tryExecPresent =
        write(system() + "/tryexec-present.desktop", entryText("Present", "TryExec=present-tool\n"));
    write(system() + "/tryexec-absolute-missing.desktop", entryText("Gone", "TryExec=/nonexistent/tool\n"));
    write(system() + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    write(system() + "/broken.desktop", "this is not a desktop entry\n");
    // A complete, visible entry under the wrong extension: the content alone must not get a file
    // listed. The next file shows the other side, that the extension is matched without regard to
    // case.
    write(system() + "/readme.txt", entryText("NotAnEntry"));
    const auto capitals = write(system() + "/Capitals.DESKTOP", entryText("Capitals"));
    // The literal is split because a \x escape takes in every hex digit after it: written as one
    // piece, the E of ELF would become part of the escape.
    const auto appImage = write(appImages() + "/Tool-1.2-x86_64.AppImage", "\x7F"
                                                                           "ELF");

    const ApplicationCatalog catalog(folders, creationDates);
    const auto targets = catalog.scanNow({});
    // The order is by the bytes of the full path: /home/Applications comes before /usr/share, and
    // within the system folder "Capitals" (C is 0x43) comes before "org" (o is 0x6F), then
    // "tryexec".
    EXPECT_EQ(locations(targets), (std::vector<std::string>{appImage, capitals, plain, tryExecPresent}));
    for (const auto &target : targets) {
        EXPECT_EQ(target.kind, ZazovoruVoda::TargetKind::app);
        EXPECT_NO_THROW(target.validate()) << target.location;
        EXPECT_FALSE(target.bookmark || target.iconData || target.iconIsCustom);
    }
    // For a desktop entry the identifier is the file name without its extension; an AppImage has
    // none, and its name comes from the file name instead.
    EXPECT_EQ(find(targets, plain)->bundleIdentifier, "org.example.Plain");
    EXPECT_EQ(find(targets, appImage)->bundleIdentifier, std::nullopt);
    EXPECT_EQ(find(targets, appImage)->name, "Tool-1.2-x86_64");
}

TEST_F(ApplicationCatalogTest, AnEntryInAnEarlierFolderMasksTheSameDesktopId)
{
    write(system() + "/org.example.Masked.desktop", entryText("Masked"));
    // The hidden user copy is not listed itself, yet it still claims the id, so the visible system
    // copy written above must stay out as well.
    write(user() + "/org.example.Masked.desktop", entryText("Masked", "Hidden=true\n"));
    write(system() + "/org.example.Overridden.desktop", entryText("System copy"));
    // `override` is a keyword only in certain positions of a declaration, so it is a legal
    // variable name here.
    const auto override = write(user() + "/org.example.Overridden.desktop", entryText("User copy"));
    // Entries in subfolders take their folder into the id: kde4/editor.desktop is "kde4-editor".
    const auto nested = write(system() + "/kde4/editor.desktop", entryText("Nested"));
    // This file spells out the id that kde4/editor.desktop gets from its folder. Its folder is
    // appended last, behind the system folder, so the nested entry claims the id first and this
    // twin is dropped.
    write(root() + "/usr/local/share/applications/kde4-editor.desktop", entryText("Later twin"));
    folders.desktopEntries.push_back(root() + "/usr/local/share/applications");

    const auto targets = ApplicationCatalog(folders, creationDates).scanNow({});
    EXPECT_EQ(locations(targets), (std::vector<std::string>{override, nested}));
    EXPECT_EQ(targets[0].name, "User copy");
    EXPECT_EQ(targets[1].bundleIdentifier, "kde4-editor");
}

TEST_F(ApplicationCatalogTest, WalksScanDirectoriesFourLevelsDeepSkippingHiddenFolders)
{
    const std::string extra = root() + "/extra";
    // The scan directory itself is level one, so a, b and c are levels two to four. four.desktop
    // lies in c and is found, while five.desktop lies in d, level five, and is not.
    const auto levelOne = write(extra + "/one.desktop", entryText("One"));
    const auto levelFour = write(extra + "/a/b/c/four.desktop", entryText("Four"));
    write(extra + "/a/b/c/d/five.desktop", entryText("Five"));
    // Hidden means a leading dot, and it is tested both on a folder, whose ordinary entry must not
    // be reached, and on a file directly in the scan directory.
    write(extra + "/.hidden/secret.desktop", entryText("Secret"));
    write(extra + "/.dotfile.desktop", entryText("Dotfile"));
    const auto appImage = write(extra + "/tools/Editor.appimage", "binary");

    const auto targets = ApplicationCatalog(folders, creationDates).scanNow({extra});
    EXPECT_EQ(locations(targets), (std::vector<std::string>{levelFour, levelOne, appImage}));
}

TEST_F(ApplicationCatalogTest, IgnoresUnusableScanDirectoriesAndListsEachApplicationOnce)
{
    const auto application = write(system() + "/org.example.Once.desktop", entryText("Once"));
    // The same file reached through a linked folder and a linked file, and through the scan directory itself.
    const std::string linkedFolder = root() + "/linked";
    fs::create_directory_symlink(system(), linkedFolder);
    const std::string links = root() + "/links";
    fs::create_directories(links);
    fs::create_symlink(application, links + "/alias.desktop");

    const ApplicationCatalog catalog(folders, creationDates);
    // The NUL is added as a counted one-character string because a literal would end there. Passed
    // on to a C file call, this path would be cut to the system folder, a real one, so it is a
    // useful case to have in the list.
    const std::string withNul = std::string(system()) + std::string(1, '\0') + "x";
    const auto targets =
        catalog.scanNow({"relative/applications", withNul, "", system(), links, linkedFolder, "/nonexistent/folder"});
    // Four of the given directories lead to the same file, and it appears once, under its real
    // path and not as alias.desktop or below the linked folder.
    EXPECT_EQ(locations(targets), std::vector<std::string>{application});
}

/// The catalog's log lines while one lives; a scan on the calling thread logs on it.
class CatalogLog
{
public:
    // The destructor puts back the handler that was replaced here, so an instance must end before
    // an outer one does. Lines recorded by an earlier instance are cleared at the start.
    CatalogLog() : m_previous(qInstallMessageHandler(record)) { lines().clear(); }
    ~CatalogLog() { qInstallMessageHandler(m_previous); }
    CatalogLog(const CatalogLog &) = delete;
    CatalogLog &operator=(const CatalogLog &) = delete;

    // Static, because Qt takes the handler as a plain function pointer with no object to write to.
    // The list is therefore shared by all instances and has no lock, which suits `scanNow` on the
    // test's thread but not a scan running on another one.
    static std::vector<std::string> &lines()
    {
        static std::vector<std::string> recorded;
        return recorded;
    }

private:
    // Keeps only the catalogue's own category, so unrelated Qt messages cannot upset the line
    // counts. Those other messages are swallowed while the handler is installed, as nothing passes
    // them on to the previous one.
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category != nullptr &&
            std::string_view(context.category) == "local.quorvel.darireri.ApplicationCatalog")
            lines().push_back(message.toStdString());
    }

    QtMessageHandler m_previous;
};

TEST_F(ApplicationCatalogTest, PathsThatAreNotUtf8AreLeftOutCountedAndLoggedOnce)
{
    // Real file names of raw bytes: a desktop entry, one in a scan directory, a well-named link to a badly named
    // entry (its resolved path is the bad one) and a badly named link to a good entry (listed by its own path).
    const auto good = write(system() + "/org.example.Good.desktop", entryText("Good"));
    const auto bad = write(system() + "/zz-badname-\xff\xfe.desktop", entryText("Bad"));
    const std::string extra = root() + "/extra";
    write(extra + "/caf\xe9.desktop", entryText("Latin1"));
    fs::create_symlink(bad, extra + "/alias.desktop");
    fs::create_symlink(good, extra + "/link-\xc3\x28.desktop");
    // A readable file name whose entry names itself in bytes that are not UTF-8: the file name stands in.
    const auto oddName = write(system() + "/odd-name.desktop", entryText("Odd\xff"));

    CatalogLog log;
    const ApplicationCatalog catalog(folders, creationDates);
    ApplicationCatalog::ScanReport report;
    const auto targets = catalog.scanNow({extra}, &report);

    // Sorted by path once more: "odd-name" comes before "org.example" since d is below r. The
    // badly named link to the good entry adds nothing, as the good entry is already listed.
    EXPECT_EQ(locations(targets), (std::vector<std::string>{oddName, good}));
    EXPECT_EQ(find(targets, oddName)->name, "odd-name");
    for (const auto &target : targets) {
        EXPECT_TRUE(ZazovoruVoda::Text::isValidUtf8(target.name + target.location + target.keywords))
            << target.location;
        EXPECT_TRUE(ZazovoruVoda::Text::isValidUtf8(target.id()));
    }
    // Two, not three: the entry in the system folder and alias.desktop resolve to the same bad
    // path and count once, and the caf entry in the scan directory is the second.
    EXPECT_EQ(report.pathsNotText, 2u);
    // The bad byte is shown as the four characters \xe9, hence the doubled backslash, so that the
    // example is itself valid text.
    EXPECT_EQ(report.examplePath, root() + "/extra/caf\\xe9.desktop");
    ASSERT_EQ(CatalogLog::lines().size(), 1u);
    EXPECT_NE(CatalogLog::lines().front().find("已跳过 2 个路径不是有效 UTF-8 文字的应用项"), std::string::npos)
        << CatalogLog::lines().front();
    EXPECT_NE(CatalogLog::lines().front().find("caf\\xe9.desktop"), std::string::npos);

    // Said once, not at every scan: only a different count is logged again.
    catalog.scanNow({extra});
    EXPECT_EQ(CatalogLog::lines().size(), 1u);
    // Raises the count from 2 to 3 on the same catalogue object, which is what brings the second
    // log line; the unchanged rescan before it added none.
    write(user() + "/\xfe.desktop", entryText("Third"));
    catalog.scanNow({extra}, &report);
    EXPECT_EQ(report.pathsNotText, 3u);
    ASSERT_EQ(CatalogLog::lines().size(), 2u);
    EXPECT_NE(CatalogLog::lines().back().find("已跳过 3 个"), std::string::npos) << CatalogLog::lines().back();
}

TEST_F(ApplicationCatalogTest, TargetsWhoseIdentityIsNotUtf8GetNoMetadataRecord)
{
    const Date scan = Date::fromUnixSeconds(1'800'000'000);
    LaunchTarget good{ZazovoruVoda::TargetKind::app, "Good", "/apps/good.desktop", {}, {}, {}, {}, ""};
    LaunchTarget bad{ZazovoruVoda::TargetKind::app, "Bad", "/apps/zz-badname-\xff\xfe.desktop", {}, {}, {}, {}, ""};
    const QuorvelDarireriTests::FakeFileCreationDates undated;
    const ApplicationCatalog catalog(folders, undated, "zh_CN");
    // The earlier map is empty, so the good target's record starts with the scan date and, with a
    // fake that knows no dates, has no creation date. The bad target gets no record at all,
    // because its id contains its path.
    const auto refreshed = catalog.refreshMetadataNow({bad, good}, {}, scan);
    EXPECT_EQ(refreshed,
              (ApplicationCatalog::MetadataMap{{good.id(), ApplicationMetadata{scan, std::nullopt, std::nullopt}}}));
}

TEST_F(ApplicationCatalogTest, AFolderNamedLikeAnApplicationIsNotEntered)
{
    // The inner entry is well formed and lies well within the depth limit, so the empty result can
    // only come from the folder's name. The folder is not listed as an application either.
    write(system() + "/Bundle.desktop/inner.desktop", entryText("Inner"));
    EXPECT_TRUE(ApplicationCatalog(folders, creationDates).scanNow({}).empty());
}

TEST_F(ApplicationCatalogTest, NamesFollowTheInterfaceLocaleTheTableAndTheProduct)
{
    const auto localized = write(system() + "/org.gnome.Rhythmbox3-like.desktop",
                                 entryText("Music Player", "Name[zh_CN]=音乐播放器\nName[de]=Musik\n"));
    // The entry carries no localized name, so the Chinese name expected below has to come from the
    // table. The following files cover the product's own name, a fallback to the file name and a
    // stripped ".desktop" ending.
    const auto wechat = write(system() + "/com.tencent.WeChat.desktop", entryText("WeChat"));
    const auto own = write(system() + "/local.quorvel.darireri.desktop", entryText("Darireri"));
    const auto unnamed = write(system() + "/unnamed.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    const auto dotted = write(system() + "/dotted.desktop", entryText("Legacy.desktop"));

    const auto targets = ApplicationCatalog(folders, creationDates).scanNow({});
    EXPECT_EQ(find(targets, localized)->name, "音乐播放器");
    EXPECT_EQ(find(targets, wechat)->name, "微信");
    EXPECT_EQ(find(targets, own)->name, "Quorvel");
    EXPECT_EQ(find(targets, unnamed)->name, "unnamed");
    EXPECT_EQ(find(targets, dotted)->name, "Legacy");

    // The interface locale is the default; a catalog made for another locale takes that one's names.
    EXPECT_EQ(find(ApplicationCatalog(folders, creationDates, "de_DE").scanNow({}), localized)->name, "Musik");
}

// The program is found by its earlier name under its own identifier and as installed (quorvel.desktop, whatever
// the entry's Name says); another program's entry is not.
TEST_F(ApplicationCatalogTest, OwnApplicationIsFoundByItsEarlierName)
{
    // A decoy whose file name and Name both begin like the product's. It stays in place for both
    // passes, so the single result expected below also proves that it does not match.
    write(system() + "/quorvel-notes.desktop", entryText("Quorvel Notes"));
    for (const char *file : {"local.quorvel.darireri.desktop", "quorvel.desktop"}) {
        SCOPED_TRACE(file);
        const auto own = write(system() + "/" + file, entryText("Darireri"));
        const auto targets = ApplicationCatalog(folders, creationDates).scanNow({});
        EXPECT_EQ(find(targets, own)->name, "Quorvel");
        const auto entries = ZazovoruVoda::SearchEngine::entries(targets, {}, false);
        // Nothing in the written entry contains this search text, so a match can only come from
        // the keywords added for the program's own identifiers.
        const auto results = ZazovoruVoda::SearchEngine::search(entries, "佩尔维克", false);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().target().location, own);
        // Without this the second pass would find both own entries and the expected count of one
        // would fail.
        fs::remove(own);
    }
}

TEST(ApplicationNamesTest, KeywordsHoldEachDistinctNameOnce)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    // Keywords are joined by line ends in the order Name, GenericName, program name from Exec,
    // localized name, file name without extension. A later one that folds to an earlier one is
    // dropped: Café, CAFE and cafe leave only "Café". In the "tool.desktop" row the spaces are
    // trimmed, names with a slash or backslash are refused, and the remaining "tool" folds into
    // "Tool".
    const struct
    {
        const char *name;
        const char *file;
        std::string text;
        std::string keywords;
    } cases[] = {
        {"same name everywhere", "gedit.desktop", "[Desktop Entry]\nType=Application\nName=gedit\nExec=gedit %U\n",
         "gedit"},
        {"generic and localized names", "org.gnome.TextEditor.desktop",
         "[Desktop Entry]\nType=Application\nName=Text Editor\nGenericName=Editor\nName[zh_CN]=文本编辑器\n"
         "Exec=/usr/bin/gnome-text-editor %U\nTryExec=gnome-text-editor\n",
         "Text Editor\nEditor\ngnome-text-editor\n文本编辑器\norg.gnome.TextEditor"},
        {"case and accents fold together", "cafe.desktop",
         "[Desktop Entry]\nType=Application\nName=Café\nGenericName=CAFE\nExec=cafe\n", "Café"},
        {"unusable candidates dropped", "tool.desktop",
         "[Desktop Entry]\nType=Application\nName=  Tool  \nGenericName=a/b\nName[zh_CN]=back\\\\slash\n"
         "Exec=\"/opt/x/tool\"\n",
         "Tool"},
        {"over-long name dropped", "long.desktop",
         "[Desktop Entry]\nType=Application\nName=" + std::string(257, 'x') + "\nExec=long-app\n", "long-app\nlong"},
        {"own entry adds the earlier name", "local.quorvel.darireri.desktop",
         "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=quorvel\n",
         "Quorvel\nlocal.quorvel.darireri\n佩尔维克"},
        {"AppImage", "Krita-5.2.AppImage", "binary", "Krita-5.2.AppImage\nKrita-5.2"},
    };
    for (const auto &row : cases) {
        // The file must carry the row's exact name, because that name supplies keywords too:
        // "long.desktop" contributes "long" when its 257-character Name is refused.
        const auto path = temporary.write(row.file, row.text).string();
        EXPECT_EQ(ApplicationNames::keywords(path), row.keywords) << row.name;
    }
    // Pins the size of the table, so adding or removing a known name means changing this number as
    // well.
    EXPECT_EQ(ApplicationNames::knownNames().size(), 20u);
}

TEST_F(ApplicationCatalogTest, RefreshesMetadataKeepingWhatIsKnown)
{
    const Date scan = Date::fromUnixSeconds(1'800'000'000);
    const Date created = Date::fromUnixSeconds(1'700'000'000);
    const Date earlier = Date::fromUnixSeconds(1'600'000'000);
    LaunchTarget known{ZazovoruVoda::TargetKind::app, "Known", "/apps/known.desktop", {}, {}, {}, {}, ""};
    LaunchTarget fresh{ZazovoruVoda::TargetKind::app, "Fresh", "/apps/fresh.desktop", {}, {}, {}, {}, ""};
    LaunchTarget undated{ZazovoruVoda::TargetKind::app, "Undated", "/apps/undated.desktop", {}, {}, {}, {}, ""};
    // Keys are target ids, the kind and the path joined as "app:/apps/...". The second record
    // belongs to no target of the refresh, to show that records of absent applications survive.
    ApplicationCatalog::MetadataMap existing{
        {known.id(), ApplicationMetadata{earlier, earlier, earlier}},
        {"app:/apps/uninstalled.desktop", ApplicationMetadata{earlier, std::nullopt, earlier}},
        {undated.id(), ApplicationMetadata{earlier, earlier, std::nullopt}},
    };
    // Captures by reference, so `undated` and `created` must outlive the fake, as they do here.
    const QuorvelDarireriTests::FakeFileCreationDates dates([&](const std::string &path) -> std::optional<Date> {
        if (path == undated.location)
            return std::nullopt;
        return created;
    });
    const ApplicationCatalog catalog(folders, dates, "zh_CN");
    const auto refreshed = catalog.refreshMetadataNow({known, fresh, undated}, existing, scan);
    // Three targets plus the uninstalled record. The first field keeps its earlier value and takes
    // the scan date only for a new target; the second takes a creation date that was read, and
    // keeps the old one when none was.
    EXPECT_EQ(refreshed.size(), 4u);
    EXPECT_EQ(refreshed.at(known.id()), (ApplicationMetadata{earlier, created, earlier}));
    EXPECT_EQ(refreshed.at(fresh.id()), (ApplicationMetadata{scan, created, std::nullopt}));
    EXPECT_EQ(refreshed.at(undated.id()), (ApplicationMetadata{earlier, earlier, std::nullopt}));
    EXPECT_EQ(refreshed.at("app:/apps/uninstalled.desktop"), (ApplicationMetadata{earlier, std::nullopt, earlier}));
}

TEST_F(ApplicationCatalogTest, ReadsTheBirthTimeWhereTheFileSystemKeepsIt)
{
    const auto file = write(system() + "/born.desktop", entryText("Born"));
    // The date a package gave its file: 2025-02-16.
    const struct timespec packaged[2] = {{1'739'683'421, 0}, {1'739'683'421, 0}};
    // Sets the access and modification times, not the birth time. This moves the modification time
    // away from the present, so the two possible sources of the date can be told apart.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), packaged, 0), 0);
    // The word `struct` is required because a function of the same name hides the type; the empty
    // braces zero its fields.
    struct statx info
    {
    };
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &info), 0);
    const auto read = creationDates.creationDate(file);
    // Whether a birth time exists depends on the file system under the temporary folder, and
    // `stx_mask` tells which fields were really filled in. Both outcomes are accepted, each with
    // its own expected date.
    if ((info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0)
        EXPECT_EQ(read, Date::fromUnixSeconds(info.stx_btime.tv_sec + info.stx_btime.tv_nsec / 1e9));
    else
        EXPECT_EQ(read, Date::fromUnixSeconds(1'739'683'421));
    EXPECT_EQ(creationDates.creationDate(system() + "/missing.desktop"), std::nullopt);
}

TEST(StatxCreationDateTest, ABirthTimeAtTheEpochIsOneNotKept)
{
    // Some images carry files whose birth time reads 1970-01-01: such a file was not born then, and the
    // installed-date order would put it first among the oldest.
    const auto stamp = [](std::int64_t seconds, std::uint32_t nanoseconds = 0) {
        struct statx_timestamp made
        {
        };
        made.tv_sec = seconds;
        made.tv_nsec = nanoseconds;
        return made;
    };
    struct Case
    {
        const char *name;
        unsigned int mask;
        struct statx_timestamp born;
        struct statx_timestamp modified;
        std::optional<Date> expected;
    };
    // The mask decides first: "nothing answered" holds two plausible stamps and still gives no
    // date. Zero means both parts are zero, so stamp(0, 1) counts as a date of 1e-9 seconds, and a
    // modification time of zero is refused just like a birth time. In the first row 500'000'000
    // nanoseconds become the .5 of the expected value.
    const Case cases[] = {
        {"a kept birth time", STATX_BTIME | STATX_MTIME, stamp(1'750'000'000, 500'000'000), stamp(1'739'683'421),
         Date::fromUnixSeconds(1'750'000'000.5)},
        {"a birth time at the epoch gives the modification time", STATX_BTIME | STATX_MTIME, stamp(0),
         stamp(1'739'683'421), Date::fromUnixSeconds(1'739'683'421)},
        {"no birth time kept gives the modification time", STATX_MTIME, stamp(1'750'000'000), stamp(1'739'683'421),
         Date::fromUnixSeconds(1'739'683'421)},
        {"a birth time just after the epoch is a date", STATX_BTIME | STATX_MTIME, stamp(0, 1), stamp(1'739'683'421),
         Date::fromUnixSeconds(1e-9)},
        {"neither kept", STATX_BTIME | STATX_MTIME, stamp(0), stamp(0), std::nullopt},
        {"nothing answered", 0, stamp(1'750'000'000), stamp(1'739'683'421), std::nullopt},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        struct statx info
        {
        };
        info.stx_mask = item.mask;
        info.stx_btime = item.born;
        info.stx_mtime = item.modified;
        EXPECT_EQ(statxCreationDate(info), item.expected);
    }
}

TEST_F(ApplicationCatalogTest, ScansOffTheCallingThread)
{
    const auto application = write(system() + "/async.desktop", entryText("Async"));
    ApplicationCatalog catalog(folders, creationDates);
    // Both jobs are started before either is waited for, so the refresh is requested without the
    // scan's result and works on empty input, which yields an empty map.
    auto first = catalog.scan({});
    auto second = catalog.refreshMetadata({}, {}, Date::fromUnixSeconds(0));
    first.waitForFinished();
    second.waitForFinished();
    // Stops the test on a wrong count, since `front()` on an empty list is undefined.
    ASSERT_EQ(first.result().size(), 1u);
    EXPECT_EQ(first.result().front().location, application);
    EXPECT_TRUE(second.result().empty());
}

TEST_F(ApplicationCatalogTest, ScansAndRefreshesRunInTheirOrderOnTheExecutorItIsHanded)
{
    const auto application = write(system() + "/stepped.desktop", entryText("Stepped"));
    // Stepped by hand: nothing runs until the test says so, which a thread of the catalogue's own would not wait for.
    auto stepped = std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    ApplicationCatalog catalog(folders, creationDates, stepped);
    auto scan = catalog.scan({});
    auto refresh = catalog.refreshMetadata({}, {}, Date::fromUnixSeconds(0));
    // Each call queues one job and returns at once, so both are pending and neither future is
    // finished until the test steps the executor.
    EXPECT_EQ(stepped->pendingCount(), 2u);
    EXPECT_FALSE(scan.isFinished());
    EXPECT_FALSE(refresh.isFinished());
    ASSERT_TRUE(stepped->runNext());
    EXPECT_TRUE(scan.isFinished());
    EXPECT_FALSE(refresh.isFinished()) << "the refresh asked for second runs second";
    ASSERT_TRUE(stepped->runNext());
    // An assertion and not an expectation, because `result()` on an unfinished future blocks, and
    // with manual stepping nobody would be left to run the job.
    ASSERT_TRUE(refresh.isFinished());
    ASSERT_EQ(scan.result().size(), 1u);
    EXPECT_EQ(scan.result().front().location, application);
    EXPECT_TRUE(refresh.result().empty());
}

} // namespace ApplicationCatalogTestCases
} // namespace QuorvelDarireri
