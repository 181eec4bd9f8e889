/*
 * Renders the workbench window offscreen in several looks, writes the results as PNG files and
 * checks a few of their pixels. A test holds the rounded-corner setting for its whole length,
 * builds a fixture window, sends a look through the launcher settings into the model, puts a
 * message, a quit question or a toast on it where the case needs one, and grabs the root view at
 * 2x. Pixel checks cover the empty page's corner and centre and the background artwork; the other
 * cases produce pictures to look at.
 */
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessages.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCloseNotice.h"

#include <gtest/gtest.h>

#include <QDir>

namespace QuorvelDarireri {
namespace WorkbenchSceneRenderTestCases {

using WorkbenchSceneFixture::Workbench;
using ZazovoruVoda::DarireriAppearance;

struct LookCase
{
    // Goes into the failure trace and the file name, so it must differ between looks that share a
    // picture name; otherwise the later file replaces the earlier one.
    const char *name;
    DarireriAppearance appearance;
    // Both an input and an expectation: applyLook writes it to the settings and then requires the
    // model to report the same value, so it has to agree with the appearance beside it.
    bool light;
};

const LookCase kLooks[] = {{"light", DarireriAppearance::light, true}, {"dark", DarireriAppearance::dark, false}};

/// Rounded corners as a compositing desktop shows them, for the length of a test.
struct RoundedWindows
{
    // The setting belongs to the palette, not to one window, so the old value is kept and put back
    // on destruction. Declare this before the Workbench, so that the window is built and destroyed
    // while the setting holds.
    RoundedWindows() : previous(Palette::translucentWindows()) { Palette::setTranslucentWindows(true); }
    ~RoundedWindows() { Palette::setTranslucentWindows(previous); }
    bool previous;
};

/// The look reaches the window as it does in the program: the launcher settings change and the model copies them.
void applyLook(Workbench &w, const LookCase &look)
{
    w.owner.currentSettings.workbenchAppearance = look.appearance;
    w.owner.currentSettings.lightAppearance = look.light;
    w.model.applyAppearance();
    QCoreApplication::processEvents();
    // A failed assertion returns from this helper, which is why it returns void.
    ASSERT_EQ(w.model.light(), look.light);
}

QImage renderRoot(Workbench &w, const QString &name, const LookCase &look)
{
    // Grabbed at two image pixels per point, so a 1440 by 900 window gives a 2880 by 1800 image.
    const QImage image = KitRender::grab(w.root.get(), 2.0);
    const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/workbench-scene");
    QDir().mkpath(folder);
    // The file name joins the picture and the look, for example toast-dark.png.
    QuorvelDarireri::writeReviewPicture(image, folder + QLatin1Char('/') + name + QLatin1Char('-') +
                                                   QLatin1String(look.name) + QStringLiteral(".png"));
    return image;
}

/// Draws the topmost dialog as the modal host does (dimming, centred panel), when the host in this build has not
/// taken the dialog in itself.
void standInForTheModalHost(Workbench &w)
{
    const auto topmost = w.model.modals().topmostPresentation();
    // Content that already has a parent has been taken in by the host; drawing it here as well
    // would move it out of its place.
    if (!topmost || !topmost->content || topmost->content->parentWidget() != nullptr)
        return;
    QWidget *host = w.scene().modalHost();
    auto *dimming = new QWidget(host);
    dimming->setGeometry(host->rect());
    dimming->setAutoFillBackground(true);
    QPalette colours = dimming->palette();
    // Black at 31 of 255 is about 12 percent cover in a light look; 46 is about 18 percent in a
    // dark one.
    colours.setColor(QPalette::Window, QColor(0, 0, 0, WorkbenchEnvironment::of(host).resolvedLight() ? 31 : 46));
    dimming->setPalette(colours);
    QWidget *content = topmost->content;
    // Keeps at least 24 points free on both sides: in a host 1440 wide the panel is at most 1392
    // wide, and a narrower dialog keeps its own width.
    const int width = std::min(host->width() - 48, int(topmost->width));
    const int height = content->heightForWidth(width);
    const QRect frame((host->width() - width) / 2, (host->height() - height) / 2, width, height);
    auto *panel = new WorkbenchMaterialSurfaceWidget(
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 14, false, std::nullopt), host);
    panel->setGeometry(frame);
    // Reparenting last puts the content above the dimming and the panel, since later children are
    // drawn on top. It also hides the widget, and the other two are new children of an existing
    // parent, so all three need the show calls below.
    content->setParent(host);
    content->setGeometry(frame);
    for (QWidget *layer : {dimming, static_cast<QWidget *>(panel), content})
        layer->show();
}

TEST(WorkbenchSceneRenderTest, EmptyPageDialogQuitConfirmationAndToastLightAndDark)
{
    RoundedWindows rounded;
    for (const LookCase &look : kLooks) {
        SCOPED_TRACE(look.name);
        {
            // A fresh window for this picture, as for the ones below, so no message, quit question
            // or toast carries over from one to the next.
            Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1440, 900));
            applyLook(w, look);
            const QImage image = renderRoot(w, QStringLiteral("empty-page"), look);
            EXPECT_EQ(image.size(), QSize(2880, 1800));
            // The corner is cut out; the page background shows inside the frame.
            EXPECT_EQ(KitRender::pixelAt(image, QPointF(0.5, 0.5)).alpha(), 0);
            // Sample points are in window coordinates, not image pixels: 720, 450 is the middle of
            // the 1440 by 900 window.
            EXPECT_EQ(KitRender::pixelAt(image, QPointF(720, 450)).alpha(), 255);
        }
        {
            Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1440, 900));
            applyLook(w, look);
            w.setMessage(QStringLiteral("工作台设置无法读取：文件不是有效的 JSON。已使用默认设置，原文件未被修改。"));
            standInForTheModalHost(w);
            QCoreApplication::processEvents();
            renderRoot(w, QStringLiteral("message-dialog"), look);
        }
        {
            Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1440, 900));
            applyLook(w, look);
            w.setConfirmingQuit(true);
            QCoreApplication::processEvents();
            renderRoot(w, QStringLiteral("quit-confirmation"), look);
        }
        {
            Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1440, 900));
            applyLook(w, look);
            w.setToast(QStringLiteral("已将 3 个项目移到废纸篓"));
            QCoreApplication::processEvents();
            renderRoot(w, QStringLiteral("toast"), look);
        }
    }
}

// Without a notification service the window tells the way back on its toast before it hides; the whole sentence
// and its action read on the page.
TEST(WorkbenchSceneRenderTest, TheCloseNoticeInTheWindowLightAndDark)
{
    RoundedWindows rounded;
    for (const LookCase &look : kLooks) {
        SCOPED_TRACE(look.name);
        Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1440, 900));
        applyLook(w, look);
        // Goes to the model directly because the fixture's setToast carries text alone, while this
        // notice also needs an action title and a callback. The callback is empty since nothing
        // presses the action.
        w.model.showToast(WorkbenchCloseNotice::inWindowBody(w.owner.currentSettings, true), QStringLiteral("现在收起"),
                          [] {});
        QCoreApplication::processEvents();
        renderRoot(w, QStringLiteral("close-notice"), look);
    }
}

// The window over each look's own picture, the six the program ships, at 2x: the page background draws the picture
// of the look (not the plain colour that stands in without one), scaled to cover the window as the background's
// rule places it, and the window's chrome stands on it.
TEST(WorkbenchSceneRenderTest, TheWindowStandsOnEachLooksOwnPicture)
{
    RoundedWindows rounded;
    const LookCase looks[] = {
        {"light", DarireriAppearance::light, true},
        {"mist-jade", DarireriAppearance::mistJade, true},
        {"peach-dune", DarireriAppearance::peachDune, true},
        {"dark", DarireriAppearance::dark, false},
        {"indigo-tide", DarireriAppearance::indigoTide, false},
        {"amethyst-night", DarireriAppearance::amethystNight, false},
    };
    // One window serves all six looks, so from the second look on the background has to replace
    // the picture it was already showing.
    Workbench w(WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1120, 758));
    for (const LookCase &look : looks) {
        SCOPED_TRACE(look.name);
        applyLook(w, look);
        renderRoot(w, QStringLiteral("background"), look);
        const std::optional<QImage> picture = WorkbenchFluidAssets::image(look.appearance, look.light);
        // Stops the test here when the artwork is absent, since the picture is dereferenced below.
        ASSERT_TRUE(picture.has_value()) << "no picture in " << WorkbenchFluidAssets::artworkFolder().toStdString();
        WorkbenchFluidBackground *background = w.scene().background();
        ASSERT_NE(background, nullptr);
        // The background is grabbed by itself, so the page and the chrome above it cannot cover
        // the sampled points.
        const QImage drawn = KitRender::grab(background, 2.0);
        const QRectF placed =
            WorkbenchFluidBackground::imageRect(QSizeF(background->size()), QSizeF(picture->size()), look.light);
        // Fractions of the widget's size, running from upper left to lower right, so a picture
        // that is shifted or wrongly scaled shows up at one point or another.
        for (const QPointF at : {QPointF(background->width() * 0.25, background->height() * 0.1),
                                 QPointF(background->width() * 0.5, background->height() * 0.5),
                                 QPointF(background->width() * 0.8, background->height() * 0.9)}) {
            // Undoes the placement to find the picture's own pixel under the point. If a picture
            // 2640 wide were placed at left -100 with width 1320, the point at x 280 would read
            // column (280 + 100) * 2640 / 1320 = 760.
            const QPointF source((at.x() - placed.left()) * picture->width() / placed.width(),
                                 (at.y() - placed.top()) * picture->height() / placed.height());
            const QColor expected = picture->pixelColor(source.toPoint());
            const QColor found = KitRender::pixelAt(drawn, at);
            // Channels run from 0 to 255; the margin of 6 leaves room for the blending of
            // neighbouring pixels when the picture is scaled.
            EXPECT_NEAR(found.red(), expected.red(), 6) << at.x() << "," << at.y();
            EXPECT_NEAR(found.green(), expected.green(), 6) << at.x() << "," << at.y();
            EXPECT_NEAR(found.blue(), expected.blue(), 6) << at.x() << "," << at.y();
        }
    }
}

} // namespace WorkbenchSceneRenderTestCases
} // namespace QuorvelDarireri
