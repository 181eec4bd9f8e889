#pragma once

#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QString>
#include <optional>
#include <string>

class QVBoxLayout;

namespace QuorvelDarireri {

class UsageCardHeader;
class WBText;

/// The card of one DeepSeek balance source: every currency's available balance exactly as the provider wrote it
/// (no parsing, rounding, conversion or sum), a warning when the account cannot spend, and the footer about the
/// reading. A pure view of what it is given.
class UsageAPIBalanceCard final : public UsageCardSurface
{
    Q_OBJECT

public:
    struct Inputs
    {
        ZazovoruVoda::APIBalanceConfiguration source;
        ZazovoruVoda::APIBalanceSourceState state;
        bool refreshing = false;
        ZazovoruVoda::UsageCardAppearance display{};
        QString categoryTitle = QStringLiteral("API");
        QString categoryID = QStringLiteral("api-balance");
        /// The workbench's display time zone and the name of its place: the footer's tooltip gives the reading's
        /// time in them.
        std::string timeZone = "UTC";
        std::string location = ZazovoruVoda::UsageDatePresentation::kDefaultLocation;
    };

    /// "读取中" while refreshing, "已暂停" when switched off, "读取失败" with a message; none otherwise.
    static std::optional<QString> pillText(const Inputs &inputs);
    static QString footerText(const Inputs &inputs, ZazovoruVoda::Date now);
    /// The time of the reading whose age the footer shows, with the zone's caption ("2026年07月03日 07:58 · 北京 ·
    /// GMT+8 · Asia/Shanghai"); none while the footer shows no age.
    static std::optional<QString> footerToolTip(const Inputs &inputs);

    UsageAPIBalanceCard(const Inputs &inputs, ZazovoruVoda::Date now, UsageSourceIcon::ImageLookup images = {},
                        QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    void setInputs(const Inputs &inputs, ZazovoruVoda::Date now);
    void tick(ZazovoruVoda::Date now);

    UsageCardHeader *header() const { return m_header; }
    WBText *footer() const { return m_footer; }
    /// The blocks of the balances shown, one per currency in the reading's order.
    int balanceCount() const { return m_balanceCount; }

private:
    void fill(ZazovoruVoda::Date now);

    Inputs m_inputs;
    UsageCardHeader *m_header;
    QWidget *m_reading = nullptr;
    QVBoxLayout *m_readingColumn;
    int m_balanceCount = 0;
    WBText *m_footer;
};

} // namespace QuorvelDarireri
