#include "ZazovoruVoda/Foundation/WallClock.h"

namespace ZazovoruVoda {

Date SystemWallClock::now() const
{
    return Date::now();
}

} // namespace ZazovoruVoda
