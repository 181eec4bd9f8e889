#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Migration/LegacyCredentialStoring.h"
#include "ZazovoruVoda/Migration/MigrationFileSystem.h"
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"
#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <algorithm>
#include <new>

namespace ZazovoruVoda::LegacyIdentityMigration {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStagingPrefix = ".identity-migration-";
constexpr std::string_view kConfigurationName = "configuration.json";
constexpr std::string_view kPasswordChangeName = "private.pelwickvault.password-change";
constexpr std::string_view kRestorePrefix = "vault-before-restore-";
constexpr std::string_view kLegacyVaultExtension = ".pelwickvault";
constexpr std::string_view kVaultExtension = ".quorvelvault";

std::string describe(Failure::Kind kind)
{
    switch (kind) {
    case Failure::Kind::unsafeLocation:
        return "旧版资料目录包含链接或不支持的文件，未进行迁移。";
    case Failure::Kind::changedSource:
        return "旧版资料在迁移过程中发生变化，请退出旧版后重试。";
    case Failure::Kind::invalidConfiguration:
        return "旧版配置无法读取，未创建新的空白资料。";
    case Failure::Kind::conflictingVault:
        return "旧版资料库中存在同名的新旧文件，未覆盖任何资料。";
    case Failure::Kind::pendingPasswordChange:
        return "旧版私密空间的密码更改尚未完成，请先在旧版完成后重试。";
    }
    return {};
}

/// The item must be a real folder: a missing item, a file, a link or anything else is refused.
void requireFolder(MigrationFileSystem &fileSystem, const fs::path &path)
{
    const auto attributes = fileSystem.attributes(path);
    if (!attributes || attributes->type != MigrationItemAttributes::Type::directory)
        throw Failure::unsafeLocation();
}

void addToSnapshot(MigrationFileSystem &fileSystem, const fs::path &item, const std::string &relativePath,
                   Snapshot &snapshot)
{
    if (snapshot.size() >= maximumItemCount)
        throw Failure::unsafeLocation();
    const auto attributes = fileSystem.attributes(item);
    if (!attributes)
        throw Failure::unsafeLocation();
    switch (attributes->type) {
    case MigrationItemAttributes::Type::directory:
        snapshot[relativePath] = Entry{attributes->permissions, std::nullopt};
        for (const std::string &name : fileSystem.list(item))
            addToSnapshot(fileSystem, item / name, relativePath.empty() ? name : relativePath + "/" + name, snapshot);
        return;
    case MigrationItemAttributes::Type::regularFile: {
        auto digest = fileSystem.digest(item);
        if (!digest)
            throw Failure::unsafeLocation();
        snapshot[relativePath] = Entry{attributes->permissions, std::move(digest)};
        return;
    }
    case MigrationItemAttributes::Type::symbolicLink:
    case MigrationItemAttributes::Type::other:
        break;
    }
    throw Failure::unsafeLocation();
}

/// The copied configuration must be one the launcher will read; otherwise the user would start with a blank one.
void checkConfiguration(MigrationFileSystem &fileSystem, const fs::path &file)
{
    try {
        const auto bytes = fileSystem.read(file, ConfigurationStore::kCapBytes);
        if (!bytes)
            throw Failure::invalidConfiguration();
        ConfigurationStore::decode(*bytes);
    } catch (const Failure &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        throw Failure::invalidConfiguration();
    }
}

/// The private-space name an item of the earlier identity takes, or none when it keeps its name.
std::optional<std::string> renamedVaultItem(std::string_view name)
{
    if (name == "private.pelwickvault")
        return "private.quorvelvault";
    if (name == "private.pelwickvault.previous")
        return "private.quorvelvault.previous";
    if (name.size() >= kRestorePrefix.size() + kLegacyVaultExtension.size() && name.starts_with(kRestorePrefix) &&
        name.ends_with(kLegacyVaultExtension)) {
        const std::string_view middle =
            name.substr(kRestorePrefix.size(), name.size() - kRestorePrefix.size() - kLegacyVaultExtension.size());
        if (Uuid::parse(middle))
            return std::string(kRestorePrefix) + std::string(middle) + std::string(kVaultExtension);
    }
    return std::nullopt;
}

/// Removes the run's staging folder on every exit, successful or not; a failure to remove it is ignored.
class StagingFolder
{
public:
    StagingFolder(MigrationFileSystem &fileSystem, fs::path path) : m_fileSystem(fileSystem), m_path(std::move(path)) {}
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;
    ~StagingFolder() { m_fileSystem.removeTree(m_path); }

    const fs::path &path() const { return m_path; }

private:
    MigrationFileSystem &m_fileSystem;
    fs::path m_path;
};

/// A run ended by a kill or a power cut leaves its staging copy, which may be as large as the earlier data; the
/// next run takes it away before making its own. Only folders of the staging name with a UUID are removed.
void removeLeftStagingFolders(MigrationFileSystem &fileSystem, const fs::path &quorvel)
{
    for (const std::string &name : fileSystem.list(quorvel)) {
        if (!name.starts_with(kStagingPrefix) || !Uuid::parse(std::string_view(name).substr(kStagingPrefix.size())))
            continue;
        const auto attributes = fileSystem.attributes(quorvel / name);
        if (attributes && attributes->type == MigrationItemAttributes::Type::directory)
            fileSystem.removeTree(quorvel / name);
    }
}

} // namespace

Failure::Failure(Kind kind) : Error(describe(kind)), m_kind(kind) {}

Failure::Failure(Kind kind, std::string message) : Error(std::move(message)), m_kind(kind) {}

Failure Failure::unsafeNewPlace()
{
    return Failure(Kind::unsafeLocation, "新版资料目录是链接或文件，不是文件夹，未进行迁移；旧版资料未被改动。");
}

Snapshot snapshot(const fs::path &folder, MigrationFileSystem &fileSystem)
{
    Snapshot result;
    addToSnapshot(fileSystem, folder, {}, result);
    return result;
}

Outcome migrate(const fs::path &applicationSupport)
{
    PosixMigrationFileSystem fileSystem;
    return migrate(applicationSupport, fileSystem);
}

Outcome migrate(const fs::path &applicationSupport, MigrationFileSystem &fileSystem)
{
    const fs::path base = fileSystem.resolved(applicationSupport);
    requireFolder(fileSystem, base);

    const fs::path quorvel = base / "Quorvel";
    const fs::path destination = quorvel / "Darireri";
    const fs::path pelwick = base / "Pelwick";
    const auto isFolder = [&](const fs::path &path) {
        const auto attributes = fileSystem.attributes(path);
        return attributes && attributes->type == MigrationItemAttributes::Type::directory;
    };
    // A link that leads to a folder is that folder to every look below: the start then opens the same data, or
    // refuses for the same earlier data, as with the folder itself in its place.
    const auto leadsToFolder = [&](const fs::path &path) {
        const auto attributes = fileSystem.attributes(path);
        if (!attributes)
            return false;
        if (attributes->type == MigrationItemAttributes::Type::directory)
            return true;
        return attributes->type == MigrationItemAttributes::Type::symbolicLink && isFolder(fileSystem.resolved(path));
    };
    const auto earlierDataWaits = [&] { return isFolder(pelwick) && fileSystem.attributes(pelwick / "Darireri"); };

    const auto quorvelAttributes = fileSystem.attributes(quorvel);
    const bool quorvelIsFolder =
        quorvelAttributes && quorvelAttributes->type == MigrationItemAttributes::Type::directory;
    const bool quorvelUsable = !quorvelAttributes || leadsToFolder(quorvel);
    if (quorvelUsable && fileSystem.attributes(destination)) {
        // An existing data directory ends the migration for good, whatever the earlier folder holds.
        if (leadsToFolder(destination) || !earlierDataWaits())
            return Outcome::existingDestination;
        throw Failure::unsafeNewPlace();
    }

    if (!fileSystem.attributes(pelwick))
        return Outcome::noLegacyData;
    requireFolder(fileSystem, pelwick);
    const fs::path source = pelwick / "Darireri";
    if (!fileSystem.attributes(source))
        return Outcome::noLegacyData;
    requireFolder(fileSystem, source);

    const Snapshot sourceSnapshot = snapshot(source, fileSystem);
    const auto configuration = sourceSnapshot.find(std::string(kConfigurationName));
    if (configuration == sourceSnapshot.end() || !configuration->second.digest)
        throw Failure::invalidConfiguration();
    // Earlier data waits (and is sound) and the new place is a link or a file: the copy is never made through it or
    // over it. With nothing to migrate, the start goes on and uses what it finds there.
    if (quorvelAttributes && !quorvelIsFolder)
        throw Failure::unsafeNewPlace();

    if (!fileSystem.attributes(quorvel))
        fileSystem.createFolder(quorvel, 0700);
    else
        removeLeftStagingFolders(fileSystem, quorvel);

    const StagingFolder staging(fileSystem, quorvel / (std::string(kStagingPrefix) + Uuid::random().text()));
    fileSystem.copyTree(source, staging.path());
    // The copy must equal what was read first, and the source must not have moved on meanwhile: an earlier
    // application writing during the copy would otherwise leave a torn copy behind.
    if (snapshot(staging.path(), fileSystem) != sourceSnapshot)
        throw Failure::changedSource();
    if (snapshot(source, fileSystem) != sourceSnapshot)
        throw Failure::changedSource();

    checkConfiguration(fileSystem, staging.path() / kConfigurationName);
    migratePrivateSpace(staging.path(), fileSystem);
    fileSystem.writeAtomically(markerBytes, staging.path() / markerName);
    fileSystem.setPermissions(staging.path(), 0700);
    // Exclusive: a data directory that appeared meanwhile is kept as it is, never replaced.
    fileSystem.renameExclusively(staging.path(), destination);
    return Outcome::migrated;
}

Outcome migrateUnlessLegacyRunning(const fs::path &applicationSupport, const RunningApplicationProbing &applications)
{
    PosixMigrationFileSystem fileSystem;
    return migrateUnlessLegacyRunning(applicationSupport, applications, fileSystem);
}

Outcome migrateUnlessLegacyRunning(const fs::path &applicationSupport, const RunningApplicationProbing &applications,
                                   MigrationFileSystem &fileSystem)
{
    const bool destinationMissing = !fileSystem.attributes(applicationSupport / "Quorvel" / "Darireri");
    if (destinationMissing && fileSystem.attributes(applicationSupport / "Pelwick" / "Darireri") &&
        applications.isRunning(legacyDefaultsDomain))
        throw DarireriError::storage(std::string(legacyRunningMessage));
    return migrate(applicationSupport, fileSystem);
}

void migratePrivateSpace(const fs::path &dataDirectory, MigrationFileSystem &fileSystem)
{
    const fs::path vault = dataDirectory / "Workbench" / "Vault";
    if (!fileSystem.attributes(vault))
        return;
    requireFolder(fileSystem, vault);

    const std::vector<std::string> names = fileSystem.list(vault);
    if (std::ranges::find(names, kPasswordChangeName) != names.end())
        throw Failure::pendingPasswordChange();
    for (const std::string &name : names) {
        const auto newName = renamedVaultItem(name);
        if (!newName)
            continue;
        if (fileSystem.attributes(vault / *newName))
            throw Failure::conflictingVault();
        fileSystem.renameExclusively(vault / name, vault / *newName);
    }

    const fs::path protection = vault / VaultProtectionPreferences::kFileName;
    const auto attributes = fileSystem.attributes(protection);
    if (!attributes)
        return;
    if (attributes->sizeBytes > protectionCapBytes)
        throw Failure::unsafeLocation();
    const auto bytes = fileSystem.read(protection, protectionCapBytes);
    if (!bytes)
        throw Failure::unsafeLocation();
    VaultProtectionPreferences preferences = VaultProtectionPreferences::decode(*bytes).validated();
    if (!preferences.biometricEnabled)
        return;
    // The fingerprint key of the earlier identity does not carry over; the private space asks the user to switch
    // fingerprint unlock on again while the notice is there.
    preferences.biometricEnabled = false;
    fileSystem.writeAtomically(preferences.encode(), protection);
    fileSystem.writeAtomically(markerBytes, vault / vaultNoticeName);
}

bool hasMigrationMarker(const fs::path &dataDirectory) noexcept
{
    PosixMigrationFileSystem fileSystem;
    return hasMigrationMarker(dataDirectory, fileSystem);
}

bool hasMigrationMarker(const fs::path &dataDirectory, MigrationFileSystem &fileSystem) noexcept
{
    try {
        const fs::path marker = dataDirectory / markerName;
        const auto attributes = fileSystem.attributes(marker);
        if (!attributes || attributes->type != MigrationItemAttributes::Type::regularFile ||
            attributes->sizeBytes != markerBytes.size())
            return false;
        const auto bytes = fileSystem.read(marker, markerBytes.size());
        return bytes && *bytes == markerBytes;
    } catch (const std::exception &) {
        return false;
    }
}

PropertyListDictionary preferencesToMigrate(const PropertyListDictionary &legacy, const PropertyListDictionary &current)
{
    const std::string migratedKey(preferencesMigratedKey);
    if (current.contains(migratedKey))
        return {};

    PropertyListDictionary result;
    const auto copyTyped = [&](std::string_view key, PropertyListValue::Type type) {
        const std::string name(key);
        if (current.contains(name))
            return;
        if (const auto it = legacy.find(name); it != legacy.end() && it->second.type == type)
            result.emplace(name, it->second);
    };
    copyTyped(automaticUpdateChecksKey, PropertyListValue::Type::boolean);
    copyTyped(lastUpdateCheckTimeKey, PropertyListValue::Type::date);
    result.insert_or_assign(migratedKey, PropertyListValue::boolean(true));
    return result;
}

std::optional<std::string> readCredential(const std::function<std::optional<std::string>()> &current,
                                          const std::function<bool()> &legacyDisabled,
                                          const std::function<std::optional<std::string>()> &legacy)
{
    if (auto credential = current())
        return credential;
    if (legacyDisabled())
        return std::nullopt;
    return legacy();
}

std::optional<std::string> readCredential(LegacyCredentialStoring &store)
{
    return readCredential([&] { return store.readCurrent(); }, [&] { return store.isLegacyDisabled(); },
                          [&] { return store.readLegacy(); });
}

void deleteCredential(const std::function<void()> &markLegacyDeleted, const std::function<void()> &deleteCurrent)
{
    markLegacyDeleted();
    deleteCurrent();
}

void deleteCredential(LegacyCredentialStoring &store)
{
    deleteCredential([&] { store.markLegacyDeleted(); }, [&] { store.deleteCurrent(); });
}

} // namespace ZazovoruVoda::LegacyIdentityMigration
