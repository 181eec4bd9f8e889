#pragma once

#include "QuorvelDarireri/Platform/UpdateClaiming.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace QuorvelDarireriTests {

/// Claims kept in memory: `held` lists the targets another process claims, and every target taken here is held until
/// its claim is dropped. Its claim files are named "<target>.claim", so a test sees that only this naming is used.
class FakeUpdateClaims final : public QuorvelDarireri::UpdateClaiming
{
public:
    std::unique_ptr<Claim> take(const std::filesystem::path &target) const override
    {
        taken.push_back(target);
        if (held(target) || refusesClaims)
            return nullptr;
        m_held.push_back(target);
        return std::make_unique<FakeClaim>(m_held, target);
    }

    bool held(const std::filesystem::path &target) const override
    {
        return std::find(elsewhere.begin(), elsewhere.end(), target) != elsewhere.end() ||
               std::find(m_held.begin(), m_held.end(), target) != m_held.end();
    }

    std::filesystem::path claimFile(const std::filesystem::path &target) const override
    {
        std::filesystem::path file = target;
        file += ".claim";
        return file;
    }

    /// Targets another living process claims.
    std::vector<std::filesystem::path> elsewhere;
    /// Every target a claim was asked for, in order.
    mutable std::vector<std::filesystem::path> taken;
    bool refusesClaims = false;

private:
    class FakeClaim final : public Claim
    {
    public:
        FakeClaim(std::vector<std::filesystem::path> &held, std::filesystem::path target)
            : m_held(held), m_target(std::move(target))
        {
        }
        ~FakeClaim() override { m_held.erase(std::remove(m_held.begin(), m_held.end(), m_target), m_held.end()); }

    private:
        std::vector<std::filesystem::path> &m_held;
        std::filesystem::path m_target;
    };

    mutable std::vector<std::filesystem::path> m_held;
};

} // namespace QuorvelDarireriTests
