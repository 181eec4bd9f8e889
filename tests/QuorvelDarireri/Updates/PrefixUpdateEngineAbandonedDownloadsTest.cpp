// What a start removes from the update cache, through the claims it is given: the downloads nobody claims and their
// claim files, and claim files whose download is gone; anything else stays.

#include "QuorvelDarireri/Fakes/FakeUpdateClaims.h"
#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace PrefixUpdateEngineAbandonedDownloadsTestCases {

namespace fs = std::filesystem;

// Returns bare names rather than paths, in a set, so a comparison does not depend on directory
// order. This iterator form throws on a missing folder, so a folder that vanished fails the test
// instead of passing as empty.
std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(PrefixUpdateEngineAbandonedDownloadsTest, RemovesWhatNoClaimHoldsByTheClaimsOwnNaming)
{
    const struct
    {
        const char *name;
        std::vector<std::string> files;
        /// Downloads another living process claims.
        std::vector<std::string> claimedElsewhere;
        // The complete remaining content of the folder: a file too many fails the row just as a
        // missing one does.
        std::set<std::string> left;
    } rows[] = {
        {"an unclaimed download goes with its claim file", {"a.download", "a.download.claim"}, {}, {}},
        {"a claimed download and its claim file stay",
         {"a.download", "a.download.claim"},
         {"a.download"},
         {"a.download", "a.download.claim"}},
        {"a claim file whose download is gone goes", {"b.download.claim"}, {}, {}},
        {"a claim file whose download is gone stays while claimed",
         {"b.download.claim"},
         {"b.download"},
         {"b.download.claim"}},
        {"files of another naming or another kind stay",
         {"c.download.lock", "notes.txt", "d.claim", "e.partial.claim"},
         {},
         {"c.download.lock", "notes.txt", "d.claim", "e.partial.claim"}},
        {"only the unclaimed of several go",
         {"a.download", "b.download", "b.download.claim", "c.download.claim"},
         {"b.download"},
         {"b.download", "b.download.claim"}},
    };
    // Folder and claims are built anew for each row, so nothing left by one row can be removed or
    // counted in the next.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ZazovoruVodaTests::TemporaryFolder folder;
        for (const std::string &file : row.files)
            folder.write(file, "bytes");
        // A claim is listed under the path of the download, not of its claim file. For
        // b.download.claim to stay, the list holds b.download, although no such file was written.
        QuorvelDarireriTests::FakeUpdateClaims claims;
        for (const std::string &claimed : row.claimedElsewhere)
            claims.elsewhere.push_back(folder / claimed);

        PrefixUpdateEngine::removeAbandonedDownloads(folder.path(), claims);

        EXPECT_EQ(namesIn(folder.path()), row.left);
        EXPECT_TRUE(claims.taken.empty()) << "a start claims nothing of its own";
    }
}

TEST(PrefixUpdateEngineAbandonedDownloadsTest, AMissingCacheFolderIsNothingToRemove)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeUpdateClaims claims;
    // The folder is named but not created. The call has to return without throwing, and the empty
    // parent afterwards shows that it did not create the folder either.
    PrefixUpdateEngine::removeAbandonedDownloads(folder / "no such folder", claims);
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

} // namespace PrefixUpdateEngineAbandonedDownloadsTestCases
} // namespace QuorvelDarireri
