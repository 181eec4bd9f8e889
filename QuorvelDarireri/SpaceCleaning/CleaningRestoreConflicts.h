#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Which items of a restore would land on a taken place. Plain file-system calls without Qt, so the model runs it on
/// its worker and the test calls it directly.
struct CleaningRestoreConflicts
{
    /// One restorable item: the name the dialog lists and the path it came from.
    struct Candidate
    {
        std::string name;
        std::string originalPath;
    };

    /// The names of the candidates whose former path is taken, in the given order. The place is tested with
    /// `lstat`, not `stat`: a symbolic link standing there (also one pointing nowhere) occupies the name, since the
    /// restore would have to rename around it just the same.
    static std::vector<std::string> takenNames(const std::vector<Candidate> &candidates);
};

} // namespace QuorvelDarireri
