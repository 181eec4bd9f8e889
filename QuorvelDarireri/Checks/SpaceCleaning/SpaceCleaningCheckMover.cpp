#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningCheckMover.h"

#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

namespace QuorvelDarireri {

SpaceCleaningCheckMover::SpaceCleaningCheckMover(std::filesystem::path root, std::filesystem::path trash,
                                                 bool gateFirst, std::chrono::milliseconds gateTimeout)
    : m_root(std::move(root)), m_trash(std::move(trash)), m_gateFirst(gateFirst), m_gateTimeout(gateTimeout)
{
}

ZazovoruVoda::SpaceCleaningURL SpaceCleaningCheckMover::moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url)
{
    const std::filesystem::path item = url.path();
    if (!url.isFileURL() || !checkPathLiesBelow(item, m_root) || !checkPathLiesBelow(m_trash, m_root))
        throw CheckMoverFailure(CheckMoverError::refused);
    {
        std::unique_lock lock(m_lock);
        ++m_calls;
        if (m_gateFirst && m_calls == 1) {
            m_reached = true;
            if (!m_gateChanged.wait_for(lock, m_gateTimeout, [this] { return m_gate > 0; })) {
                m_expired = true;
                throw CheckMoverFailure(CheckMoverError::expired);
            }
            --m_gate;
        }
    }
    const std::filesystem::path destination =
        m_trash / (ZazovoruVoda::Uuid::random().text() + "-" + item.filename().string());
    std::filesystem::rename(item, destination);
    return ZazovoruVoda::SpaceCleaningURL::fileURL(destination.string(), std::filesystem::is_directory(destination));
}

void SpaceCleaningCheckMover::deleteSimulator(std::string_view udid)
{
    const std::string identifier(udid);
    const std::filesystem::path device = m_root / "Library/Developer/CoreSimulator/Devices" / identifier;
    if (!ZazovoruVoda::Uuid::parse(identifier) || !checkPathLiesBelow(device, m_root))
        throw CheckMoverFailure(CheckMoverError::refused);
    {
        std::lock_guard lock(m_lock);
        m_simulatorCalls.push_back(identifier);
    }
    // The same hand-off as the production mover: the simulator tool the environment names deletes the device, so
    // that a suite run proves the tool is found and started at the moment of deletion, not only at the scan.
    ZazovoruVoda::SpaceCleaningSimulators::deleteWithXcode(identifier, kSimulatorToolTimeout.count());
}

int SpaceCleaningCheckMover::calls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

bool SpaceCleaningCheckMover::reached() const
{
    std::lock_guard lock(m_lock);
    return m_reached;
}

bool SpaceCleaningCheckMover::expired() const
{
    std::lock_guard lock(m_lock);
    return m_expired;
}

std::vector<std::string> SpaceCleaningCheckMover::simulatorCalls() const
{
    std::lock_guard lock(m_lock);
    return m_simulatorCalls;
}

void SpaceCleaningCheckMover::signalGate()
{
    {
        std::lock_guard lock(m_lock);
        ++m_gate;
    }
    m_gateChanged.notify_all();
}

} // namespace QuorvelDarireri
