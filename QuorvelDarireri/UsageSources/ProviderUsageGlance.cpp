/*
 * Serves the glance lazily: sourcesChanged marks it stale, and the next glance() copies the
 * sources with their states.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageGlance.h"

#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"

namespace QuorvelDarireri {

ProviderUsageGlanceSource &ProviderUsageModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new ProviderUsageGlanceSource(*this, this);
    return *m_glance;
}

ProviderUsageGlanceSource::ProviderUsageGlanceSource(ProviderUsageModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    connect(&model, &ProviderUsageModel::sourcesChanged, this, [this] {
        // Set before the signal, so a listener that calls glance() inside changed() gets the new
        // content.
        m_stale = true;
        Q_EMIT changed();
    });
}

const ProviderUsageGlance &ProviderUsageGlanceSource::glance() const
{
    // The same object is refilled, so a reference kept from an earlier call changes here.
    if (m_stale) {
        m_glance.sources.clear();
        for (const auto &source : m_model.sources())
            m_glance.sources.push_back({source, m_model.state(source.id)});
        m_stale = false;
    }
    return m_glance;
}

} // namespace QuorvelDarireri
