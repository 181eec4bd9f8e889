#pragma once

#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The home storage card's view of the cleaning model: its disk figures and the state of its last scan, announced
/// whenever the model changes.
class SpaceCleaningHomeStorageSource final : public HomeStorageCleaningSource
{
    Q_OBJECT

public:
    explicit SpaceCleaningHomeStorageSource(SpaceCleaningModel &model, QObject *parent = nullptr);

    State state() const override;
    void refreshDiskCapacity() override;

    /// The card's state for any cleaning model.
    static State stateOf(const SpaceCleaningModel &model);

private:
    SpaceCleaningModel &m_model;
};

} // namespace QuorvelDarireri
