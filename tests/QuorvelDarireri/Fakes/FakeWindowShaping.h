#pragma once

#include "QuorvelDarireri/Platform/WindowShaping.h"

#include <QRegion>
#include <cstdint>
#include <vector>

namespace QuorvelDarireriTests {

/// Records every shape handed to it, in order; `available` answers `isAvailable`.
class FakeWindowShaping : public QuorvelDarireri::WindowShaping
{
public:
    struct Cut
    {
        std::uint32_t window = 0;
        bool input = true;
        QRegion region;
    };

    bool isAvailable() const override { return available; }
    void setInputShape(std::uint32_t window, const QRegion &region) override { cuts.push_back({window, true, region}); }
    void setVisibleShape(std::uint32_t window, const QRegion &region) override
    {
        cuts.push_back({window, false, region});
    }

    /// The last input shape cut, empty when none was.
    const Cut *lastInput() const
    {
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
            if (it->input)
                return &*it;
        return nullptr;
    }

    bool available = true;
    std::vector<Cut> cuts;
};

} // namespace QuorvelDarireriTests
