#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"
#include "ZazovoruVoda/AIUsage/AITokenCounts.h"

#include <QAbstractButton>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One provider's days: for each quota window the day's last used share (a line with points, 0 to 100 %) and the
/// tokens this machine recorded that day (a bar). Hovering a plot or clicking a day focuses it; two lines under the
/// plots describe the focused day. A day without a reading breaks the line and is never drawn as 0 %. Everything a
/// paint needs is derived when the inputs or the width change; the chart holds no model.
class AIDailyQuotaChart final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::vector<ZazovoruVoda::AIQuotaDailyWindowSeries> series;
        std::vector<ZazovoruVoda::AIQuotaDailyCell> days;
        std::map<ZazovoruVoda::Date, ZazovoruVoda::AITokenCounts> tokens;
        /// The zone every date text is written in.
        std::string timeZone = "UTC";
        /// The provider's key in the identifiers: "codex" or "claude".
        std::string identifier;
    };

    /// One day's reading of one window.
    struct Reading
    {
        double usedPercent = 0;
        ZazovoruVoda::Date observedAt;
        ZazovoruVoda::AIQuotaSource source = ZazovoruVoda::AIQuotaSource::localSession;
        std::optional<ZazovoruVoda::Date> resetsAt;
    };

    static constexpr double kAxisWidth = 40;
    static constexpr double kHeaderHeight = 19;
    static constexpr double kRowSpacing = 8;
    static constexpr double kLegendPadding = 6;
    static constexpr double kLegendHeight = 16;
    static constexpr double kLabelGap = 6;
    static constexpr double kLabelHeight = 14;
    static constexpr double kDetailHeight = 34;

    explicit AIDailyQuotaChart(Inputs inputs, QWidget *parent = nullptr, double quotaHeight = 88,
                               double tokenHeight = 56, double gap = 5);

    /// New inputs; the hovered and selected days stay.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    // ----- geometry, all in the chart's coordinates -----
    /// Where the quota plot and the bar plot lie.
    QRectF quotaPlot() const;
    QRectF tokenPlot() const;
    /// s = (W + gap) / max(n, 1) for a plot of width W.
    double slotWidth(double plotWidth) const;
    /// The height of a used share in a plot of `height`: the top edge at 100 % and above, the baseline for a
    /// negative or unknown share.
    static double levelHeight(double percent, double height);
    /// The visible day a pointer at `x` (the plot's own coordinate) points at; none without visible days.
    std::optional<int> columnAt(double x, double plotWidth) const;
    /// The day column whose rectangle (gaps excluded) holds `x`.
    std::optional<int> columnContaining(double x, double plotWidth) const;
    /// The window's line in the quota plot's coordinates: one subpath per run of days with readings.
    QPainterPath linePath(std::size_t series) const;
    /// Centres of the date labels under the bars, by visible index.
    std::vector<std::pair<int, double>> dateLabelCentres() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ----- what the chart shows -----
    int visibleCount() const { return int(m_visible.size()); }
    ZazovoruVoda::Date visibleDate(int index) const { return m_inputs.days[m_visible[std::size_t(index)]].date; }
    std::optional<Reading> reading(std::size_t series, int index) const { return m_readings[series][index]; }
    std::optional<std::int64_t> dayTotal(int index) const { return m_totals[std::size_t(index)]; }
    std::int64_t largestDayTotal() const { return m_largestTotal; }
    /// The date under a visible day's bar; empty where labels are thinned out.
    const QString &dateLabel(int index) const { return m_dateLabels[std::size_t(index)]; }
    double quotaHeight() const { return m_quotaHeight; }
    /// The gap between two day columns.
    double gap() const { return m_gap; }
    /// The height of a day's bar; none for a day without tokens ("—").
    std::optional<double> barHeight(int index) const;
    QString headerText() const;
    QString tokenLegendText() const;
    QString tokenAxisTop() const;
    QString spokenLabel(int index) const;
    /// The day the detail describes (none without visible days).
    std::optional<int> focusedIndex() const;
    QString detailSummary() const { return m_detail[0]; }
    QString detailTokens() const { return m_detail[1]; }
    QString detailNote() const { return m_detail[2]; }
    std::optional<ZazovoruVoda::Date> hoveredDate() const { return m_hovered; }
    std::optional<ZazovoruVoda::Date> selectedDate() const { return m_selected; }
    std::optional<ZazovoruVoda::Date> focusDate() const { return m_hovered ? m_hovered : m_selected; }
    /// The transparent day buttons over the quota plot, named "qz.ai.history.<p>.quota.day.<epoch>".
    const std::vector<QAbstractButton *> &dayButtons() const { return m_buttons; }
    static QString epochText(ZazovoruVoda::Date date);
    static QString sourceLabel(ZazovoruVoda::AIQuotaSource source);

    /// Takes over the focus of the chart this one replaces on the page.
    void restoreFocus(std::optional<ZazovoruVoda::Date> hovered, std::optional<ZazovoruVoda::Date> selected);
    void select(int index);
    void hover(std::optional<int> index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void derive();
    /// The detail's three texts for the focused day, made when the focus or the inputs change.
    void deriveDetail();
    /// Tells assistive technology which day button is the clicked day, as the larger point and the full bar show.
    void markSelectedDay();
    void layoutColumns();
    void registerRegions();
    QString percentPart(std::size_t series, int index) const;
    QString prefixed(const QString &suffix) const;

    Inputs m_inputs;
    double m_quotaHeight;
    double m_tokenHeight;
    double m_gap;
    std::vector<std::size_t> m_visible;
    std::vector<std::vector<std::optional<Reading>>> m_readings;
    std::vector<std::optional<std::int64_t>> m_totals;
    std::int64_t m_largestTotal = 0;
    std::int64_t m_tokenSum = 0;
    std::vector<QAbstractButton *> m_buttons;
    std::vector<QString> m_dateLabels;
    QString m_detail[3];
    std::optional<ZazovoruVoda::Date> m_hovered;
    std::optional<ZazovoruVoda::Date> m_selected;
    /// Which plot the pointer is over: 0 none, 1 quota, 2 tokens.
    int m_pointerPlot = 0;
};

} // namespace QuorvelDarireri
