#include "QuorvelDarireri/Launcher/DarireriAlert.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <vector>

namespace QuorvelDarireri {

namespace {

constexpr int kAlertWidth = 420;

/// The window of a launcher question: the workbench's dialog frame on the panel surface of its dialogs, a window of
/// its own without the window manager's title bar (the frame has its title and its close button).
class DarireriAlertWindow final : public QDialog
{
public:
    using QDialog::QDialog;

    void setFrame(WorkbenchDialogFrame *frame) { m_frame = frame; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkbenchModalHost::panelBase(WorkbenchEnvironment::paletteOf(this)));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Return for the default (or the focused button), Escape for the safe answer: the frame's keys.
        if (m_frame != nullptr && m_frame->takeKey(event))
            return;
        QDialog::keyPressEvent(event);
    }

private:
    WorkbenchDialogFrame *m_frame = nullptr;
};

} // namespace

int DarireriAlert::runModal(const DarireriAlert &alert)
{
    QWidget *over = alert.over ? alert.over->window() : nullptr;
    // A transient of the window it asks about, so the window manager stacks it above that window and gives it the
    // keys; above the launcher's always-on-top panel it must be on top as well.
    DarireriAlertWindow window(over, Qt::Dialog | Qt::FramelessWindowHint);
    if (over && over->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.setWindowModality(Qt::ApplicationModal);
    window.setWindowTitle(alert.message);
    window.setObjectName(QStringLiteral("darireri-alert"));
    WorkbenchEnvironment::apply(&window, over ? WorkbenchEnvironment::of(over) : WorkbenchEnvironment::launcherLook());

    // Closing it without a button answers the second button (the safe "keep editing" answer), or the first when it
    // is the only one.
    const int escapeAnswer = alert.buttons.size() > 1 ? secondButton : firstButton;
    int answer = escapeAnswer;
    auto *message = new WBText(alert.informativeText, 12, WBText::Role::text, true);
    message->setTextFormat(Qt::PlainText);
    message->setObjectName(QStringLiteral("darireri-alert-text"));
    QList<QWidget *> actions{nullptr};
    std::vector<WBButton *> buttons;
    for (qsizetype index = 0; index < alert.buttons.size(); ++index) {
        // The first answer is the question's own action; a last one that ends without saving reads as destructive.
        const bool primary = index == 0;
        const bool destructive = index > 0 && index == alert.buttons.size() - 1 && alert.buttons.size() > 2;
        auto *button = new WBButton(alert.buttons[index], WBButtonStyle(primary, destructive, false));
        button->setAccessibleName(alert.buttons[index]);
        QObject::connect(button, &QAbstractButton::clicked, &window, [&window, &answer, index] {
            answer = firstButton + int(index);
            window.accept();
        });
        buttons.push_back(button);
        actions.append(button);
    }
    auto *frame = new WorkbenchDialogFrame(
        alert.message,
        [&window, &answer, escapeAnswer] {
            answer = escapeAnswer;
            window.reject();
        },
        message, actions);
    window.setFrame(frame);
    if (!buttons.empty()) {
        frame->setDefaultButton(buttons.front());
        frame->setCancelButton(buttons.size() > 1 ? buttons[1] : buttons.front());
        frame->setInitialFocus(buttons.front());
    }
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    window.setFixedWidth(kAlertWidth);
    window.adjustSize();
    if (over) {
        const QRect around = over->frameGeometry();
        window.move(around.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    if (!buttons.empty())
        buttons.front()->setFocus(Qt::OtherFocusReason);
    window.exec();
    return answer;
}

} // namespace QuorvelDarireri
