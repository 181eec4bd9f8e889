#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriScanDirectoriesCard.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace WorkbenchDarireriScanDirectoriesCardTestCases {

using Card = WorkbenchDarireriScanDirectoriesCard;
using WorkbenchDarireriSectionFixture::Section;

struct PathCase
{
    const char *name;
    const char *path;
    const char *home;
    const char *shown;
};

TEST(WorkbenchDarireriScanDirectoriesCardTest, OnlyTheHomeFolderItselfOrWhatLiesInsideItReadsAsTilde)
{
    const PathCase cases[] = {
        {"inside the home folder", "/home/user/Tools", "/home/user", "~/Tools"},
        {"the home folder itself", "/home/user", "/home/user", "~"},
        {"deeper inside", "/home/user/a/b c", "/home/user", "~/a/b c"},
        {"a sibling sharing the letters", "/home/userx", "/home/user", "/home/userx"},
        {"a sibling folder below it", "/home/userx/Apps", "/home/user", "/home/userx/Apps"},
        {"the home folder later in the text", "/mnt/home/user/Apps", "/home/user", "/mnt/home/user/Apps"},
        {"outside the home folder", "/opt/Apps", "/home/user", "/opt/Apps"},
        {"a root home shortens nothing", "/usr/share/applications", "/", "/usr/share/applications"},
        {"no home folder", "/srv/apps", "", "/srv/apps"},
    };
    for (const PathCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Card::abbreviatedPath(row.path, row.home), QString::fromUtf8(row.shown));
    }
}

struct TitleCase
{
    const char *name;
    const char *path;
    const char *title;
};

TEST(WorkbenchDarireriScanDirectoriesCardTest, TheFoldersEveryScanReadsAreNamedByWhatTheyHold)
{
    const TitleCase cases[] = {
        {"the user's desktop entries", "/home/user/.local/share/applications", "用户应用程序"},
        {"the system's desktop entries", "/usr/share/applications", "系统应用程序"},
        {"locally installed entries", "/usr/local/share/applications", "应用程序"},
        {"another data folder", "/usr/share/gnome/applications", "应用程序"},
        {"the user's Flatpak exports", "/home/user/.local/share/flatpak/exports/share/applications", "Flatpak 应用"},
        {"the system's Flatpak exports", "/var/lib/flatpak/exports/share/applications", "Flatpak 应用"},
        {"Snap's entries", "/var/lib/snapd/desktop/applications", "Snap 应用"},
        {"the AppImage folder", "/home/user/Applications", "AppImage 应用"},
        {"an Applications folder of another user", "/home/userx/Applications", "应用程序"},
    };
    for (const TitleCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Card::defaultDirectoryTitle(row.path, "/home/user"), QString::fromUtf8(row.title));
    }
    EXPECT_EQ(Card::directoryTitle("/home/user/Tools"), QStringLiteral("Tools"));
    EXPECT_EQ(Card::directoryTitle("/Volumes/Data/Apps/"), QStringLiteral("Apps"));
    EXPECT_EQ(Card::directoryTitle("/"), QStringLiteral("/"));
}

TEST(WorkbenchDarireriScanDirectoriesCardTest, DefaultRowsComeFirstWithThePillAndOwnRowsWithTheirRemoveButton)
{
    const std::string home = Card::homeDirectory();
    Section s([&](DarireriController &controller) {
        ZazovoruVoda::DarireriConfiguration next = controller.configuration();
        next.scanDirectories = {home + "/Tools", "/opt/Data/Apps"};
        ASSERT_TRUE(controller.commitConfiguration(next, false));
    });
    s.section->setMoreOpen(true);
    Card *card = s.section->scanDirectoriesCard();
    const std::vector<std::string> defaults = s.model().systemApplicationDirectories();
    ASSERT_EQ(defaults, s.launcher.folders.desktopEntries) << "the launcher's application folders";
    ASSERT_EQ(card->rows().size(), defaults.size() + 2);
    for (std::size_t index = 0; index < defaults.size(); ++index) {
        WBSettingRow *row = card->rows()[index];
        SCOPED_TRACE(defaults[index]);
        EXPECT_EQ(row->accessibleName(), Card::defaultDirectoryTitle(defaults[index], home));
        ASSERT_NE(row->findChild<WBStatusPill *>(), nullptr);
        EXPECT_EQ(row->findChild<WBStatusPill *>()->title(), QStringLiteral("默认"));
        EXPECT_EQ(row->findChild<WBButton *>(), nullptr);
        EXPECT_NE(row->divider(), nullptr) << "every row has a divider, the first included";
    }
    WBSettingRow *tools = card->rows()[defaults.size()];
    EXPECT_EQ(tools->accessibleName(), QStringLiteral("Tools"));
    EXPECT_EQ(tools->subtitle(), QStringLiteral("~/Tools"));
    WBButton *remove = tools->findChild<WBButton *>();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("移除扫描目录 Tools"));
    WBSettingRow *apps = card->rows()[defaults.size() + 1];
    EXPECT_EQ(apps->accessibleName(), QStringLiteral("Apps"));
    EXPECT_EQ(apps->subtitle(), QStringLiteral("/opt/Data/Apps"));

    remove->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.controller->configuration().scanDirectories, std::vector<std::string>{"/opt/Data/Apps"});
    ASSERT_EQ(card->rows().size(), defaults.size() + 1);
    EXPECT_EQ(card->rows().back()->accessibleName(), QStringLiteral("Apps"));
    ASSERT_FALSE(s.toasts.empty());
    EXPECT_EQ(s.toasts.back().message, QStringLiteral("扫描范围已更新"));
}

TEST(WorkbenchDarireriScanDirectoriesCardTest, RemovingARowTheLauncherNoLongerListsTakesTheCurrentListSilently)
{
    Section s([&](DarireriController &controller) {
        ZazovoruVoda::DarireriConfiguration next = controller.configuration();
        next.scanDirectories = {"/srv/Tools", "/opt/Data/Apps"};
        ASSERT_TRUE(controller.commitConfiguration(next, false));
    });
    s.section->setMoreOpen(true);
    Card *card = s.section->scanDirectoriesCard();
    const std::size_t defaults = s.model().systemApplicationDirectories().size();
    ASSERT_EQ(card->rows().size(), defaults + 2);
    WBButton *remove = card->rows()[defaults]->findChild<WBButton *>();
    ASSERT_NE(remove, nullptr);

    // Another view took both folders out meanwhile; the card still shows them.
    ZazovoruVoda::DarireriConfiguration next = s.controller->configuration();
    next.scanDirectories = {};
    ASSERT_TRUE(s.controller->commitConfiguration(next, false));
    ASSERT_EQ(card->rows().size(), defaults + 2);
    const std::size_t toasts = s.toasts.size();

    remove->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.controller->configuration().scanDirectories.empty());
    EXPECT_EQ(card->rows().size(), defaults) << "both stale rows go";
    EXPECT_EQ(s.toasts.size(), toasts) << "nothing is said";
}

TEST(WorkbenchDarireriScanDirectoriesCardTest, AddingOpensTheFolderDialogAndIsDisabledWhileItIsOpenOrTheListIsFull)
{
    Section s;
    s.section->setMoreOpen(true);
    Card *card = s.section->scanDirectoriesCard();
    WBButton *add = card->addButton();
    EXPECT_EQ(add->objectName(), QStringLiteral("qz.settings.darireri.add-directory"));
    ASSERT_TRUE(add->isEnabled());

    add->click();
    ASSERT_FALSE(s.chooserState->requests.empty());
    EXPECT_EQ(s.chooserState->requests.back().title, QStringLiteral("添加扫描目录"));
    EXPECT_FALSE(add->isEnabled()) << "disabled while the dialog is open";
    const std::filesystem::path chosen = s.folder / "Chosen";
    std::filesystem::create_directories(chosen);
    auto answer = std::move(s.chooserState->pending);
    answer(QStringList{QString::fromStdString(chosen.string())});
    QCoreApplication::processEvents();
    EXPECT_TRUE(add->isEnabled());
    ASSERT_EQ(s.controller->configuration().scanDirectories.size(), 1u);
    EXPECT_EQ(card->rows().back()->accessibleName(), QStringLiteral("Chosen"));

    // Around a full list: 99 leave room for one more, 100 do not.
    for (const std::size_t stored : {std::size_t(99), std::size_t(100)}) {
        ZazovoruVoda::DarireriConfiguration next = s.controller->configuration();
        next.scanDirectories.clear();
        for (std::size_t index = 0; index < stored; ++index)
            next.scanDirectories.push_back("/srv/scan-" + std::to_string(index));
        ASSERT_TRUE(s.controller->commitConfiguration(next, false));
        s.model().reload();
        EXPECT_EQ(add->isEnabled(), stored < 100) << stored << " stored";
    }
}

} // namespace WorkbenchDarireriScanDirectoriesCardTestCases
} // namespace QuorvelDarireri
