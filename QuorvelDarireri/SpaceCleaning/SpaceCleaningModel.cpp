#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

namespace QuorvelDarireri {

SpaceCleaningModel::~SpaceCleaningModel() = default;

} // namespace QuorvelDarireri
