#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryFiles.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace ZazovoruVoda {
namespace {

using SpaceCleaningFilesystem::Directory;
namespace Files = SpaceCleaningHistoryFiles;
namespace Coding = SpaceCleaningHistoryCoding;

[[noreturn]] void fail(std::string_view message)
{
    throw SpaceCleaningFilesystem::Failure(std::string(message));
}

/// The snapshot's name without its extension: "history" for "history.json".
std::string baseName(const SpaceCleaningURL &fileURL)
{
    std::string name = fileURL.lastPathComponent();
    const std::string extension = fileURL.pathExtension();
    if (!extension.empty())
        name.resize(name.size() - extension.size() - 1);
    return name;
}

SpaceCleaningHistoryStore::FileKey keyOf(const SpaceCleaningStatus &status)
{
    return {status.device, status.inode};
}

std::array<std::int64_t, 4> timesOf(const SpaceCleaningStatus &status)
{
    return {status.modifiedSeconds, status.modifiedNanoseconds, status.changedSeconds, status.changedNanoseconds};
}

SpaceCleaningHistoryStore::FileKey keyOf(const SpaceCleaningFileIdentity &identity)
{
    return {identity.device, identity.inode};
}

/// Closes the temporary snapshot and removes its name on every way out of a snapshot write; after a successful
/// rename the name is gone and the removal fails harmlessly.
class TemporaryFile
{
public:
    TemporaryFile(const Directory &directory, std::string name, int descriptor)
        : m_directory(directory), m_name(std::move(name)), m_descriptor(directory.calls(), descriptor)
    {
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        m_descriptor.reset();
        m_directory.calls().unlinkAt(m_directory.descriptor(), m_name, 0);
    }

    int descriptor() const { return m_descriptor.get(); }
    const std::string &name() const { return m_name; }

private:
    const Directory &m_directory;
    std::string m_name;
    SpaceCleaningDescriptor m_descriptor;
};

} // namespace

SpaceCleaningHistoryStore::SpaceCleaningHistoryStore(const SpaceCleaningURL &fileURL,
                                                     const SpaceCleaningSystemCalls &calls)
    : SpaceCleaningHistoryStore(fileURL, Limits{}, calls)
{
}

SpaceCleaningHistoryStore::SpaceCleaningHistoryStore(const SpaceCleaningURL &fileURL, const Limits &limits,
                                                     const SpaceCleaningSystemCalls &calls)
    : m_fileURL(fileURL), m_limits(limits), m_calls(&calls)
{
    // The three names are used relative to the folder's descriptor, so the snapshot's own name must be one.
    if (!fileURL.isFileURL() || !SpaceCleaningFilesystem::isSafeEntryName(fileURL.lastPathComponent()) ||
        fileURL.path() == "/")
        fail(kInvalidLocationMessage);
    const SpaceCleaningURL folder = fileURL.deletingLastPathComponent();
    const std::string base = baseName(fileURL);
    m_journalURL = folder.appendingPathComponent(base + ".journal");
    m_archiveURL = folder.appendingPathComponent(base + "-archive.jsonl");
    load();
}

void SpaceCleaningHistoryStore::load()
{
    const SpaceCleaningSystemCalls &calls = *m_calls;
    if (!Files::isMissing(calls, m_fileURL.path())) {
        const Files::PrivateRead snapshot =
            Files::readPrivateFile(calls, m_fileURL.path(), m_limits.snapshotBytes, kSnapshotUnreadableMessage);
        m_values = Coding::checkedSnapshot(snapshot.bytes, m_limits.liveRecords);
        m_fileIdentity = SpaceCleaningFilesystem::identityFromStatus(snapshot.status);
        m_snapshotBytes = static_cast<std::int64_t>(snapshot.bytes.size());
        const auto again = SpaceCleaningFilesystem::identity(m_fileURL, calls);
        if (!again || *again != *m_fileIdentity)
            fail(kChangedDuringReadMessage);
    }

    if (Files::isMissing(calls, m_journalURL.path()))
        return;
    const Files::PrivateRead journal =
        Files::readPrivateFile(calls, m_journalURL.path(), m_limits.journalBytes, kJournalUnreadableMessage);
    // Unlike the snapshot, the number of live records is not bounded here: the next new record archives first.
    m_journalBytes = Coding::replayJournal(journal.bytes, m_values);
    m_journalFile = keyOf(journal.status);
    m_journalLength = static_cast<std::int64_t>(journal.bytes.size());
    rememberJournalTimes(journal.status);
    const auto again = SpaceCleaningFilesystem::identity(m_journalURL, calls);
    if (!again || keyOf(*again) != *m_journalFile || static_cast<std::int64_t>(again->sizeBytes) != m_journalLength)
        fail(kChangedDuringReadMessage);
}

std::vector<SpaceCleaningRecord> SpaceCleaningHistoryStore::records() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    std::vector<SpaceCleaningRecord> records = Coding::sortedByCreation(m_values);
    std::reverse(records.begin(), records.end());
    return records;
}

void SpaceCleaningHistoryStore::record(const SpaceCleaningRecord &record)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    record.validated();

    const SpaceCleaningURL folder = m_fileURL.deletingLastPathComponent();
    Files::createDirectories(*m_calls, folder.path());
    const Directory directory(folder, *m_calls);
    if (!directory.pathStillMatches())
        fail(kDirectoryChangedMessage);

    checkSnapshotUnchanged(directory);
    const auto count = [this] { return static_cast<std::int64_t>(m_values.size()); };
    if (m_values.find(record.id) == m_values.end() && count() >= m_limits.liveRecords) {
        archive(directory, m_limits.archiveTarget);
        if (count() >= m_limits.liveRecords)
            fail(kLiveLimitMessage);
    }

    appendJournal(directory, Coding::encodeLine(record));
    m_values.insert_or_assign(record.id, record);

    if (m_journalBytes >= std::max(m_limits.compactionBytes, m_snapshotBytes)) {
        try {
            compact(directory);
        } catch (const Error &) {
            // The record is already durable in the journal, so the save stands; the journal simply stays long
            // and the next save tries the compaction again.
        }
    }
}

void SpaceCleaningHistoryStore::checkSnapshotUnchanged(const Directory &directory) const
{
    const std::string name = m_fileURL.lastPathComponent();
    if (SpaceCleaningFilesystem::identity(name, directory) != m_fileIdentity)
        fail(kExternallyModifiedMessage);
    // Handing a file to another user or linking it elsewhere changes its status-change time, so the identity
    // test catches it on a real disk; the ownership test keeps a snapshot that is no longer private from being
    // replaced even where that time did not move.
    SpaceCleaningStatus status;
    if (m_fileIdentity &&
        (directory.calls().entryStatus(directory.descriptor(), name, status) != 0 || !Files::isPrivateFile(status)))
        fail(kExternallyModifiedMessage);
}

bool SpaceCleaningHistoryStore::journalUnchanged(const SpaceCleaningStatus &status) const
{
    return m_journalFile && keyOf(status) == *m_journalFile && status.sizeBytes == m_journalLength &&
           (!m_journalTimes || timesOf(status) == *m_journalTimes);
}

void SpaceCleaningHistoryStore::rememberJournalTimes(const SpaceCleaningStatus &status)
{
    m_journalTimes = timesOf(status);
}

void SpaceCleaningHistoryStore::appendJournal(const Directory &directory, const std::string &line)
{
    const SpaceCleaningSystemCalls &calls = directory.calls();
    const std::string name = m_journalURL.lastPathComponent();
    Files::OpenFile file = Files::openPrivateFile(directory, name, O_WRONLY | O_CREAT);
    const int descriptor = file.descriptor.get();

    const bool firstJournal = !m_journalFile;
    if (firstJournal) {
        if (file.status.sizeBytes != 0)
            fail(kExternallyModifiedMessage);
        m_journalFile = keyOf(file.status);
        m_journalBytes = 0;
        m_journalLength = 0;
        m_journalTimes.reset();
    } else if (!journalUnchanged(file.status)) {
        fail(kExternallyModifiedMessage);
    }

    // Whatever happens below, the times this store knows are those of its own last change to the file.
    const auto rememberTimes = [&] {
        SpaceCleaningStatus now;
        if (calls.fileStatus(descriptor, now) == 0)
            rememberJournalTimes(now);
        else
            m_journalTimes.reset();
    };
    if (m_journalLength != m_journalBytes) {
        if (calls.truncate(descriptor, static_cast<off_t>(m_journalBytes)) != 0)
            fail(kCannotCutTailMessage);
        m_journalLength = m_journalBytes;
        rememberTimes();
    }

    // A line that was not confirmed is cut off again at once, so that a reader who comes next does not take the
    // refused record for a saved one; when even that fails, the next append cuts it.
    const auto cutUnconfirmedLine = [&] {
        if (calls.truncate(descriptor, static_cast<off_t>(m_journalBytes)) == 0) {
            m_journalLength = m_journalBytes;
            rememberTimes();
            return;
        }
        SpaceCleaningStatus now;
        if (calls.fileStatus(descriptor, now) == 0) {
            m_journalLength = now.sizeBytes;
            rememberJournalTimes(now);
        }
    };
    try {
        Files::writeAt(calls, descriptor, m_journalLength, line);
    } catch (const SpaceCleaningFilesystem::Failure &) {
        cutUnconfirmedLine();
        throw;
    }
    m_journalLength = m_journalBytes + static_cast<std::int64_t>(line.size());

    bool durable = calls.synchronize(descriptor) == 0 && directory.pathStillMatches();
    if (durable) {
        const auto current = SpaceCleaningFilesystem::identity(name, directory);
        durable = current && keyOf(*current) == *m_journalFile;
    }
    // A journal this store created is only found after a crash once its name is on disk too; that costs one
    // extra flush in the store's life, not one per record.
    if (durable && firstJournal)
        durable = Files::synchronizeDirectory(directory);
    if (!durable) {
        cutUnconfirmedLine();
        fail(kNotDurableMessage);
    }
    m_journalBytes = m_journalLength;
    rememberTimes();
}

void SpaceCleaningHistoryStore::writeSnapshot(const Directory &directory, const std::string &document)
{
    const SpaceCleaningSystemCalls &calls = directory.calls();
    const std::string snapshotName = m_fileURL.lastPathComponent();
    checkSnapshotUnchanged(directory);

    const std::string temporaryName = std::string(kTemporaryPrefix) + Uuid::random().text();
    const int opened = calls.openAt(directory.descriptor(), temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (opened < 0)
        fail(kCannotCreateTemporaryMessage);
    const TemporaryFile temporary(directory, temporaryName, opened);

    Files::writeAt(calls, temporary.descriptor(), 0, document);
    if (calls.synchronize(temporary.descriptor()) != 0 || !directory.pathStillMatches() ||
        SpaceCleaningFilesystem::identity(snapshotName, directory) != m_fileIdentity)
        fail(kNotDurableMessage);

    // Without an earlier snapshot nothing may be replaced: a snapshot that appeared meanwhile belongs to someone
    // else and is kept.
    const int renamed =
        m_fileIdentity
            ? calls.renameReplacing(directory.descriptor(), temporaryName, directory.descriptor(), snapshotName)
            : calls.renameExclusive(directory.descriptor(), temporaryName, directory.descriptor(), snapshotName);
    if (renamed != 0)
        fail(kCannotReplaceMessage);

    m_fileIdentity = SpaceCleaningFilesystem::identity(snapshotName, directory);
    if (!m_fileIdentity || !directory.pathStillMatches())
        fail(kCannotVerifySavedMessage);
    m_snapshotBytes = static_cast<std::int64_t>(document.size());
    // The journal is emptied next; the rename must be on disk before that, or a crash could keep the old
    // snapshot beside an empty journal.
    if (!Files::synchronizeDirectory(directory))
        fail(kNotDurableMessage);
}

void SpaceCleaningHistoryStore::resetJournal(const Directory &directory)
{
    if (!m_journalFile)
        return;
    const SpaceCleaningSystemCalls &calls = directory.calls();
    Files::OpenFile file = Files::openPrivateFile(directory, m_journalURL.lastPathComponent(), O_WRONLY);
    if (!journalUnchanged(file.status))
        fail(kExternallyModifiedMessage);
    if (calls.truncate(file.descriptor.get(), 0) != 0)
        fail(kCannotResetJournalMessage);
    SpaceCleaningStatus now;
    if (calls.fileStatus(file.descriptor.get(), now) == 0)
        rememberJournalTimes(now);
    else
        m_journalTimes.reset();
    // The file is empty now whether or not the flush below succeeds; believing otherwise would refuse every
    // later append as an outside change. Its lines are all in the snapshot already.
    m_journalBytes = 0;
    m_journalLength = 0;
    if (calls.synchronize(file.descriptor.get()) != 0)
        fail(kCannotResetJournalMessage);
}

void SpaceCleaningHistoryStore::compact(const Directory &directory)
{
    const std::string document = Coding::encodeSnapshot(m_values);
    const auto documentBytes = static_cast<std::int64_t>(document.size());
    if (documentBytes > m_limits.liveSnapshotBytes && !m_values.empty()) {
        const double share = static_cast<double>(m_limits.liveSnapshotBytes) * static_cast<double>(m_values.size()) /
                             static_cast<double>(documentBytes) * 0.9;
        const std::int64_t target = std::min(m_limits.archiveTarget, static_cast<std::int64_t>(share));
        if (archive(directory, target) > 0)
            return;
    }
    if (documentBytes > m_limits.snapshotBytes)
        fail(kCapacityMessage);
    writeSnapshot(directory, document);
    resetJournal(directory);
}

std::int64_t SpaceCleaningHistoryStore::archive(const Directory &directory, std::int64_t target)
{
    const std::vector<Uuid> selection = Coding::archiveSelection(m_values, target);
    if (selection.empty())
        return 0;
    Coding::RecordMap chosen;
    for (const Uuid &id : selection)
        chosen.emplace(id, m_values.at(id));
    std::string lines;
    for (const SpaceCleaningRecord &record : Coding::sortedByCreation(chosen))
        lines += Coding::encodeLine(record);

    const SpaceCleaningSystemCalls &calls = directory.calls();
    {
        Files::OpenFile file = Files::openPrivateFile(directory, m_archiveURL.lastPathComponent(), O_RDWR | O_CREAT);
        const int descriptor = file.descriptor.get();
        const std::int64_t size = file.status.sizeBytes;
        std::string bytes;
        if (size > 0) {
            // A batch cut short by an earlier failure must not glue its partial line onto the first new one.
            char last = 0;
            if (calls.seek(descriptor, static_cast<off_t>(size - 1), SEEK_SET) != static_cast<off_t>(size - 1) ||
                calls.read(descriptor, &last, 1) != 1)
                fail(kCannotOpenForWritingMessage);
            if (last != '\n')
                bytes.push_back('\n');
        }
        bytes += lines;
        Files::writeAt(calls, descriptor, size, bytes);
        if (calls.synchronize(descriptor) != 0 || (size == 0 && !Files::synchronizeDirectory(directory)))
            fail(kArchiveNotDurableMessage);
    }

    for (const Uuid &id : selection)
        m_values.erase(id);
    try {
        const std::string document = Coding::encodeSnapshot(m_values);
        if (static_cast<std::int64_t>(document.size()) > m_limits.snapshotBytes)
            fail(kCapacityMessage);
        writeSnapshot(directory, document);
        resetJournal(directory);
    } catch (...) {
        // The archived lines stay in the archive; the records stay live, so an archive line may repeat a live
        // record, which is harmless because the archive is never read back.
        m_values.merge(chosen);
        throw;
    }
    return static_cast<std::int64_t>(selection.size());
}

} // namespace ZazovoruVoda
