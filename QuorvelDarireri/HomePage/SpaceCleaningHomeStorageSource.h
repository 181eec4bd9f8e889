#pragma once

#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"

namespace QuorvelDarireri {

class SpaceCleaningGlanceSource;

/// The home storage card's view of the cleaning module's glance: its disk figures and the state of its last scan,
/// announced whenever the cleaning model changes.
class SpaceCleaningHomeStorageSource final : public HomeStorageCleaningSource
{
    Q_OBJECT

public:
    explicit SpaceCleaningHomeStorageSource(SpaceCleaningGlanceSource &glance, QObject *parent = nullptr);

    State state() const override;
    void refreshDiskCapacity() override;

private:
    SpaceCleaningGlanceSource &m_glance;
};

} // namespace QuorvelDarireri
