#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <cstdint>
#include <optional>

namespace QuorvelDarireri {

/// One day of the records page's week detail: its date over a bar 10 points wide in a track 56 high, the day's
/// traffic as a share of the week's largest day, and the day's bytes below, or "未采集" for a day without a
/// record, which cannot be opened. Clicking an opened day shows its detail.
class NetworkWeekDayColumn final : public ClickableButton
{
    Q_OBJECT

public:
    static constexpr double barWidth = 10;
    static constexpr double trackHeight = 56;

    /// `total` is the day's download and upload together, none without a record; `largest` the week's largest
    /// total (at least 1).
    NetworkWeekDayColumn(const QString &date, std::optional<std::uint64_t> total, double largest,
                         QWidget *parent = nullptr);

    /// The bar's height in points: the day's share of the largest day of 56 points, 0 without a record.
    double barHeight() const;
    /// The track's rectangle in the column's coordinates.
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_date;
    QString m_amount;
    std::optional<std::uint64_t> m_total;
    double m_largest;
};

} // namespace QuorvelDarireri
