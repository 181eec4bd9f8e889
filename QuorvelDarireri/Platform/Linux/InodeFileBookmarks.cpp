/*
 * Turns a path into a small JSON record of where an item was and which inode it had, and such a
 * record back into the item's present path. Both directions read identities through the same statx
 * helper, so stored and current values compare directly. Resolving tries the remembered path first
 * and only then searches the folders around it, passing one budget by reference through the whole
 * recursion. An empty optional is the answer for a malformed record as well as for an item not
 * found.
 */
#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {
namespace {

constexpr const char *kFormat = "quorvel-inode-bookmark";

/// What identifies one item on a file system. File systems hand a freed inode number to the next new file, so
/// the birth time (where the file system keeps one) tells the bookmarked item from a later file that got its
/// number.
struct Identity
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::optional<long long> birthNanoseconds;

    // The two sides are not interchangeable: a bookmark without a birth time accepts any item with
    // the same device and inode, while one that has it rejects an item whose file system reports
    // none, since an empty optional never equals a filled one.
    bool matches(const Identity &current) const
    {
        return device == current.device && inode == current.inode &&
               (!birthNanoseconds || birthNanoseconds == current.birthNanoseconds);
    }
};

std::optional<Identity> identityOf(const std::string &path, bool followLink)
{
    struct statx info
    {
    };
    const int flags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Identity identity{::makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, std::nullopt};
    // Without this bit the kernel did not fill in stx_btime. A time of 2 s and 5 ns becomes
    // 2000000005.
    if (info.stx_mask & STATX_BTIME)
        identity.birthNanoseconds = info.stx_btime.tv_sec * 1000000000LL + info.stx_btime.tv_nsec;
    return identity;
}

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

/// Depth-first search for the inode below `folder`; symbolic links are not followed and hidden folders are not
/// entered. `budget` counts down the entries examined.
std::optional<std::string> findInode(const std::string &folder, const Identity &wanted, int depth, std::size_t &budget)
{
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory)
        return std::nullopt;
    std::vector<std::string> subfolders;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The counter is shared with the callers, so at zero the searches still pending give up at
        // their first entry too.
        if (budget == 0)
            return std::nullopt;
        --budget;
        const std::string path = (folder == "/" ? "" : folder) + "/" + name;
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        // The number alone rules out other entries without a second system call. Links are
        // examined themselves, so a link to the wanted item is not taken for the item.
        if (static_cast<unsigned long long>(info.st_ino) == wanted.inode) {
            if (const auto candidate = identityOf(path, false); candidate && wanted.matches(*candidate))
                return path;
        }
        // At depth 1 entries are compared but no folder is entered. A hidden folder can itself be
        // the match; only its contents are left out.
        if (S_ISDIR(info.st_mode) && depth > 1 && name.front() != '.')
            subfolders.push_back(path);
    }
    // Closed before descending, so that the recursion does not hold one open stream per level.
    directory.reset();
    for (const auto &subfolder : subfolders) {
        if (auto found = findInode(subfolder, wanted, depth - 1, budget))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<ZazovoruVoda::Bytes> InodeFileBookmarks::create(const std::string &path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    const auto identity = identityOf(path, true);
    if (!identity)
        return std::nullopt;
    ZazovoruVoda::Json json{
        {"format", kFormat}, {"path", path}, {"device", identity->device}, {"inode", identity->inode}};
    if (identity->birthNanoseconds)
        json["birth"] = *identity->birthNanoseconds;
    const std::string text = json.dump();
    return ZazovoruVoda::Bytes(text.begin(), text.end());
}

std::optional<std::string> InodeFileBookmarks::resolve(const ZazovoruVoda::Bytes &bookmark)
{
    const auto json = ZazovoruVoda::JsonDocument::parseOrDiscarded(
        std::string_view(reinterpret_cast<const char *>(bookmark.data()), bookmark.size()));
    if (json.is_discarded() || !json.is_object() || json.value("format", "") != kFormat)
        return std::nullopt;
    const auto path = json.find("path");
    const auto device = json.find("device");
    const auto inode = json.find("inode");
    if (path == json.end() || !path->is_string() || device == json.end() || !device->is_number_unsigned() ||
        inode == json.end() || !inode->is_number_unsigned())
        return std::nullopt;
    const std::string remembered = path->get<std::string>();
    // A NUL inside the string would end it early at c_str(), and the file examined would differ
    // from the path returned.
    if (remembered.empty() || remembered.front() != '/' || remembered.find('\0') != std::string::npos)
        return std::nullopt;
    Identity wanted{device->get<unsigned long long>(), inode->get<unsigned long long>(), std::nullopt};
    if (const auto birth = json.find("birth"); birth != json.end()) {
        if (!birth->is_number_integer())
            return std::nullopt;
        wanted.birthNanoseconds = birth->get<long long>();
    }

    if (const auto current = identityOf(remembered, true); current && wanted.matches(*current))
        return remembered;

    std::size_t budget = kSearchBudget;
    std::filesystem::path folder = std::filesystem::path(remembered).parent_path();
    // For /home/a/docs/x.txt this searches /home/a/docs 3 levels down, /home/a 4 and /home 5. The
    // extra level makes up for the step upwards.
    for (int level = 0; level <= kAncestorLevels; ++level) {
        if (auto found = findInode(folder.string(), wanted, kSearchDepth + level, budget))
            return found;
        if (!folder.has_parent_path() || folder.parent_path() == folder)
            break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

} // namespace QuorvelDarireri
