#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"
#include "ZazovoruVoda/Device/DeviceProcessPresentation.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Process list rules of the explorer that need no prepared projection.
namespace DeviceProcessExplorer {

/// A projection of `processes` and its presentation with no previous order.
DeviceProcessPresentation groups(const std::vector<DeviceProcess> &processes, bool grouped, DeviceProcessFilter filter,
                                 std::string_view query, DeviceProcessSort sort, bool ascending);

/// The processes passing `filter` and matching `query`, one per row, in the requested direction.
std::vector<DeviceProcess> results(const std::vector<DeviceProcess> &processes, DeviceProcessFilter filter,
                                   std::string_view query, DeviceProcessSort sort, bool ascending);

/// The ids of `previous` still among `current`, in the order of `previous`, then the ids of `current` not in
/// `previous`, in their own order. A repeated id is repeated in the result.
std::vector<std::string> stableOrder(const std::vector<std::string> &current, const std::vector<std::string> &previous);

/// The same processes, in the same order, where each process without an application takes the application of its
/// nearest ancestor in the list that has the same owner and did not start after its child. The walk stops at a
/// missing parent, a cycle, an unknown owner or start time, and at an ancestor whose application is a part of the
/// desktop session (`DeviceProcessApplication::isSessionComponent`), which lends it to no one.
std::vector<DeviceProcess> inheritApplications(const std::vector<DeviceProcess> &processes);
/// `inheritApplications` on the list itself, without copying it.
void inheritApplicationsInPlace(std::vector<DeviceProcess> &processes);

} // namespace DeviceProcessExplorer
} // namespace ZazovoruVoda
