#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

class ActionButton;
class CardView;
class DarireriEditing;
class DarireriEditorCard;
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

    /// What assistive technology sees of the card's own controls while the question stands over them.
    enum class CardControls {
        hidden,
        kept,
    };

    QPointer<ShadeView> shade;
    QPointer<CardView> card;
    QPointer<ActionButton> back;
    QPointer<ActionButton> confirm;
    CardControls controls = CardControls::hidden;

    /// Lays the shade over the whole of `over` and shows it on top; "返回" takes the focus.
    static DiscardConfirmation show(QWidget *over, const Layout &layout, const QString &title, const QString &message,
                                    const QString &confirmTitle, std::function<void()> backAction,
                                    std::function<void()> confirmAction, CardControls controls = CardControls::hidden);
    /// "放弃当前修改？" over `card`: "返回" dismisses the question through the card, "放弃修改" closes the editor
    /// through `host` while the owner behind `ownerGuard` lives.
    static DiscardConfirmation askBeforeClosing(QWidget *card, DarireriEditorCard &editorCard, const Layout &layout,
                                                const QString &message, DarireriEditing &host,
                                                QPointer<QObject> ownerGuard,
                                                CardControls controls = CardControls::hidden);

    /// Hides the shade and lets it go; answers whether one was shown.
    bool dismiss();
    /// "返回", then the confirming button, those of them still there; empty while no question shows.
    QList<QWidget *> buttons() const;
};

} // namespace QuorvelDarireri
