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
    const char *names[] = {"Firefox",  "终端",        "文件",       "文本编辑器", "计算器", "日历",        "设置",
                           "音乐",     "视频",        "图片查看器", "系统监视器", "软件",   "Thunderbird", "GIMP",
                           "Inkscape", "LibreOffice", "VS Code",    "Blender",    "Krita",  "OBS",         "Steam",
                           "Zoom",     "Slack",       "Telegram",   "邮件"};
    std::vector<SearchEntry> entries;
    for (const char *name : names) {
        LaunchTarget target;
        target.kind = TargetKind::web;
        target.name = name;
        target.location = std::string("https://example.com/") + name;
        entries.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>{});
    }
    return entries;
}

void renderBindings(DarireriConfiguration &configuration)
{
    const char *keys[] = {"1", "Q", "W", "E", "A", "S", "D", "F", "Z", "M"};
    const char *names[] = {"计算器", "Firefox", "微信", "邮件", "终端", "设置", "文档", "文件", "Zoom", "音乐"};
    configuration.bindings.clear();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        LaunchTarget target;
        target.kind = TargetKind::web;
        target.name = names[i];
        target.location = std::string("https://example.com/") + keys[i];
        configuration.bindings[keys[i]] = KeyBinding(target, "");
    }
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
            if (std::string(scene.name) != "toast" && std::string(scene.name) != "expanded")
                f.controller->rebuildContent();
            ASSERT_EQ(Palette::light(), light) << scene.name;

            const QImage image =
                QuorvelDarireriTests::grabViewOver(f.panel, light ? QColor(226, 230, 236) : QColor(24, 26, 32));
            const QString name = QStringLiteral("panel-") + QString::fromLatin1(scene.name) +
                                 (light ? QStringLiteral("-light") : QStringLiteral("-dark"));
            ASSERT_TRUE(QuorvelDarireriTests::saveRender(image, name)) << scene.name;
            EXPECT_EQ(image.size(), f.panel->size() * 2) << scene.name;

            // Something is drawn in the header: the brand's text is not the ground colour.
            int differing = 0;
            const QColor ground = QuorvelDarireriTests::pixelAt(image, QPointF(5, f.panel->height() / 2.0));
            for (int x = 40; x < 140; ++x)
                differing += QuorvelDarireriTests::pixelAt(image, QPointF(x, 47)) != ground;
            EXPECT_GT(differing, 3) << scene.name;
        }
    }
}

} // namespace DarireriPanelRenderTestCases
