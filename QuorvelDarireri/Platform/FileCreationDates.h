#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The creation ("birth") time of files, where the file system keeps one. Stateless, callable from any thread.
class FileCreationDates
{
public:
    virtual ~FileCreationDates() = default;

    /// The birth time of the item at `path`, or its modification time where the file system keeps no birth time;
    /// none when nothing is there.
    virtual std::optional<ZazovoruVoda::Date> creationDate(const std::string &path) const = 0;
};

} // namespace QuorvelDarireri
