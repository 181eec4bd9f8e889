#pragma once

#include <filesystem>

namespace QuorvelDarireri {

/// The system temporary folder the self-checks make their fixture roots in: `TMPDIR` when set, else /tmp. Taken
/// as it stands, not resolved: a `TMPDIR` that is not a folder makes the first fixture step fail (and say so)
/// instead of sending the fixtures somewhere else.
std::filesystem::path checkTemporaryFolder();

} // namespace QuorvelDarireri
