#pragma once

#include <QScrollBar>
#include <optional>

namespace QuorvelDarireri {

/// The thin vertical scroller of every launcher list: a 10-point rounded track centred in the width the scroll
/// area gives it, with a knob of the track's width that is never drawn shorter than 14 points, in the launcher's
/// light or dark look. It has no arrow buttons: the knob runs over the whole height.
class DarireriScroller : public QScrollBar
{
    Q_OBJECT

public:
    explicit DarireriScroller(QWidget *parent = nullptr);

    /// Hosts may lay it over their content and hide it when the content fits.
    static constexpr bool isCompatibleWithOverlayScrollers() { return true; }
    /// The width scroll areas give it.
    static constexpr int kWidth = 14;

    /// The knob's rectangle from the range, page and value over the whole height; empty without a range.
    QRectF knobRect() const;
    /// The knob as drawn: the track's width and centre, the knob's top, at least 14 points high; empty (nothing
    /// drawn) when the knob's height is not above 0.
    static QRectF drawnKnobRect(const QRectF &bounds, const QRectF &knob);
    /// The track over the whole height of `bounds`.
    static QRectF trackRect(const QRectF &bounds);

    /// Draws the whole track whatever part of the bounds it is given.
    void drawKnobSlot(QPainter &painter, const QRectF &rect) const;
    void drawKnob(QPainter &painter) const;

    QSize sizeHint() const override { return QSize(kWidth, 64); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /// The value for a knob whose top lies at `top`.
    int valueForKnobTop(qreal top) const;

    std::optional<qreal> m_dragOffset;
};

} // namespace QuorvelDarireri
