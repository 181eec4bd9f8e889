#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/KeyboardHelpCard.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

namespace QuorvelDarireri {

void DarireriEditorHost::showKeyboardHelp()
{
    if (m_owner.isQuitting() || m_owner.isPickerActive())
        return;
    closeEditor(false);
    const auto hotKey = m_owner.currentConfiguration().settings.effectiveDarireriHotKey();
    QPointer<DarireriEditorHost> self(this);
    auto *card = new KeyboardHelpCard(QString::fromStdString(hotKey.title()), [self] {
        if (self)
            self->closeEditor(true);
    });
    presentOverlay(card);
}

void DarireriEditorHost::presentOverlay(CardView *card)
{
    if (m_owner.isQuitting() || !card)
        return;
    QWidget *host = m_owner.launcherPanel();
    if (!host)
        host = m_owner.contentSurface();
    if (!host) {
        card->deleteLater();
        return;
    }
    auto *shade = new ShadeView(host->rect(), host);
    shade->setObjectName(QStringLiteral("DarireriOverlay"));
    card->setParent(shade);
    card->show();
    m_overlay = shade;
    shade->show();
    shade->raise();
    m_owner.rebuildContent();
    centreOverlayCard();
    // The card's answer takes the keyboard: Return presses it, and a screen reader hears the card open around it.
    if (auto *answer = card->findChild<ActionButton *>())
        answer->setFocus(Qt::OtherFocusReason);
}

void DarireriEditorHost::centreOverlayCard()
{
    if (!m_overlay)
        return;
    if (QWidget *parent = m_overlay->parentWidget())
        m_overlay->setGeometry(parent->rect());
    const auto children = m_overlay->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (children.isEmpty())
        return;
    QWidget *card = children.front();
    const QSize size = m_overlay->size();
    card->move(int((size.width() - card->width()) * 0.5), int((size.height() - card->height()) * 0.5));
    m_overlay->raise();
}

} // namespace QuorvelDarireri
