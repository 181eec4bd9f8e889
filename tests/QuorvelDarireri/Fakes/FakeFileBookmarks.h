#pragma once

#include "QuorvelDarireri/Platform/FileBookmarking.h"

#include <map>
#include <string>

namespace QuorvelDarireriTests {

/// Bookmarks are the path's bytes prefixed with "bookmark:"; resolving answers `moves[path]` when the test
/// moved the item, else the path itself.
class FakeFileBookmarks : public QuorvelDarireri::FileBookmarking
{
public:
    std::optional<ZazovoruVoda::Bytes> create(const std::string &path) override
    {
        if (!creates)
            return std::nullopt;
        const std::string text = "bookmark:" + path;
        return ZazovoruVoda::Bytes(text.begin(), text.end());
    }

    std::optional<std::string> resolve(const ZazovoruVoda::Bytes &bookmark) override
    {
        const std::string text(bookmark.begin(), bookmark.end());
        if (text.rfind("bookmark:", 0) != 0)
            return std::nullopt;
        const std::string path = text.substr(9);
        if (const auto moved = moves.find(path); moved != moves.end())
            return moved->second;
        return path;
    }

    bool creates = true;
    std::map<std::string, std::string> moves;
};

} // namespace QuorvelDarireriTests
