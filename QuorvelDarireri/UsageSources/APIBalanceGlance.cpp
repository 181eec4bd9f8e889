/*
 * Keeps a copy of the model's accounts paired with their states: a model change only marks the
 * copy stale and is passed on, and the next read rebuilds it.
 */
#include "QuorvelDarireri/UsageSources/APIBalanceGlance.h"

#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"

namespace QuorvelDarireri {

APIBalanceGlanceSource &APIBalanceModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new APIBalanceGlanceSource(*this, this);
    return *m_glance;
}

APIBalanceGlanceSource::APIBalanceGlanceSource(APIBalanceModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    connect(&model, &APIBalanceModel::sourcesChanged, this, [this] {
        // Marked before the signal, so a listener that reads at once gets the new list.
        m_stale = true;
        Q_EMIT changed();
    });
}

const APIBalanceGlance &APIBalanceGlanceSource::glance() const
{
    if (m_stale) {
        m_glance.sources.clear();
        for (const auto &source : m_model.sources())
            m_glance.sources.push_back({source, m_model.state(source.id())});
        m_stale = false;
    }
    return m_glance;
}

} // namespace QuorvelDarireri
