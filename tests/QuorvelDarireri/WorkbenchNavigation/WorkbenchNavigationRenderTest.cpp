/*
 * Renders the navigation bars and the appearance popover at double scale in a light and a dark
 * look, and saves each picture as a PNG. renderBars() stacks the bars on the page background and
 * cuts out their rows, and the tests check the picture's size. The top bar test also grabs the
 * bare background and uses changedShare() to see where the bars have drawn. Thus a bar that paints
 * nothing, or paints where it should not, fails without anybody looking at the picture.
 */
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchNavigationFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::WorkbenchNavigationTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchNavigationRenderTestCases {

namespace {

constexpr int kRenderWindowWidth = 1440;
constexpr int kRenderWindowHeight = 900;
// The row is given this height outright rather than its size hint, and the expected picture height
// in the settings test is computed from it.
constexpr int kRenderSettingsRowHeight = 48;

struct RenderAppearance
{
    const char *name;
    DarireriAppearance appearance;
    bool systemLight;
};

constexpr RenderAppearance kRenderAppearances[] = {
    {"light", DarireriAppearance::light, true},
    {"dark", DarireriAppearance::dark, false},
};

// The program's version for one render, as the start-up gives it; the previous value comes back afterwards.
class ScopedApplicationVersion
{
public:
    // The old version is saved in the initialiser, before the body overwrites it. Nested scopes
    // therefore unwind in the right order.
    explicit ScopedApplicationVersion(const QString &version) : m_previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ScopedApplicationVersion() { QCoreApplication::setApplicationVersion(m_previous); }

private:
    QString m_previous;
};

// The window's page background with the bars on top, as the shell stacks them; the picture keeps the bars' rows.
QImage renderBars(WorkbenchAppModel &model, const RenderAppearance &look, bool withSettingsRow)
{
    // Declared before the window, so the version holds while the bars are built, while they are
    // painted and until they are destroyed.
    const ScopedApplicationVersion version(QStringLiteral("1.3.2"));
    WorkbenchFluidBackground window;
    window.resize(kRenderWindowWidth, kRenderWindowHeight);
    KitRender::applyEnvironment(&window, look.appearance, look.systemLight);
    auto *bar = new WorkbenchFluidNavigation(model, &window);
    // No layout is involved: each bar is placed by hand, and height grows by each one's share so
    // that the settings row begins where the top bar ends.
    bar->setGeometry(0, 0, kRenderWindowWidth, bar->sizeHint().height());
    int height = bar->height();
    if (withSettingsRow) {
        auto *row = new WorkbenchFluidSettingsNavigation(model, &window);
        row->setGeometry(0, height, kRenderWindowWidth, kRenderSettingsRowHeight);
        height += kRenderSettingsRowHeight;
    }
    const QImage full = KitRender::grab(&window, 2.0);
    // The crop is in pixels, hence the factor 2: a top bar 58 points high keeps 116 rows of the
    // 1800 that were grabbed.
    QImage strip = full.copy(0, 0, full.width(), int(height * 2.0));
    strip.setDevicePixelRatio(2.0);
    return strip;
}

bool saveRender(const QImage &image, const QString &name)
{
    const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/navigation");
    // mkpath also succeeds when the folder already exists, so repeated saves need no check first.
    QDir().mkpath(folder);
    return QuorvelDarireri::writeReviewPicture(image, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The share of pixels in a rectangle (in points) that differ from the background picture by more than a little.
double changedShare(const QImage &withBars, const QImage &without, const QRect &area)
{
    int changed = 0;
    int total = 0;
    // The area is in points and both pictures are at 2x. bottom() and right() are inclusive, hence
    // the + 1: QRect(40, 20, 20, 18) covers x 80 to 119 and y 40 to 75, which is 1440 pixels. The
    // area must lie inside both pictures, and the one with the bars is only as high as the bars.
    for (int y = area.top() * 2; y < (area.bottom() + 1) * 2; ++y) {
        for (int x = area.left() * 2; x < (area.right() + 1) * 2; ++x) {
            const QColor a = withBars.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            const int difference =
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            // The limit applies to the sum of the three channels: a shift of 8 in each gives 24
            // and does not count, while 9, 8 and 8 give 25 and do.
            changed += difference > 24 ? 1 : 0;
            ++total;
        }
    }
    // An empty area yields 0 instead of a division by zero.
    return total == 0 ? 0.0 : double(changed) / total;
}

} // namespace

TEST(WorkbenchNavigationRender, TopBarAt1440WithAnUpdateWaiting)
{
    for (const auto &look : kRenderAppearances) {
        SCOPED_TRACE(look.name);
        // Declared before the harness because the model's environment hands out a pointer to it,
        // so it has to outlive the model.
        FakeAppUpdates updates;
        updates.publish(AppUpdatePhase::readyToInstall, "1.4.0");
        ModelHarness harness(&updates);
        harness.showRoute(WorkbenchRoute::device);
        const QImage image = renderBars(*harness.model, look, false);
        EXPECT_EQ(image.size(), QSize(2880, 116));
        EXPECT_TRUE(saveRender(image, QStringLiteral("top-bar-") + QString::fromLatin1(look.name)));

        // The baseline has the same size and look but no bars, so a pixel at the same position in
        // both pictures differs only where a bar has drawn.
        WorkbenchFluidBackground background;
        background.resize(kRenderWindowWidth, kRenderWindowHeight);
        KitRender::applyEnvironment(&background, look.appearance, look.systemLight);
        const QImage plain = KitRender::grab(&background, 2.0);
        // The selected capsule (device, the second pill), the brand, the update capsule and the close button draw
        // over the picture; the empty middle of the leading row shows the picture untouched.
        const int pillRowLeft = (kRenderWindowWidth - 358) / 2;
        // The pill row starts at (1440 - 358) / 2 = 541, so this area runs from 613 to 662 in
        // points. The lower bounds here and below ask for a minimum of drawing and do not fix
        // exact pixels.
        EXPECT_GT(changedShare(image, plain, QRect(pillRowLeft + 23 + 32 + 7 + 10, 19, 50, 20)), 0.2);
        EXPECT_GT(changedShare(image, plain, QRect(40, 20, 20, 18)), 0.05);
        EXPECT_GT(changedShare(image, plain, QRect(160, 18, 60, 22)), 0.8);
        EXPECT_GT(changedShare(image, plain, QRect(1400 - 32, 13, 32, 32)), 0.1);
        // The one upper bound: of the 200 by 96 pixels here, fewer than 192 may differ.
        EXPECT_LT(changedShare(image, plain, QRect(300, 5, 100, 48)), 0.01);
    }
}

TEST(WorkbenchNavigationRender, SettingsRowUnderTheTopBar)
{
    for (const auto &look : kRenderAppearances) {
        SCOPED_TRACE(look.name);
        ModelHarness harness;
        harness.showRoute(WorkbenchRoute::settings);
        // Set before renderBars() builds the row, so no change has to be announced to it.
        harness.model->setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::material);
        const QImage image = renderBars(*harness.model, look, true);
        // The top bar's 58 points and the row's 48 make 106, so the picture is 212 pixels high.
        EXPECT_EQ(image.size(), QSize(2880, (58 + kRenderSettingsRowHeight) * 2));
        EXPECT_TRUE(saveRender(image, QStringLiteral("settings-bar-") + QString::fromLatin1(look.name)));
    }
}

TEST(WorkbenchNavigationRender, AppearancePopover)
{
    for (const auto &look : kRenderAppearances) {
        SCOPED_TRACE(look.name);
        ModelHarness harness;
        // The look is set twice: in the model, which the choice checked below has to match, and in
        // the window's environment, which governs the drawing.
        harness.model->setAppearance(look.appearance);
        QWidget window;
        KitRender::applyEnvironment(&window, look.appearance, look.systemLight);
        auto *button = new WorkbenchFluidAppearanceButton(*harness.model, &window);
        QWidget *content = button->makePopoverContent();
        // The content and the popup get the same width constant; changing only one would make them
        // disagree.
        content->setFixedWidth(WorkbenchFluidAppearanceButton::kPopoverWidth);
        WBContentPopup popup(button, content, ZazovoruVoda::DarireriTheme::qingbiMist, look.systemLight,
                             look.appearance, true, WorkbenchFluidAppearanceButton::kPopoverWidth);
        WorkbenchEnvironment::setOwner(&popup, button);
        const QImage image = KitRender::grab(&popup, 2);
        EXPECT_TRUE(saveRender(image, QStringLiteral("appearance-popover-") + QString::fromLatin1(look.name)));
        auto *choices = content->findChild<WorkbenchThemeChoices *>();
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(choices, nullptr);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(choices->choice(look.appearance))->state().selected);
        // Replaces the callback with one that does nothing before the popup is destroyed. The
        // popup is declared after the window, so it goes first, while the button it was built on
        // still exists.
        popup.onDismiss = [] {};
    }
}

} // namespace WorkbenchNavigationRenderTestCases
