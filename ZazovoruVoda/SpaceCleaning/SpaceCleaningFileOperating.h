#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// How the cleaning transactions reach the Trash and the simulator tool. The transactions never keep the
/// operator past one call; the application passes its production operator, tests pass fixtures.
class SpaceCleaningFileOperating
{
public:
    static constexpr std::string_view kSimulatorsNotHandledMessage = "当前处理方式不能删除模拟器，未处理。";

    virtual ~SpaceCleaningFileOperating() = default;

    /// Moves the object at `url` into the current user's Trash and returns where it now lies there. Throws
    /// `SpaceCleaningFilesystem::Failure` (or another `Error`) when the move did not happen or its result is unknown.
    virtual SpaceCleaningURL moveToTrash(const SpaceCleaningURL &url) = 0;

    /// The Trash items whose recorded original place is `original` (the Trash names an item's own place, not the
    /// isolation folder it was moved from), also those whose item is missing; none from an operator without such a
    /// listing.
    virtual std::vector<SpaceCleaningURL> trashedItemsFrom(const SpaceCleaningURL &original)
    {
        static_cast<void>(original);
        return {};
    }
    /// Removes the Trash's record of an item that is not in the Trash (a move that was interrupted before it
    /// happened); the Trash keeps it while anything lies at `trashedURL`. Throws `SpaceCleaningFilesystem::Failure`.
    virtual void discardTrashRecord(const SpaceCleaningURL &trashedURL) { static_cast<void>(trashedURL); }

    /// Deletes the simulator device with this identifier. Operators that do not handle simulators keep this
    /// refusal.
    virtual void deleteSimulator(std::string_view udid)
    {
        static_cast<void>(udid);
        throw SpaceCleaningFilesystem::Failure(std::string(kSimulatorsNotHandledMessage));
    }
};

} // namespace ZazovoruVoda
