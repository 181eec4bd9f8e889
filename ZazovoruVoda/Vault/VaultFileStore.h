#pragma once

#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultPasswordChange.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class VaultFileSystem;

/// The encrypted files of one vault file location: the vault file N, its previous generation N + ".previous", the
/// restore copies "vault-before-restore-" + UUID + ".quorvelvault" and, while a password changes, the journal
/// N + ".password-change" and its "-staging-" files, all in N's folder D (0700; every file 0600). It only ever
/// sees envelope bytes, never plaintext or keys. Files are replaced whole (complete new file, flushed, renamed,
/// folder flushed), so a crash at any point leaves each file old or new. Failures are `VaultFailure` or the file
/// system's `FileError` with its errno. A store is a plain value over a file system it does not own; the model
/// serialises its calls.
class VaultFileStore
{
public:
    static constexpr std::string_view kPreviousSuffix = ".previous";
    static constexpr std::string_view kJournalSuffix = ".password-change";
    static constexpr std::string_view kStagingInfix = "-staging-";
    static constexpr std::string_view kRestoreCopyPrefix = "vault-before-restore-";
    static constexpr std::string_view kRestoreCopySuffix = ".quorvelvault";
    static constexpr std::string_view kRestoreTemporaryPrefix = ".quorvel-restore-";
    /// A vault file that no longer reads as an envelope is kept under N + this + UUID when a save replaces it.
    static constexpr std::string_view kDamagedInfix = ".damaged-";

    VaultFileStore(std::filesystem::path url, VaultFileSystem &fileSystem);

    const std::filesystem::path &url() const { return m_url; }
    /// D: the vault's folder.
    std::filesystem::path folder() const { return m_url.parent_path(); }
    /// N: the vault file's name.
    std::string vaultName() const { return m_url.filename().string(); }
    std::filesystem::path previousPath() const;
    std::filesystem::path journalPath() const;

    /// The journal exists.
    bool hasPendingPasswordChange() const;

    /// The vault file's bytes as they are on disk, proven to be a valid envelope: `passwordChangePending` while a
    /// journal exists, `notConfigured` without a vault file, `tooLarge` above 24,000,000 bytes (by size, before
    /// reading), `invalidData` when not an envelope or not a regular file (a named pipe is refused, never waited on).
    std::string readVaultData() const;
    /// Saves `envelope` as the vault file. With `keepPrevious`, the current vault file (when there is one) first
    /// becomes the previous generation. A current vault file that is no longer an envelope (or too large) is set
    /// aside under N + ".damaged-" + UUID, the previous generation staying the last good one, and the save goes on;
    /// the path it was set aside at is returned. `passwordChangePending` while a journal exists, touching nothing.
    std::optional<std::filesystem::path> write(const VaultEnvelope &envelope, bool keepPrevious) const;
    /// Puts `envelope` in place of the vault. Preserving: the current vault file (if any) is first copied to a new
    /// restore copy, whose path is returned. Not preserving: the envelope moves in only where no vault file exists
    /// (EEXIST otherwise, nothing changed).
    std::optional<std::filesystem::path> restore(const VaultEnvelope &envelope, bool preservingCurrent) const;
    /// The vault files in D, sorted ascending; `notConfigured` when N is not among them.
    std::vector<std::string> vaultFileNames() const;
    /// One vault file's bytes, proven to be an envelope (`invalidData` for a name that is no vault file's, a
    /// non-regular file, or one above 24,000,000 bytes).
    std::string readVaultFile(const std::string &name) const;
    /// N, N + ".previous", or a restore copy whose middle is a UUID (either case).
    bool isVaultFileName(std::string_view name) const;

    // The password change, in the order the model calls it.

    /// Reads every vault file and computes the change in memory (two or more key derivations: run it off the
    /// interface's thread). Nothing on disk changes. `passwordChangePending`, `unchangedPassword` and `weakPassword`
    /// (before any file is read), `incorrectPassword`, `passwordTooLong`, `tooLarge` (over 1000 files),
    /// `passwordChangeSourceChanged` (the vault file changed meanwhile). The vault and every copy the current
    /// password opens are re-sealed as version 2 under the new password at `cost`.
    VaultPasswordChange preparePasswordChange(std::string_view currentPassword, std::string_view newPassword,
                                              const VaultKeyCost &cost) const;
    /// Checks that every file still holds what preparation saw, writes the journal exclusively and durably (the
    /// point after which the change completes, now or at the next start) and applies it.
    VaultPasswordChangeResult commitPasswordChange(const VaultPasswordChange &change) const;
    /// Completes a change a crash interrupted; none when no journal exists. Run at start and whenever a save finds
    /// a journal.
    std::optional<VaultPasswordChangeResult> resumePendingPasswordChange() const;

    // Steps of the change, public for the tests and the model's recovery.

    /// Throws `invalidData` (or `tooLarge` for a replacement above 24,000,000 bytes) unless the journal is well formed
    /// for this vault.
    void validate(const VaultPasswordChange &change) const;
    /// Every vault file is a target and holds its original bytes (or, with `allowingReplacements`, its replacement);
    /// `passwordChangeSourceChanged` otherwise.
    void verifySources(const std::vector<VaultPasswordChange::Target> &targets, bool allowingReplacements) const;
    /// Writes the replacements (the vault file last), checks the end state and removes the journal.
    VaultPasswordChangeResult applyPasswordChange(const VaultPasswordChange &change) const;
    /// Removes the temporaries a killed save or restore left in D (".quorvel-save-" or ".quorvel-restore-" + UUID):
    /// each still holds a whole envelope that opens with the password of its time, after a password change too.
    /// Only a regular file of this user with no other name goes; anything else at such a name stays. Run at start
    /// and before a password change, when no save of this store is under way. Returns how many were removed.
    std::size_t removeAbandonedTemporaries() const;
    /// Removes the staging files a crash left; a staging name that is not a regular file is `invalidData`.
    void removeStaleStagingFiles() const;
    /// Writes `bytes` to a staging file in D (0600, flushed), then links it exclusively to `destination`
    /// (`passwordChangePending` when something stands there) or renames it over `destination`, and flushes D.
    void writeDurably(std::string_view bytes, const std::filesystem::path &destination, bool exclusive) const;

private:
    std::filesystem::path m_url;
    VaultFileSystem *m_fileSystem;
};

} // namespace ZazovoruVoda
