#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace QuorvelDarireri {
namespace TargetResolverTestCases {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;
namespace fs = std::filesystem;

class TargetResolverTest : public testing::Test
{
protected:
    std::string root() const { return fs::canonical(temporary.path()).string(); }

    std::string write(const std::string &name, const std::string &text) const
    {
        const std::string path = root() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static QUrl file(const std::string &path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

    ZazovoruVodaTests::TemporaryFolder temporary;
    InodeFileBookmarks bookmarks;
    TargetResolver resolver{bookmarks};
};

TEST_F(TargetResolverTest, ABoundFileThatWasRenamedOrMovedStillResolves)
{
    const auto original = write("documents/report.txt", "q3");
    const LaunchTarget target = resolver.target(TargetKind::file, original);
    ASSERT_TRUE(target.bookmark.has_value());

    fs::rename(original, root() + "/documents/report-final.txt");
    EXPECT_EQ(resolver.url(target), file(root() + "/documents/report-final.txt"));

    fs::create_directories(root() + "/archive/2026");
    fs::rename(root() + "/documents/report-final.txt", root() + "/archive/2026/report.txt");
    EXPECT_EQ(resolver.url(target), file(root() + "/archive/2026/report.txt"));

    // Another file now at the old path is not the bound one; the bound one is still found.
    write("documents/report.txt", "impostor");
    EXPECT_EQ(resolver.url(target), file(root() + "/archive/2026/report.txt"));

    fs::remove(root() + "/archive/2026/report.txt");
    EXPECT_EQ(resolver.url(target), file(original)) << "falls back to the location, where an item exists again";
    fs::remove(original);
    EXPECT_EQ(resolver.url(target), std::nullopt);
}

TEST_F(TargetResolverTest, ResolvesEachKindOfTarget)
{
    const auto script = write("run.sh", "exit 0\n");
    LaunchTarget garbageBookmark{TargetKind::shell, "脚本", script, {}, ZazovoruVoda::Bytes{'x', '{'}, {}, {}, ""};
    const struct
    {
        const char *name;
        LaunchTarget target;
        std::optional<QUrl> url;
    } cases[] = {
        {"web without variables",
         {TargetKind::web, "站点", "https://example.com/a?b=1", {}, {}, {}, {}, ""},
         QUrl("https://example.com/a?b=1")},
        {"web with Chinese in its path",
         {TargetKind::web, "站点", "https://example.com/搜索?q=天气", {}, {}, {}, {}, ""},
         QUrl("https://example.com/%E6%90%9C%E7%B4%A2?q=%E5%A4%A9%E6%B0%94")},
        {"web with a variable",
         {TargetKind::web, "站点", "https://example.com/{ID}", {}, {}, {}, {}, ""},
         std::nullopt},
        {"web that does not parse", {TargetKind::web, "站点", "ftp://example.com/", {}, {}, {}, {}, ""}, std::nullopt},
        {"shortcut name read as a URL", {TargetKind::shortcut, "捷径", "Morning", {}, {}, {}, {}, ""}, QUrl("Morning")},
        {"shortcut name that is no URL",
         {TargetKind::shortcut, "捷径", "Good morning", {}, {}, {}, {}, ""},
         std::nullopt},
        {"unreadable bookmark falls back to the location", garbageBookmark, file(script)},
        {"missing local item", {TargetKind::folder, "文件夹", root() + "/absent", {}, {}, {}, {}, ""}, std::nullopt},
        {"existing folder", {TargetKind::folder, "文件夹", root(), {}, {}, {}, {}, ""}, file(root())},
    };
    for (const auto &row : cases)
        EXPECT_EQ(resolver.url(row.target), row.url) << row.name;
}

TEST_F(TargetResolverTest, BuildsTargetsFromPickedItems)
{
    const auto folder = root() + "/Projects";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, root() + "/shortcut-to-projects");
    const auto script = write("tools/deploy.prod.sh", "exit 0\n");
    const auto own =
        write("apps/local.quorvel.darireri.desktop", "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=quorvel\n");
    const auto editor = write("apps/org.example.Editor.desktop",
                              "[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=编辑器\nExec=editor\n");

    const LaunchTarget linked = resolver.target(TargetKind::folder, root() + "/shortcut-to-projects/");
    EXPECT_EQ(linked.location, folder);
    EXPECT_EQ(linked.name, "Projects");
    EXPECT_EQ(linked.keywords, "Projects");
    EXPECT_EQ(linked.bundleIdentifier, std::nullopt);
    EXPECT_TRUE(linked.bookmark.has_value());
    EXPECT_EQ(bookmarks.resolve(*linked.bookmark), folder);
    EXPECT_FALSE(linked.iconData || linked.iconIsCustom);

    const LaunchTarget shell = resolver.target(TargetKind::shell, root() + "/tools/../tools/./deploy.prod.sh");
    EXPECT_EQ(shell.location, script);
    EXPECT_EQ(shell.name, "deploy.prod.sh");
    EXPECT_EQ(shell.keywords, "deploy.prod");

    const LaunchTarget ownApp = resolver.target(TargetKind::app, own);
    EXPECT_EQ(ownApp.name, "Quorvel");
    EXPECT_EQ(ownApp.bundleIdentifier, "local.quorvel.darireri");
    EXPECT_NE(ownApp.keywords.find("佩尔维克"), std::string::npos);

    const LaunchTarget app = resolver.target(TargetKind::app, editor);
    EXPECT_EQ(app.name, "编辑器");
    EXPECT_EQ(app.bundleIdentifier, "org.example.Editor");
    EXPECT_NO_THROW(app.validate());

    const LaunchTarget missing = resolver.target(TargetKind::file, root() + "/gone.txt");
    EXPECT_EQ(missing.location, root() + "/gone.txt");
    EXPECT_EQ(missing.bookmark, std::nullopt);
}

} // namespace TargetResolverTestCases
} // namespace QuorvelDarireri
