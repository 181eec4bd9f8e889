/*
 * Adapts a FreedesktopTrash to the file operations of the cleaning transactions and passes
 * simulator deletion to a callable held beside it. Trash work goes straight to the wrapped object;
 * what is added is the translation of unexpected exceptions on a move and a default for the
 * callable.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include <exception>
#include <string>

namespace ZazovoruVoda {

namespace {

constexpr double kSimulatorDeletionTimeoutSeconds = 600;

} // namespace

FreedesktopTrashFileOperator::FreedesktopTrashFileOperator(FreedesktopTrash trash, SimulatorDeletion deleteSimulator)
    : m_trash(std::move(trash)), m_deleteSimulator(std::move(deleteSimulator))
{
    // Calling an empty std::function throws std::bad_function_call, so the default is put in place
    // before deleteSimulator can run.
    if (!m_deleteSimulator)
        m_deleteSimulator = [](std::string_view udid) {
            SpaceCleaningSimulators::deleteWithXcode(udid, kSimulatorDeletionTimeoutSeconds);
        };
}

SpaceCleaningURL FreedesktopTrashFileOperator::moveToTrash(const SpaceCleaningURL &url)
{
    try {
        return m_trash.moveToTrash(url);
    } catch (const SpaceCleaningFilesystem::Failure &) {
        // Passed on unchanged, so its sentence does not gain the prefix added below.
        throw;
    } catch (const std::exception &error) {
        // Anything else (memory, a path that cannot be built) still reaches the user as one sentence.
        throw SpaceCleaningFilesystem::Failure("无法移到废纸篓：" + std::string(error.what()));
    }
}

std::vector<SpaceCleaningURL> FreedesktopTrashFileOperator::trashedItemsFrom(const SpaceCleaningURL &original)
{
    std::vector<SpaceCleaningURL> items;
    // The entries are a temporary vector that lives until the loop ends, so their URLs can be
    // moved out.
    for (FreedesktopTrashEntry &entry : m_trash.entriesFrom(original))
        items.push_back(std::move(entry.trashedURL));
    return items;
}

void FreedesktopTrashFileOperator::discardTrashRecord(const SpaceCleaningURL &trashedURL)
{
    m_trash.discardInfo(trashedURL);
}

void FreedesktopTrashFileOperator::deleteSimulator(std::string_view udid)
{
    m_deleteSimulator(udid);
}

} // namespace ZazovoruVoda
