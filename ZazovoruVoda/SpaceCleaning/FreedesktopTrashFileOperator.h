#pragma once

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include <functional>
#include <string_view>

namespace ZazovoruVoda {

/// The production Trash and simulator operations of the cleaning transactions on a freedesktop.org desktop.
class FreedesktopTrashFileOperator : public SpaceCleaningFileOperating
{
public:
    /// Deletes one simulator device; the default runs the simulator tool with a 600-second limit.
    using SimulatorDeletion = std::function<void(std::string_view udid)>;

    explicit FreedesktopTrashFileOperator(FreedesktopTrash trash, SimulatorDeletion deleteSimulator = {});

    /// Moves the object into the Trash (see `FreedesktopTrash::moveToTrash`); every failure is a
    /// `SpaceCleaningFilesystem::Failure` whose sentence starts with "无法移到废纸篓：".
    SpaceCleaningURL moveToTrash(const SpaceCleaningURL &url) override;
    /// The items of `FreedesktopTrash::entriesFrom`.
    std::vector<SpaceCleaningURL> trashedItemsFrom(const SpaceCleaningURL &original) override;
    /// `FreedesktopTrash::discardInfo`.
    void discardTrashRecord(const SpaceCleaningURL &trashedURL) override;
    void deleteSimulator(std::string_view udid) override;

    const FreedesktopTrash &trash() const { return m_trash; }

private:
    FreedesktopTrash m_trash;
    SimulatorDeletion m_deleteSimulator;
};

} // namespace ZazovoruVoda
