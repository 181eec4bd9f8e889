// The process list's applications from desktop entries in temporary application folders: names, programs and ids,
// precedence, entries that are missing or damaged, and a catalog that follows installs and removals.
#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace DesktopEntryApplicationCatalogTestCases {

namespace {

std::string entry(const std::string &body)
{
    return "[Desktop Entry]\nType=Application\n" + body;
}

/// Lets the folders' modification times move on past the build's (they tick with the kernel's coarse clock).
void pastTheBuild()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

} // namespace

TEST(DesktopEntryApplicationCatalogTest, EntriesOfTheFolders)
{
    TemporaryFolder user, system;
    user.write("org.example.Editor.desktop",
               entry("Name=Editor\nName[zh_CN]=编辑器\nIcon=/opt/editor/editor.png\nExec=/opt/editor/bin/editor %F\n"));
    system.write("org.example.Editor.desktop", entry("Name=System Editor\nExec=/usr/bin/other\n"));
    system.write("gimp.desktop", entry("Name=GIMP\nIcon=gimp\nExec=gimp %U\n"));
    system.write("vendor/tool.desktop", entry("Name=Tool\nExec=\"/opt/my tools/tool\" --start\n"));
    system.write("wrapped.desktop", entry("Name=Wrapped\nExec=env GDK_BACKEND=x11 /usr/bin/wrapped\n"));
    system.write("org.example.App.desktop", entry("Name=Sandboxed\nExec=/usr/bin/flatpak run org.example.App\n"));
    system.write("gone.desktop", entry("Name=Gone\nHidden=true\nExec=/usr/bin/gone\n"));
    system.write("link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    system.write("readme.txt", "not an entry");
    // Missing and damaged entries.
    system.write("garbage.desktop", "just some text\n");
    system.write("nameless.desktop", entry("Exec=/usr/bin/nameless\n"));
    system.write("huge.desktop", entry("Name=Huge\nComment=" + std::string(70 * 1024, 'x') + "\nExec=/usr/bin/huge\n"));
    std::filesystem::create_symlink(system / "nowhere.desktop", system / "dangling.desktop");

    DesktopEntryApplicationCatalog catalogs([&] {
        return std::vector<std::string>{user.path().string(), system.path().string(), "/nonexistent/apps"};
    });
    const ZazovoruVoda::DeviceApplicationCatalog &catalog = catalogs.catalog();
    EXPECT_EQ(catalogs.skippedEntries(), 4u) << "garbage, nameless, huge, dangling";

    struct Row
    {
        const char *label;
        std::optional<ZazovoruVoda::DeviceProcessApplication> found;
        std::optional<std::string> name;
        std::optional<std::string> program;
    };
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
        ASSERT_EQ(row.found.has_value(), row.name.has_value()) << row.label;
        if (!row.found)
            continue;
        EXPECT_EQ(row.found->name, *row.name) << row.label;
        EXPECT_EQ(row.found->executablePath, *row.program) << row.label;
    }
    const auto editor = catalog.byIdentifier("org.example.Editor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->bundlePath, (user / "org.example.Editor.desktop").string());
    EXPECT_EQ(editor->bundleIdentifier, "org.example.Editor.desktop");
    // The entry's icon is carried as written; the interface resolves it.
    EXPECT_EQ(editor->iconName, "/opt/editor/editor.png");
    EXPECT_EQ(catalog.byIdentifier("gimp")->iconName, "gimp");
    EXPECT_EQ(catalog.byIdentifier("vendor-tool")->iconName, "");
}

TEST(DesktopEntryApplicationCatalogTest, FollowsInstallsAndRemovals)
{
    TemporaryFolder apps, elsewhere;
    apps.write("first.desktop", entry("Name=First\nExec=/usr/bin/first\n"));
    const std::string missing = (elsewhere / "apps").string();
    DesktopEntryApplicationCatalog catalogs([&] { return std::vector<std::string>{apps.path().string(), missing}; });
    EXPECT_TRUE(catalogs.catalog().byIdentifier("first"));
    catalogs.catalog();
    EXPECT_EQ(catalogs.buildCount(), 1u) << "nothing changed: no new build";

    pastTheBuild();
    apps.write("second.desktop", entry("Name=Second\nExec=/usr/bin/second\n"));
    EXPECT_TRUE(catalogs.catalog().byIdentifier("second"));
    EXPECT_EQ(catalogs.buildCount(), 2u);

    pastTheBuild();
    std::filesystem::remove(apps / "first.desktop");
    EXPECT_FALSE(catalogs.catalog().byIdentifier("first"));

    pastTheBuild();
    elsewhere.write("apps/sub/third.desktop", entry("Name=Third\nExec=/usr/bin/third\n"));
    EXPECT_TRUE(catalogs.catalog().byIdentifier("sub-third")) << "a folder that appears is read";
    const std::size_t builds = catalogs.buildCount();

    pastTheBuild();
    apps.write("sub2/fourth.desktop", entry("Name=Fourth\nExec=/usr/bin/fourth\n"));
    EXPECT_TRUE(catalogs.catalog().byIdentifier("sub2-fourth"));
    EXPECT_EQ(catalogs.buildCount(), builds + 1);
}

} // namespace DesktopEntryApplicationCatalogTestCases
