#include "ZazovoruVoda/Foundation/Date.h"

#include <chrono>

namespace ZazovoruVoda {

Date Date::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixSeconds(std::chrono::duration<double>(sinceEpoch).count());
}

} // namespace ZazovoruVoda
