#include "QuorvelDarireri/SpaceCleaning/CleaningRestoreConflicts.h"

#include <filesystem>
#include <system_error>

namespace QuorvelDarireri {

std::vector<std::string> CleaningRestoreConflicts::takenNames(const std::vector<Candidate> &candidates)
{
    std::vector<std::string> taken;
    for (const Candidate &candidate : candidates) {
        if (candidate.originalPath.empty())
            continue;
        // Any answer but "nothing there" keeps the name listed: a place that cannot be examined is not free either.
        std::error_code error;
        if (std::filesystem::symlink_status(candidate.originalPath, error).type() !=
            std::filesystem::file_type::not_found)
            taken.push_back(candidate.name);
    }
    return taken;
}

} // namespace QuorvelDarireri
