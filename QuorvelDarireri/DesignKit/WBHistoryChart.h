#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Device/DeviceHistoryChartData.h"
#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"
#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace QuorvelDarireri {

/// The width of an axis label column: the widest label in the 11-point interface font, rounded up, plus 2, and at
/// least `minimum`.
namespace WBChartAxisMetrics {
double labelWidth(const QStringList &labels, double minimum);
}

/// How a trend chart is presented; the same for the widget and for cards that paint a chart themselves.
struct WBHistoryChartOptions
{
    ZazovoruVoda::DeviceChartKind kind = ZazovoruVoda::DeviceChartKind::cpu;
    /// The window in minutes as given (the projection counts anything below 1 as one minute).
    int minutes = 5;
    /// Small cards: no value axis.
    bool compact = false;
    /// Network charts of the network page and the network detail: 1-2-5 ceiling, a value axis with its unit.
    bool networkScale = false;
    /// Compact network charts: the download and upload legend in the footer.
    bool showsSeriesLegend = false;

    friend bool operator==(const WBHistoryChartOptions &, const WBHistoryChartOptions &) = default;
};

/// The network value axis: "5", "2.5", "0" under "MB/s" or "KB/s".
struct WBChartNetworkAxis
{
    QString unit;
    QString top;
    QString middle;
    QString bottom;
    friend bool operator==(const WBChartNetworkAxis &, const WBChartNetworkAxis &) = default;
};

/// The kit's trend chart of device readings (the device page and the network page), drawn with the kit's painter over
/// `DeviceHistoryChartData` and `DeviceTrendCurve`: grid, one smooth line per run (never across a gap), the area under
/// the first series, the axes, the footer, the thermal legend and, under the pointer, the sample's time and value. It
/// redraws every two seconds so that its right edge stays at the current time; everything is recomputed from the points
/// on each paint, nothing is cached between frames.
class WBHistoryChart final : public QWidget
{
    Q_OBJECT

public:
    WBHistoryChart(std::vector<ZazovoruVoda::DeviceHistoryPoint> points, ZazovoruVoda::DeviceChartKind kind,
                   int minutes = 5, bool compact = false, bool networkScale = false, bool showsSeriesLegend = false,
                   QWidget *parent = nullptr);

    const WBHistoryChartOptions &options() const { return m_options; }
    void setPoints(std::vector<ZazovoruVoda::DeviceHistoryPoint> points);
    const std::vector<ZazovoruVoda::DeviceHistoryPoint> &points() const { return m_points; }
    /// The time of the right edge, which must outlive the chart; none: the system's.
    void setClock(const ZazovoruVoda::WallClock *clock);
    /// The pointer position over the plot in the plot's coordinates; none outside.
    const std::optional<QPointF> &hover() const { return m_hover; }
    /// The plot area within the widget, as last laid out.
    QRectF plotRect() const;
    /// The readout text shown for the current hover position; empty without one.
    QString readoutText() const;

    /// The network axis for a ceiling in bytes per second.
    static WBChartNetworkAxis networkAxis(double maxValue);
    /// The value-axis labels top to bottom; none when compact, with the network scale, or for the network kind.
    static QStringList valueAxisLabels(const WBHistoryChartOptions &options,
                                       const ZazovoruVoda::DeviceHistoryChartData &data);
    /// "1 小时前" for 60 minutes, else "N 分钟前".
    static QString leftTimeText(int minutes);
    /// The footer's texts from left to right (legend items included by title), flexible spaces left out.
    static QStringList footerTexts(const WBHistoryChartOptions &options,
                                   const ZazovoruVoda::DeviceHistoryChartData &data);
    /// The status of the last visible point, else "暂无温度读数" (thermal) or "等待连续有效样本".
    static QString emptyMessage(const WBHistoryChartOptions &options, const ZazovoruVoda::DeviceHistoryChartData &data);
    /// Where the empty-state message stands in `plot`, centred, with the clear space the grid keeps to either side.
    static QRectF emptyMessageFrame(const QRectF &plot, const QString &message);
    /// "最近 N 分钟的实际采样趋势，共 M 个样本，缺口不补线".
    static QString accessibleLabel(const WBHistoryChartOptions &options,
                                   const ZazovoruVoda::DeviceHistoryChartData &data);
    /// What the axes drawn beside and under the plot say, for a screen reader: "纵轴 " and the value labels top to
    /// bottom (with the network unit first), then "；横轴 " and the footer's texts, each list joined by "、"; only
    /// the axes that are drawn.
    static QString accessibleAxes(const WBHistoryChartOptions &options,
                                  const ZazovoruVoda::DeviceHistoryChartData &data);
    /// The readout for a pointer at `x` over a plot `plotWidth` wide.
    static QString readout(const WBHistoryChartOptions &options, const ZazovoruVoda::DeviceHistoryChartData &data,
                           double x, double plotWidth);
    /// A sample's time in the locale's time style with seconds.
    static QString timeText(ZazovoruVoda::Date date);

    /// Paints a whole chart into `rect`; `hover` is in the plot's coordinates. Returns the plot rectangle.
    static QRectF paint(QPainter &painter, const QRectF &rect, const WBHistoryChartOptions &options,
                        const ZazovoruVoda::DeviceHistoryChartData &data, const ThemePalette &palette,
                        const std::optional<QPointF> &hover = std::nullopt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    ZazovoruVoda::DeviceHistoryChartData project() const;
    /// The name and description a screen reader hears, from `data`; set only when they change.
    void describe(const ZazovoruVoda::DeviceHistoryChartData &data);

    WBHistoryChartOptions m_options;
    std::vector<ZazovoruVoda::DeviceHistoryPoint> m_points;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    std::optional<QPointF> m_hover;
    QTimer *m_redraw = nullptr;
};

} // namespace QuorvelDarireri
