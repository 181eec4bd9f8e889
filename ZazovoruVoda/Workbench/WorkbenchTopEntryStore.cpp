/*
 * Loads and saves one small JSON settings document, with validation on both paths. Reads go from
 * the capped file read through decoding to validation, and a missing file yields the defaults. A
 * save runs that same read path over the existing file first, so a document that fails it stops
 * the write. Rebuilding skips that check and copies the old file aside instead.
 */
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryStore.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cstdint>

namespace ZazovoruVoda {
namespace WorkbenchTopEntryStoreDetail {

std::string readWithinCap(const std::filesystem::path &path)
{
    DocumentFile::Contents contents = DocumentFile::read(path, WorkbenchTopEntryStore::kCapBytes);
    if (contents.exceedsCap)
        throw DarireriError::storage(std::string(WorkbenchTopEntryStore::kTooLargeMessage));
    // A member of a local is not moved implicitly on return, so without the move the bytes would
    // be copied.
    return std::move(contents.bytes);
}

} // namespace WorkbenchTopEntryStoreDetail

using namespace WorkbenchTopEntryStoreDetail;

WorkbenchTopEntryStore WorkbenchTopEntryStore::inDataDirectory(const std::filesystem::path &dataDirectory)
{
    return WorkbenchTopEntryStore(dataDirectory / "Workbench" / "top-entry.json");
}

WorkbenchTopEntryPreferences WorkbenchTopEntryStore::decode(std::string_view bytes)
{
    // Callers can pass bytes that never went through the capped read; 65535 bytes pass, 65536
    // throw.
    if (bytes.size() > kCapBytes)
        throw DarireriError::storage(std::string(kTooLargeMessage));
    WorkbenchTopEntryPreferences preferences = WorkbenchTopEntryPreferences::fromJson(JsonDocument::parse(bytes));
    preferences.validate();
    return preferences;
}

std::string WorkbenchTopEntryStore::encode(const WorkbenchTopEntryPreferences &preferences)
{
    return JsonDocument::encode(preferences.toJson());
}

WorkbenchTopEntryPreferences WorkbenchTopEntryStore::load() const
{
    if (!DocumentFile::exists(m_url))
        return WorkbenchTopEntryPreferences::defaults();
    return decode(readWithinCap(m_url));
}

void WorkbenchTopEntryStore::save(const WorkbenchTopEntryPreferences &preferences) const
{
    // Runs before anything touches the disk, so a rejected value creates no folders.
    preferences.validate();
    ProtectedAtomicFile::createFolders(m_url.parent_path());
    // The decoded value is dropped; only the exception matters, as it leaves before the write.
    if (DocumentFile::exists(m_url))
        (void)decode(readWithinCap(m_url));
    // The atomic writer leaves the file with 0600 and throws when it cannot.
    ProtectedAtomicFile::writeDocument(encode(preferences), m_url);
}

std::filesystem::path WorkbenchTopEntryStore::rebuildWithDefaults() const
{
    std::filesystem::path preserved;
    if (DocumentFile::exists(m_url)) {
        preserved = m_url.parent_path() / ("top-entry.preserved-" + Uuid::random().text() + ".json");
        // Copies without the usual cap, since an oversized file is one reason to rebuild. If the
        // copy throws, the defaults are not written.
        DocumentFile::copy(m_url, preserved, UINT64_MAX);
    }
    ProtectedAtomicFile::writeDocument(encode(WorkbenchTopEntryPreferences::defaults()), m_url);
    return preserved;
}

} // namespace ZazovoruVoda
