/*
 * Keeps a cached picture of the AI quotas for other windows: the model's `changed` signal only
 * marks it stale and is passed on, and the next `glance()` rebuilds it.
 */
#include "QuorvelDarireri/AIUsage/AIUsageGlance.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageSourcesModel.h"
namespace QuorvelDarireri {

AIUsageGlanceSource &AIUsageModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new AIUsageGlanceSource(*this, this);
    return *m_glance;
}

AIUsageGlanceSource::AIUsageGlanceSource(AIUsageModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&model, &AIUsageModel::changed, this, [this] {
        // Set before the signal goes out, so a slot that calls `glance()` at once gets new values.
        m_stale = true;
        Q_EMIT changed();
    });
}

const AIUsageGlance &AIUsageGlanceSource::glance() const
{
    if (m_stale) {
        m_glance.providerSummaries = m_model.quotas().providerSummaries();
        // The vector is reused; uncleared, it would repeat providers and keep one since switched
        // off.
        m_glance.enabledProviders.clear();
        for (const ZazovoruVoda::AIProvider provider :
             {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude})
            if (m_model.sources().configuration(provider).enabled)
                m_glance.enabledProviders.push_back(provider);
        m_stale = false;
    }
    // A reference to the member: a later rebuild changes what the caller still holds.
    return m_glance;
}

bool AIUsageGlance::isEnabled(ZazovoruVoda::AIProvider provider) const
{
    return std::find(enabledProviders.begin(), enabledProviders.end(), provider) != enabledProviders.end();
}

} // namespace QuorvelDarireri
