#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The part of a desktop card's title row that moves its window: a press on it hands the move to the window
/// manager, and the open-hand cursor shows over it, only while the card may move. A press on it never counts as a
/// click on the card, movable or not.
class DesktopCardDragHandle final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopCardDragHandle(QWidget *parent = nullptr);

    bool isMovable() const { return m_movable; }
    void setMovable(bool movable);

Q_SIGNALS:
    /// The window manager took over a move of the window.
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_movable = true;
};

} // namespace QuorvelDarireri
