#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderPrefetch.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace ZazovoruVoda {

namespace {

/// The layout getdents64(2) fills its buffer with.
struct LinuxDirectoryEntry
{
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

/// Buffer of one getdents64 call: a few hundred names a call instead of readdir's dozens.
constexpr std::size_t kListingBufferBytes = 64 * 1024;

} // namespace

void SpaceCleaningFolderReading::closeFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

int SpaceCleaningFolderReading::takeFolder()
{
    return std::exchange(m_descriptor, -1);
}

void SpaceCleaningFolderReading::read(const std::string &path, const std::string &name, int parentDescriptor,
                                      const SpaceCleaningFileIdentity *expected, std::int64_t limit,
                                      std::vector<char> &buffer,
                                      const std::function<bool(const struct ::stat &)> *beforeReading,
                                      const std::function<bool()> *isCancelled, bool confirm)
{
    closeFolder();
    outcome = Outcome::stopped;
    openError = 0;
    before.reset();
    names.clear();
    full = false;
    skippedAfter = 0;
    const bool belowParent = parentDescriptor >= 0;
    // Below a held parent the folder is opened by its name in the parent, refusing a link there: the parent was
    // reached through no link, so neither is the folder, and no component of its path is resolved again. The walk's
    // root is opened by its path, refusing a link in any component.
    m_descriptor = belowParent ? SpaceCleaningScanOpen::openSubdirectory(name, parentDescriptor)
                               : SpaceCleaningScanOpen::openDirectoryRefusingLinks(path);
    if (m_descriptor < 0) {
        openError = errno;
        outcome = Outcome::openFailed;
        return;
    }
    if (::fstat(m_descriptor, &status) != 0) {
        outcome = Outcome::statusFailed;
        return;
    }
    before = SpaceCleaningFileIdentity::fromStatus(status);
    if (!before) {
        outcome = Outcome::statusFailed;
        return;
    }
    // The name may have been given to another folder since the parent was listed: its contents would be recorded
    // under levels they do not lie in.
    if (belowParent && expected != nullptr &&
        (before->device != expected->device || before->inode != expected->inode)) {
        outcome = Outcome::replaced;
        return;
    }
    if (beforeReading != nullptr && !(*beforeReading)(status))
        return;
    buffer.resize(kListingBufferBytes);
    std::uint32_t skipped = 0;
    while (!full) {
        const long length = ::syscall(SYS_getdents64, m_descriptor, buffer.data(), buffer.size());
        if (length < 0) {
            outcome = Outcome::readFailed;
            return;
        }
        if (length == 0)
            break;
        for (long offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const LinuxDirectoryEntry *>(buffer.data() + offset);
            offset += entry->length;
            const char *entryName = entry->name;
            // An isolation folder holds an item an unfinished clean moved aside: it belongs to its record, which
            // moves it back or keeps it under review, and is never offered as an item of its own.
            if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0 ||
                SpaceCleaningFilesystem::isIsolationDirectoryName(entryName)) {
                ++skipped;
                if (isCancelled != nullptr && (*isCancelled)())
                    return;
                continue;
            }
            if (static_cast<std::int64_t>(names.size()) >= limit) {
                full = true;
                break;
            }
            struct ::stat entryStatus
            {
            };
            std::optional<SpaceCleaningFileIdentity> identity;
            if (::fstatat(m_descriptor, entryName, &entryStatus, AT_SYMLINK_NOFOLLOW) == 0)
                identity = SpaceCleaningFileIdentity::fromStatus(entryStatus);
            names.push_back(Name{entryName, entry->type, identity, std::exchange(skipped, 0)});
            if (isCancelled != nullptr && (*isCancelled)())
                return;
        }
    }
    skippedAfter = skipped;
    // A reading ahead is checked at its name when the walk takes it: a check now would only be repeated then.
    if (belowParent && !confirm) {
        outcome = Outcome::listed;
        return;
    }
    // The folder is unchanged and still the object its name (below the held parent) or its path (the root, links
    // refused) leads to. Below a held parent one status read of the name answers both: equal to the open folder's
    // first status, device and inode included, it is the status of the same object, unchanged.
    struct ::stat after
    {
    };
    struct ::stat atName
    {
    };
    const bool unchanged = belowParent ? ::fstatat(parentDescriptor, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                                             SpaceCleaningFileIdentity::fromStatus(atName) == before
                                       : ::fstat(m_descriptor, &after) == 0 &&
                                             SpaceCleaningFileIdentity::fromStatus(after) == before &&
                                             SpaceCleaningScanOpen::canonicalStatus(path, atName) &&
                                             SpaceCleaningFileIdentity::fromStatus(atName) == before;
    outcome = unchanged ? Outcome::listed : Outcome::changed;
}

bool SpaceCleaningFolderReading::settle(int parentDescriptor, const std::string &name, std::int64_t limit,
                                        const std::function<bool(const struct ::stat &)> *beforeReading,
                                        const std::function<bool()> *isCancelled)
{
    // A reading that failed, stopped or found another object may find otherwise now; and one made before the folder
    // was changed, moved away or replaced lists what is no longer at its name. Either is read again, as the walk
    // reads a folder itself, so what the walk records never depends on how far ahead the folder was read.
    if (outcome != Outcome::listed || !before || (full && static_cast<std::int64_t>(names.size()) < limit))
        return false;
    struct ::stat atName
    {
    };
    if (::fstatat(parentDescriptor, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
        SpaceCleaningFileIdentity::fromStatus(atName) != before)
        return false;
    const auto cancelled = [&] { return isCancelled != nullptr && (*isCancelled)(); };
    std::size_t kept = 0;
    // Stopped where `read` would have stopped: with the names kept so far, and never cut by the limit, which ends
    // the reading before any further question.
    const auto stop = [&] {
        names.resize(kept);
        full = false;
        outcome = Outcome::stopped;
        return true;
    };
    if (beforeReading != nullptr && !(*beforeReading)(status))
        return stop();
    bool cut = false;
    for (const Name &entry : names) {
        for (std::uint32_t skip = 0; skip < entry.skippedBefore; ++skip)
            if (cancelled())
                return stop();
        if (static_cast<std::int64_t>(kept) >= limit) {
            cut = true;
            break;
        }
        ++kept;
        if (cancelled())
            return stop();
    }
    if (!cut)
        for (std::uint32_t skip = 0; skip < skippedAfter; ++skip)
            if (cancelled())
                return stop();
    names.resize(kept);
    full = full || cut;
    return true;
}

SpaceCleaningFolderPrefetch::SpaceCleaningFolderPrefetch(int threads)
{
    const int count = std::max(threads, 1);
    m_threads.reserve(static_cast<std::size_t>(count));
    // A thread the system refuses only reads less ahead: the walk reads what no thread reads.
    try {
        for (int index = 0; index < count; ++index)
            m_threads.emplace_back([this] { run(); });
    } catch (const std::system_error &) {
    }
}

SpaceCleaningFolderPrefetch::~SpaceCleaningFolderPrefetch()
{
    m_stopping.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_work.notify_all();
    for (auto &thread : m_threads)
        thread.join();
}

SpaceCleaningFolderPrefetch::Ticket SpaceCleaningFolderPrefetch::request(std::string name, int parentDescriptor,
                                                                         std::shared_ptr<const void> parent,
                                                                         const SpaceCleaningFileIdentity &expected,
                                                                         std::int64_t limit)
{
    Ticket ticket;
    {
        std::lock_guard lock(m_mutex);
        ticket = std::make_shared<Request>(std::move(name), parentDescriptor, std::move(parent), expected,
                                           std::min(limit, kAheadNames), m_nextSequence++);
        m_queued.push_back(ticket);
    }
    return ticket;
}

void SpaceCleaningFolderPrefetch::handOut()
{
    bool waiting = false;
    {
        std::lock_guard lock(m_mutex);
        waiting = !m_queued.empty();
    }
    if (waiting)
        m_work.notify_all();
}

SpaceCleaningFolderReading *SpaceCleaningFolderPrefetch::claim(const Ticket &ticket)
{
    std::unique_lock lock(m_mutex);
    Request &request = *ticket;
    if (request.m_state == Request::State::queued) {
        request.m_state = Request::State::claimed;
        request.m_parent.reset();
        const auto found = std::lower_bound(
            m_queued.begin(), m_queued.end(), request.m_sequence,
            [](const Ticket &queued, std::uint64_t sequence) { return queued->m_sequence < sequence; });
        if (found != m_queued.end() && found->get() == &request)
            m_queued.erase(found);
        return nullptr;
    }
    // A folder the walk reaches while a thread reads it is mostly a few system calls from done: the walk watches
    // for it a little while on its own core before anything else. Put to sleep, it waited for the wake of a
    // sleeping core each time, on a virtual machine longer than the reading, and with more threads reading
    // alongside it, more often: the walk slowed as cores were added.
    if (request.m_state == Request::State::reading) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWatch;
        for (int turn = 1; !request.m_read.load(std::memory_order_acquire); ++turn)
            if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until)
                break;
        lock.lock();
    }
    // While a thread reads it still, the caller reads the folder the walk takes after it, as a thread would:
    // otherwise the walk waits idle while the readings it needs are all on the reading threads.
    while (request.m_state == Request::State::reading) {
        if (!m_queued.empty() && hasRoom()) {
            readNext(lock, m_claimBuffer);
            continue;
        }
        m_finished.wait(lock,
                        [&] { return request.m_state != Request::State::reading || (!m_queued.empty() && hasRoom()); });
    }
    if (request.m_state != Request::State::done)
        return nullptr;
    request.m_state = Request::State::claimed;
    request.m_parent.reset();
    m_done.erase(request.m_sequence);
    const bool wake = !m_queued.empty() && (kAhead - m_done.size() - m_reading) % kWakeStep == 0;
    lock.unlock();
    if (wake)
        m_work.notify_all();
    return &request.m_reading;
}

void SpaceCleaningFolderPrefetch::run()
{
    std::vector<char> buffer;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_work.wait(lock, [&] {
            return m_stopped ||
                   (!m_queued.empty() &&
                    (hasRoom() || (!m_done.empty() && m_queued.back()->m_sequence > m_done.begin()->first)));
        });
        if (m_stopped)
            return;
        if (!hasRoom()) {
            // The oldest reading waiting is the one the walk reaches last: it gives way to a folder pushed since,
            // and waits in the queue to be read again.
            Ticket evicted = std::move(m_done.begin()->second);
            m_done.erase(m_done.begin());
            evicted->m_reading.closeFolder();
            evicted->m_reading.names.clear();
            evicted->m_state = Request::State::queued;
            evicted->m_read.store(false, std::memory_order_relaxed);
            const auto at = std::lower_bound(
                m_queued.begin(), m_queued.end(), evicted->m_sequence,
                [](const Ticket &queued, std::uint64_t sequence) { return queued->m_sequence < sequence; });
            m_queued.insert(at, std::move(evicted));
        }
        readNext(lock, buffer);
    }
}

void SpaceCleaningFolderPrefetch::readNext(std::unique_lock<std::mutex> &lock, std::vector<char> &buffer)
{
    Ticket ticket = std::move(m_queued.back());
    m_queued.pop_back();
    Request &request = *ticket;
    request.m_state = Request::State::reading;
    ++m_reading;
    lock.unlock();
    // Below its parent a folder is opened by its name; its path is not asked for.
    request.m_reading.read(std::string(), request.m_name, request.m_parentDescriptor, &request.m_expected,
                           request.m_limit, buffer, nullptr, &m_isStopping, false);
    lock.lock();
    --m_reading;
    request.m_state = Request::State::done;
    request.m_read.store(true, std::memory_order_release);
    m_done.emplace(request.m_sequence, std::move(ticket));
    m_finished.notify_all();
}

} // namespace ZazovoruVoda
