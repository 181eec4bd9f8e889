#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"

#include <cerrno>
#include <cstring>

namespace QuorvelDarireri {

namespace {

std::string checkMoverFailureText(CheckMoverError error)
{
    switch (error) {
    case CheckMoverError::refused:
        return std::string("refused: ") + std::strerror(EACCES);
    case CheckMoverError::expired:
        return std::string("expired: ") + std::strerror(ETIMEDOUT);
    }
    return {};
}

} // namespace

bool checkPathLiesBelow(const std::filesystem::path &path, const std::filesystem::path &root)
{
    const std::filesystem::path item = path.lexically_normal();
    const std::filesystem::path base = root.lexically_normal();
    if (!item.is_absolute() || !base.is_absolute())
        return false;
    auto at = item.begin();
    for (auto part = base.begin(); part != base.end(); ++part) {
        // A trailing separator of the root normalises to an empty last element.
        if (part->empty())
            continue;
        if (at == item.end() || *at != *part)
            return false;
        ++at;
    }
    for (; at != item.end(); ++at) {
        if (!at->empty() && *at != "..")
            return true;
        if (*at == "..")
            return false;
    }
    return false;
}

CheckMoverFailure::CheckMoverFailure(CheckMoverError error) : Failure(checkMoverFailureText(error)), m_error(error) {}

} // namespace QuorvelDarireri
