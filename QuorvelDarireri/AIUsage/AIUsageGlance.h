#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QObject>
#include <algorithm>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModel;

/// What the Mini shows of the AI quotas: each provider's summary and whether its source is switched on.
struct AIUsageGlance
{
    std::vector<ZazovoruVoda::AIProviderSummary> providerSummaries;
    std::vector<ZazovoruVoda::AIProvider> enabledProviders;

    bool isEnabled(ZazovoruVoda::AIProvider provider) const;
};

/// The AI usage module's glance, taken afresh on the first read after the model published.
class AIUsageGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit AIUsageGlanceSource(AIUsageModel &model, QObject *parent = nullptr);

    const AIUsageGlance &glance() const;

Q_SIGNALS:
    void changed();

private:
    AIUsageModel &m_model;
    mutable AIUsageGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
