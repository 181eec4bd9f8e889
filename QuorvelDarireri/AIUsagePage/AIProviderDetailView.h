#pragma once

#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;

/// A provider's detail page: its quota card beside the source and validity facts, the reset windows, the daily
/// quota and token chart of the last 31 days and the notes under it.
class AIProviderDetailView final : public QWidget
{
public:
    AIProviderDetailView(AIUsageModuleView &page, AIUsageModel &model, ZazovoruVoda::AIProvider provider);

private:
    /// The daily history card: its heading, what the chart shows, the chart and the zone its days are counted in.
    QWidget *makeDailyHistoryCard(ZazovoruVoda::AIProvider provider);
    AIDailyQuotaChart::Inputs dailyChartInputs(ZazovoruVoda::AIProvider provider) const;

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
