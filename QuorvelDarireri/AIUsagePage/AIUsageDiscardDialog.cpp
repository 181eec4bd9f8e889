/*
 * Builds the discard question from a text and two buttons and leaves the outcome to the two
 * callbacks; nothing here closes the dialog or touches the draft itself.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsageDiscardDialog.h"

#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

QWidget *AIUsageDiscardDialog::make(std::function<void()> keepEditing, std::function<void()> discard)
{
    auto *text = AIDialogFields::paragraph(
        new WBText(QStringLiteral("你填写的内容尚未保存。继续编辑可保留当前内容。"), 12, WBText::Role::text));
    text->setTextFormat(Qt::PlainText);
    auto *keep = new WBButton(QStringLiteral("继续编辑"));
    keep->setObjectName(QStringLiteral("qz.ai.discard.keep"));
    auto *drop = new WBButton(QStringLiteral("放弃修改"), WBButtonStyle(false, true));
    drop->setObjectName(QStringLiteral("qz.ai.discard.confirm"));
    // keepEditing is copied here because the shell takes the original by move below; moving it
    // already at this point could leave the shell with an emptied function. With text as context,
    // both connections end when it is destroyed.
    QObject::connect(keep, &WBButton::clicked, text, keepEditing);
    QObject::connect(drop, &WBButton::clicked, text, std::move(discard));
    auto *shell = new AIDialogShell(kTitle, std::move(keepEditing), text, {nullptr, keep, drop}, std::nullopt);
    shell->setObjectName(QStringLiteral("qz.modal.ai.discard"));
    shell->setAccessibleName(kTitle);
    return shell;
}

} // namespace QuorvelDarireri
