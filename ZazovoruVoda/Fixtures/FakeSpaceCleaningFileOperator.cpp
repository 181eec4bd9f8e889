/*
 * Moves fixture items into a Trash folder with real renames and answers simulator deletions as
 * configured. A move is checked against the root and the Trash first, then counted and possibly
 * held at the gate, and only then touches the disk. The counters, the gate and the result lists
 * share one mutex, which is not held while hooks or file operations run.
 */
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

namespace ZazovoruVoda {

// Works on the text of the paths alone, so a Trash folder not yet created can be tested.
// "/a/home/x" lies below "/a/home", while "/a/home/../b" becomes "/a/b" and does not.
bool FakeSpaceCleaningFileOperator::liesBelow(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    const std::filesystem::path item = path.lexically_normal();
    const std::filesystem::path base = folder.lexically_normal();
    if (!item.is_absolute() || !base.is_absolute())
        return false;
    auto at = item.begin();
    for (auto part = base.begin(); part != base.end(); ++part) {
        // A trailing separator of the folder normalises to an empty last element.
        if (part->empty())
            continue;
        if (at == item.end() || *at != *part)
            return false;
        ++at;
    }
    // Something must remain after the folder's components: "/a/home/" against "/a/home" leaves
    // only an empty element, so a folder is not below itself.
    for (; at != item.end(); ++at) {
        if (*at == "..")
            return false;
        if (!at->empty())
            return true;
    }
    return false;
}

bool FakeSpaceCleaningFileOperator::namesPlainly(const std::filesystem::path &path)
{
    // A "." or ".." component is refused, not resolved: the real Trash takes only a plain absolute path.
    for (const auto &part : path) {
        if (part == "." || part == "..")
            return false;
    }
    // A path ending in a separator, "/" included, has no file name to reuse in the Trash and is
    // refused.
    return !path.lexically_normal().filename().empty();
}

void FakeSpaceCleaningFileOperator::refuseItem(const SpaceCleaningURL &url) const
{
    if (refuse)
        refuse(url);
    // Reached also when the caller's handler returns, which keeps the promise of never returning.
    throw SpaceCleaningFilesystem::Failure("测试废纸篓只接受测试目录中的项目。");
}

void FakeSpaceCleaningFileOperator::passGate(bool first)
{
    std::unique_lock lock(m_lock);
    ++m_calls;
    if (gate == Gate::open || (gate == Gate::first && !first))
        return;
    m_reached = true;
    // The predicate also sees a pass signalled before this move arrived. With two moves waiting
    // and one pass, the first to wake takes it to 0 and the other goes on waiting.
    if (!m_gateChanged.wait_for(lock, gateTimeout, [this] { return m_open || m_passes > 0; })) {
        m_expired = true;
        // The handler may call the accessors, which take this same non-recursive mutex.
        lock.unlock();
        if (expire)
            expire();
        throw SpaceCleaningFilesystem::Failure("测试废纸篓的闸门没有打开。");
    }
    if (!m_open)
        --m_passes;
}

SpaceCleaningURL FakeSpaceCleaningFileOperator::moveToTrash(const SpaceCleaningURL &url)
{
    if (!moves) {
        std::lock_guard lock(m_lock);
        ++m_calls;
        return url;
    }
    const std::filesystem::path item = url.path().str();
    if (!url.isFileURL() || !namesPlainly(item) || !liesBelow(item, root) ||
        (trashBelowRoot && !liesBelow(trashFolder, root)))
        refuseItem(url);
    // As the real Trash: never the Trash itself, an item already in it or a folder holding it.
    const std::filesystem::path trash = trashFolder.lexically_normal();
    if (item.lexically_normal() == trash || liesBelow(item, trash) || liesBelow(trash, item))
        refuseItem(url);
    bool first = false;
    {
        std::lock_guard lock(m_lock);
        first = m_calls == 0;
    }
    passGate(first);
    if (beforeMove)
        beforeMove(item);
    if (failure)
        throw SpaceCleaningFilesystem::Failure(*failure);
    std::filesystem::create_directories(trashFolder);
    const std::string name = item.filename().string();
    std::filesystem::path destination;
    if (naming == TrashNaming::numbered) {
        for (int attempt = 1;; ++attempt) {
            destination = trashFolder / (attempt == 1 ? name : name + " " + std::to_string(attempt));
            // The kernel refuses a taken name in the same step as the move, so nothing in the
            // Trash is overwritten. With "a" and "a 2" present, the third attempt gives "a 3";
            // once "a 101" is found taken the move fails, and any other error ends it at once.
            if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
                break;
            if (errno != EEXIST || attempt > 100)
                throw SpaceCleaningFilesystem::Failure("测试废纸篓移动失败。");
        }
    } else {
        const std::string fresh = Uuid::random().text();
        destination = trashFolder / (naming == TrashNaming::uuidOnly ? fresh : fresh + "-" + name);
        std::filesystem::rename(item, destination);
    }
    {
        std::lock_guard lock(m_lock);
        // Recorded before the hook and the late failure, so the list shows the move even when the
        // call then throws.
        trashedPaths.push_back(destination.string());
    }
    if (afterMove)
        afterMove(destination);
    if (failureAfterMove)
        throw SpaceCleaningFilesystem::Failure(*failureAfterMove);
    if (reportedURL)
        return *reportedURL;
    return SpaceCleaningURL::fileURL(destination.string(), marksFolders && std::filesystem::is_directory(destination));
}

void FakeSpaceCleaningFileOperator::deleteSimulator(std::string_view udid)
{
    const std::string identifier(udid);
    if (simulatorBehaviour == SimulatorBehaviour::simulatorTool && !Uuid::parse(identifier))
        refuseItem(SpaceCleaningURL::fileURL(identifier));
    {
        std::lock_guard lock(m_lock);
        // Recorded before the outcome is chosen, so failing deletions are listed too; a malformed
        // identifier for the simulator tool never gets here.
        deletedDevices.push_back(identifier);
    }
    switch (simulatorBehaviour) {
    case SimulatorBehaviour::deleteFolder:
        std::filesystem::remove_all(devicesFolder / identifier);
        return;
    case SimulatorBehaviour::fail:
        throw SpaceCleaningFilesystem::Failure(simulatorFailure);
    case SimulatorBehaviour::reportSuccessOnly:
        return;
    case SimulatorBehaviour::notHandled:
        SpaceCleaningFileOperating::deleteSimulator(udid);
        return;
    case SimulatorBehaviour::simulatorTool:
        SpaceCleaningSimulators::deleteWithXcode(identifier, simulatorToolTimeoutSeconds);
        return;
    }
}

int FakeSpaceCleaningFileOperator::calls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

bool FakeSpaceCleaningFileOperator::reached() const
{
    std::lock_guard lock(m_lock);
    return m_reached;
}

bool FakeSpaceCleaningFileOperator::expired() const
{
    std::lock_guard lock(m_lock);
    return m_expired;
}

std::vector<std::string> FakeSpaceCleaningFileOperator::simulatorCalls() const
{
    std::lock_guard lock(m_lock);
    return deletedDevices;
}

void FakeSpaceCleaningFileOperator::signalGate()
{
    {
        std::lock_guard lock(m_lock);
        ++m_passes;
    }
    m_gateChanged.notify_all();
}

void FakeSpaceCleaningFileOperator::openGate()
{
    {
        std::lock_guard lock(m_lock);
        // Stays set, so later moves pass at once and use up no signalled pass.
        m_open = true;
    }
    m_gateChanged.notify_all();
}

} // namespace ZazovoruVoda
