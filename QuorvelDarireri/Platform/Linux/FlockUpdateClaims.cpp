/*
 * Adapts UpdateClaim to the UpdateClaiming interface: taking a claim wraps it in an object the
 * caller owns, while the other two calls forward directly.
 */
#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"

#include "QuorvelDarireri/Platform/Linux/UpdateClaim.h"

namespace QuorvelDarireri {

namespace {

class FlockClaim final : public UpdateClaiming::Claim
{
public:
    explicit FlockClaim(UpdateClaim claim) : m_claim(std::move(claim)) {}

private:
    // Never read here; it is held so that the claim object lives as long as the wrapper given to
    // the caller.
    UpdateClaim m_claim;
};

} // namespace

std::unique_ptr<UpdateClaiming::Claim> FlockUpdateClaims::take(const std::filesystem::path &target) const
{
    auto claim = UpdateClaim::take(target);
    if (!claim)
        return nullptr;
    return std::make_unique<FlockClaim>(std::move(*claim));
}

bool FlockUpdateClaims::held(const std::filesystem::path &target) const
{
    return UpdateClaim::held(target);
}

std::filesystem::path FlockUpdateClaims::claimFile(const std::filesystem::path &target) const
{
    return UpdateClaim::lockPath(target);
}

} // namespace QuorvelDarireri
