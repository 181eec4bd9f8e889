#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <functional>

namespace QuorvelDarireri {

namespace {

constexpr std::size_t kCancellationStride = 256;

bool cancelled(const std::function<bool()> &isCancelled)
{
    return isCancelled && isCancelled();
}

/// Three-way comparison of two sort keys made by `Text::localizedStandardSortKey`.
int compareKeys(const std::string &a, const std::string &b)
{
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

CleaningResultsEntry::CleaningResultsEntry(CleaningItemDisplay row, std::size_t atPosition)
    : item(std::move(row)), position(atPosition)
{
    path = item.url.standardized().path();
    directory = item.subtitle;
    type = item.typeLabel();
    identity = item.id.text();
    namespace Text = ZazovoruVoda::Text;
    nameKey = Text::localizedStandardSortKey(item.name);
    directoryKey = Text::localizedStandardSortKey(directory);
    typeKey = Text::localizedStandardSortKey(type);
    pathKey = Text::localizedStandardSortKey(path);
    foldedName = Text::folded(item.name);
    foldedPath = Text::folded(path);
}

std::size_t CleaningResultsQueryHash::operator()(const CleaningResultsQuery &query) const noexcept
{
    std::size_t seed = std::hash<int>{}(query.tab);
    auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(query.sort));
    mix(std::hash<bool>{}(query.ascending));
    mix(std::hash<std::string>{}(query.search));
    if (query.selectedRevision) {
        mix(1);
        mix(std::hash<std::uint64_t>{}(*query.selectedRevision));
    } else {
        mix(0);
    }
    return seed;
}

CleaningResultsIndex::CleaningResultsIndex() : CleaningResultsIndex({}, {}) {}

CleaningResultsIndex::CleaningResultsIndex(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommendedIDs,
                                           const std::function<bool()> &isCancelled)
    : m_items(std::move(items)), m_categories(3)
{
    m_entries.reserve(m_items.size());
    m_positions.reserve(m_items.size());
    for (std::size_t position = 0; position < m_items.size(); ++position) {
        const CleaningItemDisplay &row = m_items[position];
        m_entries.emplace_back(row, position);
        m_positions.emplace(row.id, position);
        if (row.kind == ZazovoruVoda::SpaceCleaningKind::runningApplication)
            ++m_runningApplications;
        // A protected row is never recommended, even when the set names it.
        if (row.group == CleaningResultGroup::protected_) {
            m_categories[2].push_back(position);
            m_protected.push_back(row);
            m_protectedAllocated += row.allocatedBytes;
            continue;
        }
        m_reviewable.push_back(row);
        m_reviewableAllocated += row.allocatedBytes;
        if (recommendedIDs.count(row.id)) {
            m_categories[0].push_back(position);
            m_recommended.push_back(row);
            m_recommendedAllocated += row.allocatedBytes;
        } else {
            m_categories[1].push_back(position);
            m_other.push_back(row);
        }
    }
    for (int tab = 0; tab < 3; ++tab) {
        CleaningResultsQuery query;
        query.tab = tab;
        auto projection = project(entries(tab, nullptr), query, isCancelled);
        m_defaultProjections.push_back(std::make_shared<const CleaningResultsProjection>(
            projection ? std::move(*projection) : CleaningResultsProjection{}));
    }
}

const CleaningResultsProjection *CleaningResultsIndex::defaultProjection(int tab) const
{
    if (tab < 0 || tab >= static_cast<int>(m_defaultProjections.size()))
        return nullptr;
    return m_defaultProjections[static_cast<std::size_t>(tab)].get();
}

std::shared_ptr<const CleaningResultsProjection> CleaningResultsIndex::sharedDefaultProjection(int tab) const
{
    if (tab < 0 || tab >= static_cast<int>(m_defaultProjections.size()))
        return nullptr;
    return m_defaultProjections[static_cast<std::size_t>(tab)];
}

std::optional<std::size_t> CleaningResultsIndex::position(const ZazovoruVoda::Uuid &id) const
{
    const auto found = m_positions.find(id);
    if (found == m_positions.end())
        return std::nullopt;
    return found->second;
}

const CleaningItemDisplay *CleaningResultsIndex::item(const ZazovoruVoda::Uuid &id) const
{
    const auto at = position(id);
    return at ? &m_items[*at] : nullptr;
}

const std::vector<std::size_t> &CleaningResultsIndex::category(int tab) const
{
    static const std::vector<std::size_t> none;
    if (tab < 0 || tab > 2)
        return none;
    return m_categories[static_cast<std::size_t>(tab)];
}

std::vector<const CleaningResultsEntry *> CleaningResultsIndex::selectedEntries(const CleaningIDSet &ids) const
{
    std::vector<const CleaningResultsEntry *> selected;
    if (ids.size() <= m_entries.size() / 4) {
        // A small selection: look each one up and put them back in list order.
        std::vector<std::size_t> positions;
        positions.reserve(ids.size());
        for (const auto &id : ids)
            if (const auto found = m_positions.find(id); found != m_positions.end())
                positions.push_back(found->second);
        std::sort(positions.begin(), positions.end());
        for (std::size_t position : positions)
            if (m_entries[position].item.isSelectable)
                selected.push_back(&m_entries[position]);
        return selected;
    }
    for (const CleaningResultsEntry &entry : m_entries)
        if (entry.item.isSelectable && ids.count(entry.item.id))
            selected.push_back(&entry);
    return selected;
}

std::vector<CleaningItemDisplay> CleaningResultsIndex::selectedItems(const CleaningIDSet &ids) const
{
    std::vector<CleaningItemDisplay> rows;
    for (const CleaningResultsEntry *entry : selectedEntries(ids))
        rows.push_back(entry->item);
    return rows;
}

std::vector<const CleaningResultsEntry *> CleaningResultsIndex::entries(int tab, const CleaningIDSet *ids) const
{
    if (ids)
        return selectedEntries(*ids);
    std::vector<const CleaningResultsEntry *> list;
    const auto &positions = category(tab);
    list.reserve(positions.size());
    for (std::size_t position : positions)
        list.push_back(&m_entries[position]);
    return list;
}

std::size_t CleaningResultsIndex::entryCount(int tab) const
{
    return category(tab).size();
}

bool CleaningResultsIndex::precedes(const CleaningResultsEntry &a, const CleaningResultsEntry &b,
                                    const CleaningResultsQuery &query)
{
    int primary = 0;
    if (query.sort == "name")
        primary = compareKeys(a.nameKey, b.nameKey);
    else if (query.sort == "directory")
        primary = compareKeys(a.directoryKey, b.directoryKey);
    else if (query.sort == "type")
        primary = compareKeys(a.typeKey, b.typeKey);
    else if (query.sort == "modified") {
        const double left = a.item.modifiedDate.secondsSinceReferenceDate;
        const double right = b.item.modifiedDate.secondsSinceReferenceDate;
        primary = left < right ? -1 : (left > right ? 1 : 0);
    } else {
        primary = a.item.bytes < b.item.bytes ? -1 : (a.item.bytes > b.item.bytes ? 1 : 0);
    }
    if (primary != 0)
        return query.ascending ? primary < 0 : primary > 0;
    // Ties keep ascending path order in both directions, so flipping the direction never reorders equal rows.
    if (const int byPath = compareKeys(a.pathKey, b.pathKey); byPath != 0)
        return byPath < 0;
    if (a.path != b.path)
        return a.path < b.path;
    return a.identity < b.identity;
}

std::optional<CleaningResultsProjection>
CleaningResultsIndex::project(const std::vector<const CleaningResultsEntry *> &entries,
                              const CleaningResultsQuery &query, const std::function<bool()> &isCancelled)
{
    std::vector<const CleaningResultsEntry *> kept;
    kept.reserve(entries.size());
    const std::string needle = query.search.empty() ? std::string() : ZazovoruVoda::Text::folded(query.search);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % kCancellationStride == 0 && cancelled(isCancelled))
            return std::nullopt;
        const CleaningResultsEntry *entry = entries[i];
        if (query.search.empty() || entry->foldedName.find(needle) != std::string::npos ||
            entry->foldedPath.find(needle) != std::string::npos)
            kept.push_back(entry);
    }
    if (kept.size() >= 2) {
        // Bottom-up merge sort: stable, and cancellable between passes and every 256 placements.
        std::vector<const CleaningResultsEntry *> scratch(kept.size());
        std::vector<const CleaningResultsEntry *> *source = &kept;
        std::vector<const CleaningResultsEntry *> *target = &scratch;
        const std::size_t count = kept.size();
        for (std::size_t width = 1; width < count; width *= 2) {
            if (cancelled(isCancelled))
                return std::nullopt;
            std::size_t out = 0;
            for (std::size_t left = 0; left < count; left += 2 * width) {
                const std::size_t middle = std::min(left + width, count);
                const std::size_t right = std::min(left + 2 * width, count);
                std::size_t i = left;
                std::size_t j = middle;
                while (i < middle || j < right) {
                    if (out % kCancellationStride == 0 && cancelled(isCancelled))
                        return std::nullopt;
                    // The right run's element goes first only when it strictly precedes the left one.
                    if (i < middle && (j >= right || !precedes(*(*source)[j], *(*source)[i], query)))
                        (*target)[out++] = (*source)[i++];
                    else
                        (*target)[out++] = (*source)[j++];
                }
            }
            std::swap(source, target);
        }
        if (source != &kept)
            kept.swap(scratch);
    }
    if (cancelled(isCancelled))
        return std::nullopt;
    CleaningResultsProjection projection;
    projection.items.reserve(kept.size());
    for (const CleaningResultsEntry *entry : kept) {
        projection.items.push_back(entry->item);
        if (entry->item.isSelectable)
            projection.selectableIDs.insert(entry->item.id);
    }
    return projection;
}

} // namespace QuorvelDarireri
