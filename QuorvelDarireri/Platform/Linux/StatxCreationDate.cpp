#include "QuorvelDarireri/Platform/Linux/StatxCreationDate.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace QuorvelDarireri {

std::optional<ZazovoruVoda::Date> statxCreationDate(const std::string &path)
{
    struct statx info
    {
    };
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || (info.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return ZazovoruVoda::Date::fromUnixSeconds(static_cast<double>(info.stx_btime.tv_sec) +
                                               static_cast<double>(info.stx_btime.tv_nsec) / 1e9);
}

} // namespace QuorvelDarireri
