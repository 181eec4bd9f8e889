/*
 * Runs the device suite into one set of counts, prints the summary line and turns the counts into
 * an exit answer.
 */
#include "QuorvelDarireri/Checks/DeviceModuleChecks.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace QuorvelDarireri {

int DeviceModuleChecks::run(const QStringList &arguments)
{
    CheckCounts counts;
    runStages(counts, arguments);
    const std::int64_t checks = std::max<std::int64_t>(0, counts.checks);
    const std::int64_t failures = std::max<std::int64_t>(0, counts.failures);
    std::printf("Device module checks: %lld checks, %lld failures\n", static_cast<long long>(checks),
                static_cast<long long>(failures));
    // Pushes the summary out of the stdio buffer before the answer is returned.
    std::fflush(stdout);
    return failureAnswer(counts);
}

void DeviceModuleChecks::runStages(CheckCounts &counts, const QStringList &)
{
    runPageStages(counts);
}

int DeviceModuleChecks::failureAnswer(const CheckCounts &counts)
{
    // Tested before the failures, so a run with 0 checks and 0 failures answers 1, not 0.
    if (counts.checks <= 0)
        return 1;
    const std::int64_t failures = std::max<std::int64_t>(0, counts.failures);
    // Capped before narrowing: 3,000,000,000 failures answer 2,147,483,647 instead of wrapping to
    // a negative number.
    return static_cast<int>(std::min<std::int64_t>(failures, std::numeric_limits<int>::max()));
}

} // namespace QuorvelDarireri
