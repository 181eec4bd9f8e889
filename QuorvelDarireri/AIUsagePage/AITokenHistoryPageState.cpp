/*
 * Moves the stored page numbers when the lists under them change, by comparing each call of follow
 * with the values remembered from the call before.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenHistoryPageState.h"

#include <algorithm>

namespace QuorvelDarireri {

void AITokenHistoryPageState::setPageSize(int size)
{
    pageSize = size == 16 || size == 32 ? size : 8;
    page = 0;
}

int AITokenHistoryPageState::lastPage(std::size_t count, int size)
{
    return count == 0 ? 0 : int((count - 1) / std::size_t(std::max(1, size)));
}

void AITokenHistoryPageState::follow(std::optional<ZazovoruVoda::AIProvider> provider,
                                     ZazovoruVoda::AIUsagePeriod period, std::size_t recordCount,
                                     std::size_t monthCount)
{
    // The first call has nothing to compare with, so it resets no page, but both pages are still
    // clamped below.
    if (m_followed) {
        if (provider != m_provider) {
            page = 0;
            monthPage = 0;
        } else if (period != m_period) {
            page = 0;
        }
    }
    // With 17 records at size 8 the last page is (17 − 1) / 8 = 2, so a stored page 5 becomes 2.
    if (!m_followed || recordCount != m_recordCount)
        page = std::min(lastPage(recordCount, pageSize), std::max(0, page));
    if (!m_followed || monthCount != m_monthCount)
        monthPage = std::min(lastPage(monthCount, kMonthPageSize), std::max(0, monthPage));
    m_followed = true;
    m_provider = provider;
    m_period = period;
    m_recordCount = recordCount;
    m_monthCount = monthCount;
}

} // namespace QuorvelDarireri
