#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri {

/// The disk figures of the capacity card after their chain of checks: each is kept only when the ones before it
/// hold and it agrees with them, so no contradictory or missing reading is ever drawn as if it were valid. Every
/// subtraction happens only after the comparison that guards it.
struct SpaceCleaningCapacityFigures
{
    /// Which explanation the card shows under its figures.
    enum class Note {
        /// No total, a total of 0, no available figure, or more available than the total.
        noReading,
        /// The reclaimable estimate closes the sum exactly.
        withEstimate,
        /// No trusted estimate and available equals immediately free: the column shows free over used.
        availableIsFree,
        /// An estimate that does not close the sum: neither the column nor the breakdown is drawn.
        inconsistentEstimate,
    };

    std::optional<std::uint64_t> validTotal;
    std::optional<std::uint64_t> validAvailable;
    std::optional<std::uint64_t> validImmediatelyFree;
    std::optional<std::uint64_t> validReclaimable;
    /// What files take (df's used); none without a valid available figure.
    std::optional<std::uint64_t> usedBytes;
    /// df's whole percent of used + available (`DiskSpace::percent`).
    std::optional<double> usedPercentage;
    Note note = Note::noReading;

    static SpaceCleaningCapacityFigures check(std::optional<std::uint64_t> total,
                                              std::optional<std::uint64_t> available,
                                              std::optional<std::uint64_t> immediatelyFree,
                                              std::optional<std::uint64_t> reclaimableEstimate,
                                              std::optional<std::uint64_t> used = std::nullopt);

    /// The occupancy column is drawn (free, reclaimable when trusted, used); otherwise only its empty track.
    bool drawsColumn() const;
    /// Heights of the column's segments from the top for a column of `height`, in shares of used + available;
    /// they add up to it exactly.
    struct Column
    {
        double free = 0;
        double reclaimable = 0;
        double used = 0;
    };
    Column column(double height) const;

    /// The available breakdown bar's fill in a bar of `width`: none, or the free and reclaimable widths (the free
    /// part alone across the whole width when available equals free without an estimate).
    struct Breakdown
    {
        double free = 0;
        double gap = 0;
        double reclaimable = 0;
    };
    std::optional<Breakdown> breakdown(double width) const;

    /// "60%", "<1%", "—".
    QString percentageText() const;
    static QString noteText(Note note);
};

} // namespace QuorvelDarireri
