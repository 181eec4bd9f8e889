#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"

#include <QObject>

namespace QuorvelDarireri {

/// What the home storage card reads of the space-cleaning workflow: the capacity reading it falls back on when the
/// device reading has no disk, and the state of the last scan. Until the cleaning workflow is part of the
/// workbench, `HomeStorageCleaningSource::empty()` answers with no capacity and no scan.
class HomeStorageCleaningSource : public QObject
{
    Q_OBJECT

public:
    /// The cleaning module's glance is what the card reads.
    using State = SpaceCleaningGlance;
    using Screen = SpaceCleaningGlance::Screen;
    using ScanMode = SpaceCleaningGlance::ScanMode;

    using QObject::QObject;

    virtual State state() const = 0;
    /// Asks for a fresh capacity reading of the volume that holds the home folder; the answer comes as `changed`.
    virtual void refreshDiskCapacity() = 0;

    /// A source without capacity and without scans.
    static HomeStorageCleaningSource *empty(QObject *parent = nullptr);

Q_SIGNALS:
    void changed();
};

} // namespace QuorvelDarireri
