#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "QuorvelDarireri/SpaceCleaning/CleaningHomeFolders.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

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
    };
    for (const CategoryCase &row : cases) {
        const auto url = ZazovoruVoda::SpaceCleaningURL::fileURL(row.path);
        EXPECT_EQ(fileCategory(url, row.isDirectory), row.category) << row.name;
        EXPECT_EQ(typeLabel(row.category, url.pathExtension()), row.label) << row.name;
    }
    EXPECT_EQ(symbolName(CleaningFileCategory::pdf), symbolName(CleaningFileCategory::document));
}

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
    row.group = CleaningResultGroup::review;
    EXPECT_EQ(row.protectionLabel(), std::nullopt);
    row.needsPurposeConfirmation = false;
    row.kind = ZazovoruVoda::SpaceCleaningKind::downloadedFile;
    EXPECT_EQ(row.detailExplanation(), std::nullopt);
    row.isSimulator = true;
    EXPECT_EQ(row.category(), CleaningFileCategory::simulator);
    EXPECT_EQ(row.typeLabel(), "模拟器");
}

TEST(CleaningDialog, IdentifiersAreStable)
{
    const auto id = *ZazovoruVoda::Uuid::parse("12345678-9abc-def0-1234-56789abcdef0");
    EXPECT_EQ(CleaningDialog::purpose(id).identifier(), "purpose-12345678-9ABC-DEF0-1234-56789ABCDEF0");
    EXPECT_EQ(CleaningDialog::restore(id), CleaningDialog::restore(id));
    EXPECT_NE(CleaningDialog::restore(id), CleaningDialog::purge(id));
    EXPECT_EQ(CleaningDialog::rules().identifier(), "rules");
}

struct FoldersCase
{
    const char *name;
    const char *text;
    CleaningHomeFolders::Folder folder;
    std::optional<std::string> path;
};

TEST(CleaningHomeFolders, TheDesktopsNamesWinAndAKeyNamingHomeGivesNoFolder)
{
    using Folder = CleaningHomeFolders::Folder;
    const FoldersCase cases[] = {
        {"a Chinese desktop", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n", Folder::downloads, "/home/u/下载"},
        {"an absolute path", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", Folder::documents, "/srv/docs"},
        {"English default without a line", "# nothing\n", Folder::videos, "/home/u/Videos"},
        {"the home itself switches it off", "XDG_DESKTOP_DIR=\"$HOME/\"\n", Folder::desktop, std::nullopt},
        {"an unquoted value is ignored", "XDG_MUSIC_DIR=$HOME/M\n", Folder::music, "/home/u/Music"},
    };
    for (const FoldersCase &row : cases) {
        const auto folders = CleaningHomeFolders::parse(row.text, "/home/u");
        const auto path = folders.path(row.folder);
        EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, row.path) << row.name;
    }
}

} // namespace
} // namespace QuorvelDarireri
