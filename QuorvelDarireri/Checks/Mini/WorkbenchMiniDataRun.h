#pragma once

#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniDataChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class WorkbenchContextModel;

/// What the Mini data checks' scenarios share across their files: the run's values and the one wait.
namespace MiniDataChecks {

using ZazovoruVoda::Calendar;
using ZazovoruVoda::Date;

/// One run's shared values: the fixture instant (Sunday 2026-10-25 14:24 UTC, 10:24 in New York), the display
/// calendar, the counters and the planted faults.
struct MiniDataRun
{
    const WorkbenchMiniDataChecks::Options &options;
    CheckCounts &counts;
    const Date now = *Calendar("UTC").date(2026, 10, 25, 14, 24);
    const Calendar display = Calendar("America/New_York");

    void record(bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); }
    void record(bool passed, const QString &title) { counts.record(passed, title); }

    WorkbenchMiniDeviceData device(const char *name, const WorkbenchMiniDeviceData::Inputs &in) const
    {
        WorkbenchMiniDeviceData made = WorkbenchMiniDeviceData::make(in);
        if (options.deviceCard)
            options.deviceCard(QString::fromLatin1(name), made);
        return made;
    }
    WorkbenchMiniExternalProviderData provider(const char *name,
                                               const ZazovoruVoda::ProviderUsageConfiguration &configuration,
                                               const ZazovoruVoda::ProviderUsageSourceState &state, Date at) const
    {
        WorkbenchMiniExternalProviderData made =
            WorkbenchMiniExternalProviderData::make(configuration, state, at, display);
        if (options.providerCard)
            options.providerCard(QString::fromLatin1(name), made);
        return made;
    }
    WorkbenchMiniAPIBalanceData balance(const char *name, const ZazovoruVoda::APIBalanceConfiguration &configuration,
                                        const ZazovoruVoda::APIBalanceSourceState &state) const
    {
        WorkbenchMiniAPIBalanceData made = WorkbenchMiniAPIBalanceData::make(configuration, state, now, display);
        if (options.balanceCard)
            options.balanceCard(QString::fromLatin1(name), made);
        return made;
    }
};

/// A wait gives the fakes and the models 100 passes of the loop, 5 ms each (about half a second), to get where they
/// always get (a read answered, a write done); it never fails a check itself: the check that follows judges what it
/// sees.
constexpr int kMiniWaitPasses = 100;
constexpr std::chrono::milliseconds kMiniWaitPass{5};

/// The city both runs choose, far from the system's zone, so that a Mini that follows it is told apart.
inline ZazovoruVoda::WeatherCity miniNewYork()
{
    ZazovoruVoda::WeatherCity newYork;
    newYork.id = "mini:new-york";
    newYork.name = "纽约";
    newYork.latitude = 40.7;
    newYork.longitude = -74.0;
    newYork.timeZoneIdentifier = "America/New_York";
    return newYork;
}

inline bool miniWaitUntil(const std::function<bool()> &condition)
{
    if (condition())
        return true;
    for (int pass = 0; pass < kMiniWaitPasses; ++pass) {
        CheckWait::settle(CheckWait::scaled(kMiniWaitPass));
        if (condition())
            return true;
    }
    return false;
}

/// The settle of a model's own first read (the calendar model's refresh, the context model's weather): at most 60
/// sleeps of 10 ms, ending as soon as `condition` holds; like every wait it fails no check itself.
inline bool miniSettleUntil(const std::function<bool()> &condition)
{
    if (condition())
        return true;
    for (int sleep = 0; sleep < 60; ++sleep) {
        CheckWait::settle(CheckWait::scaled(std::chrono::milliseconds(10)));
        if (condition())
            return true;
    }
    return false;
}

/// Scenario 10: the calendar model's Mini read and the cached agenda, over the context model of scenario 9.
void runMiniCalendarChecks(MiniDataRun &run, const std::filesystem::path &folder, WorkbenchContextModel &context);

} // namespace MiniDataChecks

} // namespace QuorvelDarireri
