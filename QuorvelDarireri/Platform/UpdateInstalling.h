#pragma once

#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The installer of a per-user install (a prefix the user owns), as the update engine and the finisher drive it: a
/// staged program tree recorded in a journal beside the live one, exchanged with it in one step, the old tree kept
/// until the new program has started, and whatever a kill left settled at the next start.
class UpdateInstalling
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

    virtual ~UpdateInstalling() = default;

    /// The prefix the install lives in (`bin/quorvel` starts it).
    virtual const std::filesystem::path &prefix() const = 0;
    virtual std::filesystem::path liveTree() const = 0;
    virtual std::filesystem::path previousTree() const = 0;
    virtual std::filesystem::path journalPath() const = 0;
    /// A new staging folder's path, for the unpacker.
    virtual std::filesystem::path newStagingFolder() const = 0;

    virtual std::optional<Journal> readJournal() const = 0;

    /// Flushes the unpacked tree in `staging` to the device, marks it as the one to install and journals it
    /// `staged`. Returns an error text.
    virtual std::optional<std::string> recordStaged(const std::filesystem::path &staging, const std::string &build) = 0;
    /// Removes a staged tree that is not to be installed, and the journal that names it; a journal past `staged`
    /// is left alone. Nothing staged is not an error.
    virtual std::optional<std::string> discardStaged() = 0;
    /// Exchanges the live tree with the staged one and keeps the old one beside it; journals `swapped`.
    virtual std::optional<std::string> swap() = 0;
    /// The new program accepted: removes the previous tree, the staging folder and the journal.
    virtual std::optional<std::string> accept() = 0;
    /// The new program did not start: puts the previous tree back live, the failed one removed, no journal.
    virtual std::optional<std::string> rollBack() = 0;
    /// At every start: finishes or undoes what a killed installer left, by the journal and the trees, and removes
    /// the staging folders an update killed while unpacking left. A damaged journal leaves every tree as it is.
    virtual Settlement settle() = 0;
};

} // namespace QuorvelDarireri
