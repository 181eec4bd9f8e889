#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What the Claude client's discovery and its login folder ask of the local file system and of the user account:
/// items looked at without following a link at their name, access as this user would have it, the process's
/// environment. Stateless, callable from any thread.
class LocalFileInspecting
{
public:
    virtual ~LocalFileInspecting() = default;

    /// One item as it stands at its name (a link is described, not followed).
    struct Item
    {
        enum class Kind { regular, folder, link, other };
        Kind kind = Kind::other;
        std::uint64_t sizeBytes = 0;
        std::uint32_t ownerID = 0;
        /// Group or others may write it.
        bool writableByOthers = false;
        /// The sticky bit: in a folder, only an item's owner may rename or remove it.
        bool sticky = false;

        friend bool operator==(const Item &, const Item &) = default;
    };

    /// None when nothing stands at `path`; throws `FileError` (attributes) when it cannot be looked at.
    virtual std::optional<Item> item(const std::filesystem::path &path) const = 0;
    /// Whether this user may run the file at `path`.
    virtual bool mayExecute(const std::filesystem::path &path) const = 0;
    /// `path` with every link resolved, when it leads to something.
    virtual std::optional<std::string> resolved(const std::filesystem::path &path) const = 0;
    /// Makes `folder` reachable by its owner only (0700); throws `FileError` (attributes) when that fails.
    virtual void restrictToOwner(const std::filesystem::path &folder) const = 0;

    /// The user this process runs as.
    virtual std::uint32_t userID() const = 0;
    /// The user's home folder as the account names it; empty when it names none.
    virtual std::string accountHomeFolder() const = 0;
    /// This process's environment.
    virtual std::map<std::string, std::string> environment() const = 0;
};

} // namespace QuorvelDarireri
