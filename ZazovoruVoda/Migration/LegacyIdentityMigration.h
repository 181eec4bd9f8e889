#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Storage/PropertyListValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

class LegacyCredentialStoring;
class MigrationFileSystem;
class RunningApplicationProbing;

/// Moves a user of the product's earlier identity over, once: the earlier data directory `Pelwick/Darireri` is
/// copied into a staging folder beside the new one, the copy is proved equal to the source (permissions and
/// SHA-256 digests) and the source unchanged meanwhile, the copied configuration is checked, the private-space
/// files get their new names with fingerprint unlock switched off, a marker is written, and only then does the
/// copy move into place as `Quorvel/Darireri` in one exclusive rename. The earlier data is only ever read.
namespace LegacyIdentityMigration {

/// Bundle identifier and user-defaults domain of the earlier identity.
inline constexpr std::string_view legacyDefaultsDomain = "local.pelwick.darireri";
/// User-defaults key set to true once the earlier preferences were carried over.
inline constexpr std::string_view preferencesMigratedKey = "Quorvel.legacyPreferencesMigrated";
/// Marker file at the top of a data directory that came from a migration.
inline constexpr std::string_view markerName = "legacy-identity-migration.json";
/// Notice in the private-space folder that the migration switched fingerprint unlock off.
inline constexpr std::string_view vaultNoticeName = "identity-migration-touch-id.json";
/// The 13 bytes of the marker and of the notice: {"schema":1} and a line feed.
inline constexpr std::string_view markerBytes = "{\"schema\":1}\n";

/// The keys under which the software-update component keeps its switch for automatic update checks and the
/// time of its last check; the preference copy carries them over under the same names.
inline constexpr std::string_view automaticUpdateChecksKey = "SUEnableAutomaticChecks";
inline constexpr std::string_view lastUpdateCheckTimeKey = "SULastCheckTime";

/// A tree of more items than this (folders included) is never migrated.
inline constexpr std::size_t maximumItemCount = 100000;
/// A larger `protection.json` is refused as unsafe.
inline constexpr std::uint64_t protectionCapBytes = 16384;
/// Shown when the earlier application still runs while a new installation would migrate its data.
inline constexpr std::string_view legacyRunningMessage = "请先退出旧版佩尔维克，再重新打开 Quorvel 以迁移资料。";

/// The result of a migration run.
enum class Outcome {
    /// There is no earlier data directory; nothing was done.
    noLegacyData,
    /// The new data directory already exists; nothing was done (the earlier data is never merged into it).
    existingDestination,
    /// The earlier data was copied, verified and moved into place.
    migrated,
};

/// The migration's own refusals. Failures compare by case. File-system and JSON errors are passed on unchanged.
class Failure : public Error
{
public:
    enum class Kind { unsafeLocation, changedSource, invalidConfiguration, conflictingVault, pendingPasswordChange };

    static Failure unsafeLocation() { return Failure(Kind::unsafeLocation); }
    /// The same case for the new place: `Quorvel` or its data directory is a link or a file where earlier data
    /// waits to be moved there. Its text names the new place, since the earlier data is not what is wrong.
    static Failure unsafeNewPlace();
    static Failure changedSource() { return Failure(Kind::changedSource); }
    static Failure invalidConfiguration() { return Failure(Kind::invalidConfiguration); }
    static Failure conflictingVault() { return Failure(Kind::conflictingVault); }
    static Failure pendingPasswordChange() { return Failure(Kind::pendingPasswordChange); }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const Failure &a, const Failure &b) { return a.m_kind == b.m_kind; }

private:
    explicit Failure(Kind kind);
    Failure(Kind kind, std::string message);

    Kind m_kind;
};

/// One item of a folder snapshot.
struct Entry
{
    /// The item's POSIX permission bits.
    unsigned permissions = 0;
    /// SHA-256 of a regular file's contents; none for a folder.
    std::optional<Bytes> digest;

    friend bool operator==(const Entry &, const Entry &) = default;
};

/// Every item of a tree under its relative path: the top folder at "", its children under their names, deeper
/// items under the names joined with "/".
using Snapshot = std::map<std::string, Entry>;

/// Takes the snapshot of a folder tree, depth first. Throws `Failure::unsafeLocation()` for a link, a socket or
/// device, a file that cannot be opened without following a link, or a tree of more than `maximumItemCount`
/// items; a failure to list a folder or read a file is thrown unchanged.
Snapshot snapshot(const std::filesystem::path &folder, MigrationFileSystem &fileSystem);

/// Runs the migration for the folder that holds the data directories (`$XDG_DATA_HOME`). Every run that fails
/// after the copy began removes its staging folder, so no new data directory is left behind and the next start
/// tries again.
Outcome migrate(const std::filesystem::path &applicationSupport);
Outcome migrate(const std::filesystem::path &applicationSupport, MigrationFileSystem &fileSystem);

/// The start-up's entry: while the new data directory does not exist yet, the earlier one does and the earlier
/// application is running, refuses with `DarireriError::storage(legacyRunningMessage)` and touches nothing;
/// otherwise runs `migrate`.
Outcome migrateUnlessLegacyRunning(const std::filesystem::path &applicationSupport,
                                   const RunningApplicationProbing &applications);
Outcome migrateUnlessLegacyRunning(const std::filesystem::path &applicationSupport,
                                   const RunningApplicationProbing &applications, MigrationFileSystem &fileSystem);

/// Gives the private-space files of a data directory (`Workbench/Vault`) their new names and switches
/// fingerprint unlock off in its `protection.json`, leaving the notice file when it did. Part of `migrate`.
void migratePrivateSpace(const std::filesystem::path &dataDirectory, MigrationFileSystem &fileSystem);

/// True when the data directory's marker file is a regular file holding exactly `markerBytes`. Never throws.
bool hasMigrationMarker(const std::filesystem::path &dataDirectory) noexcept;
bool hasMigrationMarker(const std::filesystem::path &dataDirectory, MigrationFileSystem &fileSystem) noexcept;

/// The user-defaults entries to store in the current domain: nothing once `preferencesMigratedKey` is there;
/// otherwise the update component's two settings where the current domain lacks them and the earlier one holds
/// them with the right type (a Boolean, a date), always with `preferencesMigratedKey` set to true.
PropertyListDictionary preferencesToMigrate(const PropertyListDictionary &legacy,
                                            const PropertyListDictionary &current);

/// Reads a credential kept under both identities: the current item; without one, the earlier identity's item
/// unless that was disabled. Any failure is thrown, and nothing later runs.
std::optional<std::string> readCredential(const std::function<std::optional<std::string>()> &current,
                                          const std::function<bool()> &legacyDisabled,
                                          const std::function<std::optional<std::string>()> &legacy);
std::optional<std::string> readCredential(LegacyCredentialStoring &store);

/// Marks the earlier identity's credential deleted, then deletes the current one. When the marking fails the
/// current credential is kept, so the earlier one can never come back as a fallback.
void deleteCredential(const std::function<void()> &markLegacyDeleted, const std::function<void()> &deleteCurrent);
void deleteCredential(LegacyCredentialStoring &store);

} // namespace LegacyIdentityMigration
} // namespace ZazovoruVoda
