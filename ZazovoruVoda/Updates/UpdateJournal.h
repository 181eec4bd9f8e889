#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The per-user installer's record of an update under way, `lib/quorvel.update.json` beside the program trees:
/// {"step": "staged" | "swapping" | "swapped", "staging": "quorvel.staged-<UUID>", "identity": "<UUID>",
/// "build": "<build>"}. A start reads it to finish or undo what a kill left, so a damaged one must never name a
/// path outside the prefix or a step that does not exist.
struct UpdateJournal
{
    /// A journal is a few short fields; anything larger is damaged.
    static constexpr std::size_t kCapBytes = 4096;

    /// What was last begun or done.
    enum class Step {
        /// A staged tree waits in `lib/quorvel.staged-<UUID>`, not installed (the offer of a later install).
        staged,
        /// The exchange was about to run; whether it did is read from the trees' identity files.
        swapping,
        /// The new tree is live and the old one is `lib/quorvel.previous`; the new program is not confirmed yet.
        swapped,
    };

    Step step = Step::staged;
    /// The staging folder's name in `lib/`.
    std::string staging;
    /// The identity written into the staged tree (`.quorvel-update-id`), so the trees tell which is which.
    std::string identity;
    std::string build;

    friend bool operator==(const UpdateJournal &, const UpdateJournal &) = default;

    /// The journal in `bytes`; none for anything that is not one exactly (not JSON, a missing or ill-typed field,
    /// an unknown step, a staging name that is not the installer's own, an identity that is not a UUID).
    static std::optional<UpdateJournal> decode(std::string_view bytes);
    std::string encoded() const;

    /// Whether `name` is one the installer gives a staging folder: "quorvel.staged-" and a UUID, never a path.
    static bool isStagingName(std::string_view name);
};

} // namespace ZazovoruVoda
