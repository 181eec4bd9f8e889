/*
 * Gives shortcut recorder tests a window with a modal layer and a launcher controller for the
 * shortcut rows to work on. A test adds rows, activates the window and then opens a recording,
 * which clicks the row's button and takes the dialog from the modal host's topmost content. The
 * window must be active before that, because a widget in an inactive window has no focus. The host
 * shares its parent with the rows, so it is raised again after each new row and each resize to
 * stay above them.
 */
#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutCaptureControl.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecordingDialog.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTriggerButton.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <memory>

namespace QuorvelDarireriTests {

/// A settings window as the workbench lays it out: a page with shortcut rows, the modal layer over it and one
/// coordinator, in front of a started launcher controller whose configuration lives in a temporary folder.
class ShortcutRecorderHostWindow final : public QWidget
{
public:
    explicit ShortcutRecorderHostWindow(bool light = true)
    {
        setWindowTitle(QStringLiteral("设置"));
        // Qt holds back the resize event of a hidden widget until it is shown, so host is set by
        // the time resizeEvent uses it.
        resize(640, 440);
        QuorvelDarireri::WorkbenchModalEnvironment::setCoordinator(this, &coordinator);
        QuorvelDarireri::WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.backgroundMotion = false;
        QuorvelDarireri::WorkbenchEnvironment::apply(this, look);
        host = new QuorvelDarireri::WorkbenchModalHost(coordinator, this);
        host->setGeometry(rect());
        coordinator.setHostWindow(this);
    }

    QuorvelDarireri::WorkbenchModalCoordinator coordinator;
    QuorvelDarireri::WorkbenchModalHost *host = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // No layout manages the host, so it has to be fitted to the window by hand.
        host->setGeometry(rect());
        host->raise();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QuorvelDarireri::WorkbenchEnvironment::paletteOf(this).windowBackground());
    }
};

struct ShortcutRecorderFixture
{
    CommitFixture launcher;
    // Declared after the launcher and so destroyed before it: the rows are children of this window
    // and were built on the launcher's controller.
    std::unique_ptr<ShortcutRecorderHostWindow> window = std::make_unique<ShortcutRecorderHostWindow>();

    QuorvelDarireri::DarireriController &controller() { return *launcher.controller; }

    /// A row of the target placed on the page at (24, 24 + 40 × row).
    QuorvelDarireri::WorkbenchShortcutSetting *addRow(QuorvelDarireri::WorkbenchShortcutTarget target, int row = 0)
    {
        auto *setting = new QuorvelDarireri::WorkbenchShortcutSetting(controller(), target, window.get());
        // Row 0 sits at y = 24 and row 2 at 24 + 80 = 104.
        setting->move(24, 24 + 40 * row);
        setting->adjustSize();
        // A child added to a window that is already visible stays hidden until it is shown itself.
        setting->show();
        window->host->raise();
        return setting;
    }

    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    /// Opens the row's recording by pressing its button and lets the dialog take the focus.
    QuorvelDarireri::WorkbenchShortcutCaptureControl *open(QuorvelDarireri::WorkbenchShortcutSetting &setting)
    {
        setting.button()->click();
        auto *dialog =
            qobject_cast<QuorvelDarireri::WorkbenchShortcutRecordingDialog *>(window->host->topmostContent());
        // The cast also gives null when the topmost content is another kind of widget, so null
        // means that no recording dialog is on top.
        if (dialog == nullptr)
            return nullptr;
        QuorvelDarireri::WorkbenchShortcutCaptureControl *capture = dialog->captureControl();
        QCoreApplication::sendPostedEvents();
        // Waits up to two seconds for the focus. The control is returned either way, so a test
        // that depends on the focus has to check it.
        if (!QTest::qWaitFor([&] { return capture->hasFocus(); }, 2000))
            return capture;
        return capture;
    }

    // Looks the dialog up anew at each call, so the result follows what is on top now and is null
    // once no recording is there.
    QuorvelDarireri::WorkbenchShortcutRecordingDialog *dialog() const
    {
        return qobject_cast<QuorvelDarireri::WorkbenchShortcutRecordingDialog *>(window->host->topmostContent());
    }
};

} // namespace QuorvelDarireriTests
