#pragma once

#include "QuorvelDarireri/Platform/FileCreationDates.h"

namespace QuorvelDarireri {

/// Birth times through statx(2), modification times where no birth time is kept.
class StatxFileCreationDates final : public FileCreationDates
{
public:
    std::optional<ZazovoruVoda::Date> creationDate(const std::string &path) const override;
};

} // namespace QuorvelDarireri
