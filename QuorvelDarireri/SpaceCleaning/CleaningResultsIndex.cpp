#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <numeric>
#include <string_view>

namespace QuorvelDarireri {

namespace {

constexpr std::size_t kCancellationStride = 256;

bool cancelled(const std::function<bool()> &isCancelled)
{
    return isCancelled && isCancelled();
}

/// Texts copied into blocks that never move, for views that live as long as the blocks: many short texts without
/// an allocation each.
class TextBlocks
{
public:
    std::string_view add(std::string_view text)
    {
        constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
        if (text.size() > m_left) {
            m_left = std::max(kBlockBytes, text.size());
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_left));
            m_free = m_blocks.back().get();
        }
        if (!text.empty())
            std::memcpy(m_free, text.data(), text.size());
        const std::string_view added(m_free, text.size());
        m_free += text.size();
        m_left -= text.size();
        return added;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    std::size_t m_left = 0;
};

/// Dense ranks of `texts` in the localized standard order: equal texts, and texts whose sort keys are equal, get
/// the same rank. Each distinct text is keyed once, however many rows share it (folders and types repeat a lot).
/// `textAt(i)` is the text of row `i` of `count`, read once each and valid until the ranks are made: a list of the
/// texts would be held beside the index as it grows.
template <class TextAt> std::vector<std::uint32_t> textRanks(std::size_t count, const TextAt &textAt)
{
    std::unordered_map<std::string_view, std::uint32_t> distinct;
    distinct.reserve(count);
    std::vector<std::uint32_t> slots(count);
    std::vector<std::string_view> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = textAt(i);
        const auto [found, added] = distinct.emplace(text, static_cast<std::uint32_t>(values.size()));
        if (added)
            values.push_back(text);
        slots[i] = found->second;
    }
    std::vector<std::string> keys(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        keys[i] = ZazovoruVoda::Text::localizedStandardSortKey(values[i]);
    std::vector<std::uint32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint32_t> rankOf(values.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i]] != keys[order[i - 1]])
            ++rank;
        rankOf[order[i]] = rank;
    }
    for (std::uint32_t &slot : slots)
        slot = rankOf[slot];
    return slots;
}

/// The entry's value for a sort key as one number that orders as the key does.
std::uint64_t primaryKey(const CleaningResultsEntry &entry, int key)
{
    switch (key) {
    case 0:
        return entry.nameRank;
    case 1:
        return entry.directoryRank;
    case 2:
        return entry.typeRank;
    case 3: {
        // Negative times order below positive ones, and minus zero equals zero.
        const double seconds = entry.modified == 0 ? 0.0 : entry.modified;
        const auto bits = std::bit_cast<std::uint64_t>(seconds);
        return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    default:
        return entry.bytes;
    }
}

/// Positions of `entries` in the key's ascending order, ties by the unique tie rank.
std::vector<std::uint32_t> ascendingOrder(const std::vector<CleaningResultsEntry> &entries, int key)
{
    // The positions are sorted in place, reading the compared values from the entries: a list of values beside
    // each position would be four times the order's size, and the five keys' orders are made side by side.
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto sortBy = [&](auto primary) {
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const CleaningResultsEntry &left = entries[a];
            const CleaningResultsEntry &right = entries[b];
            const std::uint64_t leftKey = primary(left);
            const std::uint64_t rightKey = primary(right);
            return leftKey != rightKey ? leftKey < rightKey : left.tieRank < right.tieRank;
        });
    };
    // One comparison per key, so the key's choice is made once per sort rather than once per comparison.
    switch (key) {
    case 0:
        sortBy([](const CleaningResultsEntry &entry) -> std::uint64_t { return entry.nameRank; });
        break;
    case 1:
        sortBy([](const CleaningResultsEntry &entry) -> std::uint64_t { return entry.directoryRank; });
        break;
    case 2:
        sortBy([](const CleaningResultsEntry &entry) -> std::uint64_t { return entry.typeRank; });
        break;
    case 3:
        sortBy([](const CleaningResultsEntry &entry) { return primaryKey(entry, 3); });
        break;
    default:
        sortBy([](const CleaningResultsEntry &entry) -> std::uint64_t { return entry.bytes; });
        break;
    }
    return order;
}

} // namespace

CleaningItemList::CleaningItemList(std::shared_ptr<const Rows> rows, Positions positions)
    : m_rows(std::move(rows)), m_positions(std::make_shared<const Positions>(std::move(positions)))
{
}

CleaningItemList::const_iterator CleaningItemList::begin() const
{
    return m_positions ? const_iterator(m_rows->data(), m_positions->data()) : const_iterator();
}

CleaningItemList::const_iterator CleaningItemList::end() const
{
    return m_positions ? const_iterator(m_rows->data(), m_positions->data() + m_positions->size()) : const_iterator();
}

const CleaningItemList::Positions &CleaningItemList::positions() const
{
    static const Positions none;
    return m_positions ? *m_positions : none;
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

CleaningResultsIndex::CleaningResultsIndex() : CleaningResultsIndex(std::vector<CleaningItemDisplay>{}, {}) {}

CleaningResultsIndex::CleaningResultsIndex(std::vector<CleaningItemDisplay> items, const CleaningIDSet &recommendedIDs,
                                           const std::function<bool()> &isCancelled,
                                           ZazovoruVoda::ParallelExecutor *sortWorkers)
    : CleaningResultsIndex(std::make_shared<const CleaningItemList::Rows>(std::move(items)), recommendedIDs,
                           isCancelled, sortWorkers)
{
}

CleaningResultsIndex::CleaningResultsIndex(std::shared_ptr<const CleaningItemList::Rows> items,
                                           const CleaningIDSet &recommendedIDs,
                                           const std::function<bool()> &isCancelled,
                                           ZazovoruVoda::ParallelExecutor *sortWorkers)
    : m_items(items ? std::move(items) : std::make_shared<const CleaningItemList::Rows>())
{
    namespace Text = ZazovoruVoda::Text;
    const CleaningItemList::Rows &rows = *m_items;
    const std::size_t count = rows.size();

    // The standard form of a stored path is, but for "." and ".." components, the row's own address: only the
    // few rows whose form differs keep one, and the others read their own path.
    std::unordered_map<std::size_t, ZazovoruVoda::SpaceCleaningURL> standardized;
    for (std::size_t position = 0; position < count; ++position) {
        ZazovoruVoda::SpaceCleaningURL made = rows[position].url.standardized();
        if (std::string_view(made.path()) != std::string_view(rows[position].url.path()))
            standardized.emplace(position, std::move(made));
    }
    const auto pathAt = [&standardized, &rows](std::size_t position) -> std::string_view {
        if (standardized.empty())
            return rows[position].url.path();
        const auto found = standardized.find(position);
        return found != standardized.end() ? std::string_view(found->second.path())
                                           : std::string_view(rows[position].url.path());
    };

    // The tie order first, while the index holds nothing else: its keys are the largest of the build's working
    // lists. Path keys in blocks that never move, sorted once, then only the places are kept. One string grown key
    // by key would copy itself as it grows, holding up to twice the keys while it does.
    std::vector<std::uint32_t> tieRanks(count);
    {
        TextBlocks blocks;
        std::vector<std::string_view> keys(count);
        for (std::size_t position = 0; position < count; ++position)
            keys[position] = blocks.add(Text::localizedStandardSortKey(pathAt(position)));
        const auto key = [&keys](std::uint32_t at) { return keys[at]; };
        std::vector<std::uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            if (const int byKey = key(a).compare(key(b)); byKey != 0)
                return byKey < 0;
            if (pathAt(a) != pathAt(b))
                return pathAt(a) < pathAt(b);
            return rows[a].id.text() < rows[b].id.text();
        });
        for (std::size_t place = 0; place < count; ++place)
            tieRanks[order[place]] = static_cast<std::uint32_t>(place);
    }

    // The texts the ordering reads, each keyed once per distinct value, read from the rows as they are ranked.
    std::vector<std::uint32_t> nameRanks =
        textRanks(count, [&rows](std::size_t position) { return std::string_view(rows[position].name); });
    std::vector<std::uint32_t> directoryRanks =
        textRanks(count, [&rows](std::size_t position) { return std::string_view(rows[position].subtitle.str()); });
    std::vector<std::uint32_t> typeRanks;
    {
        // A type text follows from the row's kind of entry and its name's extension alone, and few of those exist:
        // each is made once.
        std::unordered_map<std::string, std::string> typeTexts;
        std::string typeKey;
        typeRanks = textRanks(count, [&](std::size_t position) {
            const CleaningItemDisplay &row = rows[position];
            typeKey.assign(1, static_cast<char>((row.isSimulator ? 1 : 0) | (row.isDirectory ? 2 : 0)));
            typeKey += row.url.pathExtension();
            auto type = typeTexts.find(typeKey);
            if (type == typeTexts.end())
                type = typeTexts.emplace(typeKey, row.typeLabel()).first;
            return std::string_view(type->second);
        });
    }
    m_entries.resize(count);
    m_positions.reserve(count, rowIDAt());
    std::vector<std::uint32_t> reviewable;
    CleaningItemList::Positions categories[3];
    m_selectableBits.assign((count + 63) / 64, 0);
    m_allocatedBytes.resize(count);
    m_orders.categories.reserve(count);
    for (std::size_t position = 0; position < count; ++position) {
        const CleaningItemDisplay &row = rows[position];
        CleaningResultsEntry &entry = m_entries[position];
        entry.nameRank = nameRanks[position];
        entry.directoryRank = directoryRanks[position];
        entry.typeRank = typeRanks[position];
        entry.tieRank = tieRanks[position];
        entry.bytes = row.bytes;
        entry.modified = row.modifiedDate.secondsSinceReferenceDate;
        m_allocatedBytes[position] = row.allocatedBytes;
        if (row.isSelectable)
            m_selectableBits[position / 64] |= std::uint64_t{1} << (position % 64);

        const auto at = static_cast<std::uint32_t>(position);
        m_positions.insert(row.id, at, rowIDAt());
        m_orders.categories.push_back(2);
        if (row.kind == ZazovoruVoda::SpaceCleaningKind::runningApplication)
            ++m_runningApplications;
        // A protected row is never recommended, even when the set names it.
        if (row.group == CleaningResultGroup::protected_) {
            categories[2].push_back(at);
            m_protectedAllocated += row.allocatedBytes;
            continue;
        }
        reviewable.push_back(at);
        m_reviewableAllocated += row.allocatedBytes;
        if (recommendedIDs.count(row.id)) {
            categories[0].push_back(at);
            m_orders.categories.back() = 0;
            m_recommendedAllocated += row.allocatedBytes;
        } else {
            categories[1].push_back(at);
            m_orders.categories.back() = 1;
        }
    }
    // The ranks are in the entries now; the orders and the texts come next.
    tieRanks = {};
    nameRanks = {};
    directoryRanks = {};
    typeRanks = {};
    // The category lists are the tab lists' own positions, held once.
    m_reviewable = CleaningItemList(m_items, std::move(reviewable));
    m_recommended = CleaningItemList(m_items, std::move(categories[0]));
    m_other = CleaningItemList(m_items, std::move(categories[1]));
    m_protected = CleaningItemList(m_items, std::move(categories[2]));
    // Each sort key's order is made once; the four besides size are sorted beside it on the workers handed in.
    {
        const int size = CleaningResultsOrders::kKeyCount - 1;
        std::vector<ZazovoruVoda::SerialTask<std::vector<std::uint32_t>>> others;
        if (sortWorkers)
            for (int key = 0; key < size; ++key)
                others.push_back(sortWorkers->submit(
                    [this, key](const ZazovoruVoda::CancellationToken &) { return ascendingOrder(m_entries, key); }));
        // The jobs read this index's entries: none may outlive a build that fails.
        std::size_t taken = 0;
        try {
            m_orders.ascending[size] = ascendingOrder(m_entries, size);
            for (int key = 0; key < size; ++key) {
                if (!sortWorkers) {
                    m_orders.ascending[key] = ascendingOrder(m_entries, key);
                    continue;
                }
                ++taken;
                m_orders.ascending[key] = others[taken - 1].get();
            }
        } catch (...) {
            for (std::size_t rest = taken; rest < others.size(); ++rest)
                others[rest].wait();
            throw;
        }
    }
    // Folded texts: a path that is its folder, a slash and its name folds as those parts do, so each folder and
    // each name is folded apart. Plain ASCII folds letter for letter and is written straight into the text; only
    // the other folders and names are folded once and kept, in blocks beside their map. A map of every folder and
    // name would be held beside the block of texts, the largest moment of the build, and most are ASCII.
    TextBlocks foldedBlocks;
    std::unordered_map<std::string_view, std::string_view> folded;
    const auto appendFolded = [&](std::string &text, std::string_view piece) {
        if (!std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            auto found = folded.find(piece);
            if (found == folded.end())
                found = folded.emplace(piece, foldedBlocks.add(Text::folded(piece))).first;
            text.append(found->second);
            return;
        }
        const std::size_t at = text.size();
        text.append(piece);
        for (std::size_t letter = at; letter < text.size(); ++letter)
            if (text[letter] >= 'A' && text[letter] <= 'Z')
                text[letter] = static_cast<char>(text[letter] - 'A' + 'a');
    };

    // Made after the sorts, so that the block of texts and the sorts' working lists are never held at once.
    // A row's text: its folded path (from its folded folder and name where the path is those two), and its folded
    // name again where the path does not hold it, each ended by a NUL byte.
    const auto appendRowText = [&](std::string &text, std::size_t position) {
        const CleaningItemDisplay &row = rows[position];
        const std::string_view path = pathAt(position);
        if (path.size() == row.subtitle.size() + 1 + row.name.size() &&
            path.compare(0, row.subtitle.size(), row.subtitle.str()) == 0 && path[row.subtitle.size()] == '/' &&
            path.compare(row.subtitle.size() + 1, std::string::npos, row.name) == 0 && !row.subtitle.empty() &&
            row.subtitle != "/") {
            // The folded path ends with the folded name, so the name needs no second look.
            appendFolded(text, row.subtitle.str());
            text.append("/");
            appendFolded(text, row.name);
        } else {
            const std::size_t pathStart = text.size();
            text += Text::folded(path);
            // Folded apart: the block is made at its exact size, and a name put in to be taken out again could
            // outgrow it.
            std::string name;
            appendFolded(name, row.name);
            // A name the folded path already holds needs no second look.
            if (std::string_view(text).substr(pathStart).find(name) == std::string_view::npos)
                text.append(1, '\0').append(name);
        }
        text.push_back('\0');
    };
    m_searchTexts.offsets.reserve(count + 1);
    std::string &searchText = m_searchTexts.text;
    {
        // The block is made once at its exact size: the texts are measured first (the folders and names that are not
        // ASCII are kept folded, so the second pass folds only the rare path that is not the two). One grown or trimmed
        // to size would be copied, and the copy and the block held side by side, the largest moment of the whole build.
        std::size_t size = 0;
        std::string scratch;
        for (std::size_t position = 0; position < count; ++position) {
            scratch.clear();
            appendRowText(scratch, position);
            size += scratch.size();
        }
        searchText.reserve(size);
    }
    for (std::size_t position = 0; position < count; ++position) {
        m_searchTexts.offsets.push_back(static_cast<std::uint32_t>(searchText.size()));
        appendRowText(searchText, position);
    }
    m_searchTexts.offsets.push_back(static_cast<std::uint32_t>(searchText.size()));
    standardized = {};
    folded = {};
    foldedBlocks = {};
    for (int key = 0; key < CleaningResultsOrders::kKeyCount; ++key) {
        const std::vector<std::uint32_t> &order = m_orders.ascending[key];
        std::vector<std::uint64_t> &starts = m_orders.runStarts[key];
        starts.assign((order.size() + 63) / 64, 0);
        for (std::size_t place = 0; place < order.size(); ++place)
            if (place == 0 || primaryKey(m_entries[order[place]], key) != primaryKey(m_entries[order[place - 1]], key))
                starts[place / 64] |= std::uint64_t{1} << (place % 64);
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
    const std::optional<std::uint32_t> found = m_positions.find(id, rowIDAt());
    if (!found)
        return std::nullopt;
    return *found;
}

const CleaningItemDisplay *CleaningResultsIndex::item(const ZazovoruVoda::Uuid &id) const
{
    const auto at = position(id);
    return at ? &(*m_items)[*at] : nullptr;
}

const CleaningItemList::Positions &CleaningResultsIndex::category(int tab) const
{
    static const CleaningItemList::Positions none;
    switch (tab) {
    case 0:
        return m_recommended.positions();
    case 1:
        return m_other.positions();
    case 2:
        return m_protected.positions();
    default:
        return none;
    }
}

CleaningResultsEntryList CleaningResultsIndex::selectedEntries(const CleaningIDSet &ids) const
{
    CleaningResultsEntryList selected{m_items, {}, this};
    const CleaningItemList::Rows &rows = *m_items;
    if (ids.size() <= m_entries.size() / 4) {
        // A small selection: look each one up and put them back in list order.
        std::vector<std::size_t> positions;
        positions.reserve(ids.size());
        for (const auto &id : ids)
            if (const std::optional<std::uint32_t> found = m_positions.find(id, rowIDAt()))
                positions.push_back(*found);
        std::sort(positions.begin(), positions.end());
        selected.entries.reserve(positions.size());
        for (std::size_t position : positions)
            if (rows[position].isSelectable)
                selected.entries.push_back(&m_entries[position]);
        return selected;
    }
    for (std::size_t position = 0; position < m_entries.size(); ++position)
        if (rows[position].isSelectable && ids.count(rows[position].id))
            selected.entries.push_back(&m_entries[position]);
    return selected;
}

CleaningItemList CleaningResultsIndex::selectedItems(const CleaningIDSet &ids) const
{
    const CleaningResultsEntryList selected = selectedEntries(ids);
    CleaningItemList::Positions positions;
    positions.reserve(selected.size());
    for (const CleaningResultsEntry *entry : selected.entries)
        positions.push_back(static_cast<std::uint32_t>(positionOf(*entry)));
    return CleaningItemList(m_items, std::move(positions));
}

CleaningItemList CleaningResultsIndex::itemsAt(CleaningItemList::Positions positions) const
{
    return CleaningItemList(m_items, std::move(positions));
}

int CleaningResultsIndex::sortKeyNumber(const std::string &sort)
{
    return sort == "name" ? 0 : sort == "directory" ? 1 : sort == "type" ? 2 : sort == "modified" ? 3 : 4;
}

CleaningResultsEntryList CleaningResultsIndex::entries(int tab, const CleaningIDSet *ids) const
{
    if (ids)
        return selectedEntries(*ids);
    // A whole category is read from the index's orders, so its entries are not listed one by one.
    CleaningResultsEntryList list{m_items, {}, this};
    if (tab >= 0 && tab <= 2)
        list.category = tab;
    return list;
}

std::size_t CleaningResultsEntryList::size() const
{
    return category >= 0 && index ? index->entryCount(category) : entries.size();
}

bool CleaningResultsSearchTexts::holds(std::size_t position, std::string_view needle) const
{
    const std::string_view texts =
        std::string_view(text).substr(offsets[position], offsets[position + 1] - offsets[position]);
    return texts.find(needle) != std::string_view::npos;
}

std::size_t CleaningResultsIndex::entryCount(int tab) const
{
    return category(tab).size();
}

bool CleaningResultsIndex::precedes(const CleaningResultsEntry &a, const CleaningResultsEntry &b,
                                    const CleaningResultsQuery &query)
{
    const auto order = [](auto left, auto right) { return left < right ? -1 : (left > right ? 1 : 0); };
    int primary = 0;
    if (query.sort == "name")
        primary = order(a.nameRank, b.nameRank);
    else if (query.sort == "directory")
        primary = order(a.directoryRank, b.directoryRank);
    else if (query.sort == "type")
        primary = order(a.typeRank, b.typeRank);
    else if (query.sort == "modified")
        primary = order(a.modified, b.modified);
    else
        primary = order(a.bytes, b.bytes);
    if (primary != 0)
        return query.ascending ? primary < 0 : primary > 0;
    // Ties keep ascending path order in both directions, so flipping the direction never reorders equal rows.
    return a.tieRank < b.tieRank;
}

namespace {

/// Bits by position of the rows whose search texts hold `needle`, found by one pass over the index's block of
/// text; the number of such rows in `found`. None when cancelled.
std::optional<std::vector<std::uint64_t>> matchingPositions(const CleaningResultsSearchTexts &texts,
                                                            std::string_view needle, std::size_t &found,
                                                            const std::function<bool()> &isCancelled)
{
    const std::size_t count = texts.offsets.empty() ? 0 : texts.offsets.size() - 1;
    std::vector<std::uint64_t> bits((count + 63) / 64, 0);
    found = 0;
    // The block is searched in stretches of whole rows, with a look at the cancellation between them.
    constexpr std::size_t kStretch = 4096;
    const char *const base = texts.text.data();
    for (std::size_t first = 0; first < count; first += kStretch) {
        if (cancelled(isCancelled))
            return std::nullopt;
        const std::size_t last = std::min(count, first + kStretch);
        std::size_t row = first;
        const char *at = base + texts.offsets[first];
        const char *const end = base + texts.offsets[last];
        while (at < end) {
            const void *hit = memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size());
            if (!hit)
                break;
            const auto offset = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
            while (texts.offsets[row + 1] <= offset)
                ++row;
            bits[row / 64] |= std::uint64_t{1} << (row % 64);
            ++found;
            // The row is found; the search goes on at the next one.
            at = base + texts.offsets[++row];
        }
    }
    return bits;
}

bool bitSet(const std::vector<std::uint64_t> &bits, std::size_t at)
{
    return (bits[at / 64] >> (at % 64) & 1) != 0;
}

} // namespace

std::optional<CleaningResultsProjection> CleaningResultsIndex::project(const CleaningResultsEntryList &source,
                                                                       const CleaningResultsQuery &query,
                                                                       const std::function<bool()> &isCancelled)
{
    const std::string needle = query.search.empty() ? std::string() : ZazovoruVoda::Text::folded(query.search);
    if (source.index && source.category >= 0)
        return categoryProjection(source, query, needle, isCancelled);
    const std::vector<const CleaningResultsEntry *> &entries = source.entries;
    std::vector<const CleaningResultsEntry *> kept;
    kept.reserve(entries.size());
    // Search texts hold no NUL, so a query with one finds nothing.
    const bool findsNothing = needle.find('\0') != std::string::npos;
    const auto matches = [&query, &needle, &source, findsNothing](const CleaningResultsEntry &entry) {
        return query.search.empty() || (!findsNothing && source.index &&
                                        source.index->searchTexts().holds(source.index->positionOf(entry), needle));
    };
    // The key is chosen once, not at every comparison.
    const int sortKey = sortKeyNumber(query.sort);
    const bool ascending = query.ascending;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % kCancellationStride == 0 && cancelled(isCancelled))
            return std::nullopt;
        if (matches(*entries[i]))
            kept.push_back(entries[i]);
    }
    const auto before = [sortKey, ascending](const CleaningResultsEntry &a, const CleaningResultsEntry &b) {
        bool less = false;
        bool greater = false;
        switch (sortKey) {
        case 0:
            less = a.nameRank<b.nameRank, greater = a.nameRank> b.nameRank;
            break;
        case 1:
            less = a.directoryRank<b.directoryRank, greater = a.directoryRank> b.directoryRank;
            break;
        case 2:
            less = a.typeRank<b.typeRank, greater = a.typeRank> b.typeRank;
            break;
        case 3:
            less = a.modified<b.modified, greater = a.modified> b.modified;
            break;
        default:
            less = a.bytes<b.bytes, greater = a.bytes> b.bytes;
            break;
        }
        if (less || greater)
            return ascending ? less : greater;
        return a.tieRank < b.tieRank;
    };
    if (kept.size() >= 2) {
        // Bottom-up merge sort: stable, and cancellable between passes and every 256 placements.
        std::vector<const CleaningResultsEntry *> scratch(kept.size());
        std::vector<const CleaningResultsEntry *> *from = &kept;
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
                    if (i < middle && (j >= right || !before(*(*from)[j], *(*from)[i])))
                        (*target)[out++] = (*from)[i++];
                    else
                        (*target)[out++] = (*from)[j++];
                }
            }
            std::swap(from, target);
        }
        if (from != &kept)
            kept.swap(scratch);
    }
    std::vector<std::uint32_t> positions;
    positions.reserve(kept.size());
    // Listed entries come from an index, the one that places them.
    for (const CleaningResultsEntry *entry : kept)
        positions.push_back(static_cast<std::uint32_t>(source.index->positionOf(*entry)));
    return finishedProjection(source, std::move(positions), isCancelled);
}

std::optional<CleaningResultsProjection>
CleaningResultsIndex::categoryProjection(const CleaningResultsEntryList &source, const CleaningResultsQuery &query,
                                         const std::string &needle, const std::function<bool()> &isCancelled)
{
    const CleaningResultsIndex &index = *source.index;
    const int sortKey = sortKeyNumber(query.sort);
    const bool ascending = query.ascending;
    const std::vector<std::uint32_t> &order = index.m_orders.ascending[sortKey];
    const std::vector<std::uint64_t> &runStarts = index.m_orders.runStarts[sortKey];
    const std::vector<std::uint8_t> &categories = index.m_orders.categories;
    const auto category = static_cast<std::uint8_t>(source.category);
    const std::size_t total = index.entryCount(source.category);

    // A search first finds its rows in one pass over the search texts, in position order.
    std::optional<std::vector<std::uint64_t>> found;
    std::size_t foundCount = 0;
    if (!needle.empty()) {
        if (needle.find('\0') != std::string::npos)
            return finishedProjection(source, {}, isCancelled);
        found = matchingPositions(index.m_searchTexts, needle, foundCount, isCancelled);
        if (!found)
            return std::nullopt;
    }
    std::vector<std::uint32_t> kept;
    // Few matches are put in order by sorting them; many by walking the key's ready order. Both give the order
    // the walk gives: ascending keys, or the runs of equal keys from the last, each run still in tie order, so
    // flipping the direction never reorders equal rows.
    if (found && foundCount * 16 < order.size()) {
        struct Slot
        {
            std::uint64_t primary;
            std::uint32_t tie;
            std::uint32_t position;
        };
        std::vector<Slot> slots;
        slots.reserve(foundCount);
        const std::vector<std::uint64_t> &bits = *found;
        for (std::size_t word = 0; word < bits.size(); ++word)
            for (std::uint64_t set = bits[word]; set != 0; set &= set - 1) {
                const std::size_t position = word * 64 + static_cast<std::size_t>(std::countr_zero(set));
                if (categories[position] != category)
                    continue;
                const CleaningResultsEntry &entry = index.m_entries[position];
                slots.push_back({primaryKey(entry, sortKey), entry.tieRank, static_cast<std::uint32_t>(position)});
            }
        if (cancelled(isCancelled))
            return std::nullopt;
        std::sort(slots.begin(), slots.end(), [ascending](const Slot &a, const Slot &b) {
            if (a.primary != b.primary)
                return ascending ? a.primary < b.primary : a.primary > b.primary;
            return a.tie < b.tie;
        });
        kept.reserve(slots.size());
        for (const Slot &slot : slots)
            kept.push_back(slot.position);
        return finishedProjection(source, std::move(kept), isCancelled);
    }
    kept.reserve(found ? std::min(foundCount, total) : total);
    std::size_t visited = 0;
    const auto visit = [&](std::uint32_t position) {
        if (categories[position] == category && (!found || bitSet(*found, position)))
            kept.push_back(position);
        return ++visited % kCancellationStride != 0 || !cancelled(isCancelled);
    };
    if (ascending) {
        for (std::uint32_t position : order)
            if (!visit(position))
                return std::nullopt;
    } else {
        std::size_t end = order.size();
        while (end > 0) {
            std::size_t begin = end - 1;
            while (!bitSet(runStarts, begin))
                --begin;
            for (std::size_t at = begin; at < end; ++at)
                if (!visit(order[at]))
                    return std::nullopt;
            end = begin;
        }
    }
    return finishedProjection(source, std::move(kept), isCancelled);
}

std::optional<CleaningResultsProjection>
CleaningResultsIndex::finishedProjection(const CleaningResultsEntryList &source, std::vector<std::uint32_t> kept,
                                         const std::function<bool()> &isCancelled)
{
    if (cancelled(isCancelled))
        return std::nullopt;
    CleaningResultsProjection projection;
    if (source.index) {
        const std::vector<std::uint64_t> &selectable = source.index->m_selectableBits;
        projection.selectableBits.assign(selectable.size(), 0);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i % kCancellationStride == 0 && cancelled(isCancelled))
                return std::nullopt;
            const std::uint32_t position = kept[i];
            projection.selectableBits[position / 64] |= selectable[position / 64] & std::uint64_t{1} << (position % 64);
        }
        for (const std::uint64_t word : projection.selectableBits)
            projection.selectableCount += static_cast<std::size_t>(std::popcount(word));
    }
    projection.items = CleaningItemList(source.rows, std::move(kept));
    return projection;
}

} // namespace QuorvelDarireri
