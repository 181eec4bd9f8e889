#pragma once

#include <cstdint>

namespace QuorvelBench {

/// What the wake-up probe (IdleWakeupProbe.cpp, preloaded into the program) counts of the events its main thread
/// delivers, in a file both processes map: the benchmark reads it before and after the rest. Only the program's
/// main thread writes it.
struct IdleWakeupCounts
{
    static constexpr int kSources = 256;
    static constexpr int kNameLength = 120;

    /// One source of events: a timer's owner ("QTimer 50 ms ← WorkbenchTopEntryController"), the receiver of
    /// other timer events, or a painted widget ("paint DesktopCardView").
    struct Source
    {
        char name[kNameLength];
        std::uint64_t count;
    };

    std::uint64_t events;
    std::uint64_t timerEvents;
    std::uint64_t paints;
    std::uint32_t sourceCount;
    /// Set once the probe found the application and installed its filter.
    std::uint32_t installed;
    Source sources[kSources];
};

} // namespace QuorvelBench
