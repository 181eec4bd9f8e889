#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The one fixture Trash and simulator tool of the unit tests, the self-checks and the benchmarks. `moveToTrash`
/// accepts only file URLs strictly below `root` (compared component by component, so "/a/home2" never passes for
/// "/a/home"), named without "." or ".." components and neither the Trash folder, in it, nor holding it, as the
/// real Trash requires, and moves them with a rename into
/// `trashFolder` (created on first use), named as `naming` says. Everything else is refused through `refuse`.
/// The settings are set before the first call; the record is kept under a lock, since the cleaning worker calls in
/// while the main thread reads it through the accessors (the public vectors are read once the moves are done).
class FakeSpaceCleaningFileOperator : public SpaceCleaningFileOperating
{
public:
    enum class SimulatorBehaviour {
        /// Removes the device folder and reports success.
        deleteFolder,
        /// Fails without touching anything.
        fail,
        /// Reports success and leaves the folder.
        reportSuccessOnly,
        /// The operator's default: simulators are not handled.
        notHandled,
        /// Hands a device named by a UUID to the simulator tool the environment names, as the production mover
        /// does, so a run proves the tool is found and started at the moment of deletion.
        simulatorTool,
    };

    enum class TrashNaming {
        /// The item's own name, then " 2", " 3"… for a taken one, as a file manager's Trash does.
        numbered,
        /// A fresh upper-case UUID, "-" and the item's own name.
        uuidAndName,
        /// A fresh upper-case UUID alone.
        uuidOnly,
    };

    enum class Gate {
        /// Every move goes through at once.
        open,
        /// The first move waits until `signalGate()` (one pass) or `openGate()`.
        first,
        /// Every move waits until `openGate()` (or a pass of `signalGate()`).
        every,
    };

    FakeSpaceCleaningFileOperator() = default;
    FakeSpaceCleaningFileOperator(std::filesystem::path root, std::filesystem::path trashFolder)
        : root(std::move(root)), trashFolder(std::move(trashFolder))
    {
    }

    std::filesystem::path root;
    std::filesystem::path trashFolder;
    TrashNaming naming = TrashNaming::numbered;
    /// False: nothing is moved or checked and the asked URL comes back (pages and benchmarks that never clean).
    bool moves = true;
    /// The Trash folder must lie strictly below `root` too, so a run can never reach another Trash.
    bool trashBelowRoot = false;
    /// A moved folder's URL is marked as a folder.
    bool marksFolders = false;
    /// Throws the caller's refusal of an item outside the fixture; a `Failure` with the fixture's sentence by default.
    std::function<void(const SpaceCleaningURL &url)> refuse;

    Gate gate = Gate::open;
    /// The longest a held move waits before it gives up through `expire`.
    std::chrono::milliseconds gateTimeout{10000};
    /// Throws the caller's failure of a move whose gate never opened; a `Failure` by default.
    std::function<void()> expire;

    /// Thrown instead of moving, when set.
    std::optional<std::string> failure;
    /// Runs before the move (may change the tree, as another program would).
    std::function<void(const std::filesystem::path &item)> beforeMove;
    /// Runs after a successful move with the item's place in the Trash.
    std::function<void(const std::filesystem::path &trashed)> afterMove;
    /// Returned instead of the real Trash URL, when set (for a result the transaction cannot verify).
    std::optional<SpaceCleaningURL> reportedURL;
    /// Moves the item, then throws this text (the move happened, its result is unknown).
    std::optional<std::string> failureAfterMove;

    SimulatorBehaviour simulatorBehaviour = SimulatorBehaviour::deleteFolder;
    std::string simulatorFailure = "simctl 返回错误。";
    /// Where the device folders lie; `deleteSimulator` removes `devicesFolder / udid`.
    std::filesystem::path devicesFolder;
    /// How long the simulator tool may take before the outcome counts as unknown.
    double simulatorToolTimeoutSeconds = 30;

    std::vector<std::string> trashedPaths;
    std::vector<std::string> deletedDevices;

    SpaceCleaningURL moveToTrash(const SpaceCleaningURL &url) override;
    void deleteSimulator(std::string_view udid) override;

    /// Whether `path` lies strictly below `folder`, compared component by component after lexical normalisation.
    static bool liesBelow(const std::filesystem::path &path, const std::filesystem::path &folder);
    /// Whether `path` names an item without "." or ".." components, as the real Trash requires.
    static bool namesPlainly(const std::filesystem::path &path);

    /// Accepted moves asked for, each counted before it waits at the gate.
    int calls() const;
    /// A move has arrived at the gate.
    bool reached() const;
    /// A move gave up waiting at the gate.
    bool expired() const;
    std::vector<std::string> simulatorCalls() const;
    /// Lets one waiting (or the next) move through, as one signal of a counting semaphore.
    void signalGate();
    /// Opens the gate for good and wakes every waiting move.
    void openGate();

private:
    [[noreturn]] void refuseItem(const SpaceCleaningURL &url) const;
    void passGate(bool first);

    mutable std::mutex m_lock;
    std::condition_variable m_gateChanged;
    int m_passes = 0;
    bool m_open = false;
    int m_calls = 0;
    bool m_reached = false;
    bool m_expired = false;
};

} // namespace ZazovoruVoda
