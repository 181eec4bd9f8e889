#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace ZazovoruVoda {
namespace {

constexpr std::string_view kMovePrefix = "无法移到废纸篓：";
constexpr std::string_view kDiscardPrefix = "无法清除废纸篓记录：";
constexpr std::string_view kInfoSuffix = ".trashinfo";
/// A name and its info name must both fit the common 255-byte limit of one path component.
constexpr std::size_t kTrashNameLimit = NAME_MAX - kInfoSuffix.size();
constexpr int kNameAttempts = 1000;
constexpr std::size_t kInfoSizeLimit = 64 * 1024;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

[[noreturn]] void fail(std::string_view prefix, std::string_view reason)
{
    throw SpaceCleaningFilesystem::Failure(std::string(prefix) + std::string(reason));
}

[[noreturn]] void failSystem(std::string_view prefix, int code)
{
    fail(prefix, std::system_category().message(code));
}

struct ItemPath
{
    std::string parent;
    std::string name;
    std::string full;
};

/// The parent and last component of an absolute path without "." or ".." components; none otherwise, so that a
/// path read from outside can never climb out of where it claims to be.
std::optional<ItemPath> splitPath(const std::string &path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    const std::vector<std::string> components = SpaceCleaningURL::fileURL(path).pathComponents();
    if (components.empty())
        return std::nullopt;
    ItemPath result;
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (components[index] == "." || components[index] == "..")
            return std::nullopt;
        if (index + 1 < components.size())
            result.parent += "/" + components[index];
    }
    if (result.parent.empty())
        result.parent = "/";
    result.name = components.back();
    result.full = (result.parent == "/" ? std::string() : result.parent) + "/" + result.name;
    return result;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

bool isSameOrBelow(const std::string &path, const std::string &folder)
{
    if (folder == "/")
        return true;
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

/// The candidate trashed name for an attempt: the item's own name first, then "<stem>_<n><extension>"; shortened
/// (never below one byte of stem) so that "<name>.trashinfo" still fits one path component.
std::string trashName(const std::string &name, int attempt)
{
    std::string stem = name;
    std::string extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && dot + 1 < name.size() && name.size() - dot <= 32) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const std::string suffix = (attempt <= 1 ? std::string() : "_" + std::to_string(attempt)) + extension;
    if (stem.size() + suffix.size() > kTrashNameLimit) {
        std::size_t keep = kTrashNameLimit - suffix.size();
        // Cut before a UTF-8 continuation byte so a multi-byte character is not split.
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    return stem + suffix;
}

/// The nearest existing folder at or above `path` by its device, for choosing a Trash before creating it.
std::optional<std::uint64_t> deviceOfNearest(const SpaceCleaningSystemCalls &calls, std::string path)
{
    while (true) {
        SpaceCleaningStatus status;
        if (calls.pathStatus(path, status) == 0)
            return status.device;
        if (path == "/" || path.empty())
            return std::nullopt;
        const std::size_t slash = path.rfind('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

/// Creates every missing folder of an absolute path with mode 0700, as a fresh account's data folder needs.
void makeFolders(const std::string &path)
{
    std::size_t position = 1;
    while (position <= path.size()) {
        const std::size_t slash = path.find('/', position);
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
        position = slash + 1;
    }
}

/// An opened Trash folder with its "files" and "info" folders, all opened without following links.
struct OpenTrash
{
    std::string path;
    bool isHome = false;
    std::string topFolder; // the volume's top folder (volume Trash only)
    SpaceCleaningDescriptor files;
    SpaceCleaningDescriptor info;
    std::uint64_t device = 0;
};

/// Opens (creating with 0700 when missing) a folder inside `parent`; a link, a non-folder or, when `owner` is
/// given, a folder of another user is refused with the errno of the failure.
SpaceCleaningDescriptor openOwnFolder(const SpaceCleaningSystemCalls &calls, int parent, const std::string &name,
                                      std::optional<std::uint32_t> owner, int &error)
{
    if (calls.makeDirectoryAt(parent, name, 0700) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    SpaceCleaningDescriptor folder(calls, calls.openAt(parent, name, kFolderFlags));
    if (!folder.isOpen()) {
        error = errno;
        return {};
    }
    SpaceCleaningStatus status;
    if (calls.fileStatus(folder.get(), status) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISDIR(status.mode) || (owner && status.owner != *owner)) {
        error = S_ISDIR(status.mode) ? EPERM : ENOTDIR;
        return {};
    }
    return folder;
}

/// Opens "files" and "info" inside an open Trash folder.
bool completeTrash(const SpaceCleaningSystemCalls &calls, const SpaceCleaningDescriptor &trash, OpenTrash &result,
                   int &error)
{
    result.files = openOwnFolder(calls, trash.get(), "files", std::nullopt, error);
    if (!result.files.isOpen())
        return false;
    result.info = openOwnFolder(calls, trash.get(), "info", std::nullopt, error);
    if (!result.info.isOpen())
        return false;
    SpaceCleaningStatus status;
    if (calls.fileStatus(result.files.get(), status) != 0) {
        error = errno;
        return false;
    }
    result.device = status.device;
    return true;
}

} // namespace

FreedesktopTrashEnvironment FreedesktopTrashEnvironment::current()
{
    FreedesktopTrashEnvironment environment;
    std::string dataHome;
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (const char *value = std::getenv("XDG_DATA_HOME"); value != nullptr && value[0] == '/') {
        dataHome = value;
    } else {
        std::string home;
        if (const char *value = std::getenv("HOME"); value != nullptr && value[0] == '/') {
            home = value;
        } else {
            passwd entry{};
            passwd *found = nullptr;
            std::vector<char> buffer(16384);
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
                home = found->pw_dir;
        }
        dataHome = (home.empty() ? std::string("/") : home) + "/.local/share";
    }
    while (dataHome.size() > 1 && dataHome.back() == '/')
        dataHome.pop_back();
    environment.homeTrashPath = joinPath(dataHome, "Trash");
    environment.uid = static_cast<std::uint32_t>(::getuid());
    environment.mountPointOf = [](const std::string &path) -> std::optional<std::string> {
        std::ifstream in("/proc/self/mountinfo", std::ios::binary);
        if (!in)
            return std::nullopt;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return FreedesktopTrashFormat::mountPointFromMountInfo(text, path);
    };
    return environment;
}

FreedesktopTrash::FreedesktopTrash(FreedesktopTrashEnvironment environment, const SpaceCleaningSystemCalls &calls)
    : m_environment(std::move(environment)), m_calls(calls)
{
}

namespace {

/// Everything `moveToTrash` works with, so that the steps below stay small.
class TrashMove
{
public:
    TrashMove(const FreedesktopTrashEnvironment &environment, const SpaceCleaningSystemCalls &calls)
        : m_environment(environment), m_calls(calls)
    {
    }

    SpaceCleaningURL run(const SpaceCleaningURL &url)
    {
        if (!url.isFileURL())
            fail(kMovePrefix, "位置不是本机文件。");
        const std::optional<ItemPath> item = splitPath(url.path());
        if (!item)
            fail(kMovePrefix, "位置不是本机文件。");
        m_item = *item;
        m_parent = SpaceCleaningDescriptor(m_calls, m_calls.openPathNoSymlinks(m_item.parent, O_RDONLY | O_DIRECTORY));
        if (!m_parent.isOpen())
            failSystem(kMovePrefix, errno);
        // Holding the item open keeps its inode number from being handed to a replacement, so the identity
        // check just before the move cannot be fooled by a file created in its place.
        m_handle = SpaceCleaningDescriptor(m_calls, m_calls.openAt(m_parent.get(), m_item.name, O_PATH | O_NOFOLLOW));
        if (!m_handle.isOpen() || m_calls.fileStatus(m_handle.get(), m_status) != 0)
            failSystem(kMovePrefix, errno);

        const std::optional<std::uint64_t> homeDevice = deviceOfNearest(m_calls, m_environment.homeTrashPath);
        if (homeDevice && *homeDevice == m_status.device) {
            OpenTrash home = openHomeTrash();
            if (home.device == m_status.device) {
                if (std::optional<SpaceCleaningURL> moved = moveInto(home))
                    return *moved;
            }
            // The same device can still be another mount (a bind mount): then the volume's own Trash is the one.
        }
        OpenTrash volume = openVolumeTrash();
        if (volume.device != m_status.device)
            fail(kMovePrefix, "所在卷的废纸篓不在同一文件系统上，未跨卷复制项目。");
        if (std::optional<SpaceCleaningURL> moved = moveInto(volume))
            return *moved;
        fail(kMovePrefix, "项目与废纸篓不在同一文件系统上，未跨卷复制项目。");
    }

private:
    OpenTrash openHomeTrash()
    {
        const std::optional<ItemPath> trash = splitPath(m_environment.homeTrashPath);
        if (!trash)
            fail(kMovePrefix, "废纸篓位置无效。");
        makeFolders(trash->parent);
        // The data folder may be reached through a link the user set up; the Trash below it may not.
        char resolved[PATH_MAX];
        if (::realpath(trash->parent.c_str(), resolved) == nullptr)
            failSystem(kMovePrefix, errno);
        const std::string parentPath = resolved;
        SpaceCleaningDescriptor parent(m_calls, m_calls.openPathNoSymlinks(parentPath, O_RDONLY | O_DIRECTORY));
        if (!parent.isOpen())
            failSystem(kMovePrefix, errno);
        OpenTrash result;
        result.isHome = true;
        result.path = joinPath(parentPath, trash->name);
        int error = 0;
        const SpaceCleaningDescriptor folder = openOwnFolder(m_calls, parent.get(), trash->name, std::nullopt, error);
        if (!folder.isOpen() || !completeTrash(m_calls, folder, result, error))
            fail(kMovePrefix, "废纸篓目录无法安全访问（" + std::system_category().message(error) + "）。");
        return result;
    }

    OpenTrash openVolumeTrash()
    {
        const std::optional<std::string> top =
            m_environment.mountPointOf ? m_environment.mountPointOf(m_item.parent) : std::nullopt;
        if (!top || top->empty() || top->front() != '/' || !isSameOrBelow(m_item.full, *top) || m_item.full == *top)
            fail(kMovePrefix, "无法确定项目所在的卷，未跨卷复制项目。");
        SpaceCleaningDescriptor topFolder(m_calls, m_calls.openPathNoSymlinks(*top, O_RDONLY | O_DIRECTORY));
        if (!topFolder.isOpen())
            failSystem(kMovePrefix, errno);
        const std::string uid = std::to_string(m_environment.uid);
        OpenTrash result;
        result.topFolder = *top;
        int error = 0;

        // An administrator's shared ".Trash" counts only as a real folder with the sticky bit; a link or a folder
        // anyone may rename in would let another user read or replace what is trashed.
        SpaceCleaningStatus shared;
        if (m_calls.entryStatus(topFolder.get(), ".Trash", shared) == 0 && S_ISDIR(shared.mode) &&
            (shared.mode & S_ISVTX) != 0) {
            SpaceCleaningDescriptor sharedFolder(m_calls, m_calls.openAt(topFolder.get(), ".Trash", kFolderFlags));
            SpaceCleaningStatus opened;
            if (sharedFolder.isOpen() && m_calls.fileStatus(sharedFolder.get(), opened) == 0 &&
                opened.inode == shared.inode && opened.device == shared.device) {
                const SpaceCleaningDescriptor own =
                    openOwnFolder(m_calls, sharedFolder.get(), uid, m_environment.uid, error);
                result.path = joinPath(joinPath(*top, ".Trash"), uid);
                if (own.isOpen() && completeTrash(m_calls, own, result, error))
                    return result;
            }
        }

        const std::string name = ".Trash-" + uid;
        const SpaceCleaningDescriptor own = openOwnFolder(m_calls, topFolder.get(), name, m_environment.uid, error);
        result.path = joinPath(*top, name);
        if (!own.isOpen() || !completeTrash(m_calls, own, result, error))
            fail(kMovePrefix, "所在卷的废纸篓无法安全使用（" + std::system_category().message(error) + "）。");
        return result;
    }

    /// Where the item came from as the user knows it. The cleaner moves an item to the Trash from its private
    /// isolation folder, which always sits in the item's own parent and is removed afterwards: the Trash must name
    /// the item's real place, so that file managers and `trash-restore` put it back there.
    std::string originalPath() const
    {
        const std::size_t slash = m_item.parent.rfind('/');
        if (slash == std::string::npos || slash == 0 ||
            !SpaceCleaningFilesystem::isIsolationDirectoryName(std::string_view(m_item.parent).substr(slash + 1)))
            return m_item.full;
        return m_item.parent.substr(0, slash) + "/" + m_item.name;
    }

    /// The info file's "Path=": absolute in the home Trash, relative to the top folder in a volume Trash.
    std::string recordedPath(const OpenTrash &trash) const
    {
        const std::string original = originalPath();
        if (trash.isHome)
            return original;
        if (trash.topFolder == "/")
            return original.substr(1);
        return original.substr(trash.topFolder.size() + 1);
    }

    void removeInfo(const OpenTrash &trash, const std::string &infoName)
    {
        m_calls.unlinkAt(trash.info.get(), infoName, 0);
        m_calls.synchronize(trash.info.get());
    }

    bool writeInfo(int descriptor, const std::string &text, int &error)
    {
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t count = m_calls.write(descriptor, text.data() + written, text.size() - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                error = count < 0 ? errno : EIO;
                return false;
            }
            written += static_cast<std::size_t>(count);
        }
        if (m_calls.synchronize(descriptor) != 0) {
            error = errno;
            return false;
        }
        return true;
    }

    /// Reserves a name with the exclusive creation of its info file, then moves the item under that name. None
    /// when the item cannot be renamed into this Trash's file system.
    std::optional<SpaceCleaningURL> moveInto(const OpenTrash &trash)
    {
        if (isSameOrBelow(m_item.full, trash.path) || isSameOrBelow(trash.path, m_item.full))
            fail(kMovePrefix, "项目是废纸篓本身或位于废纸篓中。");
        const std::string text = FreedesktopTrashFormat::infoText(
            FreedesktopTrashFormat::encodePath(recordedPath(trash)),
            static_cast<std::time_t>(std::floor(nowOn(m_environment.clock).unixSeconds())));
        for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
            const std::string name = trashName(m_item.name, attempt);
            const std::string infoName = name + std::string(kInfoSuffix);
            SpaceCleaningStatus taken;
            if (m_calls.entryStatus(trash.files.get(), name, taken) == 0)
                continue;
            // The creation mode needs the three-argument openat, which the calls layer does not carry.
            const int created = ::openat(trash.info.get(), infoName.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (created < 0) {
                if (errno == EEXIST)
                    continue;
                failSystem(kMovePrefix, errno);
            }
            SpaceCleaningDescriptor infoFile(m_calls, created);
            int error = 0;
            if (!writeInfo(infoFile.get(), text, error)) {
                infoFile.reset();
                removeInfo(trash, infoName);
                failSystem(kMovePrefix, error);
            }
            infoFile.reset();
            if (m_calls.synchronize(trash.info.get()) != 0) {
                error = errno;
                removeInfo(trash, infoName);
                failSystem(kMovePrefix, error);
            }

            SpaceCleaningStatus now;
            if (m_calls.entryStatus(m_parent.get(), m_item.name, now) != 0 || now.device != m_status.device ||
                now.inode != m_status.inode) {
                removeInfo(trash, infoName);
                fail(kMovePrefix, "项目在移动前已变化。");
            }
            if (m_calls.renameExclusive(m_parent.get(), m_item.name, trash.files.get(), name) != 0) {
                error = errno;
                removeInfo(trash, infoName);
                if (error == EEXIST || error == ENOTEMPTY)
                    continue;
                if (error == EXDEV)
                    return std::nullopt;
                failSystem(kMovePrefix, error);
            }
            // The move has happened and is visible; a failed flush cannot undo it, and the caller must learn
            // where the item now is, so these results do not turn the move into a failure.
            m_calls.synchronize(trash.files.get());
            m_calls.synchronize(m_parent.get());
            return SpaceCleaningURL::fileURL(joinPath(joinPath(trash.path, "files"), name), S_ISDIR(m_status.mode));
        }
        fail(kMovePrefix, "废纸篓中没有可用的空闲名称。");
    }

    const FreedesktopTrashEnvironment &m_environment;
    const SpaceCleaningSystemCalls &m_calls;
    ItemPath m_item;
    SpaceCleaningDescriptor m_parent;
    SpaceCleaningDescriptor m_handle;
    SpaceCleaningStatus m_status;
};

struct TrashedPlace
{
    std::string trashPath;
    std::string name;
    std::optional<std::string> topFolder; // set for a volume Trash
};

} // namespace

SpaceCleaningURL FreedesktopTrash::moveToTrash(const SpaceCleaningURL &url) const
{
    TrashMove move(m_environment, m_calls);
    return move.run(url);
}

namespace {

std::optional<TrashedPlace> trashedPlace(const FreedesktopTrashEnvironment &environment, const SpaceCleaningURL &url)
{
    if (!url.isFileURL())
        return std::nullopt;
    const std::optional<ItemPath> item = splitPath(url.path());
    if (!item)
        return std::nullopt;
    const std::optional<ItemPath> files = splitPath(item->parent);
    if (!files || files->name != "files")
        return std::nullopt;
    const std::string &trashPath = files->parent;

    if (const std::optional<ItemPath> home = splitPath(environment.homeTrashPath)) {
        char resolved[PATH_MAX];
        const std::string canonical =
            ::realpath(home->parent.c_str(), resolved) != nullptr ? joinPath(resolved, home->name) : home->full;
        if (trashPath == canonical || trashPath == home->full)
            return TrashedPlace{trashPath, item->name, std::nullopt};
    }
    const std::optional<std::string> top =
        environment.mountPointOf ? environment.mountPointOf(item->parent) : std::nullopt;
    if (!top)
        return std::nullopt;
    const std::string uid = std::to_string(environment.uid);
    if (trashPath == joinPath(*top, ".Trash-" + uid) || trashPath == joinPath(joinPath(*top, ".Trash"), uid))
        return TrashedPlace{trashPath, item->name, *top};
    return std::nullopt;
}

} // namespace

bool FreedesktopTrash::isTrashedItemURL(const SpaceCleaningURL &url) const
{
    return trashedPlace(m_environment, url).has_value();
}

std::optional<FreedesktopTrashEntry> FreedesktopTrash::entry(const SpaceCleaningURL &trashedURL) const
{
    const std::optional<TrashedPlace> place = trashedPlace(m_environment, trashedURL);
    if (!place)
        return std::nullopt;
    SpaceCleaningDescriptor info(
        m_calls, m_calls.openPathNoSymlinks(joinPath(place->trashPath, "info"), O_RDONLY | O_DIRECTORY));
    if (!info.isOpen())
        return std::nullopt;
    SpaceCleaningDescriptor file(m_calls, m_calls.openAt(info.get(), place->name + std::string(kInfoSuffix),
                                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isOpen())
        return std::nullopt;
    SpaceCleaningStatus status;
    if (m_calls.fileStatus(file.get(), status) != 0 || !S_ISREG(status.mode) ||
        status.sizeBytes > static_cast<std::int64_t>(kInfoSizeLimit))
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() <= kInfoSizeLimit) {
        const ssize_t count = m_calls.read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (text.size() > kInfoSizeLimit)
        return std::nullopt;
    const std::optional<FreedesktopTrashFormat::Info> parsed = FreedesktopTrashFormat::parseInfo(text);
    if (!parsed)
        return std::nullopt;

    std::string original = parsed->path;
    if (original.front() != '/') {
        // Relative paths belong to volume Trash folders only.
        if (!place->topFolder)
            return std::nullopt;
        original = joinPath(*place->topFolder, original);
    }
    const std::optional<ItemPath> checked = splitPath(original);
    if (!checked)
        return std::nullopt;
    return FreedesktopTrashEntry{trashedURL, SpaceCleaningURL::fileURL(checked->full, trashedURL.hasDirectoryPath()),
                                 parsed->deletionDate};
}

std::vector<FreedesktopTrashEntry> FreedesktopTrash::entriesFrom(const SpaceCleaningURL &originalURL) const
{
    std::vector<FreedesktopTrashEntry> found;
    const std::optional<ItemPath> original = originalURL.isFileURL() ? splitPath(originalURL.path()) : std::nullopt;
    if (!original)
        return found;
    std::vector<std::string> trashes;
    if (const std::optional<ItemPath> home = splitPath(m_environment.homeTrashPath)) {
        char resolved[PATH_MAX];
        trashes.push_back(::realpath(home->parent.c_str(), resolved) != nullptr ? joinPath(resolved, home->name)
                                                                                : home->full);
    }
    if (const std::optional<std::string> top =
            m_environment.mountPointOf ? m_environment.mountPointOf(original->parent) : std::nullopt) {
        const std::string uid = std::to_string(m_environment.uid);
        trashes.push_back(joinPath(*top, ".Trash-" + uid));
        trashes.push_back(joinPath(joinPath(*top, ".Trash"), uid));
    }
    for (std::size_t index = 0; index < trashes.size(); ++index) {
        const std::string &trash = trashes[index];
        if (std::find(trashes.begin(), trashes.begin() + static_cast<std::ptrdiff_t>(index), trash) !=
            trashes.begin() + static_cast<std::ptrdiff_t>(index))
            continue;
        const int folder = m_calls.openPathNoSymlinks(joinPath(trash, "info"), O_RDONLY | O_DIRECTORY);
        if (folder < 0)
            continue;
        DIR *stream = m_calls.openDirectoryStream(folder);
        if (stream == nullptr) {
            m_calls.close(folder);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent *item = m_calls.readDirectoryEntry(stream)) {
            const std::string_view name = item->d_name;
            if (name.size() > kInfoSuffix.size() && name.substr(name.size() - kInfoSuffix.size()) == kInfoSuffix)
                names.emplace_back(name.substr(0, name.size() - kInfoSuffix.size()));
        }
        m_calls.closeDirectoryStream(stream);
        for (const std::string &name : names) {
            const SpaceCleaningURL trashed =
                SpaceCleaningURL::fileURL(joinPath(joinPath(trash, "files"), name), originalURL.hasDirectoryPath());
            std::optional<FreedesktopTrashEntry> entry = this->entry(trashed);
            if (entry && entry->originalURL.path() == original->full)
                found.push_back(std::move(*entry));
        }
    }
    return found;
}

void FreedesktopTrash::discardInfo(const SpaceCleaningURL &trashedURL) const
{
    const std::optional<TrashedPlace> place = trashedPlace(m_environment, trashedURL);
    if (!place)
        fail(kDiscardPrefix, "位置不是废纸篓中的项目。");
    SpaceCleaningDescriptor files(
        m_calls, m_calls.openPathNoSymlinks(joinPath(place->trashPath, "files"), O_RDONLY | O_DIRECTORY));
    if (files.isOpen()) {
        SpaceCleaningStatus status;
        if (m_calls.entryStatus(files.get(), place->name, status) == 0)
            fail(kDiscardPrefix, "项目仍在废纸篓中，保留其记录。");
        if (errno != ENOENT)
            failSystem(kDiscardPrefix, errno);
    } else if (errno != ENOENT) {
        failSystem(kDiscardPrefix, errno);
    }
    SpaceCleaningDescriptor info(
        m_calls, m_calls.openPathNoSymlinks(joinPath(place->trashPath, "info"), O_RDONLY | O_DIRECTORY));
    if (!info.isOpen()) {
        if (errno == ENOENT)
            return;
        failSystem(kDiscardPrefix, errno);
    }
    if (m_calls.unlinkAt(info.get(), place->name + std::string(kInfoSuffix), 0) != 0) {
        if (errno == ENOENT)
            return;
        failSystem(kDiscardPrefix, errno);
    }
    // The removal is done; a failed flush only risks the info file reappearing after a crash.
    m_calls.synchronize(info.get());
}

} // namespace ZazovoruVoda
