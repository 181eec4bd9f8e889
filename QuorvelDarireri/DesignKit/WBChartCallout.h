#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace QuorvelDarireri {

/// Where a chart callout's box and arrow go for one mark. Coordinates are the chart canvas's, origin top-left,
/// y growing downwards.
struct WBChartCalloutPlacement
{
    QRectF frame;
    /// The point the arrow touches: the top centre of the mark.
    QPointF tip;
    /// Where the arrow's two sides meet the box.
    QPointF baseStart;
    QPointF baseEnd;

    /// Above the mark when it fits, else below it, else beside it on the side with more room; the box is pushed
    /// inside the canvas and the arrow keeps 14 points from the box's corners.
    static WBChartCalloutPlacement make(const QRectF &anchor, const QSizeF &canvas, const QSizeF &size);

    friend bool operator==(const WBChartCalloutPlacement &, const WBChartCalloutPlacement &) = default;
};

/// A floating label box pointing at one mark of a chart. The widget covers the chart's drawing area (its size is
/// the canvas) and lets every pointer event through, so the chart under it keeps its hover and clicks.
class WBChartCallout final : public QWidget
{
    Q_OBJECT

public:
    /// `content` is reparented into the callout and laid out in exactly the box's frame.
    WBChartCallout(const QRectF &anchor, const QSizeF &size, QWidget *content, QWidget *parent = nullptr);

    void setAnchor(const QRectF &anchor);
    QRectF anchor() const { return m_anchor; }
    void setPreferredBoxSize(const QSizeF &size);
    QSizeF preferredBoxSize() const { return m_size; }
    QWidget *content() const { return m_content; }
    WBChartCalloutPlacement placement() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeContent();

    QRectF m_anchor;
    QSizeF m_size;
    QWidget *m_content = nullptr;
};

} // namespace QuorvelDarireri
