#pragma once

namespace ZazovoruVoda {

/// What the activity grid of the traffic records page shows per cell: each day, each week, or the running total.
enum class NetworkTrafficActivityMode { day, week, cumulative };

} // namespace ZazovoruVoda
