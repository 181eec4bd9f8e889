#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

/// The self-checks of the device monitor's rule forms: the budget and temperature drafts against a real device
/// model in a temporary folder, the notification permission around their saves, the date selects, the day tooltip
/// placement, the budget form's width, and the production budget dialog mounted in a window with its real switch.
/// Reached by `--form-check` and nested first in `--device-check`.
namespace DeviceMonitoringFormChecks {

/// The suite run first, whose counts seed this suite's counters; none: one failed check stands in its place.
using NestedSuite = std::function<CheckCounts(const QStringList &arguments)>;
void setProcessActionMenuChecks(NestedSuite suite);

/// The groups that open no window: the battery snapshot, the budget drafts on the real model, the date selects,
/// the tooltip placement, the temperature rule with its permission checks and the budget form's containment. The
/// whole suite runs them too; alone they can be proved without a display.
void runWindowless(CheckCounts &counts, const QStringList &arguments);
/// The whole suite with its summary line; the exit status is 1 when a check failed or none ran.
int run(const QStringList &arguments);
/// The whole suite with its summary line, answering its counts (the nested suites' included): how the device
/// module suite nests it.
CheckCounts runCounted(const QStringList &arguments);

} // namespace DeviceMonitoringFormChecks

/// The traffic records page's own suite, nested last in the form suite and run alone, as its offscreen history, by
/// `--form-check --offscreen-only`; it has no checks yet.
namespace NetworkRecordsPageChecks {
void run(CheckCounts &counts, const QStringList &arguments);
}

} // namespace QuorvelDarireri
