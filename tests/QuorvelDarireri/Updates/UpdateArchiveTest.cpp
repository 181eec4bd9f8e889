/*
 * Builds small gzip-compressed tar files with libarchive and checks what UpdateArchive::unpack and
 * UpdateArchive::verify return for them and leave on disk. In both calls an empty optional means
 * the input was accepted, and otherwise a Refusal says why through its kind. The unpack tests
 * start from one well-formed tree, written to a temporary folder, and vary the entries, the limits
 * or the destination. The verify test works on a plain file instead, changing one expected value
 * or the type of file at a time.
 */
#include "QuorvelDarireri/Updates/UpdateArchive.h"

#include "Support/TemporaryFolder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;
using Kind = UpdateArchive::Refusal::Kind;
namespace fs = std::filesystem;

namespace UpdateArchiveTestCases {

namespace {

/// One entry of a hand-made archive.
struct Entry
{
    std::string name;
    // The libarchive file type. Data is written for AE_IFREG only, so folders, links and devices
    // always go in with size zero.
    unsigned type = AE_IFREG;
    std::string data;
    mode_t permissions = 0644;
    // Symlink text, stored as given and never resolved here; an empty string leaves the entry
    // without one, and hardLink works the same way.
    std::string linkTarget;
    std::string hardLink;
};

/// Writes a .tar.gz with exactly these entries, hostile ones included, as a publisher (or an attacker) could.
void writeArchive(const fs::path &path, const std::vector<Entry> &entries)
{
    archive *writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    // A fatal assertion leaves only this function, so the calling test carries on and fails later
    // when it reads the archive.
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
    for (const auto &item : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        archive_entry_set_filetype(entry, item.type);
        archive_entry_set_perm(entry, item.permissions);
        if (!item.linkTarget.empty())
            archive_entry_set_symlink(entry, item.linkTarget.c_str());
        if (!item.hardLink.empty())
            archive_entry_set_hardlink(entry, item.hardLink.c_str());
        // A tar header carries the size ahead of the contents, so it has to be set before the
        // header is written.
        archive_entry_set_size(entry, item.type == AE_IFREG ? la_int64_t(item.data.size()) : 0);
        archive_write_header(writer, entry);
        if (item.type == AE_IFREG && !item.data.empty())
            archive_write_data(writer, item.data.data(), item.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// Seven entries that must unpack. The link comes before the file it points to, so it dangles for a
// while; share/ has no folder entry of its own, so its parents must be created on demand; and one
// name begins with "./", which must not show up in the result.
std::vector<Entry> goodTree()
{
    return {
        {"bin/", AE_IFDIR, "", 0755},
        {"bin/quorvel", AE_IFLNK, "", 0777, "../lib/quorvel/quorvel"},
        {"lib/", AE_IFDIR, "", 0755},
        {"lib/quorvel/", AE_IFDIR, "", 0755},
        {"lib/quorvel/quorvel", AE_IFREG, "#!/bin/sh\necho new\n", 0755},
        {"lib/quorvel/quorvel-info.json", AE_IFREG, "{\"QuorvelInstallKind\": \"prefix\"}\n"},
        {"./share/applications/quorvel.desktop", AE_IFREG, "[Desktop Entry]\n"},
    };
}

std::string sha256Of(const std::string &bytes)
{
    // The buffer fits the longest digest OpenSSL supports. SHA-256 fills 32 bytes of it, so the
    // loop below runs to length and gives 64 lowercase hex digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned index = 0; index < length; ++index) {
        // Two digits and the terminating null; a byte of 10 becomes "0a", keeping its leading
        // zero.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[index]);
        hex += pair;
    }
    return hex;
}

std::string read(const fs::path &path)
{
    // A file that can't be opened reads as an empty string, so a comparison with expected text
    // fails instead of throwing.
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
        if (withRootEntry)
            entries.insert(entries.begin(), Entry{"./", AE_IFDIR, "", 0755});
        writeArchive(archive, entries);
        const fs::path staging = folder / "lib/quorvel.staged-1";
        // Only the parent is made, because unpack refuses a staging folder that already exists.
        fs::create_directories(staging.parent_path());
        ASSERT_EQ(UpdateArchive::unpack(archive, staging, {}), std::nullopt);

        // Staging stays at 0700 even in the second round, where the "./" entry asks for 0755.
        EXPECT_EQ(fs::status(staging).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(read(staging / "lib/quorvel/quorvel"), "#!/bin/sh\necho new\n");
        EXPECT_EQ(fs::status(staging / "lib/quorvel/quorvel").permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(fs::status(staging / "lib/quorvel/quorvel-info.json").permissions() & fs::perms::all,
                  fs::perms(0644));
        EXPECT_EQ(fs::read_symlink(staging / "bin/quorvel"), "../lib/quorvel/quorvel");
        EXPECT_EQ(read(staging / "share/applications/quorvel.desktop"), "[Desktop Entry]\n");
    }
}

TEST(UpdateArchiveTest, AHostileOrOversizedArchiveIsRefusedWholeAndLeavesNoStaging)
{
    struct Row
    {
        const char *name;
        std::vector<Entry> extra;
        Kind kind;
        UpdateArchive::Limits limits = {};
    };
    // Each row adds its entries after the seven good ones, so a refusal must also undo anything
    // unpacked before it. Link targets count from the link's own folder: "../etc" in share/ stays
    // under the root but lands outside the permitted folders, while "../../../etc" climbs above
    // the root. Limits are bytes, then entries: the 19-byte script alone exceeds 16, and seven
    // entries exceed 3.
    const Row rows[] = {
        {"an absolute name", {{"/etc/cron.d/evil", AE_IFREG, "x"}}, Kind::hostileEntry},
        {"a .. component", {{"share/../../evil", AE_IFREG, "x"}}, Kind::hostileEntry},
        {"a folder outside the install", {{"etc/profile.d/evil.sh", AE_IFREG, "x"}}, Kind::hostileEntry},
        {"another program's library", {{"lib/other/libevil.so", AE_IFREG, "x"}}, Kind::hostileEntry},
        {"a device", {{"share/disk", AE_IFBLK}}, Kind::hostileEntry},
        {"a named pipe", {{"share/pipe", AE_IFIFO}}, Kind::hostileEntry},
        {"a setuid program", {{"lib/quorvel/helper", AE_IFREG, "x", 04755}}, Kind::hostileEntry},
        {"a setgid program", {{"lib/quorvel/helper", AE_IFREG, "x", 02755}}, Kind::hostileEntry},
        {"a hard link", {{"share/copy", AE_IFREG, "", 0644, "", "lib/quorvel/quorvel"}}, Kind::hostileEntry},
        {"an absolute link", {{"share/passwd", AE_IFLNK, "", 0777, "/etc/passwd"}}, Kind::hostileEntry},
        {"a link climbing out", {{"share/up", AE_IFLNK, "", 0777, "../../../etc"}}, Kind::hostileEntry},
        {"a link to outside the install", {{"share/etc", AE_IFLNK, "", 0777, "../etc"}}, Kind::hostileEntry},
        {"a file written through a link",
         {{"share/out", AE_IFLNK, "", 0777, "../lib/quorvel"}, {"share/out/planted", AE_IFREG, "x"}},
         Kind::hostileEntry},
        {"a duplicate file", {{"lib/quorvel/quorvel", AE_IFREG, "again", 0755}}, Kind::hostileEntry},
        {"more bytes than the limit", {}, Kind::tooLarge, {16, 100}},
        {"more entries than the limit", {}, Kind::tooLarge, {1 << 20, 3}},
    };
    for (const auto &row : rows) {
        TemporaryFolder folder;
        auto entries = goodTree();
        entries.insert(entries.end(), row.extra.begin(), row.extra.end());
        writeArchive(folder / "update.tar.gz", entries);
        const fs::path staging = folder / "staged";
        const auto refusal = UpdateArchive::unpack(folder / "update.tar.gz", staging, row.limits);
        // Fatal, since the next line dereferences the refusal; the row name tells which case
        // stopped the loop.
        ASSERT_TRUE(refusal) << row.name;
        EXPECT_EQ(refusal->kind, row.kind) << row.name << ": " << refusal->detail;
        // symlink_status doesn't follow links, so even a dangling link left at the staging path
        // would count as a leftover.
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging))) << row.name;
        EXPECT_FALSE(fs::exists(folder / "etc")) << row.name;
        EXPECT_FALSE(fs::exists(folder / "lib/quorvel/planted")) << row.name;
    }
}

TEST(UpdateArchiveTest, NotAnArchiveOrAStagingFolderThatExistsIsRefused)
{
    TemporaryFolder folder;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before unpack reads it.
    std::ofstream(folder / "garbage.tar.gz") << "not an archive at all";
    auto refusal = UpdateArchive::unpack(folder / "garbage.tar.gz", folder / "staged", {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, Kind::hostileEntry);
    EXPECT_FALSE(fs::exists(folder / "staged"));

    // The archive is good this time, so the existing folder is the only reason to refuse, and the
    // kind is writeFailed rather than hostileEntry.
    writeArchive(folder / "good.tar.gz", goodTree());
    fs::create_directory(folder / "kept");
    std::ofstream(folder / "kept/mine") << "mine";
    refusal = UpdateArchive::unpack(folder / "good.tar.gz", folder / "kept", {});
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
    EXPECT_EQ(UpdateArchive::verify(folder / "download", std::int64_t(bytes.size()), digest), std::nullopt);

    // Keeps just the kind. An accepted file gives an empty optional, which never equals a Kind, so
    // the expectation fails without a dereference.
    const auto kindOf = [](const std::optional<UpdateArchive::Refusal> &refusal) {
        return refusal ? std::optional(refusal->kind) : std::nullopt;
    };
    // The file has 17 bytes and 18 are claimed, with the digest still correct.
    EXPECT_EQ(kindOf(UpdateArchive::verify(folder / "download", std::int64_t(bytes.size()) + 1, digest)),
              Kind::wrongLength);
    std::string flipped = digest;
    // Always changes the first digit yet keeps it valid hex: '0' becomes '1', and anything else
    // becomes '0'.
    flipped[0] = flipped[0] == '0' ? '1' : '0';
    EXPECT_EQ(kindOf(UpdateArchive::verify(folder / "download", std::int64_t(bytes.size()), flipped)),
              Kind::wrongDigest);
    // Length and digest both match the file behind the link, so the link itself is what gets
    // refused.
    fs::create_symlink(folder / "download", folder / "link");
    EXPECT_EQ(kindOf(UpdateArchive::verify(folder / "link", std::int64_t(bytes.size()), digest)), Kind::wrongLength);
    // Fatal because a missing path also yields wrongLength, so a pipe that was never created would
    // pass the next check unnoticed. A plain blocking open of a pipe with no writer would hang, so
    // verify has to refuse without waiting for one.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(kindOf(UpdateArchive::verify(folder / "pipe", 0, digest)), Kind::wrongLength);
    EXPECT_EQ(kindOf(UpdateArchive::verify(folder / "missing", 0, digest)), Kind::wrongLength);
}

} // namespace UpdateArchiveTestCases
