#pragma once

#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <cstddef>
#include <optional>

namespace QuorvelDarireri {

/// The token history page's own state, kept by the page view as long as it lives: the tab, the record page and its
/// size, the month page. It follows what the page shows: a new source returns both lists to their first page, a
/// new period or page size the record list, and a list that shrinks pulls its stored page back onto its last page,
/// so that the page shown and the page stored never part.
struct AITokenHistoryPageState
{
    static constexpr int kMonthPageSize = 4;

    int tab = 0;
    int page = 0;
    int pageSize = 8;
    int monthPage = 0;

    /// 8, 16 or 32 (anything else is 8); the record list returns to its first page.
    void setPageSize(int size);
    /// Takes in the source and period the page now shows and how many records and months that selection holds.
    void follow(std::optional<ZazovoruVoda::AIProvider> provider, ZazovoruVoda::AIUsagePeriod period,
                std::size_t recordCount, std::size_t monthCount);

    /// The last page of `count` items at `size` a page: (count − 1) ÷ size, 0 for an empty list.
    static int lastPage(std::size_t count, int size);

private:
    bool m_followed = false;
    std::optional<ZazovoruVoda::AIProvider> m_provider;
    ZazovoruVoda::AIUsagePeriod m_period = ZazovoruVoda::AIUsagePeriod::week;
    std::size_t m_recordCount = 0;
    std::size_t m_monthCount = 0;
};

} // namespace QuorvelDarireri
