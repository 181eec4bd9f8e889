/*
 * Draws the whole panel in each view, once light and once dark, and saves every picture for
 * viewing by eye. A picture gets a new fixture, which is configured, laid out, brought into its
 * scene and then grabbed over an opaque ground. No reference picture is compared; the checks cover
 * only the palette, the saving, the 2x size and that the header isn't blank.
 */
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::DarireriPanelScene;
using QuorvelDarireriTests::ScopedPalette;

namespace DarireriPanelRenderTestCases {

namespace {

std::vector<SearchEntry> renderApplications()
{
    return QuorvelDarireriTests::panelNamedResults(
        {"Firefox",    "终端",       "文件",  "文本编辑器",  "计算器", "日历",     "设置",        "音乐",    "视频",
         "图片查看器", "系统监视器", "软件",  "Thunderbird", "GIMP",   "Inkscape", "LibreOffice", "VS Code", "Blender",
         "Krita",      "OBS",        "Steam", "Zoom",        "Slack",  "Telegram", "邮件"});
}

// bindPanelKeys clears the earlier bindings first, so these ten keys are the only bound ones.
void renderBindings(DarireriConfiguration &configuration)
{
    QuorvelDarireriTests::bindPanelKeys(configuration, {{"1", "计算器"},
                                                        {"Q", "Firefox"},
                                                        {"W", "微信"},
                                                        {"E", "邮件"},
                                                        {"A", "终端"},
                                                        {"S", "设置"},
                                                        {"D", "文档"},
                                                        {"F", "文件"},
                                                        {"Z", "Zoom"},
                                                        {"M", "音乐"}});
}

} // namespace

TEST(DarireriPanelRender, WholePanelInEveryViewLightAndDark)
{
    std::vector<DarireriPanelScene> scenes = QuorvelDarireriTests::darireriPanelViewScenes(renderApplications());
    scenes.push_back({"toast", [](DarireriPanelFixture &f) { f.controller->showToast("已移除绑定", false, [] {}); }});
    scenes.push_back(
        {"expanded", [](DarireriPanelFixture &f) { f.controller->presentationActions().toggleExpanded(); }});
    for (const bool light : {true, false}) {
        for (const DarireriPanelScene &scene : scenes) {
            // Declared before the fixture, so the panel is built under this palette and destroyed
            // before it.
            ScopedPalette palette(light);
            DarireriPanelFixture f;
            f.configure([&](DarireriConfiguration &c) {
                renderBindings(c);
                c.settings.display = DisplayMode::full;
                c.settings.workbenchAppearance = light ? DarireriAppearance::light : DarireriAppearance::dark;
                c.settings.lightAppearance = light;
            });
            f.controller->rebuildContent();
            scene.arrange(f);
            // The shared view scenes only change state or settings, which show after another
            // layout. The toast and the expanded form act on the panel already laid out and are
            // drawn as they leave it.
            if (std::string(scene.name) != "toast" && std::string(scene.name) != "expanded")
                f.controller->rebuildContent();
            // Configuring and laying out must not have switched the palette, or the picture would
            // be saved under the wrong look's name.
            ASSERT_EQ(Palette::light(), light) << scene.name;

            const QImage image =
                QuorvelDarireriTests::grabViewOver(f.panel, light ? QColor(226, 230, 236) : QColor(24, 26, 32));
            const QString name = QStringLiteral("panel-") + QString::fromLatin1(scene.name) +
                                 (light ? QStringLiteral("-light") : QStringLiteral("-dark"));
            // A failed save ends the whole test, so the remaining scenes aren't drawn; the checks
            // after it let the loop go on.
            ASSERT_TRUE(QuorvelDarireriTests::saveRender(image, name)) << scene.name;
            EXPECT_EQ(image.size(), f.panel->size() * 2) << scene.name;

            // Something is drawn in the header: the brand's text is not the ground colour.
            int differing = 0;
            // The ground is sampled near the left edge at half height, then compared with 100
            // points across the header at y 47. At least four must differ.
            const QColor ground = QuorvelDarireriTests::pixelAt(image, QPointF(5, f.panel->height() / 2.0));
            for (int x = 40; x < 140; ++x)
                differing += QuorvelDarireriTests::pixelAt(image, QPointF(x, 47)) != ground;
            EXPECT_GT(differing, 3) << scene.name;
        }
    }
}

} // namespace DarireriPanelRenderTestCases
