#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// What the home storage card shows of the space-cleaning workflow: the capacity reading it falls back on when the
/// device reading has no disk, and the state of the last scan.
struct SpaceCleaningGlance
{
    enum class Screen { start, scope, scanning, results, processing, completed, history };
    enum class ScanMode { cleanup, largeFiles };

    std::optional<std::string> diskVolumeName;
    std::optional<std::uint64_t> diskTotal;
    std::optional<std::uint64_t> diskAvailable;
    /// What files take up, as df counts it; none falls back on total − available.
    std::optional<std::uint64_t> diskUsed;
    std::optional<std::uint64_t> diskImmediatelyFree;
    std::optional<std::uint64_t> diskReclaimableEstimate;
    bool hasLastScan = false;
    bool requiresRescan = false;
    ScanMode scanMode = ScanMode::cleanup;
    Screen screen = Screen::start;
    bool isBusy = false;
    std::uint64_t recommendedAllocatedBytes = 0;
    /// What the last complete cleanup scan found that can still be cleaned, after its results were let go.
    std::optional<std::uint64_t> lastCleanupFindingBytes;

    friend bool operator==(const SpaceCleaningGlance &, const SpaceCleaningGlance &) = default;
};

/// The cleaning module's glance. The value is taken afresh on each read, so a busy state is never read late.
class SpaceCleaningGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit SpaceCleaningGlanceSource(SpaceCleaningModel &model, QObject *parent = nullptr);

    SpaceCleaningGlance glance() const;
    /// Asks for a fresh capacity reading of the volume that holds the home folder; the answer comes as `changed`.
    void refreshDiskCapacity();

Q_SIGNALS:
    void changed();

private:
    SpaceCleaningModel &m_model;
};

} // namespace QuorvelDarireri
