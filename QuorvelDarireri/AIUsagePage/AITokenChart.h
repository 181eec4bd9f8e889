#pragma once

#include "ZazovoruVoda/AIUsage/AITokenBucket.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The token card's bar chart: one bar per hour (today) or day (7 and 30 days) of the filter's records, the y axis
/// hidden and about four dates under the bars. The pointer selects along the x axis: the bar under it is the
/// selection, drawn at full strength, and leaving the chart clears it. Bars, labels and the tallest total are
/// derived when the buckets or the width change; a paint only draws them.
class AITokenChart final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::vector<ZazovoruVoda::AITokenBucket> buckets;
        ZazovoruVoda::AIUsagePeriod period = ZazovoruVoda::AIUsagePeriod::week;
        /// The zone the axis dates are written in.
        std::string timeZone = "UTC";
    };

    struct AxisLabel
    {
        double centre = 0;
        QString text;
    };

    static constexpr double kAxisHeight = 18;
    static constexpr double kSelectedOpacity = 1;
    static constexpr double kRestingOpacity = 0.58;

    /// `height`: 170 in the expanded layout, else 110.
    AITokenChart(Inputs inputs, std::optional<ZazovoruVoda::Date> selection, double height, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    std::optional<ZazovoruVoda::Date> selection() const { return m_selection; }
    /// Shows `selection` as the page's state holds it (a date between bucket starts draws no bar selected).
    void setSelection(std::optional<ZazovoruVoda::Date> selection);
    /// Called with every change of the selection the pointer makes.
    void setOnSelection(std::function<void(std::optional<ZazovoruVoda::Date>)> onSelection);

    QRectF plot() const;
    /// The bar of bucket `index` in the chart's coordinates: empty for a bucket without tokens.
    QRectF barRect(std::size_t index) const;
    double barOpacity(std::size_t index) const;
    /// The bucket whose slot holds `x` (the chart's coordinate); none outside the plot or without buckets.
    std::optional<std::size_t> bucketAt(double x) const;
    const std::vector<AxisLabel> &axisLabels() const { return m_labels; }

    /// The text under the chart: the selected bucket's date and total, or what the chart is for.
    static QString footnote(const std::vector<ZazovoruVoda::AITokenBucket> &buckets, bool hasRecords,
                            std::optional<ZazovoruVoda::Date> selection, ZazovoruVoda::AIUsagePeriod period,
                            const std::string &timeZone);
    /// The bucket nearest `selection`; the earlier one on equal distances; none without buckets.
    static std::optional<std::size_t> nearestBucket(const std::vector<ZazovoruVoda::AITokenBucket> &buckets,
                                                    ZazovoruVoda::Date selection);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void derive();
    void select(std::optional<ZazovoruVoda::Date> selection);

    Inputs m_inputs;
    double m_height;
    std::optional<ZazovoruVoda::Date> m_selection;
    std::function<void(std::optional<ZazovoruVoda::Date>)> m_onSelection;
    std::vector<std::int64_t> m_totals;
    std::int64_t m_largest = 0;
    std::vector<QRectF> m_bars;
    std::vector<AxisLabel> m_labels;
    /// The label texts, made once per input: a resize only moves them.
    std::vector<QString> m_labelTexts;
};

} // namespace QuorvelDarireri
