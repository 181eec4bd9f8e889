#pragma once

#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

class UsageResetClock;

/// The one-line reset countdown of a usage card ("1小时30分钟后重置"), refreshed on every minute tick of the shared
/// clock (or fixed at `now` when one is given); its tooltip is the reset's details in the workbench's zone.
class UsageResetLabel final : public WBText
{
    Q_OBJECT

public:
    UsageResetLabel(ZazovoruVoda::UsageResetTime reset, UsageResetClock *clock, std::string timeZoneIdentifier,
                    std::optional<ZazovoruVoda::Date> now = std::nullopt, QWidget *parent = nullptr);

    const ZazovoruVoda::UsageResetTime &reset() const { return m_reset; }
    /// For a card that is handed a new reading: the reset it counts down to and the zone its tooltip shows times in,
    /// shown as of `now`.
    void setReset(ZazovoruVoda::UsageResetTime reset, std::string timeZoneIdentifier, ZazovoruVoda::Date now);
    /// Shows the countdown and its tooltip as of `now`; a card that keeps its own clock calls it on each tick.
    void render(ZazovoruVoda::Date now);

private:
    ZazovoruVoda::UsageResetTime m_reset;
    std::string m_timeZone;
};

} // namespace QuorvelDarireri
