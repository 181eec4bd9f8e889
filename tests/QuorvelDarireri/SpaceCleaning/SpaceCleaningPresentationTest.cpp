/*
 * Checks the rules that turn cleaning data into what the page shows: file categories and type
 * labels, protection texts, dialog identifiers and the scope groups of the home folders. Most
 * tests run a table of cases through one function and print the case name when a row fails. Only
 * the last test needs real folders, because there the folder table is read from disk.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/XdgUserDirectories.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace QuorvelDarireri {
namespace {

// One row of the table: path and isDirectory go in, category and label are expected, and name
// appears only in a failure message.
struct CategoryCase
{
    const char *name;
    const char *path;
    bool isDirectory;
    CleaningFileCategory category;
    const char *label;
};

TEST(CleaningFileCategory, ExtensionsChooseTheCategoryAndTheTypeColumn)
{
    // Case does not matter for the match, and the label shows the extension in capitals. For
    // backup.tar.gz only "gz" counts, which gives "GZ 压缩包". The .app ending makes an application
    // only of a folder; a plain file with it stays an ordinary file.
    const CategoryCase cases[] = {
        {"an application folder", "/a/Tool.APP", true, CleaningFileCategory::application, "应用程序"},
        {"a file named like an application", "/a/Tool.app", false, CleaningFileCategory::file, "APP 文件"},
        {"an upper-case image", "/a/photo.JPEG", false, CleaningFileCategory::image, "JPEG 图片"},
        {"only the last extension counts", "/a/backup.tar.gz", false, CleaningFileCategory::archive, "GZ 压缩包"},
        {"no extension", "/a/Makefile", false, CleaningFileCategory::file, "文件"},
        {"an unknown extension", "/a/data.bin", false, CleaningFileCategory::file, "BIN 文件"},
        {"a pdf", "/a/report.pdf", false, CleaningFileCategory::pdf, "PDF 文档"},
        {"a Debian package", "/a/tool.deb", false, CleaningFileCategory::installer, "DEB 安装包"},
        {"a plain folder", "/a/folder.d", true, CleaningFileCategory::folder, "文件夹"},
        {"an extension beyond ASCII is raised whole", "/a/notes.résumé", false, CleaningFileCategory::file,
         "RÉSUMÉ 文件"},
    };
    for (const CategoryCase &row : cases) {
        const auto url = ZazovoruVoda::SpaceCleaningURL::fileURL(row.path);
        // The folder flag is passed separately because the URL is built from the path alone,
        // without saying whether it names a folder.
        EXPECT_EQ(fileCategory(url, row.isDirectory), row.category) << row.name;
        // The label is built from the expected category, not the computed one, so a wrong category
        // does not also spoil this check.
        EXPECT_EQ(typeLabel(row.category, url.pathExtension()), row.label) << row.name;
    }
    // A PDF has its own category and label but shares the document symbol.
    EXPECT_EQ(symbolName(CleaningFileCategory::pdf), symbolName(CleaningFileCategory::document));
}

// One row is changed step by step without being reset, so every label must win over the conditions
// already set. The order, strongest first, is development environment, purpose to confirm,
// incomplete size, cloud placeholder.
TEST(CleaningItemDisplay, ProtectedRowsExplainThemselvesByTheirFirstRule)
{
    CleaningItemDisplay row;
    row.group = CleaningResultGroup::protected_;
    row.kind = ZazovoruVoda::SpaceCleaningKind::cloudPlaceholder;
    row.sizeIsComplete = true;
    EXPECT_EQ(row.protectionLabel(), std::optional<std::string>("云端占位"));
    EXPECT_EQ(row.protectionNote(), std::optional<std::string>("这类内容不提供直接解除保护；具体原因以上方说明为准。"));
    row.sizeIsComplete = false;
    EXPECT_EQ(row.protectionLabel(), std::optional<std::string>("核验未完成"));
    row.needsPurposeConfirmation = true;
    EXPECT_EQ(row.protectionLabel(), std::optional<std::string>("可确认用途"));
    row.kind = ZazovoruVoda::SpaceCleaningKind::developmentEnvironment;
    EXPECT_EQ(row.protectionLabel(), std::optional<std::string>("开发环境"));
    // Outside the protected group there is no label, although the conditions that produced one are
    // all still set.
    row.group = CleaningResultGroup::review;
    EXPECT_EQ(row.protectionLabel(), std::nullopt);
    row.needsPurposeConfirmation = false;
    row.kind = ZazovoruVoda::SpaceCleaningKind::downloadedFile;
    EXPECT_EQ(row.detailExplanation(), std::nullopt);
    // The simulator flag decides category and label by itself; the kind is still that of a
    // downloaded file.
    row.isSimulator = true;
    EXPECT_EQ(row.category(), CleaningFileCategory::simulator);
    EXPECT_EQ(row.typeLabel(), "模拟器");
}

TEST(CleaningDialog, IdentifiersAreStable)
{
    const auto id = *ZazovoruVoda::Uuid::parse("12345678-9abc-def0-1234-56789abcdef0");
    // The UUID is parsed from lower case but appears in capitals in the identifier, so code that
    // compares identifiers has to expect that spelling.
    EXPECT_EQ(CleaningDialog::purpose(id).identifier(), "purpose-12345678-9ABC-DEF0-1234-56789ABCDEF0");
    EXPECT_EQ(CleaningDialog::restore(id), CleaningDialog::restore(id));
    // Equality covers the kind of dialog as well as the item: restore and purge of the same UUID
    // are different dialogs.
    EXPECT_NE(CleaningDialog::restore(id), CleaningDialog::purge(id));
    EXPECT_EQ(CleaningDialog::rules().identifier(), "rules");
}

// One folder table and one key to look up in it. An empty path means that the key has no folder at
// all, which differs from falling back to the default.
struct FoldersCase
{
    const char *name;
    const char *text;
    ZazovoruVoda::XdgUserDirectories::Key folder;
    std::optional<std::string> path;
};

// The scope groups read the desktop's folder table through the core's reader: the same answers as the desktop's.
TEST(CleaningHomeFolders, TheDesktopsNamesWinAndAKeyNamingHomeGivesNoFolder)
{
    using Folder = ZazovoruVoda::XdgUserDirectories::Key;
    // $HOME stands for the home passed to parse(), here /home/u. "$HOME/" is the home itself and
    // gives no folder, while a missing line or an unquoted value falls back to the English default
    // such as /home/u/Music.
    const FoldersCase cases[] = {
        {"a Chinese desktop", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", Folder::download, "/home/u/下载"},
        {"an absolute path", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", Folder::documents, "/srv/docs"},
        {"English default without a line", "# nothing\n", Folder::videos, "/home/u/Videos"},
        {"the home itself switches it off", "XDG_DESKTOP_DIR=\"$HOME/\"\n", Folder::desktop, std::nullopt},
        {"an unquoted value is ignored", "XDG_MUSIC_DIR=$HOME/M\n", Folder::music, "/home/u/Music"},
    };
    for (const FoldersCase &row : cases)
        EXPECT_EQ(ZazovoruVoda::XdgUserDirectories::parse(row.text, "/home/u").path(row.folder), row.path) << row.name;
}

// One question to includes(): does this folder below the home belong to this group?
struct IncludesCase
{
    const char *name;
    CleaningScopeGroup group;
    const char *folder;
    bool included;
};

// A home folder's group follows the folder table of the configuration folder the scan's variables name, not the
// one below the home: a renamed folder joins its group, a switched-off one leaves it and a default stays.
TEST(CleaningHomeFolders, ScopeGroupsFollowTheFolderTableOfTheScansConfigurationFolder)
{
    ZazovoruVodaTests::TemporaryFolder top;
    // The temporary path is resolved first, so that the home and the scopes built from it contain
    // no symbolic links.
    const std::filesystem::path home = std::filesystem::canonical(top.path()) / "home";
    const std::filesystem::path config = std::filesystem::canonical(top.path()) / "elsewhere-config";
    // The replaced and switched-off folders exist as well, so a false answer comes from the table
    // and not from a missing folder.
    for (const char *name : {"文档", "Desktop", "Documents", "Music", "桌面"})
        std::filesystem::create_directories(home / name);
    std::filesystem::create_directories(config);
    // The stream is a temporary that closes at the end of the statement, so the table is
    // completely written before includes() reads it.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n";
    // A table below the home that says otherwise is not the one in force.
    std::filesystem::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n";

    ZazovoruVoda::SpaceCleaningContext context;
    context.homeDirectory = ZazovoruVoda::SpaceCleaningURL::fileURL(home.string(), true);
    // The variable is set in the context only, not in the process, so the answer has to come from
    // the scan's own environment.
    context.environment = {{"XDG_CONFIG_HOME", config.string()}};

    // If the table below the home were used, 桌面 would join the desktop group, and 文档 would lose
    // its place to Documents.
    const IncludesCase cases[] = {
        {"the renamed documents folder", CleaningScopeGroup::documents, "文档", true},
        {"the English name the table replaced", CleaningScopeGroup::documents, "Documents", false},
        {"a desktop switched off", CleaningScopeGroup::desktop, "Desktop", false},
        {"the desktop of the table not in force", CleaningScopeGroup::desktop, "桌面", false},
        {"music at its default", CleaningScopeGroup::media, "Music", true},
    };
    for (const IncludesCase &row : cases) {
        ZazovoruVoda::SpaceCleaningScope scope;
        scope.directory = ZazovoruVoda::SpaceCleaningURL::fileURL((home / row.folder).string(), true);
        // The scope kind is the same in every row, so the answers differ by group and folder
        // alone.
        scope.kind = ZazovoruVoda::SpaceCleaningScopeKind::custom;
        EXPECT_EQ(includes(row.group, scope, context), row.included) << row.name;
    }
}

} // namespace
} // namespace QuorvelDarireri
