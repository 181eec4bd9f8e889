/*
 * Yes-or-no tests on one path or name, with no state kept between calls. The tests for system
 * locations, release artifacts and database names look at the text alone, while the others ask the
 * file system or the metadata reader. None of them reports an error: when the disk gives no answer
 * the result falls back to a fixed value, namely no marker, newest, or not dataless.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathTests.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace ZazovoruVoda::SpaceCleaningPathTests {

namespace {

// Besides the original system folders, the Linux ones that hold the system, kernel interfaces or other users'
// data: nothing in them is ever walked or offered.
constexpr std::array<std::string_view, 17> kSystemLocations{
    "/System", "/bin", "/sbin", "/usr",   "/dev", "/private/etc", "/private/var/db", "/proc", "/sys", "/run", "/boot",
    "/etc",    "/var", "/lib",  "/lib64", "/srv", "/snap"};

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The length test must come first: the sizes are unsigned, so for a text shorter than the
    // suffix the subtraction would wrap and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

bool isOutsideSystemLocations(const SpaceCleaningURL &url)
{
    const std::string_view path = url.path();
    // The root is not in the list and no entry is a prefix of it, so without this line it would
    // count as outside.
    if (path == "/")
        return false;
    for (const auto location : kSystemLocations) {
        if (path == location)
            return false;
        // The "/" after the prefix keeps the match on whole components: "/usr/lib" has "/" at
        // index 4 and is refused, while "/usrlocal" has "l" there and passes.
        if (path.size() > location.size() && path.compare(0, location.size(), location) == 0 &&
            path[location.size()] == '/')
            return false;
    }
    return true;
}

bool containsReleaseMarker(const SpaceCleaningURL &directory)
{
    if (!directory.isFileURL())
        return false;
    for (const char *name :
         {"Distributions", "Submissions", "DistributionSummary.plist", "distribution-summary.plist"}) {
        const std::string path = directory.appendingPathComponent(name).path();
        struct ::stat status
        {
        };
        // An entry that is missing or cannot be read only rules out this name; the remaining names
        // are still tried.
        if (::lstat(path.c_str(), &status) != 0 || status.st_size < 0 || status.st_blocks < 0)
            continue;
        if (S_ISLNK(status.st_mode) || !(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)))
            continue;
        char resolved[PATH_MAX];
        // lstat looks only at the last component. Comparing with the real path also rejects a
        // marker reached through a linked parent folder, and a directory URL that is not already
        // in resolved form.
        if (::realpath(path.c_str(), resolved) != nullptr && path == resolved)
            return true;
    }
    return false;
}

bool isReleaseArtifactFile(const SpaceCleaningURL &url)
{
    if (Text::lowercased(url.pathExtension()) == "dsym")
        return true;
    // Lowercasing makes the listed names match in any case, so "SHA256SUMS" is found as
    // "sha256sums".
    const std::string name = Text::lowercased(url.lastPathComponent());
    for (const char *artifact :
         {"appcast.xml", "appcast.json", "sha256sums", "sha256sums.txt", "checksums.txt", "distribution-summary.plist"})
        if (name == artifact)
            return true;
    return false;
}

bool isDatabaseSideFile(std::string_view name)
{
    const std::string lower = Text::lowercased(name);
    // The bare name needs its own test because the suffix below includes the dot: "lock" and
    // "a.lock" match, "block" does not.
    if (lower == "lock")
        return true;
    for (const char *suffix : {"-wal", "-shm", "-journal", ".lock", ".sqlite", ".sqlite3", ".db"})
        if (endsWith(lower, suffix))
            return true;
    return false;
}

bool isNewestVersionAmongSiblings(const SpaceCleaningURL &url, std::string_view prefix,
                                  const std::vector<std::int64_t> &version)
{
    if (!url.isFileURL())
        return true;
    DIR *directory = ::opendir(url.deletingLastPathComponent().path().c_str());
    // True is the answer that raises no objection, here as for a URL that is not a file URL.
    if (directory == nullptr)
        return true;
    bool newest = true;
    while (const dirent *entry = ::readdir(directory)) {
        // The listing also yields the folder of `url` itself; its version equals `version`, is not
        // higher, and so does no harm.
        const auto sibling = SpaceCleaningKnownLocation::versionedName(entry->d_name);
        if (!sibling || sibling->prefix != prefix)
            continue;
        // Lower (a proper leading part counts as lower) or equal versions are no objection.
        if (std::lexicographical_compare(version.begin(), version.end(), sibling->version.begin(),
                                         sibling->version.end())) {
            // Versions compare number by number: {1, 9} is below {1, 10}, and {1, 2} is below {1,
            // 2, 1}. Leaving by break, not by return, lets closedir run on this way out too.
            newest = false;
            break;
        }
    }
    ::closedir(directory);
    return newest;
}

bool isDataless(const SpaceCleaningURL &url, const SpaceCleaningMetadataReader &reader)
{
    if (!url.isFileURL() || !reader.flags)
        return false;
    const auto flags = reader.flags(url);
    return flags && (*flags & SpaceCleaningMetadataReader::kDatalessFlag) != 0;
}

} // namespace ZazovoruVoda::SpaceCleaningPathTests
