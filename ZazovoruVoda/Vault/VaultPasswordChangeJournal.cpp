// The password-change half of VaultFileStore: the journal that makes re-sealing several files one crash-safe step.

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultFileStore.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"
#include "ZazovoruVoda/Vault/VaultPasswordRules.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace ZazovoruVoda {
namespace {

std::vector<std::string> sortedNames(const std::vector<VaultPasswordChange::Target> &targets)
{
    std::vector<std::string> names;
    for (const auto &target : targets)
        names.push_back(target.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

VaultPasswordChange VaultFileStore::preparePasswordChange(std::string_view currentPassword,
                                                          std::string_view newPassword, const VaultKeyCost &cost) const
{
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    if (newPassword == currentPassword)
        throw VaultFailure::unchangedPassword();
    // The minimum of a chosen password, before any file is read or any key derived.
    VaultPasswordRules::requireNewPassword(newPassword, std::nullopt);
    const std::string vaultBytes = readVaultData();
    const VaultEnvelope envelope = VaultEnvelope::decode(vaultBytes);
    const VaultKey currentKey = VaultCryptography::deriveKey(currentPassword, envelope.derivation());
    const UnlockedVault opened = VaultCryptography::open(envelope, currentKey);
    const UnlockedVault created = VaultCryptography::create(newPassword, opened.contents, cost);
    const VaultKeyDerivation createdDerivation = created.envelope.derivation();

    const std::vector<std::string> names = vaultFileNames();
    if (names.size() > VaultPasswordChange::kMaximumTargets)
        throw VaultFailure::tooLarge();
    // Copies usually share the vault's header (every save keeps it), so one derivation per distinct salt and cost
    // serves them all instead of one per copy.
    const auto derivationKey = [](const VaultEnvelope &header) {
        return std::make_tuple(header.version, header.cost.memoryKiB, header.cost.passes, header.cost.parallelism,
                               header.salt);
    };
    std::map<decltype(derivationKey(envelope)), VaultKey> currentKeys{{derivationKey(envelope), currentKey}};
    VaultPasswordChange change;
    change.vaultName = vaultName();
    for (const std::string &name : names) {
        const std::string bytes = readVaultFile(name);
        VaultPasswordChange::Target target{name, VaultPrimitives::sha256(bytes), std::nullopt};
        if (name == vaultName()) {
            if (bytes != vaultBytes)
                throw VaultFailure::passwordChangeSourceChanged();
            target.replacement = created.envelope.encoded();
        } else {
            const VaultEnvelope copy = VaultEnvelope::decode(bytes);
            auto key = currentKeys.find(derivationKey(copy));
            if (key == currentKeys.end())
                key =
                    currentKeys
                        .emplace(derivationKey(copy), VaultCryptography::deriveKey(currentPassword, copy.derivation()))
                        .first;
            if (auto resealed = VaultCryptography::reencryptWithKey(copy, key->second, created.key, createdDerivation))
                target.replacement = resealed->encoded();
        }
        change.targets.push_back(std::move(target));
    }
    validate(change);
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    return change;
}

VaultPasswordChangeResult VaultFileStore::commitPasswordChange(const VaultPasswordChange &change) const
{
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    validate(change);
    verifySources(change.targets, false);
    removeStaleStagingFiles();
    // A save's leftover still opens with the old password; it must not outlive the change.
    removeAbandonedTemporaries();
    const std::string journal = change.encode();
    if (journal.size() > VaultPasswordChange::kMaximumJournalBytes)
        throw VaultFailure::tooLarge();
    writeDurably(journal, journalPath(), true);
    return applyPasswordChange(change);
}

std::optional<VaultPasswordChangeResult> VaultFileStore::resumePendingPasswordChange() const
{
    removeStaleStagingFiles();
    const auto attributes = m_fileSystem->attributes(journalPath());
    if (!attributes)
        return std::nullopt;
    if (!attributes->regularFile || attributes->sizeBytes > VaultPasswordChange::kMaximumJournalBytes)
        throw VaultFailure::invalidData();
    const auto bytes = m_fileSystem->read(journalPath(), VaultPasswordChange::kMaximumJournalBytes);
    if (!bytes)
        throw VaultFailure::tooLarge();
    const VaultPasswordChange change = VaultPasswordChange::decode(*bytes);
    validate(change);
    return applyPasswordChange(change);
}

void VaultFileStore::validate(const VaultPasswordChange &change) const
{
    auto require = [](bool condition) {
        if (!condition)
            throw VaultFailure::invalidData();
    };
    require(change.schema == VaultPasswordChange::kSchema);
    require(change.vaultName == vaultName());
    require(!change.targets.empty() && change.targets.size() <= VaultPasswordChange::kMaximumTargets);
    std::set<std::string> names;
    for (const auto &target : change.targets)
        names.insert(target.name);
    require(names.size() == change.targets.size());
    const auto vault = std::find_if(change.targets.begin(), change.targets.end(),
                                    [&](const auto &target) { return target.name == change.vaultName; });
    require(vault != change.targets.end() && vault->replacement.has_value());
    for (const auto &target : change.targets)
        require(isVaultFileName(target.name) && target.originalDigest.size() == VaultPasswordChange::kDigestBytes);
    for (const auto &target : change.targets) {
        if (!target.replacement)
            continue;
        if (target.replacement->size() > VaultEnvelope::kMaximumFileBytes)
            throw VaultFailure::tooLarge();
        VaultEnvelope::decode(*target.replacement);
    }
}

void VaultFileStore::verifySources(const std::vector<VaultPasswordChange::Target> &targets,
                                   bool allowingReplacements) const
{
    if (vaultFileNames() != sortedNames(targets))
        throw VaultFailure::passwordChangeSourceChanged();
    for (const auto &target : targets) {
        const std::string bytes = readVaultFile(target.name);
        if (VaultPrimitives::sha256(bytes) == target.originalDigest)
            continue;
        if (allowingReplacements && target.replacement && *target.replacement == bytes)
            continue;
        throw VaultFailure::passwordChangeSourceChanged();
    }
}

VaultPasswordChangeResult VaultFileStore::applyPasswordChange(const VaultPasswordChange &change) const
{
    verifySources(change.targets, true);
    // The vault file changes last: until then it still opens with the old password, and the copies already
    // re-sealed are in the journal for the next attempt.
    std::vector<const VaultPasswordChange::Target *> order;
    const VaultPasswordChange::Target *vault = nullptr;
    for (const auto &target : change.targets) {
        if (target.name == change.vaultName)
            vault = &target;
        else
            order.push_back(&target);
    }
    if (vault != nullptr)
        order.push_back(vault);

    for (const auto *target : order) {
        if (!target->replacement)
            continue;
        const std::string bytes = readVaultFile(target->name);
        if (bytes == *target->replacement)
            continue;
        if (VaultPrimitives::sha256(bytes) != target->originalDigest)
            throw VaultFailure::passwordChangeSourceChanged();
        writeDurably(*target->replacement, folder() / target->name, false);
    }

    if (vaultFileNames() != sortedNames(change.targets))
        throw VaultFailure::passwordChangeSourceChanged();
    VaultPasswordChangeResult result;
    for (const auto &target : change.targets) {
        const std::string bytes = readVaultFile(target.name);
        const bool final =
            target.replacement ? bytes == *target.replacement : VaultPrimitives::sha256(bytes) == target.originalDigest;
        if (!final)
            throw VaultFailure::passwordChangeSourceChanged();
        if (target.name == change.vaultName)
            continue;
        if (target.replacement)
            ++result.reencryptedBackupCount;
        else
            result.retainedOtherPasswordBackups.push_back(target.name);
    }

    m_fileSystem->remove(journalPath());
    m_fileSystem->synchronizeFolder(folder());
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    return result;
}

void VaultFileStore::removeStaleStagingFiles() const
{
    if (!m_fileSystem->attributes(folder()))
        return;
    const std::string prefix = vaultName() + std::string(kJournalSuffix) + std::string(kStagingInfix);
    for (const std::string &name : m_fileSystem->list(folder())) {
        if (!name.starts_with(prefix) || !Uuid::parse(std::string_view(name).substr(prefix.size())))
            continue;
        const fs::path path = folder() / name;
        const auto attributes = m_fileSystem->attributes(path);
        if (!attributes)
            continue;
        if (!attributes->regularFile)
            throw VaultFailure::invalidData();
        m_fileSystem->remove(path);
    }
}

void VaultFileStore::writeDurably(std::string_view bytes, const fs::path &destination, bool exclusive) const
{
    const fs::path staging =
        folder() / (vaultName() + std::string(kJournalSuffix) + std::string(kStagingInfix) + Uuid::random().text());
    auto removeStaging = [&] {
        try {
            m_fileSystem->remove(staging);
        } catch (const FileError &) {
            // A staging file left behind is removed before the next change and at the next start.
        }
    };
    // The staging file's own errors keep their errno (a full disk reads as one), rather than all passing for a
    // missing permission.
    FileDescriptor file = m_fileSystem->createExclusively(staging);
    try {
        m_fileSystem->write(file, bytes, staging);
        m_fileSystem->synchronize(file, staging);
        m_fileSystem->close(file, staging);
    } catch (...) {
        file.reset();
        removeStaging();
        throw;
    }
    try {
        if (exclusive)
            m_fileSystem->link(staging, destination);
        else
            m_fileSystem->rename(staging, destination);
    } catch (const FileError &error) {
        removeStaging();
        if (exclusive && error.code() == EEXIST)
            throw VaultFailure::passwordChangePending();
        throw;
    }
    m_fileSystem->synchronizeFolder(folder());
    if (exclusive)
        removeStaging();
}

} // namespace ZazovoruVoda
