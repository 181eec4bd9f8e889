#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemSnapshot.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include "SpaceCleaningTransactionTestSupport.h"
#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// Everything a test needs to know about one object of a tree, read without following links. Access times are
/// left out: reading a file may change them, and reading is all that some steps are allowed to do.
struct TreeEntry
{
    std::uint32_t mode = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::string content;

    friend bool operator==(const TreeEntry &, const TreeEntry &) = default;
};

/// Every object under `top` by relative path (link targets as content, never followed).
inline std::map<std::string, TreeEntry> treeState(const std::filesystem::path &top)
{
    std::map<std::string, TreeEntry> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(top, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto &path = it->path();
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        TreeEntry entry;
        entry.mode = info.st_mode;
        entry.inode = info.st_ino;
        entry.links = info.st_nlink;
        entry.size = info.st_size;
        entry.modifiedNanoseconds = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
        entry.changedNanoseconds = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
        if (S_ISREG(info.st_mode))
            entry.content = TemporaryFolder::read(path);
        else if (S_ISLNK(info.st_mode))
            entry.content = std::filesystem::read_symlink(path, error).string();
        entries.emplace(std::filesystem::relative(path, top).string(), entry);
    }
    return entries;
}

/// Relative paths and contents of the regular files and links under `top`, for "same content elsewhere" checks.
inline std::map<std::string, std::string> contents(const std::filesystem::path &top)
{
    std::map<std::string, std::string> result;
    for (const auto &[path, entry] : treeState(top))
        if (!S_ISDIR(entry.mode))
            result.emplace(path, entry.content);
    return result;
}

/// A scan root "<folder>/home/root" holding items, and a fixture Trash folder "<folder>/home/Trash/files" on the
/// same file system, as the per-user Trash is.
class CleaningScene
{
public:
    CleaningScene()
    {
        std::filesystem::create_directories(root());
        std::filesystem::create_directories(trash());
    }

    const TemporaryFolder &folder() const { return m_folder; }
    std::filesystem::path top() const { return m_folder.path(); }
    std::filesystem::path root() const { return m_folder / "home/root"; }
    std::filesystem::path trash() const { return m_folder / "home/Trash/files"; }

    /// Writes `files` (relative path → content) under the scan root.
    void write(const std::map<std::string, std::string> &files) const
    {
        for (const auto &[relative, content] : files)
            m_folder.write(std::filesystem::path("home/root") / relative, content);
    }

    /// The candidate a scan reports now for the item at `item` (below the scan root).
    ZazovoruVoda::SpaceCleaningCandidate
    candidate(const std::filesystem::path &item,
              ZazovoruVoda::SpaceCleaningKind kind = ZazovoruVoda::SpaceCleaningKind::browserCache) const
    {
        using namespace ZazovoruVoda;
        SpaceCleaningCandidate candidate;
        candidate.id = Uuid::random();
        candidate.scopeID = Uuid::random();
        candidate.url = fileURL(item);
        candidate.rootURL = fileURL(root());
        candidate.rootIdentity = identityOf(root());
        candidate.identity = identityOf(item);
        auto folder = root();
        candidate.ancestorIdentities.push_back({fileURL(folder), identityOf(folder)});
        for (const auto &component : std::filesystem::relative(item.parent_path(), root())) {
            if (component == ".")
                continue;
            folder /= component;
            candidate.ancestorIdentities.push_back({fileURL(folder), identityOf(folder)});
        }
        candidate.kind = kind;
        candidate.group = SpaceCleaningGroup::rebuildable;
        candidate.title = item.filename().string();
        candidate.reason = "测试项目。";
        candidate.impact = "可重新生成。";
        candidate.isDirectory = std::filesystem::is_directory(std::filesystem::symlink_status(item));
        candidate.sizeIsComplete = true;
        return candidate;
    }

    /// The record a Trash clean of `item` leaves behind: the item proven in place, moved by an exclusive rename into
    /// the fixture Trash, and recorded `trashed` with the proof and the Trash location.
    ZazovoruVoda::SpaceCleaningRecord
    trashedRecord(const std::filesystem::path &item,
                  ZazovoruVoda::SpaceCleaningKind kind = ZazovoruVoda::SpaceCleaningKind::browserCache) const
    {
        using namespace ZazovoruVoda;
        const SpaceCleaningCandidate scanned = candidate(item, kind);
        const auto proof =
            SpaceCleaningFilesystem::snapshot(scanned.url, scanned.identity, false, 100'000, nullptr).proof;
        const auto destination = trash() / item.filename();
        EXPECT_EQ(::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE), 0);
        auto record = SpaceCleaningRecord::make(Uuid::random(), Uuid::random(), scanned, SpaceCleaningMethod::trash,
                                                Date::fromUnixSeconds(1'700'000'000));
        record.proof = proof;
        record.locationURL = fileURL(destination);
        record.state = SpaceCleaningRecordState::trashed;
        record.explanation = "已移到废纸篓，完整项目身份和内容核验一致。";
        record.validated();
        return record;
    }

private:
    TemporaryFolder m_folder;
};

/// A persist closure's history: every record it accepted, in order, and an optional failure or crash at a
/// numbered save (1 = the first).
struct SaveLog
{
    enum class Fault { none, failBefore, crashBefore, crashAfter };

    std::vector<ZazovoruVoda::SpaceCleaningRecord> saved;
    int attempts = 0;
    int faultAt = 0;
    Fault fault = Fault::none;
    /// Runs after a save was accepted (may change the tree between two steps).
    std::function<void(const ZazovoruVoda::SpaceCleaningRecord &)> afterSave;

    ZazovoruVoda::SpaceCleaningTransaction::Persist persist()
    {
        return [this](const ZazovoruVoda::SpaceCleaningRecord &record) {
            ++attempts;
            const bool here = attempts == faultAt;
            if (here && fault == Fault::failBefore)
                throw ZazovoruVoda::SpaceCleaningFilesystem::Failure("磁盘已满。");
            if (here && fault == Fault::crashBefore)
                throw SimulatedCrash{};
            record.validated();
            saved.push_back(record);
            if (here && fault == Fault::crashAfter)
                throw SimulatedCrash{};
            if (afterSave)
                afterSave(record);
        };
    }

    std::vector<ZazovoruVoda::SpaceCleaningRecordState> states() const
    {
        std::vector<ZazovoruVoda::SpaceCleaningRecordState> result;
        for (const auto &record : saved)
            result.push_back(record.state);
        return result;
    }
};

} // namespace ZazovoruVodaTests
