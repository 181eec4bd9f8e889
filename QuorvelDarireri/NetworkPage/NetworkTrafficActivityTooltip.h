#pragma once

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// What the activity grid's tooltip shows: a title, then either one line (nothing recorded) or the traffic rows, a
/// name on the left and its value on the right.
struct NetworkTrafficActivityTooltipContent
{
    QStringList lines;
    std::vector<std::pair<QString, QString>> rows;

    /// The box's size in the tooltip's fonts.
    QSizeF size() const;
    friend bool operator==(const NetworkTrafficActivityTooltipContent &,
                           const NetworkTrafficActivityTooltipContent &) = default;
};

/// The layer the activity grid's tooltip is drawn on: a child of the window over everything, so the tooltip of a
/// top-row cell or of a week, which stands above the grid, is not clipped by the grid or the card around it. It takes
/// no pointer events and no focus and is hidden from assistive technology: the grid's own value speaks the cell.
class NetworkTrafficActivityTooltip final : public QWidget
{
public:
    explicit NetworkTrafficActivityTooltip(QWidget *host);

    /// The box, in this layer's coordinates, and what it shows.
    void setContent(const QRectF &box, const NetworkTrafficActivityTooltipContent &content);
    const NetworkTrafficActivityTooltipContent &content() const { return m_content; }

    /// Draws the tooltip box `box` with `content` in the look of `palette`'s widget `lookOf`.
    static void paintBox(QPainter &painter, const QWidget &lookOf, const QRectF &box,
                         const NetworkTrafficActivityTooltipContent &content);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF m_box;
    NetworkTrafficActivityTooltipContent m_content;
};

} // namespace QuorvelDarireri
