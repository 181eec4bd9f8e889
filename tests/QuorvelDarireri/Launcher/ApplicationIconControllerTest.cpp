/*
 * Checks ApplicationIconController with loaders and an apply callback supplied by the test, so
 * loads can be counted and images swapped between calls. IconFixture owns the images, the counters
 * and the services, and the controller it builds reads them at the moment of each call. The first
 * tests follow a choice from storage to the applied icon and cover errors and caching. The later
 * ones call the static loaders directly, against PNG files written to a temporary folder, no
 * folder, and the source tree's Resources.
 */
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"

#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace ApplicationIconControllerTestCases {

namespace {

// Each call yields an icon with its own cacheKey, while copies share it, so the tests can tell by
// key which image the controller handed out.
QIcon solidIcon(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before use.
    image.fill(Qt::darkGray);
    return QIcon(QPixmap::fromImage(image));
}

// The parent folder is created first because image.save does not create it. A failed ASSERT leaves
// only this helper: the test is marked failed but the caller runs on.
void writePNG(const std::filesystem::path &path, int width, int height)
{
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

// Members are initialised in declaration order, so folder must stay ahead of defaults, which
// builds its path from it. The controller's callbacks hold this, so the fixture must outlive the
// controller and must not be moved.
struct IconFixture
{
    TemporaryFolder folder;
    UserDefaults defaults{folder / "user-defaults.json"};
    NotificationCenter notifications;
    // The counters rise on every loader call, successful or not; a count that stands still means
    // the cache answered.
    int fullLoads = 0;
    int smallLoads = 0;
    int menuLoads = 0;
    std::vector<QIcon> applied;
    QIcon full = solidIcon(512);
    // Null until a test sets them, which is how a missing small or menu image is played.
    QIcon small;
    QIcon menu;

    // The loaders return the member's current value, so an image replaced after make() is seen at
    // the next load that is not cached.
    std::unique_ptr<ApplicationIconController> make()
    {
        return std::make_unique<ApplicationIconController>(
            defaults, notifications,
            [this](ApplicationIconChoice) {
                ++fullLoads;
                return full;
            },
            [this] {
                ++smallLoads;
                return small;
            },
            [this] {
                ++menuLoads;
                return menu;
            },
            [this](const QIcon &icon) { applied.push_back(icon); });
    }
};

} // namespace

TEST(ApplicationIconChoice, OnlyDeskIsAChoice)
{
    EXPECT_EQ(applicationIconChoice(QStringLiteral("desk")), ApplicationIconChoice::desk);
    // The match is exact: case, a trailing space and the empty string all count.
    for (const char *other : {"Desk", "", "desk ", "classic"})
        EXPECT_FALSE(applicationIconChoice(QString::fromLatin1(other))) << other;
    EXPECT_EQ(title(ApplicationIconChoice::desk), QStringLiteral("桌面"));
    EXPECT_EQ(detail(ApplicationIconChoice::desk), QStringLiteral("暖米灰 · 工作窗口与桌面"));
}

TEST(ApplicationIconController, ApplyStoresTheChoiceAndPostsEveryTime)
{
    IconFixture fixture;
    // An unknown stored value still gives desk as the selection, and applying replaces it with
    // "desk".
    fixture.defaults.setValue(ApplicationIconController::kDefaultsKey, ZazovoruVoda::PropertyListValue::string("old"));
    auto controller = fixture.make();
    EXPECT_EQ(controller->selection(), ApplicationIconChoice::desk);
    // A spy records only what is emitted after it is built, so it comes before the first apply.
    QSignalSpy posted(&fixture.notifications, &NotificationCenter::posted);

    EXPECT_TRUE(controller->applyCurrentIcon());
    EXPECT_TRUE(controller->applyCurrentIcon());
    EXPECT_EQ(fixture.applied.size(), 2u);
    EXPECT_EQ(fixture.fullLoads, 1) << "a valid full image is cached";
    ASSERT_EQ(posted.count(), 2);
    EXPECT_EQ(posted.at(0).at(0).toString(), QStringLiteral("Quorvel.applicationIcon.changed"));
    // A second UserDefaults on the same file shows that the value was written out, not just held
    // in memory.
    EXPECT_EQ(UserDefaults(fixture.defaults.url()).string(ApplicationIconController::kDefaultsKey), "desk");
    EXPECT_FALSE(controller->error());
}

TEST(ApplicationIconController, UnreadableIconKeepsEverythingAndSaysSo)
{
    IconFixture fixture;
    fixture.full = QIcon();
    auto controller = fixture.make();
    QSignalSpy posted(&fixture.notifications, &NotificationCenter::posted);
    EXPECT_FALSE(controller->applyCurrentIcon());
    EXPECT_FALSE(controller->applyCurrentIcon());
    EXPECT_EQ(controller->error(), QStringLiteral("暂时无法读取应用图标。"));
    EXPECT_TRUE(fixture.applied.empty());
    EXPECT_EQ(posted.count(), 0);
    EXPECT_EQ(fixture.fullLoads, 2) << "an invalid image is never cached";
    // Nothing else in this test writes the defaults, so the absent file shows that a failed load
    // stores no choice.
    EXPECT_FALSE(std::filesystem::exists(fixture.defaults.url()));

    // The same controller recovers once the loader delivers an image, and the earlier error is
    // cleared.
    fixture.full = solidIcon(64);
    EXPECT_TRUE(controller->applyCurrentIcon());
    EXPECT_FALSE(controller->error());
}

TEST(ApplicationIconController, SmallImageServesUpToThirtyTwoPoints)
{
    IconFixture fixture;
    fixture.small = solidIcon(32);
    auto controller = fixture.make();
    EXPECT_EQ(controller->image(32).cacheKey(), fixture.small.cacheKey());
    EXPECT_EQ(controller->image(16).cacheKey(), fixture.small.cacheKey());
    EXPECT_EQ(fixture.smallLoads, 1);
    // 32 still takes the small image; 32.5 is just past the limit and takes the full one.
    EXPECT_EQ(controller->image(32.5).cacheKey(), fixture.full.cacheKey());

    // With no small image, a size of 20 falls back to the full icon.
    IconFixture withoutSmall;
    auto fallback = withoutSmall.make();
    EXPECT_EQ(fallback->image(20).cacheKey(), withoutSmall.full.cacheKey());
}

TEST(ApplicationIconController, MenuBarImageIsAMaskAndNeverCachedWhenMissing)
{
    IconFixture fixture;
    auto controller = fixture.make();
    EXPECT_TRUE(controller->menuBarImage().isNull());
    EXPECT_TRUE(controller->menuBarImage().isNull());
    EXPECT_EQ(fixture.menuLoads, 2);
    fixture.menu = solidIcon(18);
    // solidIcon does not set the mask flag, so the controller must. This third load succeeds and
    // is cached, so the call after it leaves the count at 3.
    EXPECT_TRUE(controller->menuBarImage().isMask());
    controller->menuBarImage();
    EXPECT_EQ(fixture.menuLoads, 3);
}

TEST(ApplicationIconController, PNGIconKeepsOnlyExactlySizedSquareScales)
{
    struct Case
    {
        const char *name;
        std::optional<std::pair<int, int>> scale1;
        std::optional<std::pair<int, int>> scale2;
        // At 18 points the 1x file must measure 18 by 18 and the other 36 by 36; a file of another
        // size is skipped without spoiling the other.
        std::vector<int> expectedPixelWidths;
    };
    const Case cases[] = {
        {"both scales", std::pair{18, 18}, std::pair{36, 36}, {18, 36}},
        {"wrong scale 1 ignored, scale 2 used", std::pair{20, 20}, std::pair{36, 36}, {36}},
        {"wrong scale 2 ignored, scale 1 used", std::pair{18, 18}, std::pair{18, 18}, {18}},
        {"not square", std::pair{18, 17}, std::nullopt, {}},
        {"no files", std::nullopt, std::nullopt, {}},
    };
    for (const Case &testCase : cases) {
        TemporaryFolder resources;
        if (testCase.scale1)
            writePNG(resources / "AppIcons/desk-menubar-1x.png", testCase.scale1->first, testCase.scale1->second);
        if (testCase.scale2)
            writePNG(resources / "AppIcons/desk-menubar.png", testCase.scale2->first, testCase.scale2->second);
        const QIcon icon =
            ApplicationIconController::loadPNGIcon(QStringLiteral("desk-menubar"), 18, true, resources.path());
        std::vector<int> widths;
        for (const QSize &size : icon.availableSizes())
            widths.push_back(size.width());
        // Sorted so that the comparison does not depend on the order in which QIcon lists its
        // sizes.
        std::sort(widths.begin(), widths.end());
        EXPECT_EQ(icon.isNull(), testCase.expectedPixelWidths.empty()) << testCase.name;
        EXPECT_EQ(widths, testCase.expectedPixelWidths) << testCase.name;
        if (!icon.isNull()) {
            EXPECT_TRUE(icon.isMask()) << testCase.name;
        }
    }
}

TEST(ApplicationIconController, BareExecutableHasNoImages)
{
    EXPECT_TRUE(ApplicationIconController::loadIconFile(ApplicationIconChoice::desk, std::nullopt).isNull());
    EXPECT_TRUE(ApplicationIconController::loadPNGIcon(QStringLiteral("desk-small"), 32, false, std::nullopt).isNull());
}

TEST(ApplicationIconController, ShippedArtworkLoads)
{
    const std::filesystem::path resources =
        std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) / "QuorvelDarireri/Resources";
    EXPECT_FALSE(ApplicationIconController::loadIconFile(ApplicationIconChoice::desk, resources).isNull());
    // Two sizes mean that both scale files exist and passed the size check.
    EXPECT_EQ(ApplicationIconController::loadPNGIcon(QStringLiteral("desk-small"), 32, false, resources)
                  .availableSizes()
                  .size(),
              2);
    EXPECT_EQ(ApplicationIconController::loadPNGIcon(QStringLiteral("desk-menubar"), 18, true, resources)
                  .availableSizes()
                  .size(),
              2);
}

} // namespace ApplicationIconControllerTestCases
