#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSystemCalls.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The durable cleaning history: a locked map of live records backed by a snapshot document ("history.json"), an
/// append-only journal ("history.journal", one compact record per line) and an append-only archive of finished
/// operations ("history-archive.jsonl"). Every change is appended to the journal and flushed before memory
/// changes, so each step of a cleaning is on disk before the next step starts. Two stores on the same files are
/// not coordinated: each notices the other's writes through identity checks and refuses to overwrite them.
///
/// Every failure is thrown: `SpaceCleaningFilesystem::Failure` with one of the messages below, the record
/// validator's failures, the failures of opening the folder, and `DecodingError` for a damaged snapshot or
/// journal line. A failed `record` leaves the live records and the files with their previous meaning.
class SpaceCleaningHistoryStore
{
public:
    /// Bounds, fixed at creation. The defaults are the ones every production store uses.
    struct Limits
    {
        /// Most records a snapshot may hold when read; a new record is refused when this many are live after
        /// archiving.
        std::int64_t liveRecords = 10'000;
        /// The live count archiving aims to reach.
        std::int64_t archiveTarget = 8'000;
        /// Largest snapshot read, and largest snapshot written.
        std::int64_t snapshotBytes = 33'554'432;
        /// A snapshot encoding larger than this makes compaction archive first.
        std::int64_t liveSnapshotBytes = 25'165'824;
        /// Largest journal read.
        std::int64_t journalBytes = 67'108'864;
        /// Smallest journal that triggers compaction (together with the snapshot size).
        std::int64_t compactionBytes = 2'097'152;

        friend bool operator==(const Limits &, const Limits &) = default;
    };

    /// Device and inode of the one journal file a store trusts for its whole life.
    struct FileKey
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;

        friend bool operator==(const FileKey &, const FileKey &) = default;
    };

    static constexpr std::string_view kInvalidLocationMessage = "清理记录位置无效。";
    static constexpr std::string_view kSnapshotUnreadableMessage = "清理记录无法读取，暂停文件处理。";
    static constexpr std::string_view kJournalUnreadableMessage = "清理记录日志无法读取，暂停文件处理。";
    static constexpr std::string_view kNotPrivateFileMessage = "清理记录不是有效的私有文件。";
    static constexpr std::string_view kTooLargeMessage = "清理记录超过安全容量。";
    static constexpr std::string_view kDuplicateOrTooManyMessage = "清理记录重复或超过容量。";
    static constexpr std::string_view kChangedDuringReadMessage = "读取期间清理记录已变化。";
    static constexpr std::string_view kDirectoryChangedMessage = "清理记录位置已变化。";
    static constexpr std::string_view kExternallyModifiedMessage = "清理记录被外部修改，原记录已保留。";
    static constexpr std::string_view kLiveLimitMessage =
        "可恢复或待核对的清理记录已达上限，请先恢复或永久删除部分项目后再处理。";
    static constexpr std::string_view kCapacityMessage = "清理历史已达容量上限，停止新处理。";
    static constexpr std::string_view kCannotOpenForWritingMessage = "无法写入清理记录，未操作文件。";
    static constexpr std::string_view kCannotCutTailMessage = "清理记录日志无法清除未完成的写入。";
    static constexpr std::string_view kWriteInterruptedMessage = "处理意图写入中断。";
    static constexpr std::string_view kWriteIncompleteMessage = "处理意图未完整写入。";
    static constexpr std::string_view kNotDurableMessage = "清理记录未安全落盘或被外部修改。";
    static constexpr std::string_view kCannotCreateTemporaryMessage = "无法写入处理意图，未操作文件。";
    static constexpr std::string_view kCannotReplaceMessage = "清理记录无法原子保存。";
    static constexpr std::string_view kCannotVerifySavedMessage = "保存后的清理记录无法核验。";
    static constexpr std::string_view kCannotResetJournalMessage = "清理记录日志无法整理。";
    static constexpr std::string_view kArchiveNotDurableMessage = "清理记录归档未安全落盘。";

    /// The prefix of the temporary snapshot that exists only while a snapshot is written.
    static constexpr std::string_view kTemporaryPrefix = ".space-cleaning-journal-";

    /// Creates the store for the snapshot at `fileURL` with the production limits and loads the three files.
    /// Throws when the files cannot be read as a consistent history; a failed load touches no file.
    explicit SpaceCleaningHistoryStore(const SpaceCleaningURL &fileURL,
                                       const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());
    /// The same with other bounds (self-checks with small files only).
    SpaceCleaningHistoryStore(const SpaceCleaningURL &fileURL, const Limits &limits,
                              const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls());
    SpaceCleaningHistoryStore(const SpaceCleaningHistoryStore &) = delete;
    SpaceCleaningHistoryStore &operator=(const SpaceCleaningHistoryStore &) = delete;

    const SpaceCleaningURL &fileURL() const { return m_fileURL; }
    /// `base` + ".journal" beside the snapshot, `base` being the snapshot's name without its extension.
    const SpaceCleaningURL &journalURL() const { return m_journalURL; }
    /// `base` + "-archive.jsonl" beside the snapshot; never read back by the store.
    const SpaceCleaningURL &archiveURL() const { return m_archiveURL; }
    const Limits &limits() const { return m_limits; }

    /// A copy of all live records, newest `createdAt` first.
    std::vector<SpaceCleaningRecord> records() const;
    /// Inserts or replaces the record with the same `id`, durably: one journal line and one flush in the common
    /// case, archiving and compaction when the bounds ask for them. Thread-safe; holds the lock for the whole
    /// work. On failure nothing live changes; a failed compaction after a durable append is not a failure.
    void record(const SpaceCleaningRecord &record);

private:
    void load();
    std::int64_t archive(const SpaceCleaningFilesystem::Directory &directory, std::int64_t target);
    void compact(const SpaceCleaningFilesystem::Directory &directory);
    void writeSnapshot(const SpaceCleaningFilesystem::Directory &directory, const std::string &document);
    void resetJournal(const SpaceCleaningFilesystem::Directory &directory);
    void appendJournal(const SpaceCleaningFilesystem::Directory &directory, const std::string &line);
    void checkSnapshotUnchanged(const SpaceCleaningFilesystem::Directory &directory) const;
    /// The journal is still the file, the size and the last change this store knows.
    bool journalUnchanged(const SpaceCleaningStatus &status) const;
    void rememberJournalTimes(const SpaceCleaningStatus &status);

    SpaceCleaningURL m_fileURL;
    SpaceCleaningURL m_journalURL;
    SpaceCleaningURL m_archiveURL;
    Limits m_limits;
    const SpaceCleaningSystemCalls *m_calls;

    mutable std::mutex m_lock;
    std::map<Uuid, SpaceCleaningRecord> m_values;
    /// The snapshot as this store last read or wrote it; none when there was none.
    std::optional<SpaceCleaningFileIdentity> m_fileIdentity;
    std::int64_t m_snapshotBytes = 0;
    std::optional<FileKey> m_journalFile;
    /// Bytes of the journal that hold complete, flushed lines.
    std::int64_t m_journalBytes = 0;
    /// Bytes the journal is believed to have, including an unconfirmed or partial tail.
    std::int64_t m_journalLength = 0;
    /// Modification and status-change times of the journal after this store's last read or write of it: a hand
    /// edit that keeps the size, or a new hard link, still shows as a change.
    std::optional<std::array<std::int64_t, 4>> m_journalTimes;
};

} // namespace ZazovoruVoda
