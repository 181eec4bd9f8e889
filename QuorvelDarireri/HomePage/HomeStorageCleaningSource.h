#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What the home storage card reads of the space-cleaning workflow: the capacity reading it falls back on when the
/// device reading has no disk, and the state of the last scan. Until the cleaning workflow is part of the
/// workbench, `HomeStorageCleaningSource::empty()` answers with no capacity and no scan.
class HomeStorageCleaningSource : public QObject
{
    Q_OBJECT

public:
    enum class Screen { start, scope, scanning, results, processing, completed, history };
    enum class ScanMode { cleanup, largeFiles };

    struct State
    {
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

        friend bool operator==(const State &, const State &) = default;
    };

    using QObject::QObject;

    virtual State state() const = 0;
    /// Asks for a fresh capacity reading of the volume that holds the home folder; the answer comes as `changed`.
    virtual void refreshDiskCapacity() = 0;

    /// A source without capacity and without scans.
    static HomeStorageCleaningSource *empty(QObject *parent = nullptr);

Q_SIGNALS:
    void changed();
};

} // namespace QuorvelDarireri
