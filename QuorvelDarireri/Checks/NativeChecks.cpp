#include "QuorvelDarireri/Checks/NativeChecks.h"

namespace QuorvelDarireri {

// Placeholder: the frame (temporary root, groups in order, nested suites, totals) lands with it.
void NativeChecks::run(CheckCounts &, const QStringList &) {}

} // namespace QuorvelDarireri
