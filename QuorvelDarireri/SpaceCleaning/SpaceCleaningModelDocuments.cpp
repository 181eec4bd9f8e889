/*
 * Loads and saves three small documents of user choices and tells whether a folder is already
 * among the chosen ones. A load passes the file through `readDocument` and then decodes it: an
 * absent file leaves the members as they were, while unreadable bytes and a failed decode share
 * one fallback. A save builds a new document from the current values and writes it whole, unless
 * the load has cleared the writable flag. Failed writes end as a notice, not as an exception.
 */
#include "QuorvelDarireri/Platform/FileBookmarking.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPreferenceDocuments.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <exception>
#include <system_error>

// The three preference documents: the scan model's scope and scan options and the processing model's method,
// kept together because they read and refuse a document alike. A document that exists but cannot be used is never
// overwritten while the program runs: its writable flag is cleared, the defaults stand for its choice and the notice
// says why once.

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningURL;

namespace {

// Absent and unusable must stay apart: after the first a save may create the file, after the
// second saving is blocked to keep what is there.
enum class ReadOutcome { absent, read, unusable };

/// Reads one document whole: absent, its bytes, or unusable (unreadable, or at or above its cap).
ReadOutcome readDocument(const std::filesystem::path &path, std::size_t capBytes, std::string &bytes)
{
    std::error_code error;
    // Looks at the entry itself, so a link whose target is missing is not taken for an absent
    // document; it goes on to the read.
    const auto status = std::filesystem::symlink_status(path, error);
    // Only a plain "no such file" counts as absent. A path that runs through something that is not
    // a folder also has the type `not_found`, but its error differs, so it is unusable, as is a
    // denied lookup.
    if (error || status.type() == std::filesystem::file_type::not_found)
        return error && error != std::errc::no_such_file_or_directory ? ReadOutcome::unusable : ReadOutcome::absent;
    try {
        // The cap of a document is the first size refused; the reader's cap is the largest size accepted.
        ZazovoruVoda::DocumentFile::Contents contents = ZazovoruVoda::DocumentFile::read(path, capBytes - 1);
        // With a cap of 100 the reader accepts up to 99 bytes, so a file of exactly 100 is refused
        // here.
        if (contents.exceedsCap)
            return ReadOutcome::unusable;
        // `bytes` is filled only on this path; with the other outcomes the caller's string is left
        // as it was.
        bytes = std::move(contents.bytes);
        return ReadOutcome::read;
    } catch (const std::exception &) {
        return ReadOutcome::unusable;
    }
}

std::string describe(const std::exception &error)
{
    return error.what();
}

} // namespace

// The remembered flags are set only after a successful decode, so without a file the method keeps
// its default and counts as not saved.
void CleaningProcessingModel::loadMethodPreference()
{
    std::string bytes;
    const ReadOutcome outcome =
        readDocument(m_preferenceURL, ZazovoruVoda::SpaceCleaningMethodPreference::kCapBytes, bytes);
    if (outcome == ReadOutcome::absent)
        return;
    if (outcome == ReadOutcome::read) {
        try {
            const auto document = ZazovoruVoda::SpaceCleaningMethodPreference::decode(bytes);
            m_session.method = document.method;
            m_session.rememberMethod = true;
            m_hasSavedMethod = true;
            return;
        } catch (const ZazovoruVoda::Error &) {
        }
    }
    // Reached both by an unusable file and by a decode that threw. From here on
    // `saveMethodPreference` and `clearMethodPreference` leave the file alone.
    m_preferencesWritable = false;
    m_session.message = "清理偏好无法读取，原文件已保留；本次默认移到废纸篓。";
}

void CleaningScanModel::loadScopePreference()
{
    const std::filesystem::path path = m_session.dataDirectory / "scope.json";
    std::string bytes;
    const ReadOutcome outcome = readDocument(path, ZazovoruVoda::SpaceCleaningScopePreference::kCapBytes, bytes);
    if (outcome == ReadOutcome::absent)
        return;
    // Resets choice, folders and groups together, so a failure halfway never leaves a custom
    // choice without its folders.
    auto unusable = [this] {
        m_scopePreferencesWritable = false;
        m_scopeChoice = CleaningScopeChoice::global;
        m_customDirectories.clear();
        m_selectedScopeGroups.clear();
        m_session.message = "扫描位置未能恢复，已保留原设置；本次使用全局扫描，可重新选择位置。";
    };
    if (outcome == ReadOutcome::unusable)
        return unusable();
    ZazovoruVoda::SpaceCleaningScopePreference document;
    try {
        document = ZazovoruVoda::SpaceCleaningScopePreference::decode(bytes);
    } catch (const ZazovoruVoda::Error &) {
        return unusable();
    }
    // The stored paths are trusted as partners of the bookmarks only when there is one for each.
    // With three bookmarks and two paths the index would run past the end, so the paths are
    // ignored altogether.
    const bool pathsMatch = document.requestedPaths && document.requestedPaths->size() == document.bookmarks.size();
    std::vector<SpaceCleaningURL> restored;
    for (std::size_t i = 0; i < document.bookmarks.size(); ++i) {
        std::optional<std::string> resolvedPath;
        // A bookmark service has the last word on where a folder is now. Without one the stored
        // path is used, and if the lists do not match either, nothing is resolved and the document
        // is refused.
        if (m_session.services.bookmarks)
            resolvedPath = m_session.services.bookmarks->resolve(document.bookmarks[i]);
        else if (pathsMatch)
            resolvedPath = (*document.requestedPaths)[i];
        // One folder that is missing, empty or not absolute rejects the whole document; scanning
        // fewer places than were chosen would go unnoticed.
        if (!resolvedPath || resolvedPath->empty() || resolvedPath->front() != '/')
            return unusable();
        const SpaceCleaningURL resolved = SpaceCleaningURL::fileURL(*resolvedPath, true);
        // Linux folders need no grant: access is "started" for every resolved folder, so the release rules of the
        // scope editor treat restored folders like added ones.
        m_session.securityScopedDirectories.push_back(resolved);
        SpaceCleaningURL chosen = resolved;
        // The user's own spelling of the path is preferred, but only if it is absolute and still
        // means the same folder.
        if (pathsMatch && !(*document.requestedPaths)[i].empty() && (*document.requestedPaths)[i].front() == '/') {
            const SpaceCleaningURL requested = SpaceCleaningURL::fileURL((*document.requestedPaths)[i], true);
            if (ZazovoruVoda::SpaceCleaningScanner::developmentProtectionReason(requested)) {
                // A protected development folder keeps its dependency boundary even where its bookmark now
                // resolves elsewhere.
                chosen = requested;
            } else {
                // Equal canonical forms, or none for either path, keep the requested spelling. If
                // they differ, or only one of the two has a canonical form, the folder has
                // probably moved and the resolved path stays.
                const auto canonicalRequested = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(requested);
                const auto canonicalResolved = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(resolved);
                if ((canonicalRequested && canonicalResolved && *canonicalRequested == *canonicalResolved) ||
                    (!canonicalRequested && !canonicalResolved))
                    chosen = requested;
            }
        }
        restored.push_back(chosen);
    }
    // Assigned only after every folder has passed, so the fallback never has to undo a half-filled
    // list.
    m_customDirectories = std::move(restored);
    // Dereferenced without a check, here and for the groups below: `decode` must refuse any name
    // these lookups do not know, and a new name has to be added on both sides.
    m_scopeChoice = *cleaningScopeChoice(document.choice);
    m_selectedScopeGroups.clear();
    if (document.groups)
        for (const std::string &group : *document.groups)
            m_selectedScopeGroups.insert(*cleaningScopeGroup(group));
}

// Mode, limits and unit are taken over from a decoded document only; a failure leaves the members
// as they were and blocks later saves.
void CleaningScanModel::loadScanPreference()
{
    const std::filesystem::path path = m_session.dataDirectory / "scan-options.json";
    std::string bytes;
    const ReadOutcome outcome = readDocument(path, ZazovoruVoda::SpaceCleaningScanPreference::kCapBytes, bytes);
    if (outcome == ReadOutcome::absent)
        return;
    if (outcome == ReadOutcome::read) {
        try {
            const auto document = ZazovoruVoda::SpaceCleaningScanPreference::decode(bytes);
            m_session.scanMode = document.mode;
            m_minimumFileSize = document.minimum;
            m_maximumFileSize = document.maximum;
            m_fileSizeUnit = *cleaningFileSizeUnit(document.unit);
            return;
        } catch (const ZazovoruVoda::Error &) {
        }
    }
    m_scanPreferencesWritable = false;
    m_session.message = "扫描方式设置无法读取，原文件已保留；本次使用普通清理。";
}

void CleaningProcessingModel::saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod method)
{
    // Refused with a notice, whereas the scope and scan saves below return silently in the same
    // situation.
    if (!m_preferencesWritable) {
        m_session.setMessage("原偏好文件无法读取，本次选择不覆盖原文件。");
        return;
    }
    try {
        ZazovoruVoda::SpaceCleaningMethodPreference document;
        document.method = method;
        ZazovoruVoda::ProtectedAtomicFile::writeDocument(document.encode(), m_preferenceURL);
    } catch (const std::exception &error) {
        m_session.setMessage("本次选择仍有效，但处理方式未能保存：" + describe(error));
        return;
    }
    // Changed only after the write has succeeded, so a failed save leaves the session's method and
    // the saved flags as they were.
    m_session.method = method;
    m_session.rememberMethod = true;
    m_hasSavedMethod = true;
    m_session.announce();
}

void CleaningProcessingModel::clearMethodPreference()
{
    if (!m_preferencesWritable)
        return;
    std::error_code error;
    // A file that does not exist is no error for this call, so clearing when nothing was saved
    // succeeds too.
    std::filesystem::remove(m_preferenceURL, error);
    if (error) {
        m_session.setMessage("本次选择仍有效，但已保存的处理方式未能取消。");
        return;
    }
    // Only the remembering ends; the method chosen in the session stays in force.
    m_session.rememberMethod = false;
    m_hasSavedMethod = false;
    m_session.announce();
}

void CleaningScanModel::saveScopePreference()
{
    if (!m_scopePreferencesWritable)
        return;
    ZazovoruVoda::SpaceCleaningScopePreference document;
    document.choice = std::string(rawValue(m_scopeChoice));
    // Created even when they stay empty, so the document says "no folders" and "no groups" instead
    // of leaving the lists out.
    document.requestedPaths.emplace();
    document.groups.emplace();
    try {
        for (const SpaceCleaningURL &folder : m_customDirectories) {
            std::optional<ZazovoruVoda::Bytes> bookmark;
            // Without a service the path's own bytes stand in for the bookmark. They keep the
            // lists equally long; loading without a service reads the folder from the requested
            // paths.
            if (m_session.services.bookmarks)
                bookmark = m_session.services.bookmarks->create(folder.path());
            else
                bookmark = ZazovoruVoda::Bytes(folder.path().begin(), folder.path().end());
            // Leaves before the write, so one folder that cannot be recorded keeps the earlier
            // document unchanged.
            if (!bookmark)
                throw ZazovoruVoda::Error("位置无法记录");
            // Bookmark and path are added as a pair; loading matches them by index and drops the
            // paths when the counts differ.
            document.bookmarks.push_back(std::move(*bookmark));
            document.requestedPaths->push_back(folder.path());
        }
        // Walks the fixed list of groups rather than the selection, so the same selection is
        // always written in the same order.
        for (CleaningScopeGroup group : kCleaningScopeGroups)
            if (m_selectedScopeGroups.count(group))
                document.groups->push_back(std::string(facts(group).rawValue));
        ZazovoruVoda::ProtectedAtomicFile::writeDocument(document.encode(), m_session.dataDirectory / "scope.json");
    } catch (const std::exception &) {
        m_session.setMessage("本次扫描位置已生效，但未能保存；下次需重新选择。");
    }
}

void CleaningScanModel::saveScanPreference()
{
    // The flag is cleared only by a failed load; a missing file leaves it set, and the first save
    // then creates the document.
    if (!m_scanPreferencesWritable)
        return;
    ZazovoruVoda::SpaceCleaningScanPreference document;
    document.mode = m_session.scanMode;
    document.minimum = m_minimumFileSize;
    document.maximum = m_maximumFileSize;
    document.unit = std::string(rawValue(m_fileSizeUnit));
    try {
        ZazovoruVoda::ProtectedAtomicFile::writeDocument(document.encode(),
                                                         m_session.dataDirectory / "scan-options.json");
    } catch (const std::exception &) {
        m_session.setMessage("扫描设置本次已生效，但未能保存。");
    }
}

// Tells whether a folder is already chosen, under this spelling or another that has the same
// canonical form.
bool CleaningScanModel::isCommittedCustomDirectory(const SpaceCleaningURL &url) const
{
    const auto canonical = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(url);
    for (const SpaceCleaningURL &folder : m_customDirectories) {
        if (folder == url)
            return true;
        // Without a canonical form for `url` only the exact comparison counts; two folders that
        // both lack one are not taken for the same.
        if (canonical) {
            const auto other = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(folder);
            if (other && *other == *canonical)
                return true;
        }
    }
    return false;
}

} // namespace QuorvelDarireri
