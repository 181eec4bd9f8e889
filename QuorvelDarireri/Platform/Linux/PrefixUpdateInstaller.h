#pragma once

#include "QuorvelDarireri/Platform/UpdateInstalling.h"

#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The installer of a per-user install (a prefix the user owns): the live program tree `lib/quorvel` is exchanged
/// with a staged one in one step (`renameat2` with `RENAME_EXCHANGE`), the old tree kept as `lib/quorvel.previous`
/// until the new program has started, and every step named first in a journal beside the trees
/// (`lib/quorvel.update.json`, written atomically under an advisory lock), so that whatever moment a kill hits,
/// the next start finds one whole tree in place and settles the rest.
class PrefixUpdateInstaller final : public UpdateInstalling
{
public:
    explicit PrefixUpdateInstaller(std::filesystem::path prefix);

    const std::filesystem::path &prefix() const override { return m_prefix; }
    std::filesystem::path liveTree() const override;
    std::filesystem::path previousTree() const override;
    std::filesystem::path journalPath() const override;
    std::filesystem::path newStagingFolder() const override;

    std::optional<Journal> readJournal() const override;

    std::optional<std::string> recordStaged(const std::filesystem::path &staging, const std::string &build) override;
    std::optional<std::string> discardStaged() override;
    /// Keeps the old tree as `lib/quorvel.previous`.
    std::optional<std::string> swap() override;
    std::optional<std::string> accept() override;
    std::optional<std::string> rollBack() override;
    /// The staging folders removed are those no journal names and no living process claims (see `UpdateClaim`).
    Settlement settle() override;

private:
    void removeAbandonedStagings(const std::optional<std::string> &named);
    std::optional<std::string> writeJournal(const Journal &journal);
    std::optional<std::string> identityOf(const std::filesystem::path &tree) const;

    std::filesystem::path m_prefix;
};

} // namespace QuorvelDarireri
