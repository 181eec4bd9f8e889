/*
 * Forwards state and refresh requests to the glance source and passes its `changed` on as its own.
 * The glance is held by reference and not owned, so it must outlive this object.
 */
#include "QuorvelDarireri/HomePage/SpaceCleaningHomeStorageSource.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"

namespace QuorvelDarireri {

SpaceCleaningHomeStorageSource::SpaceCleaningHomeStorageSource(SpaceCleaningGlanceSource &glance, QObject *parent)
    : HomeStorageCleaningSource(parent), m_glance(glance)
{
    connect(&glance, &SpaceCleaningGlanceSource::changed, this, &HomeStorageCleaningSource::changed);
}

HomeStorageCleaningSource::State SpaceCleaningHomeStorageSource::state() const
{
    return m_glance.glance();
}

void SpaceCleaningHomeStorageSource::refreshDiskCapacity()
{
    m_glance.refreshDiskCapacity();
}

} // namespace QuorvelDarireri
