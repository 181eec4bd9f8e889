#pragma once

#include "ZazovoruVoda/Device/NetworkTrafficActivityMode.h"
#include "ZazovoruVoda/Device/NetworkTrafficGrain.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The activity grid's cells of one history window in one mode, their scale, shade levels, geometry and texts.
/// Computed once per window and mode; drawing, hit testing and the texts only read it.
class NetworkTrafficActivityCells
{
public:
    struct Cell
    {
        ZazovoruVoda::Date date;
        ZazovoruVoda::DeviceDateInterval range;
        std::optional<ZazovoruVoda::DeviceNetworkDay> value;
        bool archive = false;
        int column = 0;
        int row = 0;
    };

    enum class SquareKind { notRecorded, level, recordedNoTraffic };
    struct Square
    {
        SquareKind kind = SquareKind::notRecorded;
        int level = 0;
    };

    NetworkTrafficActivityCells(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                                ZazovoruVoda::NetworkTrafficActivityMode mode);

    static QString rawValue(ZazovoruVoda::NetworkTrafficActivityMode mode);
    static QString caption(ZazovoruVoda::NetworkTrafficActivityMode mode);
    static QString caseName(ZazovoruVoda::NetworkTrafficActivityMode mode);

    ZazovoruVoda::NetworkTrafficActivityMode mode() const { return m_mode; }
    const std::vector<Cell> &cells() const { return m_cells; }
    std::uint64_t maximum() const { return m_maximum; }
    std::optional<std::size_t> lastRecordedIndex() const;
    int squaresPerCell() const;
    /// Top square first.
    std::vector<Square> fill(const Cell &cell) const;
    QString cellTitle(const Cell &cell) const;
    QString cellDescription(const Cell &cell) const;
    /// The grain a cell opens with.
    ZazovoruVoda::NetworkTrafficGrain openGrain() const;

    /// Layout at one measured width.
    struct Geometry
    {
        int columns = 1;
        double gap = 3;
        double square = 1;
        double pitch = 4;
        double canvasHeight() const { return 7 * pitch - gap; }
    };
    Geometry geometry(double width) const;
    QRectF cellRect(const Cell &cell, const Geometry &geometry) const;
    std::optional<std::size_t> cellIndex(QPointF point, const Geometry &geometry) const;
    /// The keyboard position after an arrow key (dx, dy in −1…1) from `start`; none when there are no cells.
    std::optional<std::size_t> step(std::optional<std::size_t> keyboard, int dx, int dy) const;
    /// Month labels: text and x at the given width.
    std::vector<std::pair<QString, double>> monthLabels(double width) const;

private:
    const ZazovoruVoda::NetworkTrafficHistoryWindow *m_history;
    ZazovoruVoda::NetworkTrafficActivityMode m_mode;
    ZazovoruVoda::DeviceCalendar m_calendar;
    std::vector<Cell> m_cells;
    std::uint64_t m_maximum = 1;
    std::vector<std::pair<ZazovoruVoda::Date, int>> m_labelDays;
};

} // namespace QuorvelDarireri
