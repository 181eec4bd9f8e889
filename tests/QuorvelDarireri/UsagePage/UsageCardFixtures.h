#pragma once

// Sources, states and readings the usage card tests draw: one IPRoyal order and one 搬瓦工 server, a DeepSeek
// balance source, and the moments they are seen at.

#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

namespace QuorvelDarireri::UsageCardFixtures {

/// 2026-07-03 00:00:00 UTC, the moment every card is drawn at.
inline const ZazovoruVoda::Date kNow = ZazovoruVoda::Date::fromUnixSeconds(1'783'036'800);

inline ZazovoruVoda::ProviderUsageConfiguration source(ZazovoruVoda::ProviderUsageKind kind, const char *name,
                                                       const char *resourceID, int number = 0)
{
    ZazovoruVoda::ProviderUsageConfiguration made;
    made.id = *ZazovoruVoda::Uuid::parse(
        QStringLiteral("6F1C2B3A-0D4E-4F5A-8B6C-%1").arg(number, 12, 10, QLatin1Char('0')).toStdString());
    made.kind = kind;
    made.name = name;
    made.resourceID = resourceID;
    made.refreshPolicy = ZazovoruVoda::ProviderUsageRefreshPolicy{1'000'000'000, 3600, 21'600};
    return made;
}

inline ZazovoruVoda::ProviderUsageSnapshot
reading(std::uint64_t used, std::uint64_t limit, double ageSeconds,
        ZazovoruVoda::ProviderUsageDisplayUnit unit = ZazovoruVoda::ProviderUsageDisplayUnit::decimalGB)
{
    ZazovoruVoda::ProviderUsageSnapshot made;
    made.observedAt = kNow.addingSeconds(-ageSeconds);
    made.usedBytes = used;
    made.limitBytes = limit;
    made.displayUnit = unit;
    made.resetDateText = "2026-07-25";
    return made;
}

inline ProviderQuotaCard::Inputs traffic(ZazovoruVoda::ProviderUsageConfiguration configuration,
                                         std::optional<ZazovoruVoda::ProviderUsageSnapshot> snapshot)
{
    ProviderQuotaCard::Inputs inputs{std::move(configuration), {}};
    inputs.state.snapshot = std::move(snapshot);
    inputs.categoryTitle = inputs.source.kind == ZazovoruVoda::ProviderUsageKind::iproyal ? QStringLiteral("静态 ISP")
                                                                                          : QStringLiteral("VPS 流量");
    inputs.timeZone = "Asia/Shanghai";
    return inputs;
}

inline UsageAPIBalanceCard::Inputs balance(const char *name, std::optional<ZazovoruVoda::APIBalanceSnapshot> snapshot,
                                           bool enabled = true, int number = 0)
{
    const auto id = *ZazovoruVoda::Uuid::parse(
        QStringLiteral("0A1B2C3D-4E5F-4061-8273-%1").arg(number, 12, 10, QLatin1Char('0')).toStdString());
    UsageAPIBalanceCard::Inputs inputs{
        ZazovoruVoda::APIBalanceConfiguration(id, ZazovoruVoda::APIBalanceProvider::deepseek, name, std::nullopt,
                                              kNow.addingSeconds(-86'400), enabled),
        {}};
    inputs.state.snapshot = std::move(snapshot);
    inputs.categoryTitle = QStringLiteral("API 余额");
    return inputs;
}

inline ZazovoruVoda::APIBalanceSnapshot balances(std::vector<ZazovoruVoda::APIBalanceAmount> amounts, bool available,
                                                 double ageSeconds)
{
    ZazovoruVoda::APIBalanceSnapshot made;
    made.observedAt = kNow.addingSeconds(-ageSeconds);
    made.isAvailable = available;
    made.balances = std::move(amounts);
    return made;
}

} // namespace QuorvelDarireri::UsageCardFixtures
