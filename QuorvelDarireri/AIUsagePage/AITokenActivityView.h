#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include <QWidget>
#include <cstdint>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;
struct AIModelDistribution;

/// The overview's token activity: the source and period filters, the token card with its chart, the model
/// distribution with the API-equivalent estimate, the newest records and the privacy note. It reads the token
/// records of the tokens model and the prices of the sources model.
class AITokenActivityView final : public QWidget
{
public:
    AITokenActivityView(AIUsageModuleView &page, AIUsageModel &model);

    /// The large token figure, `qz.ai.tokens.total`: the number at 24 points and its unit beside it. The provider
    /// page shows its period's total with it too.
    static QWidget *tokenFigure(std::int64_t total);

private:
    static QWidget *tokenPartsGrid(const ZazovoruVoda::AITokenCounts &counts, bool wide);
    QWidget *makeModelDistribution(const AIModelDistribution &distribution);

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
