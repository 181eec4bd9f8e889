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
    auto total = static_cast<std::int64_t>(256 + path.size() + 512 * snapshots.size());
    for (const auto &record : records)
        total += static_cast<std::int64_t>(256 + record.id.size() + record.model.size());
    return total;
}

std::int64_t AIUsageParseCache::items(const AIUsageParsedFile &file)
{
    return static_cast<std::int64_t>(file.records.size() + file.snapshots.size());
}

std::int64_t AIUsageParseCache::totalCost() const
{
    std::int64_t total = 0;
    for (const auto &[path, entry] : m_entries)
        total += entry.cost;
    return total;
}

std::int64_t AIUsageParseCache::totalItems() const
{
    std::int64_t total = 0;
    for (const auto &[path, entry] : m_entries)
        total += items(entry.value);
    return total;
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
        m_entries.erase(found);
        return std::nullopt;
    }
    entry.value = entry.value.windowed(now);
    entry.cost = cost(path, entry.value.records, entry.value.snapshots);
    entry.access = ++m_access;
    return entry.value;
}

void AIUsageParseCache::insert(const AIUsageParsedFile &file, const std::string &path, std::int64_t size, Date modified,
                               Date now)
{
    m_entries.erase(path);
    AIUsageParsedFile windowed = file.windowed(now);
    const std::int64_t entryCost = cost(path, windowed.records, windowed.snapshots);
    if (m_maximumEntries <= 0 || entryCost > m_maximumCost || items(windowed) > m_maximumItems)
        return;
    m_entries[path] = Entry{size, modified, std::move(windowed), entryCost, ++m_access};
    while (exceedsLimits()) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.access < oldest->second.access)
                oldest = it;
        m_entries.erase(oldest);
    }
}

void AIUsageParseCache::prune(const std::set<std::string> &keeping, Date now)
{
    const Date oldestModification = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    // Both are ordered by path: one walk through each instead of a look-up of every entry's long path.
    auto kept = keeping.begin();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        while (kept != keeping.end() && *kept < it->first)
            ++kept;
        const bool met = kept != keeping.end() && *kept == it->first;
        if (!met || it->second.modified < oldestModification) {
            it = m_entries.erase(it);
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
        if (cuts) {
            it->second.value = value.windowed(now);
            it->second.cost = cost(it->first, it->second.value.records, it->second.value.snapshots);
        }
        ++it;
    }
}

} // namespace ZazovoruVoda
