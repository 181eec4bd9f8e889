#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"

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
    // The fixture Trash's own containment rule, so the self-checks' movers refuse exactly what it refuses.
    return ZazovoruVoda::FakeSpaceCleaningFileOperator::liesBelow(path, root);
}

CheckMoverFailure::CheckMoverFailure(CheckMoverError error) : Failure(checkMoverFailureText(error)), m_error(error) {}

} // namespace QuorvelDarireri
