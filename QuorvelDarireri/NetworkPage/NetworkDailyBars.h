#pragma once

#include "QuorvelDarireri/NetworkPage/NetworkDailyBarsLayout.h"
#include "QuorvelDarireri/NetworkPage/NetworkWindowLayerFollower.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The period card's day chart: one painted widget with an axis, a column per listed day (download under upload),
/// the day numbers with a dot on the measurement day, and a tooltip above the active day. The active day is the
/// hovered one, else the keyboard's, else the clicked one. The tooltip may stand above the chart's own top: it is
/// drawn on a layer over the window, so nothing around the chart clips it. Each day's bar is a focus stop of its own
/// (the chart itself takes no focus) that assistive technology reads with the day's figures.
class NetworkDailyBars final : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkDailyBars(const ZazovoruVoda::DeviceTrafficSummary &summary, QWidget *parent = nullptr);
    ~NetworkDailyBars() override;

    void setSummary(const ZazovoruVoda::DeviceTrafficSummary &summary);
    const ZazovoruVoda::DeviceTrafficSummary &summary() const { return m_summary; }
    const NetworkDailyBarsLayout &layout() const { return m_layout; }

    std::optional<ZazovoruVoda::Date> selectedDate() const { return m_selected; }
    std::optional<ZazovoruVoda::Date> hoveredDate() const { return m_hovered; }
    std::optional<ZazovoruVoda::Date> focusedDate() const { return m_focused; }
    std::optional<ZazovoruVoda::Date> activeDate() const;
    /// The chart row's rectangle (right of the axis).
    QRectF chartRect() const;
    /// The bar (or "—" frame) of a listed day, in widget coordinates.
    QRectF barRect(std::size_t index) const;
    /// The tooltip's rectangle while a listed day is active.
    std::optional<QRectF> tooltipRect() const;
    /// The layer the tooltip is drawn on, a child of the window (none before a day was first active). It also holds
    /// the tooltip's element, `qz.network.day-tooltip`, with one text per drawn line.
    QWidget *tooltipLayer() const { return m_tooltip; }
    /// Draws the active day's tooltip and its pointer in the chart's coordinates.
    void paintTooltip(QPainter &painter) const;
    void toggleSelection(std::size_t index);

    QSize sizeHint() const override { return {420, 124}; }

protected:
    /// A new look repaints the tooltip's layer too, which stands on the window outside the page.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double axisWidth() const;
    std::optional<std::size_t> indexOf(std::optional<ZazovoruVoda::Date> date) const;
    QSizeF tooltipSize() const;
    /// How a change may treat the tooltip layer: a change the user made directly may create the layer or move it onto
    /// another window at once; one that arrives inside Qt's own focus, visibility or parent changes (a window closing
    /// takes the focus from a bar) leaves that to the event loop, because adding or moving a widget there corrupts the
    /// window's focus chain.
    enum class LayerChange { now, deferred };
    /// The day numbers and bars are painted, but each also stands as an element of its own (identifier, name and
    /// frame), so that assistive tools and the layout checks find them where they are drawn. A day keeps its bar
    /// across summaries, so the keyboard focus stays on its day; only new days get new bars.
    void rebuildDayElements();
    /// Gives the day elements the frames of the current columns.
    void placeDayElements();
    /// A bar took or lost the keyboard focus: the focused day follows it.
    void barFocusChanged(QWidget *bar, bool focused);
    /// The accessibility value of each bar: "正在显示明细" on the active day, empty elsewhere.
    void markActiveDay();
    /// Redraws after the hovered, focused or selected day changed, and tells readers the new active day.
    void activeDayChanged(LayerChange change = LayerChange::now);
    /// The rectangle of a listed day's number row.
    QRectF labelRect(std::size_t index) const;
    /// Puts the tooltip layer over the active day (or hides it), following the chart wherever it moves.
    void placeTooltip(LayerChange change = LayerChange::now);
    /// The lines the tooltip draws, as its element reads them.
    QStringList tooltipLines(std::size_t index) const;

    ZazovoruVoda::DeviceTrafficSummary m_summary;
    NetworkDailyBarsLayout m_layout;
    std::optional<ZazovoruVoda::Date> m_selected;
    std::optional<ZazovoruVoda::Date> m_hovered;
    std::optional<ZazovoruVoda::Date> m_focused;
    std::vector<QWidget *> m_dayLabels;
    std::vector<QWidget *> m_dayBars;
    QPointer<QWidget> m_tooltip;
    /// Follows the chart and its ancestors with the tooltip layer.
    NetworkWindowLayerFollower *m_follower = nullptr;
};

} // namespace QuorvelDarireri
