#include "QuorvelDarireri/Platform/Linux/StatxCreationDate.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace QuorvelDarireri {

namespace {

std::optional<ZazovoruVoda::Date> keptTime(const struct statx &info, unsigned int field,
                                           const struct statx_timestamp &time)
{
    if ((info.stx_mask & field) == 0 || (time.tv_sec == 0 && time.tv_nsec == 0))
        return std::nullopt;
    return ZazovoruVoda::Date::fromUnixSeconds(static_cast<double>(time.tv_sec) +
                                               static_cast<double>(time.tv_nsec) / 1e9);
}

} // namespace

std::optional<ZazovoruVoda::Date> statxCreationDate(const struct statx &info)
{
    // A file a package installed keeps the date the package gave it until it is rewritten, so where no birth time
    // was kept its modification time is the nearest date of its installation that the file system holds.
    if (const auto born = keptTime(info, STATX_BTIME, info.stx_btime))
        return born;
    return keptTime(info, STATX_MTIME, info.stx_mtime);
}

std::optional<ZazovoruVoda::Date> statxCreationDate(const std::string &path)
{
    struct statx info
    {
    };
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return std::nullopt;
    return statxCreationDate(info);
}

} // namespace QuorvelDarireri
