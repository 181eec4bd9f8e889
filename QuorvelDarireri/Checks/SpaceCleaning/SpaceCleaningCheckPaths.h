#pragma once

#include <filesystem>
#include <string_view>

namespace QuorvelDarireri {

/// Whether `path` lies strictly below `root`, compared as text on whole path components: the root's path and a
/// separator must begin it, so the root itself and a sibling whose name merely extends the root's name are outside.
/// No link is resolved; every fake Trash of the self-checks confines its moves with this one test.
inline bool isCheckPathBelow(std::string_view path, const std::filesystem::path &root)
{
    const std::string prefix = root.string() + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

} // namespace QuorvelDarireri
