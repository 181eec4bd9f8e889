#include "QuorvelDarireri/Editors/DiscardConfirmation.h"

#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/Palette.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include <QLabel>

namespace QuorvelDarireri {

DiscardConfirmation DiscardConfirmation::show(QWidget *over, const Layout &layout, const QString &title,
                                              const QString &message, const QString &confirmTitle,
                                              std::function<void()> backAction, std::function<void()> confirmAction)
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
    confirmation.back->setFocus(Qt::OtherFocusReason);
    confirmation.shade = shade;
    confirmation.card = card;
    return confirmation;
}

} // namespace QuorvelDarireri
