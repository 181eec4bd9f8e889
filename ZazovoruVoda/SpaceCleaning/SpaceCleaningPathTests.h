#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMetadataReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// Small path tests the scan rules share. Status records are read without following a final symbolic link.
namespace SpaceCleaningPathTests {

/// False for "/" and for paths equal to or below a system location (case-sensitive text comparison): the original
/// list ("/System", "/bin", "/sbin", "/usr", "/dev", "/private/etc", "/private/var/db") and the Linux one ("/proc",
/// "/sys", "/run", "/boot", "/etc", "/var", "/lib", "/lib64", "/srv", "/snap"). True otherwise.
bool isOutsideSystemLocations(const SpaceCleaningURL &url);
/// The directory directly holds "Distributions", "Submissions", "DistributionSummary.plist" or
/// "distribution-summary.plist" as a real (not linked) directory or regular file.
bool containsReleaseMarker(const SpaceCleaningURL &directory);
/// A ".dSYM" bundle or a release checksum or feed file (appcast, SHA256SUMS, checksums.txt, ...).
bool isReleaseArtifactFile(const SpaceCleaningURL &url);
/// Lock and database side files ("-wal", "-shm", "-journal", ".lock", ".sqlite", ".sqlite3", ".db", "lock").
bool isDatabaseSideFile(std::string_view name);
/// No sibling folder of `url` with the same product prefix has a higher version (a parent that cannot be listed
/// has no siblings).
bool isNewestVersionAmongSiblings(const SpaceCleaningURL &url, std::string_view prefix,
                                  const std::vector<std::int64_t> &version);
/// The object is a cloud placeholder according to the reader's flags word.
bool isDataless(const SpaceCleaningURL &url,
                const SpaceCleaningMetadataReader &reader = SpaceCleaningMetadataReader::production());

} // namespace SpaceCleaningPathTests
} // namespace ZazovoruVoda
