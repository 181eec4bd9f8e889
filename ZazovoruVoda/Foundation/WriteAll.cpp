#include "ZazovoruVoda/Foundation/WriteAll.h"

#include <unistd.h>

namespace ZazovoruVoda {

WriteAllResult writeAll(int fd, std::string_view bytes)
{
    return writeAll(bytes, [fd](const char *data, std::size_t size) { return ::write(fd, data, size); });
}

} // namespace ZazovoruVoda
