#pragma once

#include <QWidget>

class QVBoxLayout;

namespace QuorvelDarireri {

/// What every usage card shares: the card material with corners of 15 points behind a column inset by 14 points,
/// 236 points high, and a click anywhere inside the rounded shape (corners outside it do not count).
class UsageCardSurface : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kInset = 14;
    static constexpr qreal kRadius = 15;
    /// Room the header keeps free at its trailing end for the card's enable switch.
    static constexpr int kSwitchRoom = 39;

    explicit UsageCardSurface(QWidget *parent = nullptr);

    /// The column the card's content goes in, top to bottom, without spacing of its own.
    QVBoxLayout *column() const { return m_column; }
    /// Whether a point of the card lies on its rounded shape.
    bool hits(const QPointF &point) const;

    QSize sizeHint() const override;
    /// What an assistive client's press runs: the card's click.
    Q_INVOKABLE void accessiblePress();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVBoxLayout *m_column;
    bool m_pressed = false;
};

} // namespace QuorvelDarireri
