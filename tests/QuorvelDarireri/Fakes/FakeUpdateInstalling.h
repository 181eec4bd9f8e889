/*
 * Answers the update-installing interface from memory. The operations that return an optional
 * error text go through one private helper, which logs the step's name and then looks it up in the
 * test's failure list. The path getters only append to the prefix and, like the journal read,
 * leave no trace in the log. No step alters the journal or the settlement, so a test that needs
 * them to change after a swap sets them itself.
 */
#pragma once

#include "QuorvelDarireri/Platform/UpdateInstalling.h"

#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// An installer that records the steps it is driven through ("recordStaged", "discardStaged", "swap", "accept",
/// "rollBack", "settle") and fails the ones the test names, touching no file.
class FakeUpdateInstalling final : public QuorvelDarireri::UpdateInstalling
{
public:
    explicit FakeUpdateInstalling(std::filesystem::path prefix = "/opt/fake-prefix") : m_prefix(std::move(prefix)) {}

    const std::filesystem::path &prefix() const override { return m_prefix; }
    std::filesystem::path liveTree() const override { return m_prefix / "lib/quorvel"; }
    std::filesystem::path previousTree() const override { return m_prefix / "lib/quorvel.previous"; }
    std::filesystem::path journalPath() const override { return m_prefix / "lib/quorvel.update.json"; }
    std::filesystem::path newStagingFolder() const override { return m_prefix / "lib/quorvel.staging"; }
    std::optional<Journal> readJournal() const override { return journal; }

    // Both arguments are dropped, so the log shows that staging was recorded but not what was
    // passed.
    std::optional<std::string> recordStaged(const std::filesystem::path &, const std::string &) override
    {
        return step("recordStaged");
    }
    std::optional<std::string> discardStaged() override { return step("discardStaged"); }
    std::optional<std::string> swap() override { return step("swap"); }
    std::optional<std::string> accept() override { return step("accept"); }
    std::optional<std::string> rollBack() override { return step("rollBack"); }
    Settlement settle() override
    {
        // Logged directly because a settlement carries no error text; naming "settle" in `failing`
        // has no effect.
        steps.emplace_back("settle");
        return settlement;
    }

    std::optional<Journal> journal;
    Settlement settlement = Settlement::nothing;
    /// The steps that answer with an error text.
    std::vector<std::string> failing;
    std::vector<std::string> steps;

private:
    std::optional<std::string> step(const std::string &name)
    {
        // Logged before the lookup, so a failing step still shows: with `failing` = {"swap"},
        // `swap` adds "swap" and returns "swap failed".
        steps.push_back(name);
        for (const std::string &failed : failing)
            if (failed == name)
                return name + " failed";
        return std::nullopt;
    }

    std::filesystem::path m_prefix;
};

} // namespace QuorvelDarireriTests
