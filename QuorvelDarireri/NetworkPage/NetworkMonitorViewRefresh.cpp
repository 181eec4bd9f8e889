#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NetworkPage/NetworkLiveCard.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/NetworkPage/NetworkPeriodCard.h"

#include <QTimer>

namespace QuorvelDarireri {

NetworkMonitorView::BuiltFrom NetworkMonitorView::builtFromModel() const
{
    BuiltFrom built{NetworkMonitorReading::of(*m_model), 0, std::nullopt, pageInsets()};
    const auto &history = m_model->history();
    built.historyLength = history.size();
    if (!history.empty())
        built.lastPoint = history.back();
    return built;
}

void NetworkMonitorView::modelChanged()
{
    // The device model announces each sample, its traffic and its processes; building both cards anew for an
    // announcement that changes none of their figures cost the resting page several per cent of a core.
    if (!m_model || !m_builtFrom || m_model->showingNetworkHistory() || m_remake->isPending()) {
        scheduleRebuild();
        return;
    }
    // Every live sample is announced twice: with its rates, then, once the recorder has counted it, with the
    // traffic. The cards take both at once, when the recorder has answered, instead of being built for each.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refreshWhenCounted();
    });
}

void NetworkMonitorView::refreshWhenCounted()
{
    if (m_model && m_model->isDrainingTraffic()) {
        // The recorder's answer comes back as an announcement of its own. A recorder that falls behind holds the
        // figures at most `maximumTrafficWaitMs`.
        if (!m_trafficWait.isValid())
            m_trafficWait.start();
        const qint64 left = maximumTrafficWaitMs - m_trafficWait.elapsed();
        if (left > 0) {
            m_trafficWaitTimer->start(int(left));
            return;
        }
    }
    m_trafficWait.invalidate();
    m_trafficWaitTimer->stop();
    refreshFigures();
}

void NetworkMonitorView::refreshFigures()
{
    if (!m_model || !m_builtFrom || m_model->showingNetworkHistory() || m_remake->isPending()) {
        scheduleRebuild();
        return;
    }
    const BuiltFrom now = builtFromModel();
    if (now == *m_builtFrom)
        return;
    // A new sample changes the rates, the coverage and the curve, rarely the arrangement: the cards on screen take
    // the new figures, and only a new arrangement (or another time zone, which the note below names) rebuilds.
    if (now.reading.summary.timeZoneIdentifier == m_builtFrom->reading.summary.timeZoneIdentifier &&
        now.insets == m_builtFrom->insets && refreshInPlace(now.reading)) {
        m_builtFrom = now;
        return;
    }
    scheduleRebuild();
}

bool NetworkMonitorView::refreshInPlace(const NetworkMonitorReading &reading)
{
    if (!m_periodCard || !m_liveCard || holdsOpenList())
        return false;
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(reading);
    if (!(m_periodCard->shape() == NetworkPeriodCardShape::of(figures, m_page.contentWidth())) ||
        !(m_liveCard->shape() == NetworkLiveCardShape::of(reading, m_page.contentWidth())))
        return false;
    ++m_cardUpdates;
    showPeriod(*m_periodCard, reading, figures);
    showLive(*m_liveCard, reading);
    return true;
}

NetworkDailyBars *NetworkMonitorView::dailyBars() const
{
    return m_periodCard ? m_periodCard->dailyBars() : nullptr;
}

} // namespace QuorvelDarireri
