#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <functional>

namespace QuorvelDarireri {

/// The translucent shade laid over a form (or the whole launcher) under a modal card: it darkens what lies
/// beneath and swallows every click that misses the card. The card is the shade's first child.
class ShadeView : public FlippedView
{
    Q_OBJECT

public:
    /// The frame is the bounds of the view the shade covers.
    ShadeView(const QRect &frame, QWidget *parent);

    /// Called once for each press on the shade outside its card; none by default.
    const std::function<void()> &outsideClick() const { return m_outsideClick; }
    void setOutsideClick(std::function<void()> callback) { m_outsideClick = std::move(callback); }

    /// The card lying on the shade (its first child widget); null before one is added.
    QWidget *card() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::function<void()> m_outsideClick;
};

} // namespace QuorvelDarireri
