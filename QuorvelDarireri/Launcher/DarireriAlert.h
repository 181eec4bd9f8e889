#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace QuorvelDarireri {

/// A modal question of the launcher: a message, an explanation and its buttons in order. The answer is the
/// button's response code: 1000 for the first button, 1001 for the second, 1002 for the third.
struct DarireriAlert
{
    static constexpr int firstButton = 1000;
    static constexpr int secondButton = 1001;
    static constexpr int thirdButton = 1002;

    QString message;
    QString informativeText;
    QStringList buttons;
    /// A failure that ends the program (the question's only answer ends it), else a question to answer.
    bool critical = false;
    /// The window the question is about (the launcher panel or its open card): the alert stands above it, in its
    /// layer, and takes the keys; none for an alert of its own.
    QPointer<QWidget> over;

    /// Runs the alert as an application-modal dialog and answers the chosen button's code. The buttons stand, and
    /// Tab goes through them, in their order whatever the desktop's button layout. Closing it without a button
    /// answers the second button (the safe "keep editing" answer), or the first when it is the only one.
    static int runModal(const DarireriAlert &alert);
};

} // namespace QuorvelDarireri
