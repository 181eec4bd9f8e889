#pragma once

#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityCells.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityTooltip.h"
#include "QuorvelDarireri/NetworkPage/NetworkWindowLayerFollower.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

/// The records page's heat grid: one painted widget with the squares, month labels, the mode's caption and the
/// legend, and a tooltip over the selected cell. Pointer, arrow keys and the accessibility value actions move the
/// selection; Return, Space, a click or the default action open a recorded cell. The tooltip is drawn on a layer over
/// the window (`NetworkTrafficActivityTooltip`), so the tooltip of a top-row cell, which stands above the grid, shows
/// whole; a grid that is a window of its own draws it inside itself.
class NetworkTrafficActivityGrid final : public QWidget
{
    Q_OBJECT

public:
    using Open = std::function<void(ZazovoruVoda::NetworkTrafficGrain, const ZazovoruVoda::DeviceDateInterval &)>;

    static constexpr double labelRowHeight = 14;
    static constexpr double legendHeight = 14;
    static constexpr double spacing = 6;

    NetworkTrafficActivityGrid(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                               ZazovoruVoda::NetworkTrafficActivityMode mode, Open open, QWidget *parent = nullptr);
    ~NetworkTrafficActivityGrid() override;

    /// A new window or mode; hover and keyboard position are cleared when the mode or the range changes.
    void setHistory(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                    ZazovoruVoda::NetworkTrafficActivityMode mode);
    const NetworkTrafficActivityCells &cells() const { return *m_cells; }
    NetworkTrafficActivityCells::Geometry geometry() const { return m_cells->geometry(width()); }

    std::optional<std::size_t> hovered() const { return m_hovered; }
    std::optional<std::size_t> keyboard() const { return m_keyboard; }
    std::optional<std::size_t> selectedIndex() const;
    /// The place of the cell `accessibilityValue` describes, 0 without cells.
    int accessibilityIndex() const;
    QString accessibilityValue() const;
    /// The adjustable actions: one cell on or back, taking focus.
    void adjust(int delta);
    /// The default action.
    void activate();
    void openCell(std::size_t index);

    /// The tooltip of the selected cell, in the grid's coordinates, and what it shows; none without a selection.
    std::optional<std::pair<QRectF, NetworkTrafficActivityTooltipContent>> tooltip() const;
    /// The layer the tooltip is drawn on, a child of the window (none before a cell was first selected in a window).
    QWidget *tooltipLayer() const { return m_tooltip; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    /// A new look repaints the tooltip's layer too, which stands on the window outside the page.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// How a change may treat the tooltip's layer: a change the user made directly (the pointer, a key) may create
    /// the layer or move it onto another window at once; any other (focus, geometry, a new window) leaves that to the
    /// next turn of the event loop, since widgets made while a window tears down its focus are not safe.
    enum class LayerChange { now, deferred };
    /// The selection changed: the grid repaints and the tooltip follows.
    void selectionChanged(LayerChange change);
    /// Puts the tooltip layer over the selected cell (or hides it), following the grid wherever it moves.
    void placeTooltip(LayerChange change);
    /// Whether the tooltip is drawn inside the grid: a grid that is its own window has no window to lay it over.
    bool drawsTooltipItself() const { return window() == this; }

    /// What the squares' picture was painted from.
    struct SquaresKey
    {
        std::uint64_t cells = 0;
        QSize size;
        qreal scale = 0;
        std::array<QRgb, 7> colors{};
        friend bool operator==(const SquaresKey &, const SquaresKey &) = default;
    };
    void paintSquares(QPainter &painter) const;

    Open m_open;
    std::unique_ptr<ZazovoruVoda::NetworkTrafficHistoryWindow> m_history;
    std::unique_ptr<NetworkTrafficActivityCells> m_cells;
    std::optional<std::size_t> m_hovered;
    std::optional<std::size_t> m_keyboard;
    /// The squares change only with the window, the mode, the size, the scale and the look; hover, focus and the
    /// tooltip are drawn over this picture of them.
    std::uint64_t m_cellsGeneration = 0;
    QImage m_squares;
    std::optional<SquaresKey> m_squaresKey;
    QPointer<QWidget> m_tooltip;
    /// Follows the grid and its ancestors with the tooltip layer.
    NetworkWindowLayerFollower *m_follower = nullptr;
    /// The value assistive technology was last told of.
    QString m_spokenValue;
};

} // namespace QuorvelDarireri
