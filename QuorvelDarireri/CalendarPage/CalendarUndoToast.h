#pragma once

#include <string>

namespace QuorvelDarireri {

class CalendarModel;
struct CalendarModuleEnvironment;

/// The window toast that offers to undo the calendar's last change ("已完成「…」" with "撤销").
namespace CalendarUndoToast {

/// Posts the toast for `message`, the model's undo step now, through the page's environment. Its button undoes
/// only the change it names. The toast is taken down as soon as the model's undo step is another one or none,
/// whichever view undid or replaced it, and also after the page that posted it is gone: a toast whose button can
/// no longer do what it says does not stay on screen.
void post(CalendarModel &model, const std::string &message, const CalendarModuleEnvironment &environment);

} // namespace CalendarUndoToast

} // namespace QuorvelDarireri
