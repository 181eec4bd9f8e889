#pragma once

#include "QuorvelDarireri/Platform/WindowBlurring.h"

#include <QRegion>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace QuorvelDarireriTests {

/// Records every request handed to it, in order, and what each window holds after them; `available` answers
/// `isAvailable`.
class FakeWindowBlurring : public QuorvelDarireri::WindowBlurring
{
public:
    struct Request
    {
        std::uint32_t window = 0;
        /// False for a stop.
        bool blur = true;
        QRegion region;
    };

    bool isAvailable() const override { return available; }
    void blurBehind(std::uint32_t window, const QRegion &region) override
    {
        requests.push_back({window, true, region});
        held[window] = region;
    }
    void stopBlurBehind(std::uint32_t window) override
    {
        requests.push_back({window, false, QRegion()});
        held.erase(window);
    }

    /// The region `window` holds now; none when it asks for no blur.
    std::optional<QRegion> holds(std::uint32_t window) const
    {
        const auto found = held.find(window);
        return found == held.end() ? std::nullopt : std::optional<QRegion>(found->second);
    }

    bool available = true;
    std::vector<Request> requests;
    std::map<std::uint32_t, QRegion> held;
};

} // namespace QuorvelDarireriTests
