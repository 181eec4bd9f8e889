#pragma once

#include "ZazovoruVoda/Device/DeviceProcessRereading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ZazovoruVodaTests {

/// Answers re-reads from a script and remembers every pid it was asked for. Each pid has a list of answers, one per
/// call in order; once the list is used up its last answer repeats. A pid without a script reads as gone.
class FakeDeviceProcessRereader : public ZazovoruVoda::DeviceProcessRereading
{
public:
    std::map<std::int32_t, std::vector<std::optional<ZazovoruVoda::DeviceProcess>>> answers;
    std::vector<std::int32_t> calls;

    /// Every re-read of the process's pid gives the process unchanged.
    void keepRunning(const ZazovoruVoda::DeviceProcess &process) { answers[process.pid] = {process}; }

    std::optional<ZazovoruVoda::DeviceProcess> reread(std::int32_t pid) override
    {
        const std::size_t callIndex = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), pid));
        calls.push_back(pid);
        const auto found = answers.find(pid);
        if (found == answers.end() || found->second.empty())
            return std::nullopt;
        const auto &script = found->second;
        return script[std::min(callIndex, script.size() - 1)];
    }
};

} // namespace ZazovoruVodaTests
