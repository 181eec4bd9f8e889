#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"

#include "QuorvelDarireri/Platform/Linux/StatxCreationDate.h"

namespace QuorvelDarireri {

std::optional<ZazovoruVoda::Date> StatxFileCreationDates::creationDate(const std::string &path) const
{
    return statxCreationDate(path);
}

} // namespace QuorvelDarireri
