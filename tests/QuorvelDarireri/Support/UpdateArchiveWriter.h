#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// One entry of a hand-made program-tree archive.
struct UpdateArchiveEntry
{
    std::string name;
    unsigned type = AE_IFREG;
    std::string data{};
    mode_t permissions = 0644;
    std::string linkTarget{};
    std::string hardLink{};
};

/// Writes a .tar.gz with exactly these entries, hostile ones included, as a publisher (or an attacker) could;
/// false when libarchive could not open the file.
inline bool writeUpdateArchive(const std::filesystem::path &path, const std::vector<UpdateArchiveEntry> &entries)
{
    archive *writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    if (archive_write_open_filename(writer, path.c_str()) != ARCHIVE_OK) {
        archive_write_free(writer);
        return false;
    }
    for (const auto &item : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        archive_entry_set_filetype(entry, item.type);
        archive_entry_set_perm(entry, item.permissions);
        if (!item.linkTarget.empty())
            archive_entry_set_symlink(entry, item.linkTarget.c_str());
        if (!item.hardLink.empty())
            archive_entry_set_hardlink(entry, item.hardLink.c_str());
        archive_entry_set_size(entry, item.type == AE_IFREG ? la_int64_t(item.data.size()) : 0);
        archive_write_header(writer, entry);
        if (item.type == AE_IFREG && !item.data.empty())
            archive_write_data(writer, item.data.data(), item.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return true;
}

/// A small program tree of the three folders an install holds, with `program` as its program's text and `info` as
/// its info document (which names the tree's build and version).
inline std::vector<UpdateArchiveEntry>
updateProgramTree(const std::string &program = "#!/bin/sh\necho new\n",
                  const std::string &info = "{\"QuorvelInstallKind\": \"prefix\"}\n")
{
    return {
        {"bin/", AE_IFDIR, "", 0755},
        {"bin/quorvel", AE_IFLNK, "", 0777, "../lib/quorvel/quorvel"},
        {"lib/", AE_IFDIR, "", 0755},
        {"lib/quorvel/", AE_IFDIR, "", 0755},
        {"lib/quorvel/quorvel", AE_IFREG, program, 0755},
        {"lib/quorvel/quorvel-info.json", AE_IFREG, info},
        {"./share/applications/quorvel.desktop", AE_IFREG, "[Desktop Entry]\n"},
    };
}

} // namespace QuorvelDarireriTests
