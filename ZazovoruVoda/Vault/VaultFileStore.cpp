#include "ZazovoruVoda/Vault/VaultFileStore.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace ZazovoruVoda {

VaultFileStore::VaultFileStore(fs::path url, VaultFileSystem &fileSystem)
    : m_url(std::move(url)), m_fileSystem(&fileSystem)
{
}

fs::path VaultFileStore::previousPath() const
{
    return folder() / (vaultName() + std::string(kPreviousSuffix));
}

fs::path VaultFileStore::journalPath() const
{
    return folder() / (vaultName() + std::string(kJournalSuffix));
}

bool VaultFileStore::hasPendingPasswordChange() const
{
    return m_fileSystem->attributes(journalPath()).has_value();
}

std::string VaultFileStore::readVaultData() const
{
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    const auto attributes = m_fileSystem->attributes(m_url);
    if (!attributes)
        throw VaultFailure::notConfigured();
    if (!attributes->regularFile)
        throw VaultFailure::invalidData();
    if (attributes->sizeBytes > VaultEnvelope::kMaximumFileBytes)
        throw VaultFailure::tooLarge();
    auto bytes = m_fileSystem->read(m_url, VaultEnvelope::kMaximumFileBytes);
    if (!bytes)
        throw VaultFailure::tooLarge();
    VaultEnvelope::decode(*bytes);
    return std::move(*bytes);
}

std::optional<fs::path> VaultFileStore::write(const VaultEnvelope &envelope, bool keepPrevious) const
{
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    const std::string bytes = envelope.encoded();
    m_fileSystem->createFolders(folder());
    std::optional<fs::path> setAside;
    if (keepPrevious && m_fileSystem->attributes(m_url)) {
        std::optional<std::string> current;
        try {
            current = readVaultData();
        } catch (const VaultFailure &failure) {
            if (failure.kind() != VaultFailure::Kind::invalidData && failure.kind() != VaultFailure::Kind::tooLarge)
                throw;
        }
        if (current) {
            writeFileAtomically(*m_fileSystem, *current, previousPath());
            m_fileSystem->setOwnerOnly(previousPath());
        } else {
            // A vault file that no longer reads as an envelope would otherwise refuse every save from now on, and
            // the user's unsaved texts with it. It keeps a name of its own (never a vault file's, so no password
            // change or listing trips over it), the previous generation stays the last good one, and the save goes
            // on. Linked, not renamed: a crash before the new file is in place still finds a vault file.
            const fs::path damaged = folder() / (vaultName() + std::string(kDamagedInfix) + Uuid::random().text());
            m_fileSystem->link(m_url, damaged);
            m_fileSystem->synchronizeFolder(folder());
            setAside = damaged;
        }
    }
    writeFileAtomically(*m_fileSystem, bytes, m_url);
    m_fileSystem->setOwnerOnly(m_url);
    return setAside;
}

std::optional<fs::path> VaultFileStore::restore(const VaultEnvelope &envelope, bool preservingCurrent) const
{
    if (hasPendingPasswordChange())
        throw VaultFailure::passwordChangePending();
    if (preservingCurrent) {
        std::optional<fs::path> copy;
        if (m_fileSystem->attributes(m_url)) {
            const auto bytes = m_fileSystem->read(m_url, VaultEnvelope::kMaximumFileBytes);
            if (!bytes)
                throw VaultFailure::tooLarge();
            const fs::path destination =
                folder() / (std::string(kRestoreCopyPrefix) + Uuid::random().text() + std::string(kRestoreCopySuffix));
            writeFileAtomically(*m_fileSystem, *bytes, destination);
            m_fileSystem->setOwnerOnly(destination);
            copy = destination;
        }
        write(envelope, false);
        return copy;
    }

    const fs::path temporary = folder() / (std::string(kRestoreTemporaryPrefix) + Uuid::random().text());
    auto removeTemporary = [&] {
        try {
            if (m_fileSystem->attributes(temporary))
                m_fileSystem->remove(temporary);
        } catch (const FileError &) {
            // Left behind, the temporary holds only an envelope, and its name is no vault file's.
        }
    };
    try {
        VaultFileStore(temporary, *m_fileSystem).write(envelope, false);
        m_fileSystem->renameExclusively(temporary, m_url);
    } catch (...) {
        removeTemporary();
        throw;
    }
    m_fileSystem->synchronizeFolder(folder());
    removeTemporary();
    return std::nullopt;
}

std::size_t VaultFileStore::removeAbandonedTemporaries() const
{
    if (!m_fileSystem->attributes(folder()))
        return 0;
    std::size_t removed = 0;
    for (const std::string &name : m_fileSystem->list(folder())) {
        const bool restoreTemporary = name.starts_with(kRestoreTemporaryPrefix) &&
                                      Uuid::parse(std::string_view(name).substr(kRestoreTemporaryPrefix.size()));
        if ((restoreTemporary || isAtomicWriteTemporaryName(name)) &&
            removeAbandonedTemporary(*m_fileSystem, folder() / name))
            ++removed;
    }
    if (removed > 0)
        m_fileSystem->synchronizeFolder(folder());
    return removed;
}

bool VaultFileStore::isVaultFileName(std::string_view name) const
{
    if (name == vaultName() || name == vaultName() + std::string(kPreviousSuffix))
        return true;
    if (name.size() <= kRestoreCopyPrefix.size() + kRestoreCopySuffix.size() || !name.starts_with(kRestoreCopyPrefix) ||
        !name.ends_with(kRestoreCopySuffix))
        return false;
    const std::string_view middle =
        name.substr(kRestoreCopyPrefix.size(), name.size() - kRestoreCopyPrefix.size() - kRestoreCopySuffix.size());
    return Uuid::parse(middle).has_value();
}

std::vector<std::string> VaultFileStore::vaultFileNames() const
{
    std::vector<std::string> names;
    for (std::string &name : m_fileSystem->list(folder()))
        if (isVaultFileName(name))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    if (!std::binary_search(names.begin(), names.end(), vaultName()))
        throw VaultFailure::notConfigured();
    return names;
}

std::string VaultFileStore::readVaultFile(const std::string &name) const
{
    if (!isVaultFileName(name))
        throw VaultFailure::invalidData();
    const fs::path path = folder() / name;
    const auto attributes = m_fileSystem->attributes(path);
    if (!attributes)
        throw FileError(FileError::Kind::notFound, ENOENT, path);
    if (!attributes->regularFile || attributes->sizeBytes > VaultEnvelope::kMaximumFileBytes)
        throw VaultFailure::invalidData();
    auto bytes = m_fileSystem->read(path, VaultEnvelope::kMaximumFileBytes);
    if (!bytes)
        throw VaultFailure::tooLarge();
    VaultEnvelope::decode(*bytes);
    return std::move(*bytes);
}

} // namespace ZazovoruVoda
