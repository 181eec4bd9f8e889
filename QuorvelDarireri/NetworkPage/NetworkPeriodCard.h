#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include <QPointer>
#include <string>

class QLabel;

namespace QuorvelDarireri {

class DeviceReadingView;

class NetworkDailyBars;
class UsageResetClock;
class UsageResetLabel;

/// The period card's arrangement: which rows it holds and how its two columns stand. A new sample that keeps it
/// reaches the card through its setters; another arrangement needs a card built for it.
struct NetworkPeriodCardShape
{
    NetworkCardMetrics metrics;
    /// The figures above the daily bars instead of beside them.
    bool stacked = false;
    bool showsPercent = false;
    bool showsUsageBar = false;
    bool showsBudgetRow = false;
    bool showsBudgetTrailing = false;
    NetworkPeriodFigures::FooterEnd footerEnd = NetworkPeriodFigures::FooterEnd::setBudget;

    static NetworkPeriodCardShape of(const NetworkPeriodFigures &figures, double contentWidth);

    friend bool operator==(const NetworkPeriodCardShape &, const NetworkPeriodCardShape &) = default;
};

/// The network page's upper card: the period's recorded traffic against its budget beside the daily bars, and the
/// coverage with the reset time or the budget button below. It is built for one arrangement and takes each sample's
/// figures through its setters, which change only the texts, colours and bars that show them.
class NetworkPeriodCard final : public NetworkPageViews::CardSurface
{
    Q_OBJECT

public:
    /// `clock` moves the reset countdown on; none: the countdown stands as it was last given.
    NetworkPeriodCard(const NetworkPeriodCardShape &shape, const ThemePalette &palette,
                      UsageResetClock *clock = nullptr, QWidget *parent = nullptr);

    const NetworkPeriodCardShape &shape() const { return m_shape; }
    NetworkDailyBars *dailyBars() const { return m_bars; }

    /// The header, the recorded total and its level, the usage bar, the budget row, the caption and the coverage.
    /// Figures that need another arrangement than the card's are not taken.
    void setFigures(const NetworkPeriodFigures &figures);
    /// The download and upload rows: their bytes, or "暂无记录" while nothing is recorded.
    void setTrafficRows(std::uint64_t receivedBytes, std::uint64_t sentBytes, bool recorded);
    /// The traffic scope under the rows ("全部网络", an interface).
    void setScope(const QString &scope);
    /// The days the bars show.
    void setDailyTraffic(const ZazovoruVoda::DeviceTrafficSummary &summary);
    /// When the period starts again, counted down at the footer's end when the arrangement has it there; its
    /// details name the time in `timeZone`, the workbench's.
    void setResetTime(const ZazovoruVoda::UsageResetTime &reset, const std::string &timeZone);

Q_SIGNALS:
    void recordsRequested();
    void budgetRequested();

private:
    NetworkPeriodCardShape m_shape;
    ThemePalette m_palette;
    QLabel *m_header = nullptr;
    QLabel *m_status = nullptr;
    UsageResetClock *m_clock = nullptr;
    DeviceReadingView *m_total = nullptr;
    QLabel *m_percent = nullptr;
    NetworkPageViews::UsageBar *m_usageBar = nullptr;
    QLabel *m_budget = nullptr;
    QLabel *m_budgetTrailing = nullptr;
    QLabel *m_received = nullptr;
    QLabel *m_sent = nullptr;
    QLabel *m_scope = nullptr;
    QPointer<NetworkDailyBars> m_bars;
    /// The buttons before and after the days in the Tab order: 流量历史 above, 设置预算 below (when shown).
    QWidget *m_records = nullptr;
    QWidget *m_footerButton = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_coverage = nullptr;
    UsageResetLabel *m_reset = nullptr;
};

} // namespace QuorvelDarireri
