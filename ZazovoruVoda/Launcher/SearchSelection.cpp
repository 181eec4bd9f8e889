#include "ZazovoruVoda/Launcher/SearchSelection.h"

#include <algorithm>
#include <cstdint>

namespace ZazovoruVoda {
namespace {

// The arithmetic runs in 64 bits so that extreme counts and steps cannot overflow.
using Wide = std::int64_t;

int narrow(Wide value)
{
    return static_cast<int>(value);
}

} // namespace

void SearchSelection::reset()
{
    page = 0;
    selected = 0;
}

int SearchSelection::pageCount(int total, int pageSize)
{
    // A page size below 1 has no pages to speak of; answer one page rather than divide by it.
    if (pageSize < 1)
        return 1;
    return narrow(std::max<Wide>((Wide{total} + pageSize - 1) / pageSize, 1));
}

SearchSelection::Range SearchSelection::range(int total, int pageSize) const
{
    if (pageSize < 1)
        return {};
    const Wide start = std::min<Wide>(Wide{std::max(page, 0)} * pageSize, total);
    const Wide end = std::min<Wide>(start + pageSize, total);
    return {narrow(start), narrow(std::max(end, start))};
}

void SearchSelection::clamp(int total, int pageSize)
{
    if (pageSize < 1) {
        reset();
        return;
    }
    page = narrow(std::min<Wide>(std::max(page, 0), std::max<Wide>((Wide{total} - 1) / pageSize, 0)));
    const Wide onPage = std::min<Wide>(Wide{total} - Wide{page} * pageSize, pageSize);
    selected = narrow(std::min<Wide>(std::max(selected, 0), std::max<Wide>(onPage - 1, 0)));
}

void SearchSelection::move(int step, int visibleCount)
{
    selected =
        narrow(std::min<Wide>(std::max<Wide>(Wide{selected} + step, 0), std::max<Wide>(Wide{visibleCount} - 1, 0)));
}

void SearchSelection::moveHorizontally(int direction, int total, int pageSize, int columns)
{
    if (total < 1 || pageSize < 1 || columns < 1) {
        reset();
        return;
    }
    clamp(total, pageSize);
    if (direction == 0)
        return;

    const int rowStart = (selected / columns) * columns;
    const int onPage = range(total, pageSize).count();
    if (direction < 0) {
        if (rowStart < selected) {
            --selected;
            return;
        }
        if (page == 0)
            return;
        const Wide previousPage = std::min<Wide>(Wide{total} - Wide{page - 1} * pageSize, pageSize);
        if (previousPage <= rowStart)
            return;
        --page;
        selected = narrow(std::min<Wide>(Wide{rowStart} + columns, previousPage) - 1);
        return;
    }
    if (Wide{selected} + 1 < std::min<Wide>(Wide{rowStart} + columns, onPage)) {
        ++selected;
        return;
    }
    if (Wide{page} + 1 >= pageCount(total, pageSize))
        return;
    if ((Wide{page} + 1) * pageSize + rowStart < total) {
        ++page;
        selected = rowStart;
    }
}

} // namespace ZazovoruVoda
