#pragma once

#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The installer of a per-user install (a prefix the user owns): the live program tree `lib/quorvel` is exchanged
/// with a staged one in one step (`renameat2` with `RENAME_EXCHANGE`), the old tree kept as `lib/quorvel.previous`
/// until the new program has started, and every step named first in a journal beside the trees
/// (`lib/quorvel.update.json`, written atomically under an advisory lock), so that whatever moment a kill hits,
/// the next start finds one whole tree in place and settles the rest.
class PrefixUpdateInstaller
{
public:
    /// The journal beside the trees and the step it names (see `ZazovoruVoda::UpdateJournal`).
    using Journal = ZazovoruVoda::UpdateJournal;
    using Step = ZazovoruVoda::UpdateJournal::Step;

    /// What `settle` found and did.
    enum class Settlement {
        /// No journal: nothing was under way.
        nothing,
        /// A staged tree waits; left as it is.
        stagedKept,
        /// The exchange had not run: the old tree stays live, the staging is kept as staged.
        swapUndone,
        /// The new tree is live and this start runs it: the old tree and the journal are removed.
        newTreeAccepted,
        /// The journal could not be read: it is kept aside for a look, and nothing is changed.
        journalDamaged,
    };

    explicit PrefixUpdateInstaller(std::filesystem::path prefix);

    const std::filesystem::path &prefix() const { return m_prefix; }
    std::filesystem::path liveTree() const;
    std::filesystem::path previousTree() const;
    std::filesystem::path journalPath() const;
    /// A new staging folder's path, for the unpacker.
    std::filesystem::path newStagingFolder() const;

    std::optional<Journal> readJournal() const;

    /// Flushes the unpacked tree in `staging` to the device, marks it as the one to install and journals it
    /// `staged`. Returns an error text.
    std::optional<std::string> recordStaged(const std::filesystem::path &staging, const std::string &build);
    /// Removes a staged tree that is not to be installed, and the journal that names it; a journal past `staged`
    /// is left alone. Nothing staged is not an error.
    std::optional<std::string> discardStaged();
    /// Exchanges the live tree with the staged one and keeps the old as `lib/quorvel.previous`; journals `swapped`.
    std::optional<std::string> swap();
    /// The new program accepted: removes the previous tree, the staging folder and the journal.
    std::optional<std::string> accept();
    /// The new program did not start: puts the previous tree back live, the failed one removed, no journal.
    std::optional<std::string> rollBack();
    /// At every start: finishes or undoes what a killed installer left, by the journal and the trees, and removes
    /// the staging folders an update killed while unpacking left (those no journal names and no living process
    /// claims, see `UpdateClaim`). A damaged journal leaves every tree as it is.
    Settlement settle();

private:
    void removeAbandonedStagings(const std::optional<std::string> &named);
    std::optional<std::string> writeJournal(const Journal &journal);
    std::optional<std::string> identityOf(const std::filesystem::path &tree) const;

    std::filesystem::path m_prefix;
};

} // namespace QuorvelDarireri
