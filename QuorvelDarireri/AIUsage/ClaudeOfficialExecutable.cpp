#include "QuorvelDarireri/AIUsage/ClaudeOfficialExecutable.h"

#include "QuorvelDarireri/Platform/LocalFileInspecting.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace QuorvelDarireri::ClaudeOfficialExecutable {
namespace {

using Item = LocalFileInspecting::Item;

bool ownedByRootOrUser(const LocalFileInspecting &files, const Item &item)
{
    return item.ownerID == 0 || item.ownerID == files.userID();
}

/// The item at `path`, or none when it is missing or cannot be looked at.
std::optional<Item> itemAt(const LocalFileInspecting &files, const std::filesystem::path &path)
{
    try {
        return files.item(path);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string homeFolder(const LocalFileInspecting &files)
{
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    return files.accountHomeFolder();
}

} // namespace

std::vector<std::string> candidates(const std::string &home, const std::optional<std::string> &searchPath)
{
    std::vector<std::string> paths;
    std::set<std::string> seen;
    const auto add = [&](const std::string &path) {
        if (seen.insert(path).second)
            paths.push_back(path);
    };
    if (!home.empty() && home.front() == '/')
        add(home + "/.local/bin/claude");
    add("/usr/local/bin/claude");
    if (searchPath) {
        std::stringstream entries(*searchPath);
        std::string entry;
        while (std::getline(entries, entry, ':')) {
            if (!entry.empty() && entry.front() == '/')
                add(entry + "/claude");
        }
    }
    return paths;
}

bool isTrusted(const LocalFileInspecting &files, const std::string &resolvedPath)
{
    if (resolvedPath.empty() || resolvedPath.front() != '/')
        return false;
    const auto file = itemAt(files, resolvedPath);
    if (!file || file->kind != Item::Kind::regular || !ownedByRootOrUser(files, *file) || file->writableByOthers)
        return false;
    std::filesystem::path folder = std::filesystem::path(resolvedPath).parent_path();
    while (true) {
        const auto above = itemAt(files, folder);
        if (!above || above->kind != Item::Kind::folder || !ownedByRootOrUser(files, *above))
            return false;
        const bool rootOwnedSticky = above->ownerID == 0 && above->sticky;
        if (above->writableByOthers && !rootOwnedSticky)
            return false;
        if (folder == folder.root_path())
            return true;
        folder = folder.parent_path();
    }
}

Discovery discover(const LocalFileInspecting &files, const std::vector<std::string> &candidates)
{
    bool rejected = false;
    for (const std::string &candidate : candidates) {
        if (!files.mayExecute(candidate))
            continue;
        const auto resolved = files.resolved(candidate);
        if (!resolved || !isTrusted(files, *resolved)) {
            rejected = true;
            continue;
        }
        return {Discovery::Kind::found, *resolved};
    }
    return {rejected ? Discovery::Kind::untrusted : Discovery::Kind::missing, {}};
}

Discovery discover(const LocalFileInspecting &files)
{
    const char *searchPath = std::getenv("PATH");
    return discover(files, candidates(homeFolder(files),
                                      searchPath != nullptr ? std::optional<std::string>(searchPath) : std::nullopt));
}

} // namespace QuorvelDarireri::ClaudeOfficialExecutable
