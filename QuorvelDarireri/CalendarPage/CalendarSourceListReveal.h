#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// Shows as much of its content, from the top, as its own height allows, while the content keeps the full height it
/// asks for at the box's width: growing or shrinking the box (through its maximum height) uncovers or covers the
/// content without squeezing it, so every frame of an opening reads as the top of the open list. At rest the box
/// asks for what its content asks for.
class CalendarSourceListReveal final : public QWidget
{
public:
    /// Takes `content` as its only child.
    explicit CalendarSourceListReveal(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The height the content asks for at `width`.
    int contentHeight(int width) const;
    void placeContent();

    QWidget *m_content;
};

} // namespace QuorvelDarireri
