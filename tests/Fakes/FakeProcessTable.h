#pragma once

#include "ZazovoruVoda/Platform/ProcessTableReading.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// A process table with no processes, counting how often it was listed.
class FakeProcessTable final : public ZazovoruVoda::ProcessTableReading
{
public:
    std::optional<std::vector<std::int32_t>> processIdentifiers() const override
    {
        ++listings;
        return std::vector<std::int32_t>{};
    }
    std::optional<std::string> shortName(std::int32_t, std::size_t) const override { return std::nullopt; }
    std::optional<std::string> executablePath(std::int32_t, std::size_t) const override { return std::nullopt; }
    std::optional<std::size_t> maximumArgumentBytes() const override { return std::nullopt; }
    std::optional<std::size_t> readArgumentArea(std::int32_t, std::vector<char> &) const override
    {
        return std::nullopt;
    }

    mutable std::atomic<int> listings{0};
};

} // namespace ZazovoruVodaTests
