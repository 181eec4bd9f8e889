#include "ZazovoruVoda/Device/DeviceNetworkSnapshot.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace ZazovoruVoda {

void DeviceNetworkSnapshot::applyLedger(const DeviceNetworkLedger &ledger, Date at, const DeviceCalendar &calendar)
{
    sessionDownload = ledger.recordingReceived;
    sessionUpload = ledger.recordingSent;
    sessionCoverageSeconds = ledger.recordingCoveredSeconds;
    recordedSince = ledger.recordingStartedAt;

    // A day without a bucket reads as the empty day: zero totals and no sample dates.
    const DeviceNetworkDay day = ledger.today(at, calendar);
    todayDownload = day.received;
    todayUpload = day.sent;
    todayCoverageSeconds = day.coveredSeconds;
    todayFirstSample = day.firstSample;
    todayLastSample = day.lastSample;
    excludedIntervals = day.excludedIntervals;
}

} // namespace ZazovoruVoda
