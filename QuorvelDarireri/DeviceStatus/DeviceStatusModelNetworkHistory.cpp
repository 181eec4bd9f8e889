/*
 * Drives the network history page: its state, the stack of parent pages behind it and the ledger
 * read that fills it. Opening a detail pushes the current state and going back pops it; with
 * nothing left to pop, the page closes. Choosing a period empties the stack, while a change of
 * grain, mode or sort keeps it and returns to table page 0.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace QuorvelDarireri {

void DeviceStatusModel::setShowingNetworkHistory(bool showing)
{
    m_showingNetworkHistory = showing;
    announce();
    if (showing)
        return;
    // Whoever closes the page (its back, the shell leaving or re-selecting the network page), it opens next time
    // at its defaults with nothing to go back to.
    m_networkHistoryParents.clear();
    setNetworkHistoryPage(ZazovoruVoda::NetworkHistoryPageState());
}

void DeviceStatusModel::setNetworkHistoryPage(const ZazovoruVoda::NetworkHistoryPageState &state)
{
    m_networkHistoryPage = state;
    announce();
}

void DeviceStatusModel::openNetworkHistoryDetail(ZazovoruVoda::NetworkTrafficGrain grain,
                                                 const ZazovoruVoda::DeviceDateInterval &interval)
{
    // The detail is opened in the time zone of the traffic summary, so both use the same days; an
    // unknown zone falls back to the current calendar.
    const std::string &zone = m_trafficSummary.timeZoneIdentifier;
    const ZazovoruVoda::DeviceCalendar calendar = ZazovoruVoda::DeviceCalendar::isKnownTimeZone(zone)
                                                      ? ZazovoruVoda::DeviceCalendar(zone)
                                                      : ZazovoruVoda::DeviceCalendar::current();
    // No value means there is no detail to open: nothing is pushed and the page stays as it is.
    auto next = m_networkHistoryPage.openingDetail(grain, interval, calendar);
    if (!next)
        return;
    m_networkHistoryParents.push_back(m_networkHistoryPage);
    setNetworkHistoryPage(*next);
}

void DeviceStatusModel::goBackInNetworkHistory()
{
    if (m_networkHistoryParents.empty()) {
        setShowingNetworkHistory(false);
        return;
    }
    // Taken out first, because pop_back destroys the element.
    ZazovoruVoda::NetworkHistoryPageState previous = std::move(m_networkHistoryParents.back());
    m_networkHistoryParents.pop_back();
    setNetworkHistoryPage(previous);
}

void DeviceStatusModel::selectNetworkHistoryPeriod(const ZazovoruVoda::NetworkTrafficPeriod &period)
{
    m_networkHistoryParents.clear();
    setNetworkHistoryPage(ZazovoruVoda::NetworkHistoryPageState::forPeriod(period));
}

void DeviceStatusModel::selectNetworkHistoryGrain(ZazovoruVoda::NetworkTrafficGrain grain)
{
    m_networkHistoryPage.grain = grain;
    announce();
    setNetworkHistoryTablePage(0);
}

void DeviceStatusModel::selectNetworkHistoryMode(ZazovoruVoda::NetworkTrafficActivityMode mode)
{
    m_networkHistoryPage.mode = mode;
    announce();
    // The mode decides the grain, so one chosen earlier is replaced.
    m_networkHistoryPage.grain = ZazovoruVoda::NetworkHistoryPageState::grainForMode(mode);
    announce();
    setNetworkHistoryTablePage(0);
}

void DeviceStatusModel::toggleNetworkHistorySort(ZazovoruVoda::NetworkHistoryColumn column)
{
    // Asked before `sort` is overwritten, since the answer comes from the page's present state.
    const bool descending = m_networkHistoryPage.descendingAfterToggling(column);
    m_networkHistoryPage.descending = descending;
    announce();
    m_networkHistoryPage.sort = column;
    announce();
    setNetworkHistoryTablePage(0);
}

void DeviceStatusModel::setNetworkHistoryTablePage(std::int64_t page)
{
    m_networkHistoryPage.page = page;
    announce();
}

ZazovoruVoda::NetworkTrafficHistoryWindow DeviceStatusModel::trafficHistoryWindow(
    ZazovoruVoda::DeviceTrafficScope scope, const ZazovoruVoda::NetworkTrafficPeriod &period,
    const std::optional<ZazovoruVoda::DeviceDateInterval> &range, bool coarseDetail) const
{
    // The window is tied to the time the summary was measured, not to the clock.
    return m_trafficLedger.historyWindow(scope, period, range, coarseDetail, m_trafficSummary.measuredAt);
}

} // namespace QuorvelDarireri
