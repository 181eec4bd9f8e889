#pragma once

#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;

/// A provider's detail page: its quota card beside the source and validity facts, the reset of the chosen window,
/// the daily quota and token chart of the last 31 days with the notes under it, then the local token total of the
/// chosen period beside what the scan of the session logs covered. Quota and tokens stay apart: nothing on the
/// page derives one from the other.
class AIProviderDetailView final : public QWidget
{
public:
    AIProviderDetailView(AIUsageModuleView &page, AIUsageModel &model, ZazovoruVoda::AIProvider provider);

    /// The reset card's window among `count` windows: the page's choice, a negative one counted as the first and
    /// one past the end as the last.
    static int shownResetWindow(int selected, std::size_t count);

private:
    /// "来源与有效性": where the reading comes from, the plan, when it was read, the state, how staleness is judged
    /// and the alert rule.
    QWidget *makeValidityCard(const ZazovoruVoda::AIProviderSummary &summary, int cardFloor);
    /// "重置时间" of the shown window, with a choice of window when the reading has two; none without windows.
    QWidget *makeResetCard(const ZazovoruVoda::AIProviderSummary &summary);
    /// The daily history card: its heading, what the chart shows, the chart and the zone its days are counted in.
    QWidget *makeDailyHistoryCard(ZazovoruVoda::AIProvider provider);
    AIDailyQuotaChart::Inputs dailyChartInputs(ZazovoruVoda::AIProvider provider) const;
    /// "本机 Token": the provider's tokens in the chosen period, cache reads counted.
    QWidget *makeTokenCard(ZazovoruVoda::AIProvider provider);
    /// "记录覆盖": the last scan's reach, the records kept and what limits them.
    QWidget *makeCoverageCard(ZazovoruVoda::AIProvider provider);
    ZazovoruVoda::Date now() const;

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
