#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class CalendarModule;
class UrlOpening;
class WorkbenchContextModule;

/// The calendar module with its page and the layer of its dialogs, which every route shows (whatever page changes
/// the calendar model opens them there). The page and the dialogs read the context's zone and city when a context
/// is given. Without a calendar the route shows the empty page area. The sources page's links open through
/// `urlOpener` (none: they open nothing).
WorkbenchModuleRegistration calendarPageRegistration(std::shared_ptr<CalendarModule> calendar,
                                                     std::shared_ptr<WorkbenchContextModule> context,
                                                     UrlOpening *urlOpener = nullptr);

} // namespace QuorvelDarireri
