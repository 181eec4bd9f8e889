/*
 * Replaces an installed program tree under a prefix and can take the replacement back, with a
 * journal file recording how far it got. recordStaged() writes the journal as staged, swap() takes
 * it through swapping to swapped, and accept() or rollBack() finishes by removing it. settle()
 * reads the journal and completes or undoes whatever an interrupted run left. An identity file
 * inside the staged tree travels with it, which shows on which side of the exchange the tree lies.
 * Where a method returns an optional string as its outcome, a value is the error text and nullopt
 * means success.
 */
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"

#include "QuorvelDarireri/Platform/Linux/UpdateClaim.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::FileDescriptor;
namespace fs = std::filesystem;

namespace {

constexpr const char *kIdentityFile = ".quorvel-update-id";

bool isStagingName(const std::string &name)
{
    return ZazovoruVoda::UpdateJournal::isStagingName(name);
}

/// Holds the installer's advisory lock on `lib/` for one step, so a finisher and a start never interleave.
class StepLock
{
public:
    explicit StepLock(const fs::path &folder) : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd.valid())
            while (flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    bool held() const { return m_fd.valid(); }

private:
    FileDescriptor m_fd;
};

// Reads errno, so it must be called before anything else can change it.
std::string errorText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Makes renames and removals in the folder durable. It is a best effort: failures are not
// reported.
void syncFolder(const fs::path &folder)
{
    FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        fsync(fd.get());
}

/// Flushes every file and folder of a tree (links are not followed), so that it is whole on the device.
bool flushTree(const fs::path &tree)
{
    std::error_code error;
    const auto flush = [](const fs::path &path, int flags) {
        FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
        return fd.valid() && fsync(fd.get()) == 0;
    };
    // A failed increment ends the loop with error set, which the final return checks. The iterator
    // does not yield the root folder, so that one is flushed last.
    for (fs::recursive_directory_iterator it(tree, error), end; !error && it != end; it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error)
            return false;
        if (fs::is_regular_file(status) && !flush(it->path(), 0))
            return false;
        if (fs::is_directory(status) && !flush(it->path(), O_DIRECTORY))
            return false;
    }
    return !error && flush(tree, O_DIRECTORY);
}

} // namespace

PrefixUpdateInstaller::PrefixUpdateInstaller(fs::path prefix) : m_prefix(std::move(prefix)) {}

fs::path PrefixUpdateInstaller::liveTree() const
{
    return m_prefix / "lib/quorvel";
}

fs::path PrefixUpdateInstaller::previousTree() const
{
    return m_prefix / "lib/quorvel.previous";
}

fs::path PrefixUpdateInstaller::journalPath() const
{
    return m_prefix / "lib/quorvel.update.json";
}

// Lies in the same folder as the live tree, because renames and exchanges work only within one
// file system. Only the path is made here, not the folder.
fs::path PrefixUpdateInstaller::newStagingFolder() const
{
    return m_prefix / "lib" / ("quorvel.staged-" + ZazovoruVoda::Uuid::random().text());
}

// A missing, oversized, linked or undecodable journal all give nullopt. settle() checks for
// existence first to tell a missing journal from a damaged one.
std::optional<PrefixUpdateInstaller::Journal> PrefixUpdateInstaller::readJournal() const
{
    try {
        const auto contents = ZazovoruVoda::DocumentFile::read(journalPath(), Journal::kCapBytes,
                                                               ZazovoruVoda::DocumentFile::Links::refuse);
        if (contents.exceedsCap)
            return std::nullopt;
        return Journal::decode(contents.bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::string> PrefixUpdateInstaller::writeJournal(const Journal &journal)
{
    try {
        ZazovoruVoda::ProtectedAtomicFile::write(journal.encoded(), journalPath());
        return std::nullopt;
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
}

// The identity is compared with the journal's. A missing or unreadable file gives nullopt, which
// equals no string, so such a tree never matches.
std::optional<std::string> PrefixUpdateInstaller::identityOf(const fs::path &tree) const
{
    try {
        const auto contents =
            ZazovoruVoda::DocumentFile::read(tree / kIdentityFile, 64, ZazovoruVoda::DocumentFile::Links::refuse);
        if (contents.exceedsCap)
            return std::nullopt;
        return contents.bytes;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<std::string> PrefixUpdateInstaller::recordStaged(const fs::path &staging, const std::string &build)
{
    StepLock lock(m_prefix / "lib");
    if (!lock.held())
        return errorText("lib");
    const std::string name = staging.filename().string();
    // The folder must sit directly in this prefix's lib, since swap() later rebuilds its path from
    // the bare name in the journal.
    if (staging.parent_path() != m_prefix / "lib" || !isStagingName(name) || !fs::is_directory(staging / "lib/quorvel"))
        return std::string("staging folder is not a staged tree of this prefix");
    // The unpacker leaves the tree in the page cache; it must be on the device before the journal can name it.
    if (!flushTree(staging))
        return errorText("flushing the staged tree");
    // The identity goes inside the tree that will be exchanged, not beside it, so it moves along.
    // The journal is written last and thus names only a tree that is flushed and marked.
    const std::string identity = ZazovoruVoda::Uuid::random().text();
    try {
        ZazovoruVoda::ProtectedAtomicFile::write(identity, staging / "lib/quorvel" / kIdentityFile);
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
    return writeJournal({Step::staged, name, identity, build});
}

std::optional<std::string> PrefixUpdateInstaller::discardStaged()
{
    StepLock lock(m_prefix / "lib");
    if (!lock.held())
        return errorText("lib");
    const auto journal = readJournal();
    if (!journal)
        return std::nullopt;
    if (journal->step != Step::staged)
        return std::string("an installation is under way");
    std::error_code error;
    // The name comes from a file and ends up in a recursive delete, so it is checked again. The
    // tree goes before the journal, so an interrupted discard still has a journal naming the rest.
    if (isStagingName(journal->staging))
        fs::remove_all(m_prefix / "lib" / journal->staging, error);
    fs::remove(journalPath(), error);
    syncFolder(m_prefix / "lib");
    return error ? std::optional(error.message()) : std::nullopt;
}

std::optional<std::string> PrefixUpdateInstaller::swap()
{
    StepLock lock(m_prefix / "lib");
    auto journal = readJournal();
    if (!journal || journal->step != Step::staged)
        return std::string("no staged tree to install");
    const fs::path stagedTree = m_prefix / "lib" / journal->staging / "lib/quorvel";
    if (identityOf(stagedTree) != journal->identity)
        return std::string("the staged tree is not the journal's");
    std::error_code ignored;
    // The previous name must be free, because the later rename uses RENAME_NOREPLACE and fails on
    // an existing target.
    fs::remove_all(previousTree(), ignored);

    // Written before the exchange, so that a run cut off around it leaves a journal telling
    // settle() to compare identities.
    journal->step = Step::swapping;
    if (auto error = writeJournal(*journal))
        return error;
    // Both names change places in one atomic step, so there is no moment without a live tree. If
    // it fails, nothing has moved and the journal goes back to staged.
    if (renameat2(AT_FDCWD, liveTree().c_str(), AT_FDCWD, stagedTree.c_str(), RENAME_EXCHANGE) != 0) {
        const std::string error = errorText("exchange");
        journal->step = Step::staged;
        writeJournal(*journal);
        return error;
    }
    // The old tree now lies where the staged one was; it becomes the previous tree under its own name.
    if (renameat2(AT_FDCWD, stagedTree.c_str(), AT_FDCWD, previousTree().c_str(), RENAME_NOREPLACE) != 0)
        return errorText("keeping the previous tree");
    // The renames are synced before the journal says swapped, so that it does not run ahead of the
    // folder.
    syncFolder(m_prefix / "lib");
    journal->step = Step::swapped;
    return writeJournal(*journal);
}

std::optional<std::string> PrefixUpdateInstaller::accept()
{
    StepLock lock(m_prefix / "lib");
    const auto journal = readJournal();
    if (!journal || journal->step != Step::swapped)
        return std::string("nothing to accept");
    std::error_code error;
    // The journal is removed last. If the work stops earlier, the next settle() still finds
    // swapped and calls accept() again, and trees already gone do not count as errors.
    fs::remove_all(previousTree(), error);
    fs::remove_all(m_prefix / "lib" / journal->staging, error);
    fs::remove(liveTree() / kIdentityFile, error);
    fs::remove(journalPath(), error);
    syncFolder(m_prefix / "lib");
    return error ? std::optional(error.message()) : std::nullopt;
}

std::optional<std::string> PrefixUpdateInstaller::rollBack()
{
    StepLock lock(m_prefix / "lib");
    const auto journal = readJournal();
    if (!journal || journal->step != Step::swapped)
        return std::string("nothing to roll back");
    if (!fs::is_directory(previousTree()))
        return std::string("the previous tree is gone");
    // After this exchange the rejected new tree carries the previous name, so the remove_all below
    // deletes the new tree and not the restored one.
    if (renameat2(AT_FDCWD, liveTree().c_str(), AT_FDCWD, previousTree().c_str(), RENAME_EXCHANGE) != 0)
        return errorText("exchange back");
    std::error_code error;
    fs::remove_all(previousTree(), error);
    fs::remove_all(m_prefix / "lib" / journal->staging, error);
    fs::remove(journalPath(), error);
    syncFolder(m_prefix / "lib");
    return error ? std::optional(error.message()) : std::nullopt;
}

void PrefixUpdateInstaller::removeAbandonedStagings(const std::optional<std::string> &named)
{
    StepLock lock(m_prefix / "lib");
    if (!lock.held())
        return;
    const fs::path lib = m_prefix / "lib";
    std::error_code error;
    // Names are gathered first and deleted afterwards, since removing entries during a directory
    // iteration leaves open which ones are still seen. With named empty, every staging name is a
    // candidate.
    std::vector<fs::path> stagings;
    std::vector<fs::path> locks;
    for (const auto &entry : fs::directory_iterator(lib, error)) {
        const std::string name = entry.path().filename().string();
        if (isStagingName(name) && name != named)
            stagings.push_back(entry.path());
        else if (name.ends_with(".lock") && isStagingName(name.substr(0, name.size() - 5)))
            locks.push_back(entry.path());
    }
    for (const auto &staging : stagings) {
        std::error_code ignored;
        // Only a folder of this prefix, never through a link a hostile hand left under the staging name.
        if (!fs::is_directory(fs::symlink_status(staging, ignored)) || UpdateClaim::held(staging))
            continue;
        fs::remove_all(staging, ignored);
        fs::remove(UpdateClaim::lockPath(staging), ignored);
    }
    for (const auto &stale : locks) {
        fs::path target = stale;
        // Drops the ".lock" ending, so "quorvel.staged-X.lock" is checked against
        // "quorvel.staged-X". The lock file goes only when that folder is gone and no claim on it
        // is held.
        target.replace_extension();
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(target, ignored)) && !UpdateClaim::held(target))
            fs::remove(stale, ignored);
    }
    syncFolder(lib);
}

PrefixUpdateInstaller::Settlement PrefixUpdateInstaller::settle()
{
    if (!ZazovoruVoda::DocumentFile::exists(journalPath())) {
        removeAbandonedStagings(std::nullopt);
        return Settlement::nothing;
    }
    auto journal = readJournal();
    if (journal)
        removeAbandonedStagings(journal->staging);
    if (!journal) {
        // No stagings are removed here, as the one the journal meant is unknown. Once the file is
        // moved aside, the next settle() finds no journal and clears the unclaimed ones.
        StepLock lock(m_prefix / "lib");
        std::error_code ignored;
        fs::rename(journalPath(),
                   m_prefix / "lib" / ("quorvel.update.damaged-" + ZazovoruVoda::Uuid::random().text() + ".json"),
                   ignored);
        return Settlement::journalDamaged;
    }
    switch (journal->step) {
    case Step::staged:
        return Settlement::stagedKept;
    case Step::swapping: {
        // The exchange is one step: either the live tree is the staged one (it ran) or it is not (it did not).
        if (identityOf(liveTree()) == journal->identity) {
            // The break below leaves this block and releases the lock, which accept() then takes
            // for itself.
            StepLock lock(m_prefix / "lib");
            const fs::path oldTree = m_prefix / "lib" / journal->staging / "lib/quorvel";
            std::error_code ignored;
            fs::remove_all(previousTree(), ignored);
            if (renameat2(AT_FDCWD, oldTree.c_str(), AT_FDCWD, previousTree().c_str(), RENAME_NOREPLACE) != 0)
                return Settlement::journalDamaged;
            journal->step = Step::swapped;
            writeJournal(*journal);
            break;
        }
        // The exchange never ran, so the staged tree is still in its place and going back to
        // staged lets swap() be tried again.
        StepLock lock(m_prefix / "lib");
        journal->step = Step::staged;
        writeJournal(*journal);
        return Settlement::swapUndone;
    }
    case Step::swapped:
        break;
    }
    // The new tree is live and this program is starting from it: it works, so it is kept.
    return accept() ? Settlement::journalDamaged : Settlement::newTreeAccepted;
}

} // namespace QuorvelDarireri
