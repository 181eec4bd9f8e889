#pragma once

#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QString>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class UsageCardHeader;
class WBProgress;
class WBText;

/// The card of one traffic source (an IPRoyal order, a 搬瓦工 server): used share, used and total gigabytes, a
/// bar, the gigabytes left, the reset, and a footer about the last reading. It shows what it is given and changes
/// nothing; the page feeds it the source, its state and the time, each second (`tick`), so the footer's age counts.
class UsageResetLabel;

class ProviderQuotaCard final : public UsageCardSurface
{
    Q_OBJECT

public:
    struct Inputs
    {
        ZazovoruVoda::ProviderUsageConfiguration source;
        ZazovoruVoda::ProviderUsageSourceState state;
        /// A refresh of this source is running.
        bool refreshing = false;
        ZazovoruVoda::UsageCardAppearance display{};
        QString categoryTitle = QStringLiteral("流量服务");
        /// The card's effective category.
        QString categoryID = QStringLiteral("traffic-services");
        /// The workbench's display time zone.
        std::string timeZone = "UTC";
    };

    /// The pill at `now`, by the first rule that holds: "读取中" while refreshing, "已暂停" for a source switched
    /// off, "需重连" for a refused key, "读取失败" after a failure, "读取中" before the first reading; none for a
    /// fresh or stale reading.
    static std::optional<QString> pillText(const Inputs &inputs, ZazovoruVoda::Date now);
    /// The footer's status line at `now`.
    static QString footerText(const Inputs &inputs, ZazovoruVoda::Date now);
    /// The footer is a warning after a refused key or a failed refresh (whatever else it says).
    static bool footerWarns(const Inputs &inputs);
    /// "IPRoyal · 订单 1234567" or "搬瓦工 · 实例 1234567".
    static QString kindLine(const ZazovoruVoda::ProviderUsageConfiguration &source);
    /// "12.5 GB / 100 GB" in the reading's own gigabytes.
    static QString amountsText(const ZazovoruVoda::ProviderUsageSnapshot &snapshot);

    explicit ProviderQuotaCard(const Inputs &inputs, ZazovoruVoda::Date now, UsageSourceIcon::ImageLookup images = {},
                               QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    void setInputs(const Inputs &inputs, ZazovoruVoda::Date now);
    /// Brings the pill and the footer to `now`; what did not change is not repainted.
    void tick(ZazovoruVoda::Date now);

    UsageCardHeader *header() const { return m_header; }
    WBText *footer() const { return m_footer; }

protected:
    bool event(QEvent *event) override;

private:
    void fill(ZazovoruVoda::Date now);
    void colourProgress();

    Inputs m_inputs;
    UsageCardHeader *m_header;
    QWidget *m_usage;
    WBText *m_usedPercent;
    WBText *m_amounts;
    WBProgress *m_progress;
    WBText *m_remaining;
    UsageResetLabel *m_reset;
    QWidget *m_empty;
    WBText *m_emptyHint;
    WBText *m_footer;
};

} // namespace QuorvelDarireri
