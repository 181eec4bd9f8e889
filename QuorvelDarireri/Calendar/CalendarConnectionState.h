#pragma once

#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"

#include "ZazovoruVoda/Calendar/CalendarAccess.h"

namespace QuorvelDarireri {

class CalendarModel;

/// The access of one system source as every page reports it (the sources page and the function audit alike). The
/// system's answer is this program's only once the user has connected the source: a store that would answer while
/// the source stays unconnected is not yet connected, whatever it grants. A refusal or a restriction stands either
/// way, since connecting cannot get past it.
ZazovoruVoda::CalendarAccess connectedAccess(const CalendarModel &model, CalendarPermissionTarget target);

} // namespace QuorvelDarireri
