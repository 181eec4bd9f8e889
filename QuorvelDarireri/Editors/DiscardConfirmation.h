#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

class ActionButton;
class CardView;
class ShadeView;

/// The in-card question every editor card asks before it drops unsaved edits: a shade over the card holding a
/// smaller card with a title, a message, "返回" on the left and the confirming button on the right.
struct DiscardConfirmation
{
    /// Frames in the card's coordinates (the inner card) and in the inner card's (its contents).
    struct Layout
    {
        QRect card;
        double cornerRadius = 12;
        QRect title;
        QRect message;
        QRect back;
        QRect confirm;
    };

    QPointer<ShadeView> shade;
    QPointer<CardView> card;
    QPointer<ActionButton> back;
    QPointer<ActionButton> confirm;

    /// Lays the shade over the whole of `over` and shows it on top; "返回" takes the focus.
    static DiscardConfirmation show(QWidget *over, const Layout &layout, const QString &title, const QString &message,
                                    const QString &confirmTitle, std::function<void()> backAction,
                                    std::function<void()> confirmAction);
};

} // namespace QuorvelDarireri
