#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Storage/BackedUpDocumentStore.h"

namespace ZazovoruVoda {
namespace {

/// The workbench document follows the shared load and save; it has no recovery of its own.
struct WorkbenchPreferenceDocument
{
    using Document = WorkbenchPreferences;
    static constexpr std::size_t kCapBytes = WorkbenchPreferenceStore::kCapBytes;

    [[noreturn]] static void throwTooLargeToRead()
    {
        throw DarireriError::storage(std::string(WorkbenchPreferenceStore::kTooLargeMessage));
    }
    // Valid preferences encode to well under a kilobyte; the one size message covers this unreachable case too.
    [[noreturn]] static void throwTooLargeToWrite() { throwTooLargeToRead(); }

    static Document fromJson(const Json &json)
    {
        Document preferences = WorkbenchPreferences::fromJson(json, {});
        preferences.validate();
        return preferences;
    }
    static void validate(const Document &preferences) { preferences.validate(); }
    static Json toJson(const Document &preferences) { return preferences.toJson(); }
};

using Store = BackedUpDocumentStore<WorkbenchPreferenceDocument>;

} // namespace

WorkbenchPreferenceStore WorkbenchPreferenceStore::inDataDirectory(const std::filesystem::path &dataDirectory)
{
    return WorkbenchPreferenceStore(dataDirectory / "Workbench" / "preferences.json");
}

std::filesystem::path WorkbenchPreferenceStore::backupURL() const
{
    return Store(m_url).backupURL();
}

WorkbenchPreferences WorkbenchPreferenceStore::load() const
{
    return Store(m_url).load().value_or(WorkbenchPreferences{});
}

WorkbenchPreferences WorkbenchPreferenceStore::decode(std::string_view bytes)
{
    return Store::decode(bytes);
}

void WorkbenchPreferenceStore::save(const WorkbenchPreferences &preferences) const
{
    Store(m_url).save(preferences);
}

} // namespace ZazovoruVoda
