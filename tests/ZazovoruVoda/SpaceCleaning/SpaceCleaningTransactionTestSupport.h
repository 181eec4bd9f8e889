#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransactionSteps.h"

#include "Support/SpaceCleaningTreeFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// Thrown by a persist closure to stop a transaction at a save point as a crash would. Not an `std::exception`,
/// so the transactions must let it through.
struct SimulatedCrash
{
};

/// A persist closure that keeps every record it was given, checks that each one would be accepted by the history,
/// and runs `hook` first (which may throw to make the save fail, or `SimulatedCrash` to stop everything).
class RecordingPersist
{
public:
    /// The record about to be saved and its position among all save attempts (0 for the first).
    std::function<void(const ZazovoruVoda::SpaceCleaningRecord &, std::size_t attempt)> hook;
    std::vector<ZazovoruVoda::SpaceCleaningRecord> saved;
    std::size_t attempts = 0;
    /// Stops everything right after this save attempt was written, as a crash just after it would.
    std::optional<std::size_t> crashAfter;

    ZazovoruVoda::SpaceCleaningTransaction::Persist persist()
    {
        return [this](const ZazovoruVoda::SpaceCleaningRecord &record) {
            const std::size_t attempt = attempts++;
            EXPECT_NO_THROW(record.validated()) << record.explanation;
            if (hook)
                hook(record, attempt);
            saved.push_back(record);
            if (crashAfter && *crashAfter == attempt)
                throw SimulatedCrash{};
        };
    }

    std::vector<ZazovoruVoda::SpaceCleaningRecordState> states() const
    {
        std::vector<ZazovoruVoda::SpaceCleaningRecordState> result;
        for (const auto &record : saved)
            result.push_back(record.state);
        return result;
    }

    /// Makes every save from attempt `first` on fail with the history's error.
    void failFrom(std::size_t first, const std::string &message = "磁盘已满。")
    {
        hook = [first, message](const ZazovoruVoda::SpaceCleaningRecord &, std::size_t attempt) {
            if (attempt >= first)
                throw ZazovoruVoda::SpaceCleaningFilesystem::Failure(message);
        };
    }
};

/// A candidate for the object at `item`, found by a scan rooted at `root` (a folder above it), with every identity
/// read now, as the scanner records it.
inline ZazovoruVoda::SpaceCleaningCandidate
candidateFor(const std::filesystem::path &root, const std::filesystem::path &item,
             ZazovoruVoda::SpaceCleaningKind kind = ZazovoruVoda::SpaceCleaningKind::browserCache, bool bulk = false)
{
    using namespace ZazovoruVoda;
    SpaceCleaningCandidate candidate;
    candidate.id = Uuid::random();
    candidate.scopeID = Uuid::random();
    const bool isDirectory = std::filesystem::is_directory(std::filesystem::symlink_status(item));
    candidate.url = SpaceCleaningURL::fileURL(item.string(), isDirectory);
    candidate.rootURL = SpaceCleaningURL::fileURL(root.string(), true);
    candidate.rootIdentity = identityOf(root);
    candidate.identity = identityOf(item);
    auto folder = root;
    candidate.ancestorIdentities.push_back({SpaceCleaningURL::fileURL(folder.string(), true), identityOf(folder)});
    for (const auto &component : item.parent_path().lexically_relative(root)) {
        if (component == ".")
            continue;
        folder /= component;
        candidate.ancestorIdentities.push_back({SpaceCleaningURL::fileURL(folder.string(), true), identityOf(folder)});
    }
    candidate.kind = kind;
    candidate.group = SpaceCleaningGroup::rebuildable;
    candidate.title = item.filename().string();
    candidate.reason = "测试项目。";
    candidate.impact = "测试影响。";
    candidate.isDirectory = isDirectory;
    candidate.sizeIsComplete = true;
    if (bulk)
        candidate.isBulkVerified = true;
    return candidate;
}

/// Every object below `root` (links not followed) with its type, permission bits and, for files, content: two
/// listings are equal only when nothing was added, removed or changed.
inline std::map<std::string, std::string> treeListing(const std::filesystem::path &root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> listing;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        const fs::path path = entry->path();
        const auto status = fs::symlink_status(path);
        std::string description;
        if (fs::is_symlink(status))
            description = "link " + fs::read_symlink(path).string();
        else if (fs::is_directory(status))
            description = "folder";
        else if (fs::is_regular_file(status))
            description = "file " + TemporaryFolder::read(path);
        else
            description = "special"; // never opened: a pipe would block the reader
        listing[path.lexically_relative(root).string()] =
            description + " " + std::to_string(TemporaryFolder::mode(path));
    }
    return listing;
}

/// The listing without the entries at or below any of `prefixes` (relative paths).
inline std::map<std::string, std::string> withoutPrefixes(std::map<std::string, std::string> listing,
                                                          const std::vector<std::string> &prefixes)
{
    std::erase_if(listing, [&](const auto &entry) {
        for (const auto &prefix : prefixes)
            if (entry.first == prefix || entry.first.rfind(prefix + "/", 0) == 0)
                return true;
        return false;
    });
    return listing;
}

} // namespace ZazovoruVodaTests
