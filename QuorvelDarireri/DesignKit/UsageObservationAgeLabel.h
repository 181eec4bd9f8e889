#pragma once

#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QPointer>
#include <string>

namespace QuorvelDarireri {

class UsageResetClock;

/// How old a reading is ("更新于 3分钟前"), the prefix first, refreshed on every second tick of the shared clock;
/// its tooltip is the reading's clock and zone text. Without a clock it shows the age at the time it was made.
class UsageObservationAgeLabel final : public WBText
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultPrefix = "更新于 ";

    UsageObservationAgeLabel(ZazovoruVoda::Date date, UsageResetClock *clock, std::string timeZoneIdentifier,
                             std::string location, QString prefix = QString::fromUtf8(kDefaultPrefix),
                             int pixelSize = 11, QWidget *parent = nullptr);

    /// The prefix and the age of the reading at `now`.
    QString textAt(ZazovoruVoda::Date now) const;

private:
    void render(ZazovoruVoda::Date now);

    ZazovoruVoda::Date m_date;
    QString m_prefix;
};

} // namespace QuorvelDarireri
