#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningVerificationPool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

namespace ZazovoruVoda {

namespace {

/// Objects one thread claims at a time: few enough to spread a small scan, enough to keep the lock cold and to let
/// the objects of neighbouring folders share the check of their outer folders, which each chunk proves afresh from
/// the root (a home folder's small folders hold a handful of items each, so a chunk spans several of them).
constexpr std::size_t kChunk = 64;

/// Items taken between two wakes of the waiting threads.
constexpr std::size_t kWakeStep = SpaceCleaningVerificationPool::kWindow / 4;

/// How long the taker watches for a check in progress before it sleeps.
constexpr std::chrono::microseconds kWatch{200};

} // namespace

int SpaceCleaningVerificationPool::defaultThreadCount()
{
    // The cores this process may run on, not those of the machine: confined to fewer, more threads only take turns
    // on them and wake each other.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (cores <= 0)
        cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

SpaceCleaningVerificationPool::SpaceCleaningVerificationPool(const std::vector<Item> &items, int threads,
                                                             Preparation prepare)
    : m_items(items), m_slots(kWindow), m_filled(std::make_unique<std::atomic<bool>[]>(kWindow)),
      m_prepare(std::move(prepare))
{
    for (std::size_t slot = 0; slot < kWindow; ++slot)
        m_filled[slot].store(false, std::memory_order_relaxed);
    if (items.empty())
        return;
    const int count = std::clamp(threads, 1, static_cast<int>(std::min<std::size_t>(items.size(), 64)));
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        m_threads.emplace_back([this] { run(); });
}

SpaceCleaningVerificationPool::~SpaceCleaningVerificationPool()
{
    stop();
    for (auto &thread : m_threads)
        thread.join();
}

void SpaceCleaningVerificationPool::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped.store(true);
    m_room.notify_all();
}

void SpaceCleaningVerificationPool::run()
{
    std::vector<SpaceCleaningScanWorker::ItemCheck> checks;
    checks.reserve(kChunk);
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_waitingThreads;
        m_room.wait(lock, [&] { return m_stopped.load() || m_next >= m_items.size() || m_next < m_taken + kWindow; });
        --m_waitingThreads;
        if (m_stopped.load() || m_next >= m_items.size())
            return;
        const std::size_t first = m_next;
        const std::size_t last = std::min({first + kChunk, m_items.size(), m_taken + kWindow});
        m_next = last;
        lock.unlock();
        checks.clear();
        if (!m_stopped.load(std::memory_order_relaxed)) {
            checks.resize(last - first);
            SpaceCleaningScanWorker::checkItems(m_items.data() + first, last - first, checks.data());
            if (m_prepare)
                m_prepare(first, last);
        }
        lock.lock();
        for (std::size_t offset = 0; offset < checks.size(); ++offset) {
            m_slots[(first + offset) % kWindow] = std::move(checks[offset]);
            m_filled[(first + offset) % kWindow].store(true, std::memory_order_release);
        }
        if (m_takerWaiting)
            m_ready.notify_one();
    }
}

std::optional<SpaceCleaningScanWorker::ItemCheck>
SpaceCleaningVerificationPool::take(std::size_t index, const std::function<bool()> &isCancelled)
{
    auto &slot = m_slots[index % kWindow];
    // The check is mostly a few system calls from done: the taker watches for it a little while on its own core
    // first. Put to sleep, it waited for the wake of a sleeping core each time, on a virtual machine longer than
    // the check, and more often the more threads were checking.
    const auto until = std::chrono::steady_clock::now() + kWatch;
    for (int turn = 1; !m_filled[index % kWindow].load(std::memory_order_acquire); ++turn)
        if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until)
            break;
    std::unique_lock lock(m_mutex);
    while (!slot) {
        if (m_stopped.load())
            return std::nullopt;
        m_takerWaiting = true;
        const bool ready = m_ready.wait_for(lock, std::chrono::milliseconds(10), [&] { return slot.has_value(); });
        m_takerWaiting = false;
        if (ready)
            break;
        lock.unlock();
        const bool cancelled = isCancelled && isCancelled();
        lock.lock();
        if (cancelled) {
            m_stopped.store(true);
            m_room.notify_all();
            return std::nullopt;
        }
    }
    auto check = std::move(*slot);
    slot.reset();
    m_filled[index % kWindow].store(false, std::memory_order_relaxed);
    m_taken = index + 1;
    // The waiting threads wake once a quarter of the window is free, and then check until it is full again: a
    // wake for every chunk taken cost the taker a system call per chunk, more than judging the chunk's items. Only
    // as many wake as there are chunks to claim: the others found none and went back to sleep, each wake a core's.
    if (m_waitingThreads > 0 && m_taken == m_items.size())
        m_room.notify_all();
    else if (m_waitingThreads > 0 && m_taken % kWakeStep == 0)
        for (std::size_t chunk = 0; chunk < kWakeStep / kChunk; ++chunk)
            m_room.notify_one();
    return check;
}

} // namespace ZazovoruVoda
