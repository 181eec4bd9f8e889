/*
 * Queues simulator device folders as cleaning candidates, then sizes the queued ones together in
 * parallel. walkSimulatorDevicesFor adds to pendingCandidates, and measureSimulatorDevicesFor
 * picks its work out of that list, so it has to run after the walk. The sizes end up in
 * simulatorSizes, keyed by path.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorScan.h"

#include <thread>

namespace ZazovoruVoda {

std::optional<SpaceCleaningClassification>
SpaceCleaningScanWorker::simulatorClassificationFor(const SpaceCleaningURL &url)
{
    const auto record = SpaceCleaningSimulatorScan::simulatorRecord(url, homePath);
    if (!record)
        return std::nullopt;
    return SpaceCleaningSimulatorScan::simulatorClassification(
        record->device, record->date, now, context.simulatorReferences, touchesRunningExecutable(url),
        context.simulatorToolAvailable);
}

void SpaceCleaningScanWorker::walkSimulatorDevicesFor(const SpaceCleaningScope &scope, const SpaceCleaningURL &devices,
                                                      const SpaceCleaningFileIdentity &identity)
{
    const auto entries = contents(devices, scope, 0, true);
    if (!entries)
        return;
    for (const auto &entry : *entries) {
        if (!countEntry(entry, scope))
            return;
        if (!Uuid::parse(entry.lastPathComponent()))
            continue;
        const auto entryIdentity = SpaceCleaningFileIdentity::at(entry);
        std::string canonical;
        // A device must be a real directory on the same volume as the devices folder, and its path
        // must already be canonical, so that no link leads elsewhere.
        if (!entryIdentity || !entryIdentity->isDirectory() || entryIdentity->device != identity.device ||
            !SpaceCleaningScanOpen::canonicalPath(entry.path(), canonical) || canonical != entry.path())
            continue;
        const auto folder = SpaceCleaningURL::fileURL(entry.path(), true);
        if (!SpaceCleaningSimulatorScan::simulatorRecord(folder, homePath)) {
            recordIssue(scope, folder, SpaceCleaningIssueKind::unreadable,
                        std::string(SpaceCleaningSimulatorScan::kUnreadableDeviceReason));
            continue;
        }
        // The candidate keeps a pointer to scope, which must therefore outlive pendingCandidates.
        // Its ancestor chain holds just the devices folder.
        pendingCandidates.push_back(
            PendingCandidate{folder, *entryIdentity, &scope, {SpaceCleaningPathIdentity{devices, identity}}});
    }
}

void SpaceCleaningScanWorker::measureSimulatorDevicesFor()
{
    const std::string devices = SpaceCleaningSimulatorScan::devicesPath(homePath);
    std::vector<const PendingCandidate *> selected;
    std::vector<SpaceCleaningSimulatorScan::SizeRequest> requests;
    for (std::size_t index = 0; index < pendingCandidates.size(); ++index)
        if (const auto &pending = pendingCandidates[index];
            pending.identity.isDirectory() && pending.url.deletingLastPathComponent().path() == devices) {
            // These pointers lead into pendingCandidates, so nothing may be added to or removed
            // from that list until this method ends.
            selected.push_back(&pending);
            requests.push_back({pending.url.path(), pending.identity});
        }
    if (selected.empty() || cancelled())
        return;
    const std::int64_t base = checked;
    SpaceCleaningSimulators::Progress shared;
    const auto scope = selected.front()->scope;
    const auto root = selected.front()->root();
    const auto sizes = SpaceCleaningSimulatorScan::measureInParallel(
        requests, options.maximumBulkEntries,
        SpaceCleaningSimulatorScan::queueWidth(static_cast<int>(std::thread::hardware_concurrency())), shared,
        [this] { return cancelled(); },
        [&](std::int64_t entries) {
            // The count is set from base, not added to: with base 1000, a report of 250 gives 1250
            // and a later one of 400 gives 1400.
            checked = base + entries;
            emitProgress(scope, &root);
        });
    checked = base + shared.total();
    // Stopping at the shorter list leaves a device without a result absent from simulatorSizes.
    // The identity is stored beside the size to tell which folder was measured.
    for (std::size_t index = 0; index < selected.size() && index < sizes.size(); ++index)
        simulatorSizes[selected[index]->url.path()] = SimulatorSize{selected[index]->identity, sizes[index]};
}

} // namespace ZazovoruVoda
