/*
 * Finds application files below the standard and user folders and turns them into launch targets,
 * and keeps the metadata records for such targets up to date. A scan first gathers resolved paths
 * in a sorted set, then opens each one and drops what should not be listed. The asynchronous calls
 * wrap the "Now" versions in jobs on one serial executor and deliver the result through a promise.
 * Those jobs use the catalog itself, so it holds on to them and its destructor waits for them.
 */
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace QuorvelDarireri {
namespace {

Q_LOGGING_CATEGORY(applicationCatalogLog, "local.quorvel.darireri.ApplicationCatalog")

using ZazovoruVoda::LaunchTarget;

// Resolving links gives each file one spelling, which lets the scan's set drop duplicates. A
// dangling link cannot be resolved and yields none.
std::optional<std::string> resolvedPath(const std::string &path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
        return std::nullopt;
    return std::string(buffer);
}

/// Calls `found(path, relativePath)` for every application file below `folder`, down to `kMaximumDepth`
/// levels. Hidden items are skipped, symbolic links to folders are not followed, and an application file ends
/// its branch. Unreadable folders contribute nothing.
template <class Found> void walk(const std::string &folder, const std::string &relative, int level, const Found &found)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that cannot be opened sets `error` before the first round, so the loop never runs;
    // a failing increment ends it with what was found so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry &entry = *entries;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        // The root folder is emptied first, so its children become "/name" and not "//name".
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
        const std::string relativePath = relative.empty() ? name : relative + "/" + name;
        // The name is tested before the type, so a folder called "x.appimage" is also reported and
        // not entered; ApplicationBundle::open() turns it down later because it is not a regular
        // file.
        if (ApplicationBundle::hasApplicationExtension(name)) {
            found(path, relativePath);
            continue;
        }
        // The entry's own type: a link to a folder is not a folder here.
        std::error_code typeError;
        // Children of the root are seen at level 1, so with a maximum of 4 a folder met at level 4
        // is not entered. Not following links also keeps a link to a parent folder from making the
        // walk go round.
        if (level < ApplicationCatalog::kMaximumDepth &&
            entry.symlink_status(typeError).type() == std::filesystem::file_type::directory)
            walk(path, relativePath, level + 1, found);
    }
}

/// The desktop id of an entry found at `relativePath` below an application folder.
std::string desktopIdentifier(std::string relativePath)
{
    // The same rule as ApplicationBundle::identifier(), but counted from the walked folder:
    // "kde4/kate.desktop" becomes "kde4-kate".
    if (const auto dot = relativePath.rfind('.'); dot != std::string::npos)
        relativePath.erase(dot);
    std::replace(relativePath.begin(), relativePath.end(), '/', '-');
    return relativePath;
}

bool isExecutableFile(const std::string &path)
{
    // Executable for this user, as the system would run it, not by the permission bits alone.
    const QFileInfo file(QString::fromStdString(path));
    return file.isFile() && file.isExecutable();
}

/// Whether the program a `TryExec` names is installed.
bool isInstalled(const std::string &program, const std::vector<std::string> &searchPath)
{
    if (program.empty())
        return false;
    // A name with a slash is a path and must be absolute, since a relative one would depend on the
    // working directory. A bare name is looked up in the search path.
    if (program.find('/') != std::string::npos)
        return program.front() == '/' && isExecutableFile(program);
    return std::any_of(searchPath.begin(), searchPath.end(),
                       [&](const std::string &folder) { return isExecutableFile(folder + "/" + program); });
}

// A relative folder would depend on the working directory, and a NUL would cut the path short in
// system calls that take C strings.
bool isUsableDirectory(const std::string &directory)
{
    return !directory.empty() && directory.front() == '/' && directory.find('\0') == std::string::npos;
}

} // namespace

// A null `executor` is replaced by a new one, which is what the shorter constructor relies on.
ApplicationCatalog::ApplicationCatalog(const ApplicationFolders &folders, const FileCreationDates &creationDates,
                                       std::shared_ptr<ZazovoruVoda::SerialExecutor> executor, std::string locale)
    : m_folders(folders), m_locale(std::move(locale)), m_creationDates(creationDates),
      m_actor(executor ? std::move(executor) : ModelWork::newExecutor())
{
}

ApplicationCatalog::ApplicationCatalog(const ApplicationFolders &folders, const FileCreationDates &creationDates,
                                       std::string locale)
    : ApplicationCatalog(folders, creationDates, nullptr, std::move(locale))
{
}

ApplicationCatalog::~ApplicationCatalog()
{
    // The jobs hold `this`, so the wait has to end before any member is destroyed.
    for (ZazovoruVoda::SerialTask<void> &job : m_jobs)
        job.wait();
}

void ApplicationCatalog::keep(ZazovoruVoda::SerialTask<void> job)
{
    // Ended jobs are dropped on each call, so the list does not grow with every scan. There is no
    // lock around it: scan() and refreshMetadata() must not be called from two threads at once.
    std::erase_if(m_jobs, [](const ZazovoruVoda::SerialTask<void> &ended) { return ended.isFinished(); });
    m_jobs.push_back(std::move(job));
}

QFuture<std::vector<LaunchTarget>> ApplicationCatalog::scan(std::vector<std::string> directories)
{
    // QPromise can only be moved; sharing it lets the job's lambda be copied. The future is taken
    // before the promise goes to the job.
    auto promise = std::make_shared<QPromise<std::vector<LaunchTarget>>>();
    QFuture<std::vector<LaunchTarget>> future = promise->future();
    promise->start();
    keep(
        m_actor->submit([this, promise, directories = std::move(directories)](const ZazovoruVoda::CancellationToken &) {
            try {
                promise->addResult(scanNow(directories));
            } catch (...) {
                // The exception is kept in the future and thrown again to whoever asks for the
                // result, instead of escaping into the executor.
                promise->setException(std::current_exception());
            }
            promise->finish();
        }));
    return future;
}

QFuture<ApplicationCatalog::MetadataMap>
ApplicationCatalog::refreshMetadata(std::vector<LaunchTarget> targets, MetadataMap existing, ZazovoruVoda::Date now)
{
    auto promise = std::make_shared<QPromise<MetadataMap>>();
    QFuture<MetadataMap> future = promise->future();
    promise->start();
    // `mutable` lets the job move `existing` out; a const capture would be silently copied.
    keep(m_actor->submit([this, promise, targets = std::move(targets), existing = std::move(existing),
                          now](const ZazovoruVoda::CancellationToken &) mutable {
        try {
            promise->addResult(refreshMetadataNow(targets, std::move(existing), now));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    }));
    return future;
}

std::vector<LaunchTarget> ApplicationCatalog::scanNow(const std::vector<std::string> &directories,
                                                      ScanReport *report) const
{
    // The set lists a file once however many folders or links lead to it, and its order is the
    // order of the result.
    std::set<std::string> paths;
    // Desktop ids already taken by a folder of higher precedence; an entry there, even a hidden one, masks
    // every later entry with the same id.
    std::set<std::string> claimedIdentifiers;
    for (const auto &folder : m_folders.desktopEntryFolders()) {
        walk(folder, {}, 1, [&](const std::string &path, const std::string &relativePath) {
            // The id is claimed before the path is resolved, so even a dangling link in an earlier
            // folder masks the later entries with its id.
            if (!claimedIdentifiers.insert(desktopIdentifier(relativePath)).second)
                return;
            if (auto resolved = resolvedPath(path))
                paths.insert(std::move(*resolved));
        });
    }
    // Ids play no part in these folders: an entry masked above is still listed when one of
    // `directories` contains it. Only the resolved path removes duplicates here.
    std::vector<std::string> roots = m_folders.appImageFolders();
    for (const auto &directory : directories) {
        if (isUsableDirectory(directory))
            roots.push_back(directory);
    }
    for (const auto &root : roots) {
        walk(root, {}, 1, [&](const std::string &path, const std::string &) {
            if (auto resolved = resolvedPath(path))
                paths.insert(std::move(*resolved));
        });
    }

    // File names are bytes, locations are text: a path that is not UTF-8 is left out here, counted, rather than
    // listed as an application that can be neither saved nor opened.
    ScanReport skipped;
    std::erase_if(paths, [&skipped](const std::string &path) {
        if (ZazovoruVoda::Text::isValidUtf8(path))
            return false;
        // The old count is compared, so only the first path left out becomes the example.
        if (skipped.pathsNotText++ == 0)
            skipped.examplePath = ZazovoruVoda::Text::escapedForTerminal(path);
        return true;
    });
    // The exchange stores the count even when it is zero: counts of 3, 3, 0, 3 log the first and
    // the last. It is atomic because scanNow() may run on a caller's thread beside a job.
    if (m_loggedPathsNotText.exchange(skipped.pathsNotText) != skipped.pathsNotText && skipped.pathsNotText > 0)
        qCWarning(applicationCatalogLog).noquote()
            << QStringLiteral(
                   "已跳过 %1 个路径不是有效 UTF-8 文字的应用项（例如 %2）：应用位置以文字保存，无法记录或打开。")
                   .arg(skipped.pathsNotText)
                   .arg(QString::fromStdString(skipped.examplePath));
    // The example is moved away only after the log has read it. The caller's report is overwritten
    // even when nothing was left out.
    if (report != nullptr)
        *report = std::move(skipped);

    const std::vector<std::string> searchPath = m_folders.executableSearchPath();
    std::vector<LaunchTarget> targets;
    targets.reserve(paths.size());
    for (const auto &path : paths) {
        const auto bundle = ApplicationBundle::open(path);
        if (!bundle)
            continue;
        // An AppImage has no entry and skips both checks. An entry without `TryExec` passes the
        // second, but one with an empty value counts as not installed.
        if (bundle->entry) {
            if (!bundle->entry->isListedApplication())
                continue;
            if (const auto tryExec = bundle->entry->value("TryExec"); tryExec && !isInstalled(*tryExec, searchPath))
                continue;
        }
        LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::app;
        target.name = ApplicationNames::displayName(*bundle, m_locale);
        target.location = path;
        // The bundle holds the resolved path, so for a linked entry the id comes from the file the
        // link points to, not from the link's own name.
        target.bundleIdentifier = bundle->identifier();
        target.keywords = ApplicationNames::keywords(*bundle, m_locale);
        targets.push_back(std::move(target));
    }
    return targets;
}

ApplicationCatalog::MetadataMap ApplicationCatalog::refreshMetadataNow(const std::vector<LaunchTarget> &targets,
                                                                       MetadataMap existing,
                                                                       ZazovoruVoda::Date now) const
{
    for (const auto &target : targets) {
        const std::string key = target.id();
        if (!ZazovoruVoda::Text::isValidUtf8(key))
            continue;
        auto found = existing.find(key);
        // Only an unknown key gets `now`; a known record keeps its first date through later
        // refreshes.
        if (found == existing.end())
            found = existing.emplace(key, ZazovoruVoda::ApplicationMetadata{now, std::nullopt, std::nullopt}).first;
        // When the date cannot be read, an `installedAt` from an earlier refresh stays.
        if (const auto created = m_creationDates.creationDate(target.location))
            found->second.installedAt = *created;
    }
    return existing;
}

} // namespace QuorvelDarireri
