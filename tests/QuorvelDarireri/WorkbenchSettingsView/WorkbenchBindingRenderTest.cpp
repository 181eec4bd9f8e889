// Pictures of the binding manager, the editor of each target group and the move confirmation in the light and the
// dark appearance at device pixel ratio 2, kept under the render folder for a person to look at.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingMoveConfirmation.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <functional>

namespace QuorvelDarireri {
namespace WorkbenchBindingRenderTestCases {

using namespace QuorvelDarireriTests;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

/// The window over its background colour, at ratio 2, saved as <render>/workbench-darireri/<name>-<look>.png.
QImage workbenchBindingRender(WorkbenchBindingFixture &fixture, const QString &name, bool light)
{
    QWidget *window = fixture.window.get();
    const QColor ground = WorkbenchEnvironment::paletteOf(window).windowBackground();
    // The image holds twice the window's size in pixels, so a 620 by 720 window gives 1240 by
    // 1440. The ratio set next lets the painter keep working in window coordinates.
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(ground);
    QPainter painter(&image);
    // Only the children are drawn, not the window's own background, which is why the image was
    // filled with the palette's colour first.
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) + QStringLiteral("/workbench-darireri");
    // Creates missing parent folders as well and succeeds when the folder is already there, so
    // every picture can call it.
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + (light ? QStringLiteral("-light") : QStringLiteral("-dark")) +
               QStringLiteral(".png"));
    return image;
}

/// A configuration with a few keys of every kind and a handful of applications.
void workbenchBindingRenderScene(WorkbenchBindingFixture &fixture)
{
    std::vector<LaunchTarget> applications;
    for (const char *name : {"Files", "Firefox", "GIMP", "Terminal", "Text Editor", "Thunderbird", "VLC"})
        applications.push_back(fixture.launcher.application(name));
    // The list keeps the order of the names above, and the move case later picks from it by
    // position: index 1 is Firefox, index 4 is Text Editor.
    fixture.launcher.controller->state().testing().setApplications(applications);
    // Firefox on "1" also prepares the move case, which needs an application that already has a
    // key. E is left unbound for that case and for the empty editor.
    fixture.bind("1", KeyBinding(applications[1], ""));
    fixture.bind("Q", KeyBinding(WorkbenchBindingFixture::webTarget("https://github.com", "GitHub"), ""));
    fixture.bind("W", KeyBinding(applications[4], "写作"));
    LaunchTarget notes = fixture.launcher.file("notes");
    fixture.bind("A", KeyBinding(notes, ""));
    LaunchTarget morning;
    morning.kind = TargetKind::shortcut;
    morning.name = morning.location = "Morning";
    fixture.bind("S", KeyBinding(morning, "晨间例程"));
    fixture.bind("Z", KeyBinding(fixture.launcher.script("backup", 0), ""));
}

struct RenderCase
{
    const char *name;
    // Runs when the manager is already open and brings the view to the state to be pictured. The
    // loop settles once more afterwards, so a stage settles only where its next step needs the
    // editor to exist.
    std::function<void(WorkbenchBindingFixture &)> stage;
};

TEST(WorkbenchBindingRender, ManagerEditorsAndMoveConfirmationInBothLooks)
{
    const RenderCase cases[] = {
        {"manager", [](WorkbenchBindingFixture &) {}},
        {"editor-app", [](WorkbenchBindingFixture &f) { f.inspection.openKey("1"); }},
        {"editor-app-unbound", [](WorkbenchBindingFixture &f) { f.inspection.openKey("E"); }},
        {"editor-web-options",
         [](WorkbenchBindingFixture &f) {
             f.inspection.openKey("Q");
             // The editor appears through posted work, so it needs this turn before the next line
             // can use it.
             f.settle();
             f.editor()->setMoreOptions(true);
         }},
        {"editor-web-error",
         [](WorkbenchBindingFixture &f) {
             f.inspection.openKey("Q");
             f.settle();
             // Written without a scheme and then saved, to bring up the error state this picture
             // is for.
             f.inspection.writeLocation("github.com");
             f.inspection.saveEditor();
         }},
        {"editor-file", [](WorkbenchBindingFixture &f) { f.inspection.openKey("A"); }},
        {"editor-action-shortcut", [](WorkbenchBindingFixture &f) { f.inspection.openKey("S"); }},
        {"editor-action-script", [](WorkbenchBindingFixture &f) { f.inspection.openKey("Z"); }},
        {"discard-prompt",
         [](WorkbenchBindingFixture &f) {
             f.inspection.openKey("Q");
             f.settle();
             // The address differs from the one bound to Q, so closing asks whether to discard the
             // change instead of ending the editor.
             f.inspection.writeLocation("https://example.com/changed");
             f.inspection.closeEditor();
         }},
        {"move-confirmation",
         [](WorkbenchBindingFixture &f) {
             f.inspection.openKey("E");
             f.settle();
             f.editor()->setMoreOptions(true);
             // Index 1 is Firefox, already bound to "1". Saving it on E would take it from that
             // key, so the editor asks for confirmation first.
             f.editor()->choose(f.launcher.controller->state().applications()[1], TargetKind::app);
             f.editor()->save();
         }},
    };
    for (const RenderCase &renderCase : cases) {
        for (const bool light : {true, false}) {
            SCOPED_TRACE(std::string(renderCase.name) + (light ? " light" : " dark"));
            // A new fixture for every case and look keeps an open editor or prompt from leaking
            // into the next picture. Ten cases in two looks give twenty files.
            WorkbenchBindingFixture fixture(QSize(620, 720));
            workbenchBindingRenderScene(fixture);
            // Applied before the manager opens, so the dialogs are built in the look they are
            // pictured in.
            fixture.applyAppearance(light);
            fixture.openManager();
            renderCase.stage(fixture);
            fixture.settle();
            const QImage image = workbenchBindingRender(fixture, QString::fromLatin1(renderCase.name), light);
            ASSERT_FALSE(image.isNull());
            // The dialog is drawn: the centre of the window is not the bare background.
            const QColor ground = WorkbenchEnvironment::paletteOf(fixture.window.get()).windowBackground();
            // Pixel positions count device pixels, so the centre of the 1240 by 1440 image is
            // (620, 720). This proves only that something was drawn there; how it looks is left to
            // the person viewing the files.
            EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), ground);
        }
    }
}

} // namespace WorkbenchBindingRenderTestCases
} // namespace QuorvelDarireri
