#pragma once

#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityFigures.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QColor>
#include <QTimeZone>
#include <QWidget>
#include <array>
#include <limits>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class WBText;
class WorkbenchAccessibleMarker;

/// One figure of the capacity card: an optional colour dot, the label, the number and its unit ("—" and no unit
/// when absent). Its identifier is "space-cleaning-disk-" + its suffix.
class SpaceCleaningCapacityLine final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningCapacityLine(const QString &title, const QString &identifier, QWidget *parent = nullptr);

    void setFigure(std::optional<std::uint64_t> bytes, std::optional<QColor> tint);
    QString numberText() const { return m_number; }
    QString unitText() const { return m_unit; }
    /// The number and unit of `ByteCount::formatted`'s text split at its blank.
    static std::pair<QString, QString> split(std::optional<std::uint64_t> bytes);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Where the label, the number and the unit's frame stand; the paint and the elements share it.
    struct Columns
    {
        QRectF label, number, unit;
        double baseline = 0;
    };
    Columns columns() const;
    void placeMarkers();

    QString m_title;
    QString m_number = QStringLiteral("—");
    QString m_unit;
    std::optional<QColor> m_tint;
    WorkbenchAccessibleMarker *m_labelMarker = nullptr;
    WorkbenchAccessibleMarker *m_numberMarker = nullptr;
    WorkbenchAccessibleMarker *m_unitMarker = nullptr;
};

/// How the volume holding the home folder is used: the total, a vertical column of used, reclaimable and free,
/// the used percentage, the available space with its breakdown bar, a note saying which figures hold, and the time
/// of the reading. Each figure is checked against the others before it is drawn (`SpaceCleaningCapacityFigures`).
class SpaceCleaningCapacityCard final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningCapacityCard(QWidget *parent = nullptr);

    struct Reading
    {
        std::optional<std::uint64_t> total;
        std::optional<std::uint64_t> available;
        std::optional<std::uint64_t> immediatelyFree;
        std::optional<std::uint64_t> reclaimableEstimate;
        std::optional<std::string> volumeName;
        std::optional<ZazovoruVoda::Date> updatedAt;
        /// What files take (df's used, root reserve left out); none: all that is not available.
        std::optional<std::uint64_t> used;
        friend bool operator==(const Reading &, const Reading &) = default;
    };
    void setReading(const Reading &reading, const QTimeZone &zone);
    /// The least height of the card; below 680 it uses its compact layout.
    void setPreferredHeight(double height);
    double preferredHeight() const { return m_preferredHeight; }
    bool compactLayout() const { return m_preferredHeight < 680; }
    /// The bottom of the card's part in view, in the card's coordinates (infinity: all of it). While the card
    /// reaches below it the footer stands at that bottom, the space above the note giving way first and the content
    /// cut off above the footer after that; once the card's own bottom is in view the footer rests there.
    void setPartInView(double bottom);

    const SpaceCleaningCapacityFigures &figures() const { return m_figures; }
    QString headingText() const;
    QString noteText() const;
    QString updatedText() const;
    /// The reclaimable part's legend: an estimate only when it closes the sum.
    QString legendText() const;
    /// The occupancy column's rectangle inside the card (for its layout checks).
    QRectF occupancyColumnRect() const;
    SpaceCleaningCapacityLine *line(const QString &identifier) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Geometry
    {
        QRectF heading, total, occupancy, column, figures, percentage, used, free, reclaimable, available, breakdown,
            legend, note, footer;
        double height = 0;
        /// Where the content above the footer is cut off (infinity: nowhere).
        double contentBottom = std::numeric_limits<double>::infinity();
    };
    Geometry layoutFor(double width, double height) const;
    /// The layout at the card's size with the footer in the part in view.
    Geometry placedLayout() const;
    void refreshLines();
    void placeMarkers(const Geometry &geometry);

    Reading m_reading;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    double m_preferredHeight = 540;
    double m_partInView = std::numeric_limits<double>::infinity();
    SpaceCleaningCapacityFigures m_figures;
    std::array<SpaceCleaningCapacityLine *, 5> m_lines{};
    WBText *m_note = nullptr;
    /// The drawn parts met as elements: heading, column, its three segments, percentage, breakdown bar, time.
    WorkbenchAccessibleMarker *m_heading = nullptr;
    WorkbenchAccessibleMarker *m_occupancy = nullptr;
    WorkbenchAccessibleMarker *m_freeSegment = nullptr;
    WorkbenchAccessibleMarker *m_reclaimableSegment = nullptr;
    WorkbenchAccessibleMarker *m_usedSegment = nullptr;
    WorkbenchAccessibleMarker *m_percentage = nullptr;
    WorkbenchAccessibleMarker *m_breakdown = nullptr;
    WorkbenchAccessibleMarker *m_updatedAt = nullptr;
    WorkbenchAccessibleMarker *m_legendFree = nullptr;
    WorkbenchAccessibleMarker *m_legendReclaimable = nullptr;
    WorkbenchAccessibleMarker *m_unitNote = nullptr;
};

} // namespace QuorvelDarireri
