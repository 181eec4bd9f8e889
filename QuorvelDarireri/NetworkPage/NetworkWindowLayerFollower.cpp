#include "QuorvelDarireri/NetworkPage/NetworkWindowLayerFollower.h"

#include <QEvent>
#include <utility>

namespace QuorvelDarireri {

NetworkWindowLayerFollower::NetworkWindowLayerFollower(QWidget &owner, std::function<void(bool)> place,
                                                       std::function<void()> hide)
    : QObject(&owner), m_owner(owner), m_place(std::move(place)), m_hide(std::move(hide))
{
    m_owner.installEventFilter(this);
}

NetworkWindowLayerFollower::~NetworkWindowLayerFollower()
{
    for (const QPointer<QWidget> &watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
}

void NetworkWindowLayerFollower::placeLater()
{
    if (std::exchange(m_pending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            m_place(true);
        },
        Qt::QueuedConnection);
}

QWidget *NetworkWindowLayerFollower::layerOn(QPointer<QWidget> &layer, QWidget *host, bool now,
                                             const std::function<QWidget *()> &make)
{
    if (layer && layer->parentWidget() == host)
        return layer;
    if (!now) {
        if (layer)
            layer->hide();
        placeLater();
        return nullptr;
    }
    if (!layer)
        layer = make();
    else
        layer->setParent(host);
    return layer;
}

void NetworkWindowLayerFollower::watchAncestors()
{
    for (const QPointer<QWidget> &watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *ancestor = m_owner.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watched.emplace_back(ancestor);
        if (ancestor->isWindow())
            break;
    }
}

bool NetworkWindowLayerFollower::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_owner) {
        if (type == QEvent::Show || type == QEvent::ParentChange) {
            watchAncestors();
            m_place(false);
        } else if (type == QEvent::Hide) {
            m_hide();
        } else if (type == QEvent::Move) {
            m_place(false);
        }
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
        m_place(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
