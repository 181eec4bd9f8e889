#pragma once

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace ZazovoruVoda {
class FakeCalendarSystem;
class FakeReminderNotifications;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DarireriController;
class FakeAIQuotaNotifications;
class WorkbenchAppModel;
class WorkbenchWindowController;

/// The one error of the cleaning page suite's fixtures; its text is what the FAIL line shows.
class SpaceCleaningFixtureError : public std::runtime_error
{
public:
    explicit SpaceCleaningFixtureError(const std::string &message) : std::runtime_error(message) {}
};

/// The Trash of the page suite: the one fixture Trash, moving an item under `root` into `destination` (a folder
/// under `root` too) with a fresh upper-case UUID and "-" in front of its name, and refusing every other path with
/// `SpaceCleaningFixtureError`, so a run can never reach the user's Trash.
namespace SpaceCleaningFixtureTrash {
std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> make(std::filesystem::path root,
                                                                  std::filesystem::path destination);
} // namespace SpaceCleaningFixtureTrash

/// The calendar store, the reminder notifications and the quota notifications of the page suite: every access is
/// denied and every request refused (and counted), nothing is shown, and every write or delivery is refused, so a
/// run never reaches the user's calendar or the desktop's notifications. The refusals name the fixture.
namespace SpaceCleaningFixtureFakes {
constexpr const char *kRefusal = "isolated cleaning fixture";
/// Events are refused as by any store without a writable calendar ("此来源不支持创建日程。"), reminder saves and
/// deletions with `kRefusal`.
std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendar();
std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> calendarNotifications();
/// The permission denied, a request answered false, a delivery failed with `kRefusal` (and not kept).
void isolate(FakeAIQuotaNotifications &notifications);
} // namespace SpaceCleaningFixtureFakes

/// An exclusive advisory lock on "<folder>/.quorvel-check.lock" (mode 0600), held while the object lives; a run
/// that dies loses it with its process, so its folder becomes removable at once.
class SpaceCleaningCheckLock
{
public:
    static constexpr const char *kFileName = ".quorvel-check.lock";
    SpaceCleaningCheckLock() = default;
    /// Creates the lock file when missing; holds nothing when it cannot be opened or another process holds it.
    explicit SpaceCleaningCheckLock(const std::filesystem::path &folder);
    ~SpaceCleaningCheckLock();
    SpaceCleaningCheckLock(SpaceCleaningCheckLock &&other) noexcept;
    SpaceCleaningCheckLock &operator=(SpaceCleaningCheckLock &&other) noexcept;
    SpaceCleaningCheckLock(const SpaceCleaningCheckLock &) = delete;
    SpaceCleaningCheckLock &operator=(const SpaceCleaningCheckLock &) = delete;

    bool held() const { return m_descriptor >= 0; }
    void release();

private:
    int m_descriptor = -1;
};

/// The run's evidence folder: the override folder as it stands (nothing created, no lock), else a new
/// "quorvel-space-visual-<UUID>" in the temporary folder, created and locked.
class SpaceCleaningCheckEvidence
{
public:
    static constexpr const char *kEvidencePrefix = "quorvel-space-visual-";
    static constexpr const char *kWorkspacePrefix = "quorvel-space-native-";
    /// Folders without a lock file are taken for abandoned once they are this old.
    static constexpr std::int64_t kStaleSeconds = 600;

    SpaceCleaningCheckEvidence(const std::optional<std::filesystem::path> &overridePath,
                               std::filesystem::path temporary);

    const std::filesystem::path &url() const { return m_url; }
    const std::filesystem::path &temporary() const { return m_temporary; }
    bool locked() const { return m_lock.held(); }

    /// Removes earlier runs' folders named with either prefix and a UUID: a locked one only when its lock can be
    /// taken, one without a lock file once it is 600 s old; never the current evidence folder nor `spared`. Releases
    /// this run's lock afterwards and answers how many folders went. Never throws.
    std::int64_t pruneStale(const std::string &otherPrefix, const std::filesystem::path &spared,
                            std::filesystem::file_time_type now);

private:
    std::filesystem::path m_url;
    std::filesystem::path m_temporary;
    SpaceCleaningCheckLock m_lock;
};

/// Takes the fixture window down: the application model shut down, the window hidden and closed, the launcher's
/// panel closed, its hot keys released and its workbench dropped.
void closeSpaceCleaningFixtureWindow(WorkbenchAppModel *model, WorkbenchWindowController *windowController,
                                     DarireriController *launcher);

} // namespace QuorvelDarireri
