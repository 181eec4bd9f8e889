/*
 * Keeps parsed log results in a map by path and serves them again until the file's size or
 * modification date differs. Look-ups and inserts stamp an entry from one rising counter, and
 * eviction removes the lowest stamp first. Running totals of cost and items are adjusted with
 * every change to an entry, so the limits can be checked without summing the map. Pruning walks
 * the sorted map beside the sorted set of paths to keep.
 */
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"

#include <algorithm>

namespace ZazovoruVoda {

AIUsageParseCache::AIUsageParseCache(std::int64_t maximumEntries, std::int64_t maximumCost, std::int64_t maximumItems)
    : m_maximumEntries(std::max<std::int64_t>(maximumEntries, 0)),
      m_maximumCost(std::max<std::int64_t>(maximumCost, 0)), m_maximumItems(std::max<std::int64_t>(maximumItems, 0))
{
}

std::int64_t AIUsageParseCache::cost(const std::string &path, const std::vector<AITokenRecord> &records,
                                     const std::vector<AIQuotaSnapshot> &snapshots)
{
    // A 40-byte path with 2 readings starts at 256 + 40 + 1024 = 1320; one record with a 36-byte
    // id and a 14-byte model adds 306, giving 1626.
    auto total = static_cast<std::int64_t>(256 + path.size() + 512 * snapshots.size());
    for (const auto &record : records)
        total += static_cast<std::int64_t>(256 + record.id.size() + record.model.size());
    return total;
}

std::int64_t AIUsageParseCache::items(const AIUsageParsedFile &file)
{
    return static_cast<std::int64_t>(file.records.size() + file.snapshots.size());
}

void AIUsageParseCache::erase(std::map<std::string, Entry>::iterator entry)
{
    // The totals are reduced first, because the entry can no longer be read once the map has
    // erased it.
    m_totalCost -= entry->second.cost;
    m_totalItems -= items(entry->second.value);
    m_entries.erase(entry);
}

void AIUsageParseCache::setValue(Entry &entry, const std::string &path, AIUsageParsedFile value)
{
    // The old cost and items must be subtracted before the value is overwritten, and the new ones
    // are measured on the stored value, since the parameter has been moved from by then.
    m_totalCost -= entry.cost;
    m_totalItems -= items(entry.value);
    entry.value = std::move(value);
    entry.cost = cost(path, entry.value.records, entry.value.snapshots);
    m_totalCost += entry.cost;
    m_totalItems += items(entry.value);
}

bool AIUsageParseCache::exceedsLimits() const
{
    return count() > m_maximumEntries || totalCost() > m_maximumCost || totalItems() > m_maximumItems;
}

std::optional<AIUsageParsedFile> AIUsageParseCache::value(const std::string &path, std::int64_t size, Date modified,
                                                          Date now)
{
    const auto found = m_entries.find(path);
    if (found == m_entries.end())
        return std::nullopt;
    Entry &entry = found->second;
    if (entry.size != size || entry.modified != modified) {
        erase(found);
        return std::nullopt;
    }
    // The window moves with `now`, so a hit is cut again and its cost and items are recounted.
    setValue(entry, path, entry.value.windowed(now));
    entry.access = ++m_access;
    return entry.value;
}

void AIUsageParseCache::insert(const AIUsageParsedFile &file, const std::string &path, std::int64_t size, Date modified,
                               Date now)
{
    // The earlier entry goes even when the new result turns out too large to store.
    if (const auto found = m_entries.find(path); found != m_entries.end())
        erase(found);
    AIUsageParsedFile windowed = file.windowed(now);
    const std::int64_t entryCost = cost(path, windowed.records, windowed.snapshots);
    if (m_maximumEntries <= 0 || entryCost > m_maximumCost || items(windowed) > m_maximumItems)
        return;
    m_totalCost += entryCost;
    m_totalItems += items(windowed);
    m_entries[path] = Entry{size, modified, std::move(windowed), entryCost, ++m_access};
    // The new entry has the highest stamp and fits the limits alone, so the loop ends before
    // reaching it.
    while (exceedsLimits()) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.access < oldest->second.access)
                oldest = it;
        erase(oldest);
    }
}

void AIUsageParseCache::prune(const std::set<std::string> &keeping, Date now)
{
    const Date oldestModification = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    // Both are ordered by path: one walk through each instead of a look-up of every entry's long path.
    auto kept = keeping.begin();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // With a and c kept and entries a, b and c, the walk at b moves on to c, erases b, and
        // still matches c next.
        while (kept != keeping.end() && *kept < it->first)
            ++kept;
        const bool met = kept != keeping.end() && *kept == it->first;
        if (!met || it->second.modified < oldestModification) {
            // The iterator advances before the erase invalidates its old position.
            erase(it++);
            continue;
        }
        // Cut only what holds something outside the window: copying every entry each pass would cost a warm
        // refresh more than all else it does.
        const AIUsageParsedFile &value = it->second.value;
        const bool cuts =
            std::any_of(
                value.records.begin(), value.records.end(),
                [&](const AITokenRecord &record) { return !AIUsageParsedFile::isInWindow(record.timestamp, now); }) ||
            std::any_of(value.snapshots.begin(), value.snapshots.end(), [&](const AIQuotaSnapshot &snapshot) {
                return !AIUsageParsedFile::isInWindow(snapshot.observedAt, now);
            });
        if (cuts)
            setValue(it->second, it->first, value.windowed(now));
        ++it;
    }
}

} // namespace ZazovoruVoda
