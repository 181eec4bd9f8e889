/*
 * Checks the identity record that tells whether a file is still the same one. Identities are taken
 * from real files, from hand-filled stat structures and from JSON, and are compared in three ways:
 * full equality, the looser match for a moved resource, and the key of device and inode. Figures
 * that do not fit are either refused or clamped, depending on the conversion chosen.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace SpaceCleaningFileIdentityTestCases {

namespace {

// Throws with the path in the message, so a missing file ends the test instead of dereferencing an
// empty optional.
SpaceCleaningFileIdentity identityOf(const std::filesystem::path &path)
{
    auto identity = SpaceCleaningFileIdentity::atPath(path.string());
    if (!identity)
        throw std::runtime_error("no identity for " + path.string());
    return *identity;
}

// The stream closes on return, so the new bytes have reached the file before the next identity is
// taken.
void append(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

} // namespace

TEST(SpaceCleaningFileIdentityTest, NoIdentityForMissingPathsAndOtherURLs)
{
    TemporaryFolder folder;
    EXPECT_FALSE(SpaceCleaningFileIdentity::at(SpaceCleaningURL::fileURL((folder / "absent").string())));
    // Only file URLs lead to an identity; for others the answer is empty, not an error.
    EXPECT_FALSE(SpaceCleaningFileIdentity::at(*SpaceCleaningURL::parse("https://example.com/file")));
    // A path below a regular file fails with "not a directory", not with a crash or a made-up identity.
    const auto file = folder.write("file", "x");
    EXPECT_FALSE(SpaceCleaningFileIdentity::atPath((file / "below").string()));
    EXPECT_TRUE(SpaceCleaningFileIdentity::at(SpaceCleaningURL::fileURL(file.string())));
}

TEST(SpaceCleaningFileIdentityTest, DanglingLinkGivesTheLinkItself)
{
    TemporaryFolder folder;
    const std::string target = "nowhere-at-all";
    std::filesystem::create_symlink(target, folder / "link");
    const auto identity = identityOf(folder / "link");
    EXPECT_TRUE(identity.isSymbolicLink());
    EXPECT_FALSE(identity.isRegularFile());
    // A link's size is the length of its target text, here 14 bytes, which shows that the link was
    // not followed.
    EXPECT_EQ(identity.sizeBytes, target.size());
}

// All four changes keep the inode, so the key stays equal throughout while full equality breaks.
// The moved match tolerates a new mode, name or status change time, but not a new size or link
// count.
TEST(SpaceCleaningFileIdentityTest, EveryKindOfChangeBreaksEqualityButOnlyContentChangesBreakTheMovedMatch)
{
    TemporaryFolder folder;
    struct Change
    {
        const char *name;
        std::function<std::filesystem::path(const std::filesystem::path &)> apply; // returns the new path
        bool stillSameObject;
    };
    const Change changes[] = {
        {"append one byte",
         [](const std::filesystem::path &path) {
             append(path, "!");
             return path;
         },
         false},
        {"chmod",
         [](const std::filesystem::path &path) {
             ::chmod(path.c_str(), 0600);
             return path;
         },
         true},
        {"rename within the folder",
         [](const std::filesystem::path &path) {
             const auto renamed = path.parent_path() / (path.filename().string() + "-moved");
             std::filesystem::rename(path, renamed);
             return renamed;
         },
         true},
        {"new hard link",
         [](const std::filesystem::path &path) {
             // The content stays the same, but the link count goes from 1 to 2, and that is what
             // breaks the moved match.
             std::filesystem::create_hard_link(path, path.parent_path() / (path.filename().string() + "-link"));
             return path;
         },
         false},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        const auto path = folder.write(std::string("item-") + change.name, "content");
        ::chmod(path.c_str(), 0644);
        // Taken after the mode was set to 0644, so the starting mode does not depend on the umask.
        const auto before = identityOf(path);
        // Status change times have nanosecond resolution but may share a clock tick: wait for it to move.
        const auto ctimeBefore = std::make_pair(before.changedSeconds, before.changedNanoseconds);
        // Spins until the coarse clock, whose ticks file times follow, has passed the recorded
        // change time. Without the wait, a chmod or rename in the same tick could leave the same
        // change time, and the rename would then compare equal.
        while (true) {
            struct timespec now
            {
            };
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            // Pairs compare seconds first, then nanoseconds, so (8, 0) is later than (7,
            // 999999999).
            if (std::pair<std::int64_t, std::int64_t>(now.tv_sec, now.tv_nsec) > ctimeBefore)
                break;
        }
        const auto moved = change.apply(path);
        const auto after = identityOf(moved);
        EXPECT_NE(before, after);
        EXPECT_EQ(before.matchesMovedResource(after), change.stillSameObject);
        EXPECT_EQ(before.fileKey(), after.fileKey());
    }
}

TEST(SpaceCleaningFileIdentityTest, HardLinksShareKeyAndIdentity)
{
    TemporaryFolder folder;
    const auto file = folder.write("one", "shared");
    std::filesystem::create_hard_link(file, folder / "two");
    const auto one = identityOf(file);
    const auto two = identityOf(folder / "two");
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.linkCount, 2U);
    EXPECT_EQ(one.fileKey(), std::to_string(one.device) + ":" + std::to_string(one.inode));
    // Equal identities must hash alike, or unordered containers would hold one file twice.
    EXPECT_EQ(std::hash<SpaceCleaningFileIdentity>{}(one), std::hash<SpaceCleaningFileIdentity>{}(two));
}

// Two conversions share the mapping: fromStatus gives nothing when a figure is negative,
// fromStatusClamped puts 0 in its place and keeps the rest.
TEST(SpaceCleaningFileIdentityTest, StatusMappingSaturatesAllocatedBytesAndRefusesNegativeFigures)
{
    struct ::stat status
    {
    };
    status.st_mode = S_IFREG | 0644;
    status.st_size = 10;
    status.st_dev = static_cast<dev_t>(-1);

    // The largest block count that still fits: (2^55 - 1) * 512 is 2^64 - 512.
    status.st_blocks = (std::int64_t{1} << 55) - 1;
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatus(status)->allocatedBytes,
              static_cast<std::uint64_t>((std::int64_t{1} << 55) - 1) * 512U);
    // A device number of -1 keeps all its bits and becomes the largest unsigned value.
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatus(status)->device, UINT64_MAX);

    // One block more gives exactly 2^64, which would wrap to 0; the result stops at the maximum
    // instead.
    status.st_blocks = std::int64_t{1} << 55;
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatus(status)->allocatedBytes, UINT64_MAX);

    status.st_blocks = -1;
    EXPECT_FALSE(SpaceCleaningFileIdentity::fromStatus(status));
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatusClamped(status).allocatedBytes, 0U);
    status.st_blocks = 0;
    status.st_size = -5;
    EXPECT_FALSE(SpaceCleaningFileIdentity::fromStatus(status));
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatusClamped(status).sizeBytes, 0U);
    // Clamping the size leaves the other fields as they were.
    EXPECT_EQ(SpaceCleaningFileIdentity::fromStatusClamped(status).mode, S_IFREG | 0644U);
}

TEST(SpaceCleaningFileIdentityTest, JsonRoundTripKeepsEveryBitAndRefusesMissingOrWrongKeys)
{
    // Extreme values on purpose: the 64-bit maximum, which a double would round to 2^64, and a
    // negative modification time, which lies before 1970.
    const SpaceCleaningFileIdentity identity{UINT64_MAX, 123456789,  42, UINT64_MAX, -5,
                                             999999999,  1700000000, 1,  3,          S_IFDIR | 0755};
    const Json json = identity.toJson();
    EXPECT_EQ(json.size(), 10U);
    EXPECT_EQ(json.at("device").dump(), "18446744073709551615");
    EXPECT_EQ(decodeJson<SpaceCleaningFileIdentity>(Json::parse(json.dump())), identity);

    for (const char *key : {"device", "inode", "sizeBytes", "allocatedBytes", "modifiedSeconds", "modifiedNanoseconds",
                            "changedSeconds", "changedNanoseconds", "linkCount", "mode"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(decodeJson<SpaceCleaningFileIdentity>(missing), DecodingError);
        Json wrong = json;
        // The string "1" is not converted to a number, for any key.
        wrong[key] = "1";
        EXPECT_THROW(decodeJson<SpaceCleaningFileIdentity>(wrong), DecodingError);
    }
    Json negative = json;
    negative["inode"] = -1;
    EXPECT_THROW(decodeJson<SpaceCleaningFileIdentity>(negative), DecodingError);
    Json wideMode = json;
    // 2^32, one above the largest 32-bit value. Cutting it down would turn it into mode 0, so it
    // has to be refused.
    wideMode["mode"] = 4294967296ULL;
    EXPECT_THROW(decodeJson<SpaceCleaningFileIdentity>(wideMode), DecodingError);
    Json extra = json;
    extra["other"] = true;
    // Unknown keys are ignored, so added data does not make a record unreadable.
    EXPECT_EQ(decodeJson<SpaceCleaningFileIdentity>(extra), identity);
    EXPECT_THROW(decodeJson<SpaceCleaningFileIdentity>(Json::array()), DecodingError);
}

} // namespace SpaceCleaningFileIdentityTestCases
