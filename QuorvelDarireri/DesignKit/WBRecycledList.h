#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The row widgets of a lazily built scrolling list: only the items reaching into the window of the content that the
/// list keeps built (its viewport and a margin around it) are bound to real row widgets, and rows that leave the
/// window, or whose items left the list, are handed the items that come into it. A list of ten thousand items so
/// builds a screenful of rows, each a widget with its own object name that probes and self-checks find as they
/// find any other.
///
/// The list owning it says what its items are (`Items`), places the content, and calls `materialize` with its
/// window whenever that window or the items change; rows are made by the list's own `bind`, on its content widget.
template <typename Row> class WBRecycledList
{
public:
    using LiveRows = std::map<std::size_t, QPointer<Row>>;

    struct Items
    {
        /// How many items the list holds now.
        std::function<std::size_t()> count;
        /// An item's place in the content. The items' tops and bottoms never decrease with their index.
        std::function<QRect(std::size_t)> frame;
        /// Binds a row to the item at `index` and places it: `spare` is a row that showed another item (or the same
        /// one before a change), or null when the list makes a new row. Returns the row, which is then shown.
        std::function<Row *(Row *spare, std::size_t index)> bind;
        /// Whether an item is shown by a row widget at all (others are painted by the list itself); unset: all are.
        std::function<bool(std::size_t)> hasRow{};
        /// Puts away a spare row kept for later; unset: hides it. A list whose rows hold what they show (a title an
        /// accessibility tool could still read) forgets it here.
        std::function<void(Row &)> park{};
        /// With both set, a spare row whose key is the key of an item coming into the window takes that item
        /// again before any other spare is handed out, so a row that stays in view keeps its widgets as they were.
        /// Key 0 is no key.
        std::function<std::size_t(const Row &)> rowKey{};
        std::function<std::size_t(std::size_t)> itemKey{};
        /// How many spare rows wait hidden at most, beyond the bound ones; unset: as many as are bound, at least
        /// eight, so the next screenful needs no new widget.
        std::optional<std::size_t> sparesKept{};
    };

    explicit WBRecycledList(Items items) : m_items(std::move(items)) {}

    /// The rows bound now, by item index.
    const LiveRows &live() const { return m_live; }

    /// Hands every bound row back; the next `materialize` binds the window afresh (mostly with the same rows).
    void unbindAll()
    {
        for (auto &[index, row] : m_live)
            if (row)
                m_spare.push_back(row);
        m_live.clear();
    }

    /// The window most lists keep built: the viewport and half a screen above and below (at least 200 high), so a
    /// wheel step mostly meets rows that exist already; with `margins` false, only the viewport.
    static std::pair<int, int> windowAround(int scrolled, int viewportHeight, bool margins = true)
    {
        const int height = std::max(viewportHeight, 200);
        const int margin = margins ? height / 2 : 0;
        return {std::max(0, scrolled - margin), scrolled + height + margin};
    }

    /// Binds a row to every item reaching into [from, to] of the content, taking first the rows of items that left
    /// it, then the spares, then new rows; spares beyond what is kept go.
    void materialize(int from, int to)
    {
        const std::size_t count = m_items.count();
        for (auto it = m_live.begin(); it != m_live.end();) {
            if (!it->second) {
                it = m_live.erase(it);
                continue;
            }
            if (it->first >= count || !reaches(m_items.frame(it->first), from, to)) {
                m_spare.push_back(it->second);
                it = m_live.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<std::size_t> unbound;
        std::size_t index = firstReaching(count, from);
        for (; index < count && m_items.frame(index).top() <= to; ++index)
            if ((!m_items.hasRow || m_items.hasRow(index)) && !m_live.count(index))
                unbound.push_back(index);
        if (m_items.rowKey && m_items.itemKey && !unbound.empty())
            rebindKeyed(unbound);
        for (const std::size_t item : unbound) {
            Row *row = nullptr;
            while (!row && !m_spare.empty()) {
                row = m_spare.back();
                m_spare.pop_back();
            }
            place(m_items.bind(row, item), item);
        }
        const std::size_t kept = m_items.sparesKept ? *m_items.sparesKept : std::max<std::size_t>(m_live.size(), 8);
        while (m_spare.size() > kept) {
            if (m_spare.back()) {
                m_spare.back()->hide();
                m_spare.back()->deleteLater();
            }
            m_spare.pop_back();
        }
        for (const QPointer<Row> &spare : m_spare) {
            if (!spare)
                continue;
            if (m_items.park)
                m_items.park(*spare);
            else
                spare->hide();
        }
    }

private:
    static bool reaches(const QRect &frame, int from, int to)
    {
        return frame.top() + frame.height() >= from && frame.top() <= to;
    }

    /// The first item whose bottom reaches `from`, found by the items' order.
    std::size_t firstReaching(std::size_t count, int from) const
    {
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const QRect frame = m_items.frame(middle);
            if (frame.top() + frame.height() < from)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    /// Hands the spares that showed an item still coming into the window that item again, and takes those items
    /// off `unbound`.
    void rebindKeyed(std::vector<std::size_t> &unbound)
    {
        std::unordered_map<std::size_t, Row *> spareByKey;
        for (const QPointer<Row> &spare : m_spare)
            if (spare)
                if (const std::size_t key = m_items.rowKey(*spare))
                    spareByKey.emplace(key, spare);
        if (spareByKey.empty())
            return;
        std::vector<std::size_t> rest;
        for (const std::size_t item : unbound) {
            const std::size_t key = m_items.itemKey(item);
            const auto found = key ? spareByKey.find(key) : spareByKey.end();
            if (found == spareByKey.end()) {
                rest.push_back(item);
                continue;
            }
            Row *row = found->second;
            spareByKey.erase(found);
            m_spare.erase(std::find(m_spare.begin(), m_spare.end(), QPointer<Row>(row)));
            place(m_items.bind(row, item), item);
        }
        unbound = std::move(rest);
    }

    void place(Row *row, std::size_t index)
    {
        m_live.emplace(index, row);
        row->show();
    }

    Items m_items;
    LiveRows m_live;
    /// Rows out of the window or of the previous items, waiting to be handed another item.
    std::vector<QPointer<Row>> m_spare;
};

} // namespace QuorvelDarireri
