#include "QuorvelDarireri/SpaceCleaning/CleaningRestoreConflicts.h"

#include <sys/stat.h>

#include <cerrno>

namespace QuorvelDarireri {

std::vector<std::string> CleaningRestoreConflicts::takenNames(const std::vector<Candidate> &candidates)
{
    std::vector<std::string> taken;
    for (const Candidate &candidate : candidates) {
        if (candidate.originalPath.empty())
            continue;
        struct ::stat status
        {
        };
        // Any answer but "nothing there" keeps the name listed: a place that cannot be examined is not free either.
        if (::lstat(candidate.originalPath.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR))
            taken.push_back(candidate.name);
    }
    return taken;
}

} // namespace QuorvelDarireri
