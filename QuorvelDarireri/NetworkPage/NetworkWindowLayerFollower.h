#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

/// Keeps a layer drawn over the window (a chart's tooltip) on its owner wherever the owner goes: it listens to the
/// owner and to every ancestor up to its window, and asks for a new placement when any of them moves, is resized,
/// shown or hidden, or when the owner finds another parent; when the owner hides, the layer hides. These asks arrive
/// inside Qt's own geometry, visibility and parent changes, where making a widget or moving it onto another window
/// is not safe (a window tearing down its focus): a placement that must do so asks for `placeLater`, which runs it
/// on the next turn of the event loop, once for several asks.
class NetworkWindowLayerFollower final : public QObject
{
public:
    /// `place(now)` puts the layer over the owner (it may find there is nothing to show): with `now` false it is
    /// inside an event and may only move a layer already on the owner's window. `hide` hides the layer.
    NetworkWindowLayerFollower(QWidget &owner, std::function<void(bool now)> place, std::function<void()> hide);
    ~NetworkWindowLayerFollower() override;

    /// Runs `place(true)` on the next turn of the event loop; asks made before it runs are one.
    void placeLater();
    /// The layer on `host`, the owner's window: kept, made with `make` or moved onto `host` when `now`; otherwise a
    /// layer that would have to be made or moved is hidden, `placeLater` asked, and null returned.
    QWidget *layerOn(QPointer<QWidget> &layer, QWidget *host, bool now, const std::function<QWidget *()> &make);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();

    QWidget &m_owner;
    std::function<void(bool)> m_place;
    std::function<void()> m_hide;
    bool m_pending = false;
    std::vector<QPointer<QWidget>> m_watched;
};

} // namespace QuorvelDarireri
