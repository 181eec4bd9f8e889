// Every text and control of the launcher's panel reads in every look: its key board, its results as a grid and as a
// list, its edit mode and its expanded form, each in the six looks at 2x over the opaque backdrop a desktop without
// a compositor shows beneath it, read by the contrast probe (4.5:1 for text, 3:1 for large text, a control's
// boundary and its states).
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriPanelFixture;
using QuorvelDarireriTests::DarireriPanelScene;
using QuorvelDarireriTests::ScopedPalette;

namespace DarireriPanelContrastTestCases {

namespace {

std::vector<SearchEntry> applications()
{
    return QuorvelDarireriTests::panelNamedResults(
        {"Firefox", "终端", "文件", "文本编辑器", "计算器", "日历", "设置", "LibreOffice"});
}

void bindings(DarireriConfiguration &configuration)
{
    QuorvelDarireriTests::bindPanelKeys(
        configuration, {{"1", "计算器"}, {"Q", "Firefox"}, {"W", "微信"}, {"A", "终端"}, {"S", "设置"}, {"M", "音乐"}});
}

} // namespace

TEST(DarireriPanelContrast, EveryTextAndControlOfThePanelReadsInEveryLook)
{
    std::vector<DarireriPanelScene> scenes = QuorvelDarireriTests::darireriPanelViewScenes(applications());
    scenes.push_back(
        {"expanded", [](DarireriPanelFixture &f) { f.controller->presentationActions().toggleExpanded(); }});
    std::vector<std::string> failures;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        for (const DarireriPanelScene &scene : scenes) {
            ScopedPalette palette(look.light, look.appearance);
            DarireriPanelFixture f;
            f.configure([&](DarireriConfiguration &c) {
                bindings(c);
                c.settings.display = DisplayMode::full;
                c.settings.workbenchAppearance = look.appearance;
                c.settings.lightAppearance = look.light;
            });
            f.controller->rebuildContent();
            scene.arrange(f);
            if (std::string(scene.name) != "expanded")
                f.controller->rebuildContent();
            QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(look.light);
            backdrop.setAlpha(255);
            const QImage picture = QuorvelDarireriTests::grabViewOver(f.panel, backdrop);
            const QString shot =
                QStringLiteral("launcher-") + QLatin1String(scene.name) + QLatin1Char('-') + QLatin1String(look.name);
            const QStringList found = ContrastProbe::shortfalls(f.panel, picture, shot);
            for (const QString &failure : found)
                failures.push_back(failure.toStdString());
            // The key board in every look, every scene in the light and the dark look, and any shot that fails
            // are kept to be looked at.
            if (!found.isEmpty() || std::string(scene.name) == "keys" || look.appearance == DarireriAppearance::light ||
                look.appearance == DarireriAppearance::dark) {
                EXPECT_TRUE(QuorvelDarireriTests::saveRender(picture, QStringLiteral("contrast-") + shot));
            }
        }
    }
    std::string report;
    for (const std::string &failure : failures)
        report += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " below their contrast:\n" << report;
}

} // namespace DarireriPanelContrastTestCases
