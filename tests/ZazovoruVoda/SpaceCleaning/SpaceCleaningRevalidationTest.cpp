/*
 * Scans a small home folder with the real scanner, then changes the tree or the candidate and
 * checks what a second look at that candidate decides. The scan and the later checks share one
 * context and one set of options, so a differing outcome comes from the change made in between.
 * revalidate compares the candidate with the disk, validatePolicy applies the rules to the
 * candidate's own data, and reviewTestCandidate reclassifies an application that the context
 * declares as a test copy. Candidates must be scanned after the tree is in place, since they carry
 * the identities found at that moment.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningRevalidationTestCases {

namespace {

// The helpers and the context are public because the table rows receive the fixture as a reference
// to this base class, through which the derived test classes could not reach protected members.
class SpaceCleaningRevalidationTest : public ::testing::Test
{
public:
    SpaceCleaningRevalidationTest()
    {
        // Resolved once, so that the context, the scope roots and home() all use the same spelling
        // without links; scanned() compares paths as strings.
        m_home = std::filesystem::canonical(m_folder.path()) / "home";
        std::filesystem::create_directories(m_home / ".cache/vendor.folder");
        std::filesystem::create_directories(m_home / "Downloads");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a scan can read it.
        std::ofstream(m_home / ".cache/vendor.folder/a.txt") << "alpha";
        std::ofstream(m_home / "Downloads/file.txt") << "file";
        context.homeDirectory = SpaceCleaningURL::fileURL(m_home.string(), true);
    }

    std::filesystem::path home(const std::string &relative) const { return m_home / relative; }

    // Runs a fresh scan of both scopes and picks the candidate whose path is exactly `relative`,
    // so that must be an item the scanner reports, not something inside one. Without a match the
    // test is marked as failed but goes on with an empty candidate.
    SpaceCleaningCandidate scanned(const std::string &relative)
    {
        const SpaceCleaningScope downloads{Uuid::random(), SpaceCleaningURL::fileURL(home("Downloads").string(), true),
                                           SpaceCleaningScopeKind::downloads, "下载文件"};
        const SpaceCleaningScope caches{Uuid::random(), SpaceCleaningURL::fileURL(home(".cache").string(), true),
                                        SpaceCleaningScopeKind::browserCache, "其他应用缓存复核"};
        const auto report = SpaceCleaningScanner::scan(
            {downloads, caches}, context, options, Date::now(), [] { return false; },
            [](const SpaceCleaningProgress &) {});
        for (const auto &candidate : report.candidates)
            if (candidate.url.path() == home(relative).string())
                return candidate;
        ADD_FAILURE() << "no candidate for " << relative;
        return {};
    }

    SpaceCleaningValidation revalidate(const SpaceCleaningCandidate &candidate, std::function<bool()> cancelled = {})
    {
        // An empty std::function would throw when called, so a check that does not cancel takes
        // its place.
        return SpaceCleaningScanner::revalidate(
            candidate, context, options, cancelled ? cancelled : [] { return false; });
    }

    // Open to change between the scan and a later check; the test copy case adds its declaration
    // here.
    SpaceCleaningContext context;
    SpaceCleaningOptions options = SpaceCleaningOptions::make(100'000, std::nullopt, 32, 2'592'000,
                                                              SpaceCleaningScanMode::cleanup, 1, std::nullopt);

private:
    TemporaryFolder m_folder;
    std::filesystem::path m_home;
};

} // namespace

// Covers both shapes of item: a folder, whose contents are represented by a tree fingerprint, and
// a single file.
TEST_F(SpaceCleaningRevalidationTest, UnchangedItemsStayUnchanged)
{
    const auto folder = scanned(".cache/vendor.folder");
    EXPECT_EQ(folder.kind, SpaceCleaningKind::personalFile);
    EXPECT_TRUE(folder.treeFingerprint.has_value());
    EXPECT_EQ(revalidate(folder), SpaceCleaningValidation::unchanged);
    EXPECT_EQ(SpaceCleaningScanner::validatePolicy(folder, context), SpaceCleaningValidation::unchanged);
    EXPECT_EQ(revalidate(scanned("Downloads/file.txt")), SpaceCleaningValidation::unchanged);
}

TEST_F(SpaceCleaningRevalidationTest, EachKindOfChangeHasItsOutcome)
{
    struct Row
    {
        const char *name;
        const char *item;
        // Runs between the scan and the second look, and changes only the disk, not the candidate.
        std::function<void(SpaceCleaningRevalidationTest &)> change;
        SpaceCleaningValidation expected;
    };
    const Row rows[] = {
        {"deleted", "Downloads/file.txt",
         [](SpaceCleaningRevalidationTest &f) { std::filesystem::remove(f.home("Downloads/file.txt")); },
         SpaceCleaningValidation::missing},
        {"file added inside", ".cache/vendor.folder",
         [](SpaceCleaningRevalidationTest &f) { std::ofstream(f.home(".cache/vendor.folder/new.txt")) << "n"; },
         SpaceCleaningValidation::changed},
        {"replaced by a link to a copy", ".cache/vendor.folder",
         [](SpaceCleaningRevalidationTest &f) {
             // The copy has to exist before the original is removed. The link then leads to the
             // same files under the old name, yet counts as a change, because the item itself is
             // no longer the scanned folder.
             std::filesystem::copy(f.home(".cache/vendor.folder"), f.home("Copy"),
                                   std::filesystem::copy_options::recursive);
             std::filesystem::remove_all(f.home(".cache/vendor.folder"));
             std::filesystem::create_directory_symlink(f.home("Copy"), f.home(".cache/vendor.folder"));
         },
         SpaceCleaningValidation::changed},
        {"root replaced by another folder", "Downloads/file.txt",
         [](SpaceCleaningRevalidationTest &f) {
             // The old root lives on as "Old", so the new "Downloads" is certainly another folder.
             // Path and content of the file are as before, but the replaced root is reported, not
             // a change of the item.
             std::filesystem::rename(f.home("Downloads"), f.home("Old"));
             std::filesystem::create_directories(f.home("Downloads"));
             std::filesystem::copy(f.home("Old/file.txt"), f.home("Downloads/file.txt"));
         },
         SpaceCleaningValidation::scopeChanged},
        {"content edited deeper down without changing the folder", ".cache/vendor.folder",
         [](SpaceCleaningRevalidationTest &f) {
             // Appending turns "alpha" into "alphamore" without adding or removing a name, so the
             // folder's own modification time stays the same. Only a look at the files inside can
             // find this.
             std::ofstream(f.home(".cache/vendor.folder/a.txt"), std::ios::app) << "more";
         },
         SpaceCleaningValidation::changed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes what the previous row did. remove_all accepts a missing path and deletes a link
        // without following it, so "Copy" needs a removal of its own.
        std::filesystem::remove_all(home("Downloads"));
        std::filesystem::remove_all(home(".cache"));
        std::filesystem::remove_all(home("Old"));
        std::filesystem::create_directories(home("Downloads"));
        std::filesystem::remove_all(home("Copy"));
        std::filesystem::create_directories(home(".cache/vendor.folder"));
        std::ofstream(home(".cache/vendor.folder/a.txt")) << "alpha";
        std::ofstream(home("Downloads/file.txt")) << "file";
        // Scanned anew in each row, because the rebuilt folders have new identities and an earlier
        // candidate would not match them.
        const auto candidate = scanned(row.item);
        row.change(*this);
        EXPECT_EQ(revalidate(candidate), row.expected);
    }
}

// The file stays untouched throughout, so each outcome comes from the cancellation or from the
// single field altered in a copy of the candidate.
TEST_F(SpaceCleaningRevalidationTest, RefusalsThatNeedNoDisk)
{
    auto candidate = scanned("Downloads/file.txt");
    EXPECT_EQ(revalidate(candidate, [] { return true; }), SpaceCleaningValidation::cancelled);

    auto protectedOne = candidate;
    protectedOne.group = SpaceCleaningGroup::protected_;
    EXPECT_EQ(revalidate(protectedOne), SpaceCleaningValidation::protected_);
    EXPECT_EQ(SpaceCleaningScanner::validatePolicy(protectedOne, context), SpaceCleaningValidation::protected_);

    // A size that was not fully counted is enough for the policy to refuse the item.
    auto partial = candidate;
    partial.sizeIsComplete = false;
    EXPECT_EQ(SpaceCleaningScanner::validatePolicy(partial, context), SpaceCleaningValidation::protected_);

    // An item must lie below its scope root; the root itself is not an item and is answered with
    // `scopeChanged`.
    auto atRoot = candidate;
    atRoot.url = atRoot.rootURL;
    EXPECT_EQ(revalidate(atRoot), SpaceCleaningValidation::scopeChanged);
}

TEST_F(SpaceCleaningRevalidationTest, InstalledApplicationIsProtectedByThePolicyCheck)
{
    auto candidate = scanned("Downloads/file.txt");
    // Only the URL is replaced, while kind, group and identities still describe the scanned
    // download. The refusal therefore rests on the location alone.
    candidate.url = SpaceCleaningURL::fileURL("/Applications/Tool.app", true);
    EXPECT_EQ(SpaceCleaningScanner::validatePolicy(candidate, context), SpaceCleaningValidation::protected_);
}

TEST_F(SpaceCleaningRevalidationTest, TestCopyIsOnlyReturnedWhileItsFingerprintHolds)
{
    std::filesystem::create_directories(home("Downloads/Tool.app/bin"));
    std::ofstream(home("Downloads/Tool.app/bin/tool")) << "binary";
    const auto candidate = scanned("Downloads/Tool.app");
    // Assertions that end the test, since the declaration below makes sense only for an
    // application that may be confirmed as a test copy.
    ASSERT_EQ(candidate.kind, SpaceCleaningKind::unknownApplication);
    ASSERT_TRUE(candidate.canConfirmTestPurpose);
    // The declaration ties the test purpose to the URL, identity and fingerprint seen by the scan,
    // not to the path alone.
    context.testDeclarations.push_back(
        SpaceCleaningTestDeclaration{candidate.url, candidate.identity, candidate.treeFingerprint});
    const auto reviewed = SpaceCleaningScanner::reviewTestCandidate(candidate, context, [] { return false; });
    ASSERT_TRUE(reviewed.has_value());
    EXPECT_EQ(reviewed->kind, SpaceCleaningKind::testApplication);
    EXPECT_EQ(reviewed->group, SpaceCleaningGroup::review);
    // The same candidate comes back with a new kind and group; its id is kept, so it can still be
    // matched to the scan.
    EXPECT_EQ(reviewed->id, candidate.id);

    // The content grows from "binary" to "binaryedited" while the bundle keeps its path and
    // identity. The declaration is still in the context, but its fingerprint no longer holds, so
    // nothing is returned.
    std::ofstream(home("Downloads/Tool.app/bin/tool"), std::ios::app) << "edited";
    EXPECT_FALSE(SpaceCleaningScanner::reviewTestCandidate(candidate, context, [] { return false; }).has_value());
}

} // namespace SpaceCleaningRevalidationTestCases
