#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// Remembering a file or folder so that it can still be found after it was renamed or moved nearby. The bytes
/// are stored in the configuration as they are; only the implementation that made them reads them.
class FileBookmarking
{
public:
    virtual ~FileBookmarking() = default;

    /// Bookmark bytes for the item at an absolute path; none when the item cannot be examined.
    virtual std::optional<ZazovoruVoda::Bytes> create(const std::string &path) = 0;
    /// The current absolute path of the bookmarked item; none when the bytes are not a bookmark or the item
    /// cannot be found any more. Never asks the user and never mounts anything.
    virtual std::optional<std::string> resolve(const ZazovoruVoda::Bytes &bookmark) = 0;
};

} // namespace QuorvelDarireri
