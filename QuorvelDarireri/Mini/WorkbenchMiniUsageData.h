#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDisplayUnit.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// A number of the provider's gigabytes (10^9 or 2^30 bytes) with 0 to 2 fraction digits in the user's locale,
/// without a unit.
QString miniGigabytes(std::uint64_t bytes, ZazovoruVoda::ProviderUsageDisplayUnit unit);

/// What the Mini card of one external traffic source shows: only the reading the usage model holds, in the
/// provider's own unit, refused when it names another source or fails its validity check.
struct WorkbenchMiniExternalProviderData
{
    ZazovoruVoda::Uuid id;
    QString title;
    QString stateText;
    QString amount;
    std::optional<double> fraction;
    QString detail;
    bool isStale = true;
    QString remaining = QStringLiteral("—");
    QString unit = QStringLiteral("GB");
    QString reset = QStringLiteral("未提供重置时间");
    QString statusDetail;
    std::optional<double> usedPercent;
    std::optional<ZazovoruVoda::Date> observedAt;

    static WorkbenchMiniExternalProviderData make(const ZazovoruVoda::ProviderUsageConfiguration &provider,
                                                  const ZazovoruVoda::ProviderUsageSourceState &state,
                                                  ZazovoruVoda::Date now, const ZazovoruVoda::Calendar &calendar);

    friend bool operator==(const WorkbenchMiniExternalProviderData &,
                           const WorkbenchMiniExternalProviderData &) = default;
};

/// What the Mini card of one API balance source shows: one line per currency, never summed or converted.
struct WorkbenchMiniAPIBalanceData
{
    ZazovoruVoda::Uuid id;
    QString title;
    QString amount = QStringLiteral("—");
    QString stateText = QStringLiteral("尚未查询");
    QString detail;
    bool isStale = true;

    static WorkbenchMiniAPIBalanceData make(const ZazovoruVoda::APIBalanceConfiguration &balance,
                                            const ZazovoruVoda::APIBalanceSourceState &state, ZazovoruVoda::Date now,
                                            const ZazovoruVoda::Calendar &calendar);

    friend bool operator==(const WorkbenchMiniAPIBalanceData &, const WorkbenchMiniAPIBalanceData &) = default;
};

} // namespace QuorvelDarireri
