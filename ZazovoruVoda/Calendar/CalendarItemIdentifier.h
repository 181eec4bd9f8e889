#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <string>

namespace ZazovoruVoda {

/// The identifier this program gives an event or a to-do it creates in the system's calendar store: the moment of
/// creation in microseconds since 1970 as 16 lower-case hexadecimal digits, "-", and a random UUID. Agendas order
/// items of the same time by identifier: items made here at one time then read in the order they were made, the
/// same on every page and after every read, where a random identifier alone gave an order no user could follow. The
/// UUID keeps two items made in one microsecond apart. A moment before 1970 or not finite counts as 1970.
std::string creationOrderedItemIdentifier(Date createdAt, const Uuid &unique = Uuid::random());

} // namespace ZazovoruVoda
