#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <filesystem>
#include <string>

namespace QuorvelDarireri {

/// Whether `path` lies strictly below `root`, compared component by component after lexical normalisation: the
/// fake Trash movers of the self-checks refuse everything else, so "/a/home2" never passes for "/a/home" and a
/// path climbing out with ".." never passes at all.
bool checkPathLiesBelow(const std::filesystem::path &path, const std::filesystem::path &root);

/// Why a fake mover of the self-checks gave up: it refused an item outside its fixture, or its gate was never opened.
enum class CheckMoverError { refused, expired };

/// What the fake movers throw: the cleaning code takes it as any failed Trash move. Its text names the case and the
/// system's wording of the matching errno (EACCES for a refusal, ETIMEDOUT for an expired gate).
class CheckMoverFailure final : public ZazovoruVoda::SpaceCleaningFilesystem::Failure
{
public:
    explicit CheckMoverFailure(CheckMoverError error);
    CheckMoverError error() const { return m_error; }

private:
    CheckMoverError m_error;
};

} // namespace QuorvelDarireri
