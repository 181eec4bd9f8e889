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
/// records of the tokens model and the prices of the sources model. The token card, the models card and the newest
/// records are each one button: the first two open the token history, the models card the price table.
class AITokenActivityView final : public QWidget
{
public:
    AITokenActivityView(AIUsageModuleView &page, AIUsageModel &model);

    // The pieces the token history and provider pages show as this section does.
    /// The source select "AI 来源" and the period select "记录范围", 8 apart, writing the model's filters.
    static QWidget *filters(AIUsageModel &model);
    /// The large token figure, `qz.ai.tokens.total`: the number at 24 points and its unit ("Token", "K Token",
    /// "M Token") beside it.
    static QWidget *tokenFigure(std::int64_t total);
    /// Input and output over cache read and cache write, each label beside its compact count.
    static QWidget *tokenPartsGrid(const ZazovoruVoda::AITokenCounts &counts, bool wide);
    /// The privacy note with its "口径说明", which opens the help dialog.
    static QWidget *privacyNote(AIUsageModel &model);

private:
    QWidget *makeModelDistribution(const AIModelDistribution &distribution);

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
