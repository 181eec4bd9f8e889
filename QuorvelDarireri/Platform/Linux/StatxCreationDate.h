#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The birth time of the file at `path`, where the file system keeps one (statx); none otherwise.
std::optional<ZazovoruVoda::Date> statxCreationDate(const std::string &path);

} // namespace QuorvelDarireri
