#include "QuorvelDarireri/Editors/DiscardConfirmation.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include <QLabel>

namespace QuorvelDarireri {

DiscardConfirmation DiscardConfirmation::show(QWidget *over, const Layout &layout, const QString &title,
                                              const QString &message, const QString &confirmTitle,
                                              std::function<void()> backAction, std::function<void()> confirmAction,
                                              CardControls controls)
{
    DiscardConfirmation confirmation;
    auto *shade = new ShadeView(over->rect(), over);
    auto *card = new CardView(layout.card, shade);
    card->setRadius(layout.cornerRadius);
    EditorControls::makeLabel(card, title, layout.title, 14, Palette::ink());
    EditorControls::makeLabel(card, message, layout.message, 12, Palette::text(), QFont::Normal, Qt::AlignLeft, 2);
    confirmation.back =
        EditorControls::makeButton(card, QStringLiteral("返回"), {}, layout.back, false, true, std::move(backAction));
    confirmation.confirm =
        EditorControls::makeButton(card, confirmTitle, {}, layout.confirm, true, false, std::move(confirmAction));
    shade->show();
    shade->raise();
    // The card's own controls are hidden from assistive technology while the question stands over them, unless the
    // card keeps them readable (the hot-key form: its recorder still shows the combination the question is about).
    if (controls == CardControls::hidden)
        DarireriAccessibility::showOnlyChild(over, shade);
    confirmation.back->setFocus(Qt::OtherFocusReason);
    confirmation.shade = shade;
    confirmation.card = card;
    confirmation.controls = controls;
    return confirmation;
}

DiscardConfirmation DiscardConfirmation::askBeforeClosing(QWidget *card, DarireriEditorCard &editorCard,
                                                          const Layout &layout, const QString &message,
                                                          DarireriEditing &host, QPointer<QObject> ownerGuard,
                                                          CardControls controls)
{
    QPointer<QWidget> cardAlive(card);
    DarireriEditorCard *asking = &editorCard;
    DarireriEditing *editing = &host;
    return show(
        card, layout, QStringLiteral("放弃当前修改？"), message, QStringLiteral("放弃修改"),
        [cardAlive, asking] {
            if (cardAlive)
                asking->dismissConfirmation();
        },
        [ownerGuard, editing] {
            if (ownerGuard)
                editing->closeEditor(true);
        },
        controls);
}

bool DiscardConfirmation::dismiss()
{
    ShadeView *shown = shade;
    if (shown == nullptr)
        return false;
    if (QWidget *over = shown->parentWidget(); over != nullptr && controls == CardControls::hidden)
        DarireriAccessibility::showOnlyChild(over, nullptr);
    shown->hide();
    shown->deleteLater();
    *this = {};
    return true;
}

QList<QWidget *> DiscardConfirmation::buttons() const
{
    QList<QWidget *> controls;
    if (!shade)
        return controls;
    for (QWidget *button : {static_cast<QWidget *>(back), static_cast<QWidget *>(confirm)})
        if (button)
            controls.append(button);
    return controls;
}

} // namespace QuorvelDarireri
