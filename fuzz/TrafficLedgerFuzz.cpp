// Feeds arbitrary bytes to the traffic ledger decoder (`device-traffic.json`). The decoder's own errors are expected;
// any other exception, a sanitizer report, a decoded ledger that does not survive its own save format, or a
// summary, roll-up or history window that fails on a ledger the decoder accepted is a fault.

#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"
#include "ZazovoruVoda/Device/NetworkTrafficPeriod.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DeviceTrafficLedger ledger;
    try {
        ledger = DeviceTrafficLedger::decode(bytes);
    } catch (const Error &) {
        return 0;
    }
    // Errors from here on are not caught: they would be faults.
    if (DeviceTrafficLedger::decode(ledger.encode()) != ledger)
        std::abort();

    // Whatever the decoder accepts, the pages must be able to show: none of these may fail.
    const Date at = ledger.startedAt.addingSeconds(40 * 86'400.0);
    DeviceTrafficBudget budget;
    budget.period = DeviceBudgetPeriod::year;
    const DeviceTrafficSummary summary = ledger.summary(budget, at);
    if (summary.dailyUsage.size() > 400)
        std::abort();
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>()) {
        for (const auto granularity : allCases<DeviceTrafficHistoryGranularity>())
            ledger.history(scope, granularity, at);
        ledger.retainedTotal(scope);
    }
    const auto window =
        ledger.historyWindow(DeviceTrafficScope::all, NetworkTrafficPeriod::year(at), std::nullopt, true, at);
    if (window.range().end < window.range().start)
        std::abort();
    return 0;
}
