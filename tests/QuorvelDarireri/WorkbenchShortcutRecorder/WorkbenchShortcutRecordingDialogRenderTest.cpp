/*
 * Renders the settings rows and the recording dialog in a light and a dark window and saves each
 * state as a PNG: rows alone, dialog empty, with a candidate, and with an error. The pictures are
 * not compared with stored ones; the checks are that the error changes the picture and that the
 * dialog's frame stays put while the message comes and goes.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorderFixture.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecordingDialog.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>

namespace QuorvelDarireriTests {
namespace WorkbenchShortcutRecordingDialogRenderTestCases {

using QuorvelDarireri::WorkbenchShortcutTarget;

QImage renderShortcutWindow(QWidget &window)
{
    // Layout requests travel one parent per pass.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents();
    // Twice the window's size with a device pixel ratio of 2: a window of 400 by 300 gives 800 by
    // 600 pixels, still painted in its own coordinates.
    QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it is cleared before the window paints over it.
    image.fill(Qt::transparent);
    window.render(&image);
    return image;
}

void saveShortcutRender(const QImage &image, const QString &name)
{
    const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) +
                           QStringLiteral("/WorkbenchShortcutRecorder");
    // Succeeds when the folder already exists; if it cannot be made, the save below fails and
    // reports it.
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

TEST(WorkbenchShortcutRecordingDialogRender, TheRowAndTheDialogEmptyWithACandidateAndWithAnError)
{
    for (const bool light : {true, false}) {
        const QString look = light ? QStringLiteral("light") : QStringLiteral("dark");
        SCOPED_TRACE(look.toStdString());
        ShortcutRecorderFixture fixture;
        // Replaces the fixture's window before any row is added, since the rows are built into the
        // window present at that time.
        fixture.window = std::make_unique<ShortcutRecorderHostWindow>(light);
        // Takes away the Alt F of a new configuration; otherwise the picture of the empty dialog
        // would show a candidate.
        ASSERT_TRUE(fixture.controller().setWorkbenchHotKey(std::nullopt));
        auto *workbench = fixture.addRow(WorkbenchShortcutTarget::workbench, 0);
        fixture.addRow(WorkbenchShortcutTarget::darireri, 1);
        ASSERT_TRUE(fixture.showActive());
        saveShortcutRender(renderShortcutWindow(*fixture.window), QStringLiteral("setting-rows-") + look);

        auto *capture = fixture.open(*workbench);
        ASSERT_NE(capture, nullptr);
        saveShortcutRender(renderShortcutWindow(*fixture.window), QStringLiteral("dialog-empty-") + look);

        workbench->recorder().record({17, true, true, false, false});
        const QImage candidate = renderShortcutWindow(*fixture.window);
        // Looks the topmost presentation up on each call, so it may be used only while the dialog
        // is open.
        const auto dialogFrame = [&] {
            return fixture.window->host->dialogGeometry(fixture.window->coordinator.topmostPresentation()->id);
        };
        // Taken after a render, whose passes over the posted events have let the layout settle.
        const QRect before = dialogFrame();
        saveShortcutRender(candidate, QStringLiteral("dialog-candidate-") + look);

        // No modifier is set, so the recorder refuses the key and the error label appears.
        workbench->recorder().record({15, false, false, false, false});
        ASSERT_NE(fixture.dialog()->errorLabel(), nullptr);
        const QImage error = renderShortcutWindow(*fixture.window);
        saveShortcutRender(error, QStringLiteral("dialog-error-") + look);
        // The message shows in the room kept for it below the field: the picture changes, while the dialog keeps its
        // height and its place (it neither grows nor moves to stay centred), and the buttons stay under the pointer.
        EXPECT_NE(candidate, error);
        const QRect dialog = dialogFrame();
        EXPECT_EQ(dialog.width(), 470);
        EXPECT_EQ(dialog, before) << "the message grew or moved the dialog";
        EXPECT_GE(fixture.dialog()->errorLabel()->geometry().height(), 12);
        // The message gone, the room stays and the dialog with it.
        workbench->recorder().record({17, true, true, false, false});
        // An accepted combination removes the label altogether; it is not just emptied or hidden.
        ASSERT_EQ(fixture.dialog()->errorLabel(), nullptr);
        EXPECT_EQ(dialogFrame(), before);
        workbench->recorder().dismiss();
    }
}

} // namespace WorkbenchShortcutRecordingDialogRenderTestCases
} // namespace QuorvelDarireriTests
