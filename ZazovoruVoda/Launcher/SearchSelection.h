#pragma once

#include <cstddef>

namespace ZazovoruVoda {

/// The keyboard selection in a paged grid of search results: the page shown and the selected item within it.
struct SearchSelection
{
    int page = 0;
    /// Index of the selected item within `page`.
    int selected = 0;

    /// Back to page 0, item 0.
    void reset();
    /// Number of pages for `total` items, at least 1.
    static int pageCount(int total, int pageSize);
    /// Index range [first, second) of the current page's items.
    struct Range
    {
        int lowerBound = 0;
        int upperBound = 0;
        int count() const { return upperBound - lowerBound; }
        friend bool operator==(const Range &, const Range &) = default;
    };
    Range range(int total, int pageSize) const;
    /// Brings `page` and `selected` back inside the items there are.
    void clamp(int total, int pageSize);
    /// Moves the selection by `step` within the `visibleCount` items of the page.
    void move(int step, int visibleCount);
    /// Moves left (`direction` < 0) or right (> 0) within a row of `columns`, crossing to the same row of the
    /// neighbouring page at the row's ends.
    void moveHorizontally(int direction, int total, int pageSize, int columns);

    friend bool operator==(const SearchSelection &, const SearchSelection &) = default;
};

} // namespace ZazovoruVoda
