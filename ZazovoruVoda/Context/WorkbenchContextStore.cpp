#include "ZazovoruVoda/Context/WorkbenchContextStore.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

namespace ZazovoruVoda {
namespace {

[[noreturn]] void workbenchContextSaveFailed(const std::string &reason)
{
    throw DarireriError::storage(std::string(WorkbenchContextStore::kSaveFailurePrefix) + reason);
}

} // namespace

WorkbenchContextStore::WorkbenchContextStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

WorkbenchContextPreferences WorkbenchContextStore::decode(std::string_view bytes)
{
    if (bytes.size() > kCapBytes)
        throw DarireriError::storage(std::string(kLoadFailureMessage));
    return WorkbenchContextPreferences::fromJson(JsonDocument::parse(bytes), {}).validated();
}

std::string WorkbenchContextStore::encode(const WorkbenchContextPreferences &preferences)
{
    return JsonDocument::encodeCompact(preferences.toJson());
}

WorkbenchContextStore::Loaded WorkbenchContextStore::load()
{
    const std::filesystem::path file = fileURL();
    try {
        if (!DocumentFile::exists(file))
            return Loaded{};
        const DocumentFile::Contents contents = DocumentFile::read(file, kCapBytes);
        if (contents.exceedsCap)
            throw DarireriError::storage(std::string(kLoadFailureMessage));
        return Loaded{decode(contents.bytes), std::nullopt};
    } catch (const Error &) {
        m_protected = true;
        return Loaded{WorkbenchContextPreferences{}, std::string(kLoadFailureMessage)};
    }
}

bool WorkbenchContextStore::existingDocumentReadable() const
{
    const std::filesystem::path file = fileURL();
    try {
        if (!DocumentFile::exists(file))
            return true;
        const DocumentFile::Contents contents = DocumentFile::read(file, kCapBytes);
        if (contents.exceedsCap)
            return false;
        (void)decode(contents.bytes);
        return true;
    } catch (const Error &) {
        return false;
    }
}

WorkbenchContextPreferences WorkbenchContextStore::save(const WorkbenchContextPreferences &preferences)
{
    if (m_protected)
        throw DarireriError::storage(std::string(kProtectedSaveMessage));
    WorkbenchContextPreferences validated;
    std::string bytes;
    try {
        validated = preferences.validated();
        bytes = encode(validated);
    } catch (const Error &error) {
        workbenchContextSaveFailed(error.message());
    }
    // The area and country texts have no length limit of their own; a document the next start would refuse as
    // too large must not be written in the first place.
    if (bytes.size() > kCapBytes)
        workbenchContextSaveFailed(std::string(kTooLargeToSaveMessage));
    // A document that became unreadable after it was loaded (edited or damaged outside the program) is kept for
    // the user to repair, exactly as one found unreadable at the start.
    if (!existingDocumentReadable()) {
        m_protected = true;
        throw DarireriError::storage(std::string(kProtectedSaveMessage));
    }
    try {
        ProtectedAtomicFile::createFolders(m_folder);
        ProtectedAtomicFile::writeDocument(bytes, fileURL());
    } catch (const Error &error) {
        workbenchContextSaveFailed(error.message());
    }
    return validated;
}

} // namespace ZazovoruVoda
