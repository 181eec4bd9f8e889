#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVodaTests {

/// A fixture Trash and simulator tool. `moveToTrash` accepts only items under `root` and moves them with an
/// exclusive rename into `trashFolder` (created on first use), adding " 2", " 3"… to a taken name, as a file
/// manager's Trash does. The hooks let a test make the operator fail, lie about its result or change the tree
/// around the call.
class FakeSpaceCleaningFileOperator : public ZazovoruVoda::SpaceCleaningFileOperating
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
    };

    FakeSpaceCleaningFileOperator(std::filesystem::path root, std::filesystem::path trashFolder)
        : root(std::move(root)), trashFolder(std::move(trashFolder))
    {
    }

    std::filesystem::path root;
    std::filesystem::path trashFolder;
    /// Thrown instead of moving, when set.
    std::optional<std::string> failure;
    /// Runs before the move (may change the tree, as another program would).
    std::function<void(const std::filesystem::path &item)> beforeMove;
    /// Runs after a successful move with the item's place in the Trash.
    std::function<void(const std::filesystem::path &trashed)> afterMove;
    /// Returned instead of the real Trash URL, when set (for a result the transaction cannot verify).
    std::optional<ZazovoruVoda::SpaceCleaningURL> reportedURL;
    /// Moves the item, then throws this text (the move happened, its result is unknown).
    std::optional<std::string> failureAfterMove;

    SimulatorBehaviour simulatorBehaviour = SimulatorBehaviour::deleteFolder;
    std::string simulatorFailure = "simctl 返回错误。";
    /// Where the device folders lie; `deleteSimulator` removes `devicesFolder / udid`.
    std::filesystem::path devicesFolder;

    std::vector<std::string> trashedPaths;
    std::vector<std::string> deletedDevices;

    ZazovoruVoda::SpaceCleaningURL moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url) override
    {
        const std::filesystem::path item = url.path();
        const std::string prefix = root.string() + "/";
        if (!url.isFileURL() || item.string().rfind(prefix, 0) != 0)
            throw ZazovoruVoda::SpaceCleaningFilesystem::Failure("测试废纸篓只接受测试目录中的项目。");
        if (beforeMove)
            beforeMove(item);
        if (failure)
            throw ZazovoruVoda::SpaceCleaningFilesystem::Failure(*failure);
        std::filesystem::create_directories(trashFolder);
        const std::string name = item.filename().string();
        std::filesystem::path destination;
        for (int attempt = 1;; ++attempt) {
            destination = trashFolder / (attempt == 1 ? name : name + " " + std::to_string(attempt));
            if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
                break;
            if (errno != EEXIST || attempt > 100)
                throw ZazovoruVoda::SpaceCleaningFilesystem::Failure("测试废纸篓移动失败。");
        }
        trashedPaths.push_back(destination.string());
        if (afterMove)
            afterMove(destination);
        if (failureAfterMove)
            throw ZazovoruVoda::SpaceCleaningFilesystem::Failure(*failureAfterMove);
        if (reportedURL)
            return *reportedURL;
        return ZazovoruVoda::SpaceCleaningURL::fileURL(destination.string());
    }

    void deleteSimulator(std::string_view udid) override
    {
        deletedDevices.emplace_back(udid);
        switch (simulatorBehaviour) {
        case SimulatorBehaviour::deleteFolder:
            std::filesystem::remove_all(devicesFolder / std::string(udid));
            return;
        case SimulatorBehaviour::fail:
            throw ZazovoruVoda::SpaceCleaningFilesystem::Failure(simulatorFailure);
        case SimulatorBehaviour::reportSuccessOnly:
            return;
        case SimulatorBehaviour::notHandled:
            SpaceCleaningFileOperating::deleteSimulator(udid);
            return;
        }
    }
};

} // namespace ZazovoruVodaTests
