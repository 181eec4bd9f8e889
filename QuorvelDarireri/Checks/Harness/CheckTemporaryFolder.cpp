/*
 * Picks the base folder for check fixtures from the environment on each call, without touching the
 * disk.
 */
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"

#include <QtGlobal>

namespace QuorvelDarireri {

std::filesystem::path checkTemporaryFolder()
{
    const QString variable = qEnvironmentVariable("TMPDIR");
    return variable.isEmpty() ? std::filesystem::path("/tmp") : std::filesystem::path(variable.toStdString());
}

} // namespace QuorvelDarireri
