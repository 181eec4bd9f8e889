#pragma once

#include "ZazovoruVoda/Migration/LegacyCredentialStoring.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// A credential under both identities held in memory. Each operation is logged by name before it runs, and
/// throws `std::runtime_error` with its own name when listed in `failing`.
class FakeLegacyCredentialStore : public ZazovoruVoda::LegacyCredentialStoring
{
public:
    std::optional<std::string> current;
    std::optional<std::string> legacy;
    bool legacyDisabled = false;
    std::vector<std::string> failing;
    std::vector<std::string> calls;

    std::optional<std::string> readCurrent() override
    {
        enter("readCurrent");
        return current;
    }
    bool isLegacyDisabled() override
    {
        enter("isLegacyDisabled");
        return legacyDisabled;
    }
    std::optional<std::string> readLegacy() override
    {
        enter("readLegacy");
        return legacyDisabled ? std::nullopt : legacy;
    }
    void markLegacyDeleted() override
    {
        enter("markLegacyDeleted");
        legacyDisabled = true;
    }
    void deleteCurrent() override
    {
        enter("deleteCurrent");
        current.reset();
    }

private:
    void enter(const std::string &operation)
    {
        calls.push_back(operation);
        for (const auto &name : failing)
            if (name == operation)
                throw std::runtime_error(operation);
    }
};

} // namespace ZazovoruVodaTests
