#pragma once

#include "QuorvelDarireri/Platform/UpdateClaiming.h"

namespace QuorvelDarireri {

/// Update claims as lock files beside what they claim ("<name>.lock"), held with `flock` (see `UpdateClaim`).
class FlockUpdateClaims final : public UpdateClaiming
{
public:
    std::unique_ptr<Claim> take(const std::filesystem::path &target) const override;
    bool held(const std::filesystem::path &target) const override;
    std::filesystem::path claimFile(const std::filesystem::path &target) const override;
};

} // namespace QuorvelDarireri
