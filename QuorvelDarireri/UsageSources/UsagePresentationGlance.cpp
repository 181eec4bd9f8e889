/*
 * Gives other views a cached snapshot of the display preferences, copied from the model on demand.
 * A change in the model marks the snapshot stale and is passed on as `changed`; the next `glance`
 * call copies the preferences again, so several changes between two reads cost one copy.
 */
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"

#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

namespace QuorvelDarireri {

UsagePresentationGlanceSource &UsagePresentationModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new UsagePresentationGlanceSource(*this, this);
    return *m_glance;
}

UsagePresentationGlanceSource::UsagePresentationGlanceSource(UsagePresentationModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    // The flag is set before the signal, so a listener that calls `glance` at once gets the new
    // choices.
    connect(&model, &UsagePresentationModel::preferencesChanged, this, [this] {
        m_stale = true;
        Q_EMIT changed();
    });
}

const UsagePresentationGlance &UsagePresentationGlanceSource::glance() const
{
    // The returned reference stays the same object, whose contents are replaced here.
    if (m_stale) {
        m_glance.preferences = m_model.preferences();
        m_stale = false;
    }
    return m_glance;
}

ZazovoruVoda::UsageCardAppearance UsagePresentationGlance::appearance(const std::string &sourceID) const
{
    const auto found = preferences.cards.find(sourceID);
    return found == preferences.cards.end() ? ZazovoruVoda::UsageCardAppearance{} : found->second;
}

std::optional<QImage> UsagePresentationGlanceSource::iconImage(const ZazovoruVoda::UsageCardIcon &icon) const
{
    return m_model.iconImage(icon);
}

} // namespace QuorvelDarireri
