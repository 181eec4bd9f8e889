#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageParsedFile.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What each session log yielded, keyed by the file's path, handed back while the file's size and modification
/// date stay the same so that a scan parses only new or changed files. Bounded by the number of files, an
/// estimated memory cost and the number of records and readings held; the least recently used file goes first.
/// Everything held is cut to the last 31 days before the scan time. A plain value owned by one log reader.
class AIUsageParseCache
{
public:
    /// The limits the AI usage model's log reader uses.
    static constexpr std::int64_t kDefaultMaximumEntries = 400;
    static constexpr std::int64_t kDefaultMaximumCost = 16777216;
    static constexpr std::int64_t kDefaultMaximumItems = 28000;

    /// Limits below 0 are taken as 0; `maximumEntries` 0 caches nothing.
    AIUsageParseCache(std::int64_t maximumEntries, std::int64_t maximumCost, std::int64_t maximumItems);

    /// The file's windowed result when it is cached with this size and modification date; an entry for another
    /// size or date is stale and removed. A hit counts as a use.
    std::optional<AIUsageParsedFile> value(const std::string &path, std::int64_t size, Date modified, Date now);
    /// Stores a freshly parsed file (windowed with `now`), replacing any entry for the path, then evicts the least
    /// recently used entries until every limit holds. A file too large for the limits on its own is not stored.
    void insert(const AIUsageParsedFile &file, const std::string &path, std::int64_t size, Date modified, Date now);
    /// Keeps only the paths the latest scan found and whose modification date lies within 31 days of `now`, and
    /// cuts what they hold to the window.
    void prune(const std::set<std::string> &keeping, Date now);

    /// Estimated memory of an entry: 256 + the path's bytes, 512 per reading, and per record 256 + the bytes of
    /// its id and model.
    static std::int64_t cost(const std::string &path, const std::vector<AITokenRecord> &records,
                             const std::vector<AIQuotaSnapshot> &snapshots);

    std::int64_t count() const { return static_cast<std::int64_t>(m_entries.size()); }
    std::int64_t totalCost() const { return m_totalCost; }
    std::int64_t totalItems() const { return m_totalItems; }
    std::uint64_t access() const { return m_access; }
    std::int64_t maximumEntries() const { return m_maximumEntries; }
    std::int64_t maximumCost() const { return m_maximumCost; }
    std::int64_t maximumItems() const { return m_maximumItems; }
    bool contains(const std::string &path) const { return m_entries.contains(path); }
    /// True when `value` would hand back the file's entry now (same size and modification date); changes nothing.
    bool holds(const std::string &path, std::int64_t size, Date modified) const
    {
        const auto found = m_entries.find(path);
        return found != m_entries.end() && found->second.size == size && found->second.modified == modified;
    }

private:
    struct Entry
    {
        std::int64_t size = 0;
        Date modified;
        AIUsageParsedFile value;
        std::int64_t cost = 0;
        std::uint64_t access = 0;
    };

    static std::int64_t items(const AIUsageParsedFile &file);
    bool exceedsLimits() const;
    // Every change of an entry goes through these, so that the totals stay those of the entries.
    void erase(std::map<std::string, Entry>::iterator entry);
    void setValue(Entry &entry, const std::string &path, AIUsageParsedFile value);

    std::map<std::string, Entry> m_entries;
    /// The sums of the entries' costs and items, kept as entries come and go: a scan that stores hundreds of files
    /// checks the limits after each, and adding them up every time would cost it the square of their number.
    std::int64_t m_totalCost = 0;
    std::int64_t m_totalItems = 0;
    std::uint64_t m_access = 0;
    std::int64_t m_maximumEntries;
    std::int64_t m_maximumCost;
    std::int64_t m_maximumItems;
};

} // namespace ZazovoruVoda
