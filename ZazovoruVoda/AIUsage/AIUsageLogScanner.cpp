#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace ZazovoruVoda {

namespace {

using Clock = std::chrono::steady_clock;

// Progress is told more often than every 100 ms, the longest a waiting caller may go without hearing of the scan.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr int kMaximumWorkers = 8;

/// Whether a file name ends in ".jsonl" (compared without regard to case when `anyCase`). As for a path's
/// extension, a name's leading dot does not start one: ".jsonl" alone has none.
bool hasLogExtension(std::string_view name, bool anyCase)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..")
        return false;
    const std::string_view extension = name.substr(dot);
    if (!anyCase)
        return extension == ".jsonl";
    if (extension.size() != 6)
        return false;
    constexpr std::string_view wanted = ".jsonl";
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const char c = extension[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != wanted[i])
            return false;
    }
    return true;
}

/// A log file the walk found, with what it is (its target's when it is a link) as told there (none when it could
/// not be asked).
struct FoundFile
{
    std::filesystem::path path;
    std::optional<struct stat> status;
};

struct Walk
{
    std::vector<FoundFile> files;
    bool cutShort = false;
    bool failed = false;
};

/// An open folder, closed when it goes.
class FolderHandle
{
public:
    explicit FolderHandle(DIR *folder) : m_folder(folder) {}
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle()
    {
        if (m_folder != nullptr)
            ::closedir(m_folder);
    }
    DIR *get() const { return m_folder; }

private:
    DIR *m_folder;
};

/// Lists the folder open as `descriptor` (which the handle made from it owns) depth first, in the order the file
/// system gives, each entry relative to the folder it lies in: no path is resolved from the root again, and the
/// entry's type comes from the listing wherever the file system tells it. Folders that cannot be opened are passed
/// over, as are links to folders: a link is never followed into a folder, so the walk cannot loop. A log that is a
/// link reads as the file it names, as the user linked it. False once the walk is to end (stopped, or past the
/// bound of entries).
bool walkFolder(int descriptor, const std::filesystem::path &folder,
                const std::optional<AIUsageLogScanner::Options::Selection> &selection, const std::stop_token &stop,
                const std::function<void(std::size_t)> &found, std::int64_t &entries, Walk &walk)
{
    FolderHandle handle(::fdopendir(descriptor));
    if (handle.get() == nullptr) {
        ::close(descriptor);
        return true;
    }
    const int folderDescriptor = ::dirfd(handle.get());
    while (const dirent *entry = ::readdir(handle.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (stop.stop_requested())
            return false;
        found(walk.files.size());
        if (selection) {
            if (++entries > selection->maximumEntries) {
                walk.cutShort = true;
                return false;
            }
            if (name.starts_with('.'))
                continue;
        }
        std::optional<struct stat> status;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat asked
            {
            };
            if (::fstatat(folderDescriptor, entry->d_name, &asked, AT_SYMLINK_NOFOLLOW) == 0) {
                status = asked;
                isFolder = S_ISDIR(asked.st_mode);
            }
        }
        if (isFolder) {
            const int child =
                ::openat(folderDescriptor, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0 && !walkFolder(child, folder / entry->d_name, selection, stop, found, entries, walk))
                return false;
            continue;
        }
        if (!hasLogExtension(name, selection.has_value()))
            continue;
        if (entry->d_type == DT_LNK || (status && S_ISLNK(status->st_mode))) {
            struct stat target
            {
            };
            // A link that names nothing stays a link, which is passed over below.
            if (::fstatat(folderDescriptor, entry->d_name, &target, 0) == 0)
                status = target;
        }
        if (!status) {
            struct stat asked
            {
            };
            if (::fstatat(folderDescriptor, entry->d_name, &asked, AT_SYMLINK_NOFOLLOW) == 0)
                status = asked;
        }
        walk.files.push_back({folder / entry->d_name, status});
    }
    return true;
}

// `found` is told the number of files found so far, entry by entry, so that a long walk still tells its progress.
Walk logFiles(const std::vector<std::filesystem::path> &roots,
              const std::optional<AIUsageLogScanner::Options::Selection> &selection, const std::stop_token &stop,
              const std::function<void(std::size_t)> &found)
{
    Walk walk;
    std::int64_t entries = 0;
    for (const auto &root : roots) {
        struct stat status
        {
        };
        // The root is the folder the user chose, reached through the links the user made; links inside it are not.
        if (::stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        const int descriptor = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            // A folder the user may not read is passed over like one within; any other failure is told.
            if (errno != EACCES)
                walk.failed = true;
            continue;
        }
        if (!walkFolder(descriptor, root, selection, stop, found, entries, walk)) {
            if (stop.stop_requested())
                return {};
            break;
        }
    }
    // Sorted so that the order of readings does not depend on the order the file system lists entries in.
    std::sort(walk.files.begin(), walk.files.end(),
              [](const FoundFile &a, const FoundFile &b) { return a.path < b.path; });
    walk.files.erase(std::unique(walk.files.begin(), walk.files.end(),
                                 [](const FoundFile &a, const FoundFile &b) { return a.path == b.path; }),
                     walk.files.end());
    return walk;
}

// One log file on its way through the scan.
struct Item
{
    enum class Kind { unreadable, tooOld, beyondNewest, overSize, current };

    std::filesystem::path file;
    Kind kind = Kind::current;
    std::int64_t size = 0;
    Date modified;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool failed = false;
    AIUsageLogFileReading reading;
};

// Reads files on a few threads while the scanning thread takes the results in file order: each file queued is one
// job of an ordered pool, whose result the scanning thread takes when it reaches the file.
class ReadingPool
{
public:
    ReadingPool(std::vector<Item> &items, AIProvider provider, const AIUsageLogReader::Options &options,
                const std::stop_token &stop, bool boundedBySize, int workers)
        : m_items(items), m_jobItems(items.size()), m_itemJobs(items.size(), kNotQueued), m_provider(provider),
          m_options(options), m_boundedBySize(boundedBySize),
          // One file a job, and the scanning thread reads none itself: it reports progress while it waits.
          m_pool({workers, 1, 0, false},
                 [this](std::size_t first, std::size_t last, FileReading *readings, const std::stop_token &) {
                     for (std::size_t job = first; job < last; ++job)
                         readings[job - first] = read(m_items[m_jobItems[job]]);
                 }),
          m_stopLink(stop, RequestStop{&m_pool})
    {
        m_options.stop = m_pool.stopToken();
        m_options.bytesRead = &m_bytesRead;
    }

    ReadingPool(const ReadingPool &) = delete;
    ReadingPool &operator=(const ReadingPool &) = delete;

    // Queues in the order given; the workers take the oldest first.
    void enqueue(std::size_t index)
    {
        m_jobItems[m_queued] = index;
        m_itemJobs[index] = m_queued++;
        m_pool.add(1);
    }

    bool isQueued(std::size_t index) const { return m_itemJobs[index] != kNotQueued; }

    // Waits up to `timeout` for the item's result and moves it into the item; rethrows what a worker could not
    // handle.
    bool waitFor(std::size_t index, Clock::duration timeout)
    {
        auto reading = m_pool.tryTake(m_itemJobs[index], timeout);
        if (!reading)
            return false;
        m_items[index].reading = std::move(reading->reading);
        m_items[index].failed = reading->failed;
        return true;
    }

    std::int64_t bytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kNotQueued = static_cast<std::size_t>(-1);

    struct FileReading
    {
        AIUsageLogFileReading reading;
        bool failed = false;
    };

    struct RequestStop
    {
        OrderedWorkPool<FileReading> *pool;
        void operator()() const { pool->cancel(); }
    };

    // On a worker thread; reads only the item's path and size, which stay as they are while the pool lives.
    FileReading read(const Item &item) const
    {
        FileReading result;
        try {
            AIUsageLogReader::Options options = m_options;
            if (m_boundedBySize)
                options.maximumBytes = item.size;
            result.reading = AIUsageLogReader::read(item.file, m_provider, options);
        } catch (const FileError &) {
            result.failed = true;
        }
        return result;
    }

    std::vector<Item> &m_items;
    /// The item of each job, and the job of each item queued; written before the job is added.
    std::vector<std::size_t> m_jobItems;
    std::vector<std::size_t> m_itemJobs;
    std::size_t m_queued = 0;
    AIProvider m_provider;
    AIUsageLogReader::Options m_options;
    /// Each file is read no further than the size it was chosen with.
    bool m_boundedBySize;
    std::atomic<std::int64_t> m_bytesRead{0};
    /// Whether the scan ended, was stopped or failed, a reading still in progress ends at its next chunk.
    OrderedWorkPool<FileReading> m_pool;
    /// Stops the readings on the caller's request.
    std::stop_callback<RequestStop> m_stopLink;
};

// Newest first; of those the first `newestFiles` are considered, and each that is empty, too large or over what
// is left of the budget is passed over. A file the cache holds costs its budget all the same, so that a warm scan
// keeps the same files as a cold one.
void select(std::vector<Item> &items, const AIUsageLogScanner::Options::Selection &selection)
{
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        const bool aCurrent = a.kind == Item::Kind::current;
        const bool bCurrent = b.kind == Item::Kind::current;
        if (aCurrent != bCurrent)
            return aCurrent;
        if (aCurrent && a.modified != b.modified)
            return a.modified > b.modified;
        return false;
    });
    std::size_t considered = 0;
    std::int64_t budget = selection.maximumSourceBytes;
    for (Item &item : items) {
        if (item.kind != Item::Kind::current)
            continue;
        if (considered++ >= selection.newestFiles) {
            item.kind = Item::Kind::beyondNewest;
            continue;
        }
        if (item.size <= 0 || item.size > selection.maximumFileBytes || item.size > budget) {
            item.kind = Item::Kind::overSize;
            continue;
        }
        budget -= item.size;
    }
}

template <class KeyOf> std::string fingerprintOf(const std::vector<Item> &items, const Walk &walk, const KeyOf &keyOf)
{
    std::string text;
    text += walk.cutShort ? 'c' : '-';
    text += walk.failed ? 'f' : '-';
    for (const Item &item : items) {
        text += static_cast<char>('0' + static_cast<int>(item.kind));
        text += keyOf(item);
        text += '\0';
        for (const std::uint64_t value : {static_cast<std::uint64_t>(item.size), item.inode, item.device,
                                          static_cast<std::uint64_t>(item.modifiedNanoseconds)}) {
            text += std::to_string(value);
            text += ':';
        }
    }
    return text;
}

int workerCount(int requested)
{
    if (requested > 0)
        return std::min(requested, kMaximumWorkers);
    return std::min(availableCores(), kMaximumWorkers);
}

} // namespace

AIUsageLogScanResult AIUsageLogScanner::scan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                             AIUsageParseCache &cache, Date now, const Options &options)
{
    AIUsageLogScanResult result;
    AIUsageLogScanProgress progress;
    auto lastReport = Clock::now();
    const auto report = [&](bool always) {
        if (!options.progress)
            return;
        const auto time = Clock::now();
        if (!always && time - lastReport < kProgressInterval)
            return;
        lastReport = time;
        options.progress(progress);
    };
    const auto cancelled = [&] {
        AIUsageLogScanResult stopped;
        stopped.cancelled = true;
        return stopped;
    };
    report(true);

    AIUsageLogReader::Options readOptions;
    readOptions.earliest = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    readOptions.latest = now.addingSeconds(AIUsageParsedFile::kFutureToleranceSeconds);

    std::vector<Item> items;
    const auto found = [&](std::size_t count) {
        progress.filesFound = static_cast<std::int64_t>(count);
        report(false);
    };
    Walk walk = logFiles(roots, options.selection, options.stop, found);
    result.entriesCutShort = walk.cutShort;
    result.walkFailed = walk.failed;
    std::vector<std::optional<struct stat>> statuses;
    statuses.reserve(walk.files.size());
    for (auto &file : walk.files) {
        items.emplace_back().file = std::move(file.path);
        statuses.push_back(file.status);
    }
    if (options.stop.stop_requested())
        return cancelled();
    progress.filesFound = static_cast<std::int64_t>(items.size());
    const auto keyOf = [&](const Item &item) { return options.cacheKeyPrefix + item.file.string(); };

    // Everything the cache will not hand back goes to the workers at once. The cache can still drop an entry while
    // the results are taken (an insertion evicts the least recently used), so the merge queues what it misses.
    std::vector<std::size_t> toRead;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        // What the walk asked of the file where it listed it; asked here only when it could not be asked there.
        struct stat status
        {
        };
        if (statuses[i])
            status = *statuses[i];
        else if (::stat(item.file.c_str(), &status) != 0)
            status.st_mode = 0;
        if (!S_ISREG(status.st_mode)) {
            item.kind = Item::Kind::unreadable;
            continue;
        }
        item.size = static_cast<std::int64_t>(status.st_size);
        item.inode = static_cast<std::uint64_t>(status.st_ino);
        item.device = static_cast<std::uint64_t>(status.st_dev);
        item.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                                   static_cast<std::int64_t>(status.st_mtim.tv_nsec);
        item.modified = Date::fromUnixSeconds(static_cast<double>(status.st_mtim.tv_sec) +
                                              static_cast<double>(status.st_mtim.tv_nsec) / 1e9);
        if (item.modified < *readOptions.earliest) {
            item.kind = Item::Kind::tooOld;
            continue;
        }
        if (options.stop.stop_requested())
            return cancelled();
        report(false);
    }
    if (options.selection)
        select(items, *options.selection);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (item.kind == Item::Kind::current && !cache.holds(keyOf(item), item.size, item.modified)) {
            toRead.push_back(i);
            progress.bytesToRead += item.size;
        }
    }

    result.fingerprint = fingerprintOf(items, walk, keyOf);
    // A warm pass over files none of which changed: the caller's earlier result stands, and nothing is copied out
    // of the cache for it. A file replaced by another of the same size and time differs in its inode.
    if (toRead.empty() && options.unchangedFingerprint && *options.unchangedFingerprint == result.fingerprint) {
        result.unchanged = true;
        for (const Item &item : items)
            if (item.kind == Item::Kind::current)
                result.cacheKeys.insert(keyOf(item));
        if (options.prunesCache)
            cache.prune(result.cacheKeys, now);
        progress.filesDone = progress.filesFound;
        report(true);
        return result;
    }

    const auto currentFiles =
        std::count_if(items.begin(), items.end(), [](const Item &item) { return item.kind == Item::Kind::current; });
    const int workers = static_cast<int>(std::min<std::ptrdiff_t>(workerCount(options.workers), currentFiles));
    // The threads start as files are queued, no more of them than files.
    ReadingPool pool(items, provider, readOptions, options.stop, options.selection.has_value(), workers);
    for (const std::size_t index : toRead)
        pool.enqueue(index);

    // Each file's records as they come, joined once their number is known: the join moves each record once into
    // room made for all.
    std::vector<std::vector<AITokenRecord>> fileRecords;
    fileRecords.reserve(items.size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        progress.filesDone = static_cast<std::int64_t>(i);
        if (item.kind == Item::Kind::unreadable) {
            ++result.filesUnreadable;
            continue;
        }
        if (item.kind == Item::Kind::tooOld) {
            ++result.filesTooOld;
            continue;
        }
        if (item.kind == Item::Kind::beyondNewest) {
            ++result.filesBeyondNewest;
            continue;
        }
        if (item.kind == Item::Kind::overSize) {
            ++result.filesOverSize;
            continue;
        }
        const std::string path = keyOf(item);
        seen.insert(path);
        AIUsageParsedFile parsed;
        if (auto cached = cache.value(path, item.size, item.modified, now)) {
            parsed = std::move(*cached);
            ++result.filesFromCache;
        } else {
            if (!pool.isQueued(i)) {
                // Evicted during this scan: the entries after it that the cache was to give are likely gone
                // too, so they are read from here on alongside.
                for (std::size_t later = i; later < items.size(); ++later) {
                    if (items[later].kind == Item::Kind::current && !pool.isQueued(later)) {
                        pool.enqueue(later);
                        progress.bytesToRead += items[later].size;
                    }
                }
            }
            while (!pool.waitFor(i, kProgressInterval)) {
                if (options.stop.stop_requested())
                    return cancelled();
                progress.bytesRead = pool.bytesRead();
                report(false);
            }
            if (options.stop.stop_requested() || item.reading.cancelled)
                return cancelled();
            if (item.failed) {
                ++result.filesUnreadable;
                ++result.filesReadFailed;
                seen.erase(path);
                continue;
            }
            AIUsageLogFileReading reading = std::move(item.reading);
            ++result.filesParsed;
            result.bytesParsed += reading.sizeBytes;
            result.malformedLines += reading.malformedLineCount;
            result.oversizedLines += reading.oversizedLineCount;
            // A file that grew past the size it was chosen with was read only in part: it is read again next time.
            if (!options.selection || reading.sizeBytes == item.size)
                cache.insert(reading.parsed, path, reading.sizeBytes, reading.modified, now);
            parsed = std::move(reading.parsed);
        }
        if (parsed.capacityLimited)
            ++result.filesCapacityLimited;
        fileRecords.push_back(std::move(parsed.records));
        std::move(parsed.snapshots.begin(), parsed.snapshots.end(), std::back_inserter(result.snapshots));
        progress.bytesRead = pool.bytesRead();
        report(false);
    }
    if (options.prunesCache)
        cache.prune(seen, now);
    result.cacheKeys = std::move(seen);
    std::size_t recordCount = 0;
    for (const auto &some : fileRecords)
        recordCount += some.size();
    std::vector<AITokenRecord> records;
    records.reserve(recordCount);
    for (auto &some : fileRecords)
        std::move(some.begin(), some.end(), std::back_inserter(records));
    fileRecords = {};
    result.records = AIUsageAggregation::deduplicated(std::move(records));
    progress.filesDone = progress.filesFound;
    progress.bytesRead = pool.bytesRead();
    report(true);
    return result;
}

} // namespace ZazovoruVoda
