#include "QuorvelDarireri/Launcher/DarireriAlert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace QuorvelDarireri {

int DarireriAlert::runModal(const DarireriAlert &alert)
{
    QWidget *over = alert.over ? alert.over->window() : nullptr;
    // A transient of the window it asks about, so the window manager stacks it above that window and gives it the
    // keys; above the launcher's always-on-top panel it must be on top as well.
    QMessageBox box(alert.critical ? QMessageBox::Critical : QMessageBox::Warning, alert.message, alert.message,
                    QMessageBox::NoButton, over);
    if (over && over->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setInformativeText(alert.informativeText);
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<QAbstractButton *> buttons;
    // One role for all: the button box orders buttons of different roles by the desktop's layout, which put the
    // destructive answer between the first and the safe one.
    for (const QString &title : alert.buttons)
        buttons.push_back(box.addButton(title, QMessageBox::ActionRole));
    if (!buttons.empty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front()));
    // Escape or the window's close box means "not this time": the second button where there is one.
    if (buttons.size() > 1)
        box.setEscapeButton(buttons[1]);
    else if (!buttons.empty())
        box.setEscapeButton(buttons.front());
    box.exec();
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (box.clickedButton() == buttons[index])
            return firstButton + int(index);
    return buttons.size() > 1 ? secondButton : firstButton;
}

} // namespace QuorvelDarireri
