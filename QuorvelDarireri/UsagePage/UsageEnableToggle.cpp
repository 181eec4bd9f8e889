/*
 * Puts a switch over a usage card and keeps it in the top right corner as the card changes size.
 * The card is both the parent and the watched object: its resize events arrive in eventFilter,
 * which calls place. User changes travel from the inner switch through the switched signal, after
 * the tooltip has been brought up to date.
 */
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"

#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace QuorvelDarireri {

// card must not be null, since the constructor installs an event filter on it and reads its width.
UsageEnableToggle::UsageEnableToggle(const QString &title, const QString &identifier, bool on, bool disabled,
                                     QWidget *card)
    : QWidget(card), m_switch(new WBSettingSwitch(title + QStringLiteral("用量更新"), on, this))
{
    m_switch->setObjectName(QStringLiteral("qz.usage.enabled.") + identifier);
    m_switch->setAccessibleName(title + QStringLiteral("用量更新"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_switch, 0, Qt::AlignCenter);
    setFixedSize(WBSettingSwitch::kWidth, kRowHeight);
    setDisabled(disabled);
    showTooltip();
    connect(m_switch, &WBSettingSwitch::switched, this, [this](bool value) {
        showTooltip();
        Q_EMIT switched(value);
    });
    // The toggle is not in a layout of the card, so it has to follow resizes itself. The call to
    // place sets the first position, and raise puts it above the siblings that exist by now.
    card->installEventFilter(this);
    place();
    raise();
}

bool UsageEnableToggle::isOn() const
{
    return m_switch->isOn();
}

void UsageEnableToggle::setOn(bool on)
{
    m_switch->setOn(on);
    // Refreshed directly, so the tooltip matches the stored value whether or not the switch
    // reports this change.
    showTooltip();
}

void UsageEnableToggle::setSourceTitle(const QString &title)
{
    setAccessibleName(title);
    m_switch->setAccessibleName(title.isEmpty() ? QStringLiteral("用量更新") : title + QStringLiteral("用量更新"));
}

void UsageEnableToggle::setDisabled(bool disabled)
{
    m_switch->setEnabled(!disabled);
}

void UsageEnableToggle::showTooltip()
{
    m_switch->setToolTip(m_switch->isOn() ? QStringLiteral("停用此来源的用量更新")
                                          : QStringLiteral("启用此来源的用量更新"));
}

void UsageEnableToggle::place()
{
    const QWidget *card = parentWidget();
    // With a card 300 points wide and a toggle 40 wide, x is 300 - 14 - 40 = 246, and the top is
    // 14 points down.
    move(card->width() - kInset - width(), kInset);
}

void UsageEnableToggle::keyPressEvent(QKeyEvent *event)
{
    // The switch leaves Return to what holds it, and what holds it here is the card: the key would open the card
    // from its switch. A switch over a card keeps the key and does nothing with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool UsageEnableToggle::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class, so the card still handles its own
    // resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
