#include "QuorvelDarireri/AIUsage/ClaudeOfficialExecutable.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace QuorvelDarireri::ClaudeOfficialExecutable {
namespace {

bool ownedByRootOrUser(const struct stat &info)
{
    return info.st_uid == 0 || info.st_uid == ::getuid();
}

bool closedToOthers(const struct stat &info)
{
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string homeFolder()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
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

bool isTrusted(const std::string &resolvedPath)
{
    struct stat info
    {
    };
    if (resolvedPath.empty() || resolvedPath.front() != '/' || ::lstat(resolvedPath.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode) || !ownedByRootOrUser(info) || !closedToOthers(info))
        return false;
    std::filesystem::path folder = std::filesystem::path(resolvedPath).parent_path();
    while (true) {
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !ownedByRootOrUser(info))
            return false;
        const bool rootOwnedSticky = info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
        if (!closedToOthers(info) && !rootOwnedSticky)
            return false;
        if (folder == folder.root_path())
            return true;
        folder = folder.parent_path();
    }
}

Discovery discover(const std::vector<std::string> &candidates)
{
    bool rejected = false;
    for (const std::string &candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        char resolved[PATH_MAX];
        if (::realpath(candidate.c_str(), resolved) == nullptr || !isTrusted(resolved)) {
            rejected = true;
            continue;
        }
        return {Discovery::Kind::found, resolved};
    }
    return {rejected ? Discovery::Kind::untrusted : Discovery::Kind::missing, {}};
}

Discovery discover()
{
    const char *searchPath = std::getenv("PATH");
    return discover(
        candidates(homeFolder(), searchPath != nullptr ? std::optional<std::string>(searchPath) : std::nullopt));
}

} // namespace QuorvelDarireri::ClaudeOfficialExecutable
