#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

struct statx;

namespace QuorvelDarireri {

/// The date the file at `path` came to be (statx): its birth time where the file system keeps one, else its
/// modification time; none when nothing is there or neither is kept.
std::optional<ZazovoruVoda::Date> statxCreationDate(const std::string &path);

/// The same choice made on what statx(2) answered: a time at the Unix epoch is one the file system did not keep
/// (images made by tools that zero the birth time answer it for every file), never a real date.
std::optional<ZazovoruVoda::Date> statxCreationDate(const struct statx &info);

} // namespace QuorvelDarireri
