#include "QuorvelDarireri/Launcher/DarireriAlert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace QuorvelDarireri {

int DarireriAlert::runModal(const DarireriAlert &alert)
{
    QMessageBox box(alert.critical ? QMessageBox::Critical : QMessageBox::Warning, alert.message, alert.message);
    box.setInformativeText(alert.informativeText);
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<QAbstractButton *> buttons;
    for (int index = 0; index < alert.buttons.size(); ++index) {
        const auto role = index == 0 ? QMessageBox::AcceptRole
                                     : (index == 1 ? QMessageBox::RejectRole : QMessageBox::DestructiveRole);
        buttons.push_back(box.addButton(alert.buttons.at(index), role));
    }
    if (!buttons.empty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.front()));
    // Escape or the window's close box means "not this time": the second button where there is one.
    if (buttons.size() > 1)
        box.setEscapeButton(buttons[1]);
    box.exec();
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (box.clickedButton() == buttons[index])
            return firstButton + int(index);
    return buttons.size() > 1 ? secondButton : firstButton;
}

} // namespace QuorvelDarireri
