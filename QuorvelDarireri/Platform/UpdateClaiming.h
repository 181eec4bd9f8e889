#pragma once

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

/// Marks an update's download or staging folder as still in use by a living process, for as long as the claim is
/// held: a start removes what an interrupted update left behind only when nobody claims it, so a second launch never
/// takes a download or an unpack away from the instance that is running it, and a killed process's claim ends with
/// it.
class UpdateClaiming
{
public:
    /// One held claim; dropping it releases the claim.
    class Claim
    {
    public:
        virtual ~Claim() = default;
    };

    virtual ~UpdateClaiming() = default;

    /// Claims `target` (which need not exist yet); none when the claim cannot be made or another process holds it.
    virtual std::unique_ptr<Claim> take(const std::filesystem::path &target) const = 0;
    /// Whether a living process holds the claim of `target`.
    virtual bool held(const std::filesystem::path &target) const = 0;
    /// The file beside `target` that records its claim, removed with what it claims.
    virtual std::filesystem::path claimFile(const std::filesystem::path &target) const = 0;
};

} // namespace QuorvelDarireri
