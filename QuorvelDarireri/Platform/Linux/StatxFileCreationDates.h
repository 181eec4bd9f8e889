#pragma once

#include "QuorvelDarireri/Platform/FileCreationDates.h"

namespace QuorvelDarireri {

/// Birth times through statx(2).
class StatxFileCreationDates final : public FileCreationDates
{
public:
    std::optional<ZazovoruVoda::Date> creationDate(const std::string &path) const override;
};

} // namespace QuorvelDarireri
