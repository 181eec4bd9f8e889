#include "QuorvelDarireri/DesignKit/WBRecycledList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

namespace QuorvelDarireri {
namespace WBRecycledListTestCases {

/// A row that shows one number; it counts how often it was bound.
class NumberRow final : public QWidget
{
public:
    using QWidget::QWidget;
    std::size_t item = 0;
    std::size_t key = 0;
    int binds = 0;
};

/// A list of items 20 high over a 100-wide content, every `gapEvery`th item painted by the list (no row).
struct Fixture
{
    explicit Fixture(std::size_t count, WBRecycledList<NumberRow>::Items extra = {})
        : keys(count), list(items(std::move(extra)))
    {
        for (std::size_t index = 0; index < count; ++index)
            keys[index] = 1000 + index;
    }

    WBRecycledList<NumberRow>::Items items(WBRecycledList<NumberRow>::Items extra)
    {
        if (extra.rowKey)
            extra.itemKey = [this](std::size_t index) { return keys[index]; };
        extra.count = [this] { return keys.size(); };
        extra.frame = [](std::size_t index) { return QRect(0, int(index) * 20, 100, 20); };
        extra.bind = [this](NumberRow *row, std::size_t index) {
            if (!row) {
                row = new NumberRow(&canvas);
                ++made;
            }
            row->item = index;
            row->key = keys[index];
            ++row->binds;
            row->setGeometry(0, int(index) * 20, 100, 20);
            return row;
        };
        return extra;
    }

    std::set<std::size_t> boundItems() const
    {
        std::set<std::size_t> bound;
        for (const auto &[index, row] : list.live()) {
            EXPECT_EQ(row->item, index);
            EXPECT_TRUE(row->isVisibleTo(&canvas));
            bound.insert(index);
        }
        return bound;
    }

    int hiddenRows() const
    {
        int hidden = 0;
        for (const NumberRow *row : canvas.findChildren<NumberRow *>(Qt::FindDirectChildrenOnly))
            hidden += row->isVisibleTo(&canvas) ? 0 : 1;
        return hidden;
    }

    QWidget canvas;
    std::vector<std::size_t> keys;
    int made = 0;
    WBRecycledList<NumberRow> list;
};

std::set<std::size_t> range(std::size_t first, std::size_t last)
{
    std::set<std::size_t> items;
    for (std::size_t index = first; index <= last; ++index)
        items.insert(index);
    return items;
}

TEST(WBRecycledListTest, BindsTheItemsReachingIntoTheWindowAndHandsLeavingRowsToArrivingItems)
{
    struct Case
    {
        const char *name;
        int from;
        int to;
        std::set<std::size_t> bound;
    };
    // Item n covers [20n, 20n + 20]: an item touching the window's edge counts as reaching into it.
    const Case kCases[] = {
        {"the top screenful", 0, 100, range(0, 5)},
        {"a window inside one item", 45, 50, range(2, 2)},
        {"edges on item boundaries", 40, 80, range(1, 4)},
        {"the end of the list", 1900, 2400, range(94, 99)},
        {"past the end", 2100, 2400, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(100);
        fixture.list.materialize(c.from, c.to);
        EXPECT_EQ(fixture.boundItems(), c.bound);
        EXPECT_EQ(fixture.made, int(c.bound.size()));
    }

    // Scrolling by a screenful makes no new widget: the rows that left the window take the items that came in.
    Fixture fixture(100);
    fixture.list.materialize(0, 190);
    ASSERT_EQ(fixture.made, 10);
    fixture.list.materialize(210, 390);
    EXPECT_EQ(fixture.boundItems(), range(10, 19));
    EXPECT_EQ(fixture.made, 10);
    EXPECT_EQ(fixture.hiddenRows(), 0);
}

TEST(WBRecycledListTest, ItemsPaintedByTheListGetNoRowAndSparesAreKeptOrRetiredAsAsked)
{
    WBRecycledList<NumberRow>::Items paintedHeadings;
    paintedHeadings.hasRow = [](std::size_t index) { return index % 3 != 0; };
    Fixture headings(30, paintedHeadings);
    headings.list.materialize(0, 110);
    EXPECT_EQ(headings.boundItems(), (std::set<std::size_t>{1, 2, 4, 5}));

    struct Case
    {
        const char *name;
        std::optional<std::size_t> sparesKept;
        int hiddenAfterShrinking;
    };
    const Case kCases[] = {
        // Twenty rows were bound and none is now: at most max(bound, 8) wait hidden.
        {"as many as bound, at least eight", std::nullopt, 8},
        {"none: a shrunk list keeps no widget", 0, 0},
        {"a fixed pool", 3, 3},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        WBRecycledList<NumberRow>::Items extra;
        extra.sparesKept = c.sparesKept;
        int parked = 0;
        extra.park = [&parked](NumberRow &row) {
            row.hide();
            ++parked;
        };
        Fixture fixture(20, extra);
        fixture.list.materialize(0, 390);
        ASSERT_EQ(fixture.list.live().size(), 20u);
        fixture.keys.clear();
        fixture.list.unbindAll();
        fixture.list.materialize(0, 390);
        EXPECT_TRUE(fixture.list.live().empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fixture.hiddenRows(), c.hiddenAfterShrinking);
        EXPECT_EQ(int(fixture.canvas.findChildren<NumberRow *>().size()), c.hiddenAfterShrinking);
        EXPECT_EQ(parked, c.hiddenAfterShrinking);
    }
}

// An item inserted above the window moves every item down by one: keyed rows follow their items, so the rows that
// stay in view are bound to what they showed, and only the newcomer takes the row whose item left.
TEST(WBRecycledListTest, AKeyedRowTakesItsItemAgainWhenTheItemsMoveAround)
{
    WBRecycledList<NumberRow>::Items keyed;
    keyed.rowKey = [](const NumberRow &row) { return row.key; };
    Fixture fixture(50, keyed);
    fixture.list.materialize(0, 190);
    std::map<std::size_t, NumberRow *> rowOfKey;
    for (const auto &[index, row] : fixture.list.live())
        rowOfKey[row->key] = row;
    ASSERT_EQ(rowOfKey.size(), 10u);

    fixture.keys.insert(fixture.keys.begin(), 1);
    fixture.list.unbindAll();
    fixture.list.materialize(0, 190);
    EXPECT_EQ(fixture.boundItems(), range(0, 9));
    EXPECT_EQ(fixture.made, 10);
    for (std::size_t index = 1; index <= 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(fixture.list.live().at(index).data(), rowOfKey.at(fixture.keys[index]));
    }
    EXPECT_EQ(fixture.list.live().at(0).data(), rowOfKey.at(1009));
}

} // namespace WBRecycledListTestCases
} // namespace QuorvelDarireri
