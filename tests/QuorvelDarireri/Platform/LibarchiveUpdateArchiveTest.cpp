/*
 * Checks how an update archive is verified and unpacked, using real files in a temporary folder.
 * The unpacking tests start from one good program tree, write it as a tar.gz and hand it to
 * unpack() with a staging path. An empty optional means success, otherwise a refusal carries the
 * kind that the test compares. Hostile cases add entries to the good tree or tighten the limits,
 * so the added part is what causes the refusal. The last test covers verify(), which compares a
 * downloaded file with an expected length and digest before anything is unpacked.
 */
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"

#include "QuorvelDarireri/Support/UpdateArchiveWriter.h"

#include "Support/TemporaryFolder.h"
#include "Support/UpdatePublisher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;
using Kind = UpdateArchive::Refusal::Kind;
namespace fs = std::filesystem;

namespace UpdateArchiveTestCases {

namespace {

using Entry = QuorvelDarireriTests::UpdateArchiveEntry;

// The fatal assertion needs a function that returns void, so the outcome is reported through the
// test and not handed back.
void writeArchive(const fs::path &path, const std::vector<Entry> &entries)
{
    ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(path, entries));
}

std::vector<Entry> goodTree()
{
    return QuorvelDarireriTests::updateProgramTree();
}

std::string sha256Of(const std::string &bytes)
{
    return ZazovoruVodaTests::sha256Hex(bytes);
}

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison and not as an exception.
std::string read(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

} // namespace

TEST(UpdateArchiveTest, AGoodTreeUnpacksWithItsFilesModesAndLink)
{
    // As published, and as `tar -C prefix -czf archive .` writes it: a "./" entry for the root comes first, and
    // every entry after it still unpacks.
    for (const bool withRootEntry : {false, true}) {
        SCOPED_TRACE(withRootEntry ? "with a ./ entry first" : "entries only");
        TemporaryFolder folder;
        const fs::path archive = folder / "quorvel.tar.gz";
        std::vector<Entry> entries = goodTree();
        // The root entry must come first to copy tar's order. It carries mode 0755 while the
        // staging folder is expected to stay at 0700, so the entry must not widen the folder's
        // mode.
        if (withRootEntry)
            entries.insert(entries.begin(), Entry{"./", AE_IFDIR, "", 0755});
        writeArchive(archive, entries);
        const fs::path staging = folder / "lib/quorvel.staged-1";
        // Only the parent is made here. The staging folder itself must not exist yet, because
        // unpack() refuses one that does.
        fs::create_directories(staging.parent_path());
        ASSERT_EQ(LibarchiveUpdateArchive().unpack(archive, staging, {}), std::nullopt);

        // Masking with perms::all drops nothing but the unknown bits, so a stray setuid, setgid or
        // sticky bit would fail the comparison too.
        EXPECT_EQ(fs::status(staging).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(read(staging / "lib/quorvel/quorvel"), "#!/bin/sh\necho new\n");
        EXPECT_EQ(fs::status(staging / "lib/quorvel/quorvel").permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(fs::status(staging / "lib/quorvel/quorvel-info.json").permissions() & fs::perms::all,
                  fs::perms(0644));
        // The link's text must survive as written. Read from bin, it climbs one level to the
        // staging root and then descends to lib/quorvel/quorvel, so it holds wherever the tree
        // stands.
        EXPECT_EQ(fs::read_symlink(staging / "bin/quorvel"), "../lib/quorvel/quorvel");
        EXPECT_EQ(read(staging / "share/applications/quorvel.desktop"), "[Desktop Entry]\n");
    }
}

TEST(UpdateArchiveTest, TheUnpackTellsTheShareOfTheArchiveReadAsItGoes)
{
    // Many files of bytes that do not compress, so the share read grows with the files unpacked.
    TemporaryFolder folder;
    std::vector<Entry> entries = goodTree();
    // A fixed seed gives the same bytes on every run, so the archive's content does not vary
    // between runs.
    std::uint32_t state = 12345;
    for (int index = 0; index < 600; ++index) {
        std::string data(4096, '\0');
        for (char &byte : data) {
            state = state * 1664525u + 1013904223u;
            // Takes the top 8 bits of the 32-bit state, since the low bits of such a generator
            // repeat after short periods and would compress.
            byte = char(state >> 24);
        }
        // 600 files of 4096 bytes make 2,457,600 bytes of data, enough for the share to be told at
        // many points along the way.
        entries.push_back(Entry{"lib/quorvel/resources/file-" + std::to_string(index), AE_IFREG, data, 0644});
    }
    const fs::path archive = folder / "quorvel.tar.gz";
    writeArchive(archive, entries);
    const fs::path staging = folder / "lib/quorvel.staged-1";
    fs::create_directories(staging.parent_path());
    std::vector<double> shares;
    // The callback appends each share in the order it is told, and the checks below rely on that
    // order.
    ASSERT_EQ(LibarchiveUpdateArchive().unpack(archive, staging, {}, [&](double share) { shares.push_back(share); }),
              std::nullopt);

    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the share never goes back";
    // Told all along the way, not only at the end: a share below a quarter, one around the middle, one above
    // three quarters.
    const auto below = [&](double bound) {
        return std::any_of(shares.begin(), shares.end(), [&](double share) { return share < bound; });
    };
    // Both bounds are exclusive, so the closing 1.0 cannot satisfy the check for a share between
    // 0.75 and 1.0.
    const auto within = [&](double low, double high) {
        return std::any_of(shares.begin(), shares.end(), [&](double share) { return share > low && share < high; });
    };
    EXPECT_TRUE(below(0.25));
    EXPECT_TRUE(within(0.4, 0.6));
    EXPECT_TRUE(within(0.75, 1.0));
    EXPECT_EQ(read(staging / "lib/quorvel/resources/file-599").size(), 4096u);
}

TEST(UpdateArchiveTest, AHostileOrOversizedArchiveIsRefusedWholeAndLeavesNoStaging)
{
    struct Row
    {
        const char *name;
        // Appended after the good tree, so an entry here may clash with one that was already
        // unpacked, as the duplicate file does.
        std::vector<Entry> extra;
        Kind kind;
        UpdateArchive::Limits limits = {};
    };
    // Entry values go by position: path, type, data, mode, link target, hard link target. From
    // share, "../../../etc" climbs past the staging folder and its parent, while "../etc" stays
    // inside staging but names a folder the install does not use. In the row that writes through a
    // link, the link itself is acceptable and the file beneath it causes the refusal. A limit of
    // 16 bytes is passed by the 19-byte program script alone, and a limit of 3 entries by the
    // tree's three files and one link.
    const Row rows[] = {
        {"an absolute name", {{"/etc/cron.d/evil", AE_IFREG, "x"}}, Kind::unsafePath},
        {"a .. component", {{"share/../../evil", AE_IFREG, "x"}}, Kind::unsafePath},
        {"a folder outside the install", {{"etc/profile.d/evil.sh", AE_IFREG, "x"}}, Kind::unsafePath},
        {"another program's library", {{"lib/other/libevil.so", AE_IFREG, "x"}}, Kind::unsafePath},
        {"a device", {{"share/disk", AE_IFBLK}}, Kind::unsafeEntry},
        {"a named pipe", {{"share/pipe", AE_IFIFO}}, Kind::unsafeEntry},
        {"a setuid program", {{"lib/quorvel/helper", AE_IFREG, "x", 04755}}, Kind::unsafeEntry},
        {"a setgid program", {{"lib/quorvel/helper", AE_IFREG, "x", 02755}}, Kind::unsafeEntry},
        {"a hard link", {{"share/copy", AE_IFREG, "", 0644, "", "lib/quorvel/quorvel"}}, Kind::unsafeEntry},
        {"an absolute link", {{"share/passwd", AE_IFLNK, "", 0777, "/etc/passwd"}}, Kind::linkLeavesTree},
        {"a link climbing out", {{"share/up", AE_IFLNK, "", 0777, "../../../etc"}}, Kind::linkLeavesTree},
        {"a link to outside the install", {{"share/etc", AE_IFLNK, "", 0777, "../etc"}}, Kind::linkLeavesTree},
        {"a file written through a link",
         {{"share/out", AE_IFLNK, "", 0777, "../lib/quorvel"}, {"share/out/planted", AE_IFREG, "x"}},
         Kind::unsafePath},
        {"a duplicate file", {{"lib/quorvel/quorvel", AE_IFREG, "again", 0755}}, Kind::unsafeEntry},
        {"more bytes than the limit", {}, Kind::tooLarge, {16, 100}},
        {"more entries than the limit", {}, Kind::tooLarge, {1 << 20, 3}},
    };
    for (const auto &row : rows) {
        TemporaryFolder folder;
        auto entries = goodTree();
        entries.insert(entries.end(), row.extra.begin(), row.extra.end());
        writeArchive(folder / "update.tar.gz", entries);
        const fs::path staging = folder / "staged";
        const auto refusal = LibarchiveUpdateArchive().unpack(folder / "update.tar.gz", staging, row.limits);
        // The refusal is dereferenced next, so an unpack that wrongly succeeds must end the test
        // here.
        ASSERT_TRUE(refusal) << row.name;
        EXPECT_EQ(refusal->kind, row.kind) << row.name << ": " << refusal->detail;
        // symlink_status does not follow links, so even a dangling link left at the staging path
        // would count as something left behind.
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging))) << row.name;
        EXPECT_FALSE(fs::exists(folder / "etc")) << row.name;
        EXPECT_FALSE(fs::exists(folder / "lib/quorvel/planted")) << row.name;
    }
}

TEST(UpdateArchiveTest, NotAnArchiveOrAStagingFolderThatExistsIsRefused)
{
    TemporaryFolder folder;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before unpack() opens it.
    std::ofstream(folder / "garbage.tar.gz") << "not an archive at all";
    auto refusal = LibarchiveUpdateArchive().unpack(folder / "garbage.tar.gz", folder / "staged", {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, Kind::notAnArchive);
    EXPECT_FALSE(fs::exists(folder / "staged"));

    // The archive is a good one, so the refusal below can come only from the folder that already
    // stands at the staging path.
    writeArchive(folder / "good.tar.gz", goodTree());
    fs::create_directory(folder / "kept");
    std::ofstream(folder / "kept/mine") << "mine";
    refusal = LibarchiveUpdateArchive().unpack(folder / "good.tar.gz", folder / "kept", {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, Kind::writeFailed);
    EXPECT_EQ(read(folder / "kept/mine"), "mine") << "a folder that was there is never removed";
}

TEST(UpdateArchiveTest, ADownloadPassesOnlyWithItsSignedLengthAndDigest)
{
    TemporaryFolder folder;
    const std::string bytes = "an update archive";
    std::ofstream(folder / "download") << bytes;
    const std::string digest = sha256Of(bytes);
    EXPECT_EQ(LibarchiveUpdateArchive().verify(folder / "download", std::int64_t(bytes.size()), digest), std::nullopt);

    // Reduces a refusal to its kind and keeps success as an empty optional, so an unexpected
    // success fails the comparison instead of dereferencing nothing.
    const auto kindOf = [](const std::optional<UpdateArchive::Refusal> &refusal) {
        return refusal ? std::optional(refusal->kind) : std::nullopt;
    };
    // The file has 17 bytes and 18 are asked for. The digest is right, so the length alone must
    // cause the refusal.
    EXPECT_EQ(kindOf(LibarchiveUpdateArchive().verify(folder / "download", std::int64_t(bytes.size()) + 1, digest)),
              Kind::wrongLength);
    std::string flipped = digest;
    // Swaps the first digit for one that is sure to differ: '0' becomes '1', and anything else
    // becomes '0'. The digest keeps its length and stays valid hex.
    flipped[0] = flipped[0] == '0' ? '1' : '0';
    EXPECT_EQ(kindOf(LibarchiveUpdateArchive().verify(folder / "download", std::int64_t(bytes.size()), flipped)),
              Kind::wrongDigest);
    // The link leads to the very file that passed above, with the matching length and digest, so
    // it is refused for being a link.
    fs::create_symlink(folder / "download", folder / "link");
    EXPECT_EQ(kindOf(LibarchiveUpdateArchive().verify(folder / "link", std::int64_t(bytes.size()), digest)),
              Kind::wrongLength);
    // A named pipe reports size 0, the length asked for below, so comparing sizes would not be
    // enough to refuse it. Opening a pipe for reading can also block until a writer comes.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(kindOf(LibarchiveUpdateArchive().verify(folder / "pipe", 0, digest)), Kind::wrongLength);
    EXPECT_EQ(kindOf(LibarchiveUpdateArchive().verify(folder / "missing", 0, digest)), Kind::wrongLength);
}

} // namespace UpdateArchiveTestCases
