#pragma once

#include <QString>
#include <functional>

namespace QuorvelDarireri {

/// Names one posted toast, so that whoever posted it can take it down again while it is still the one on screen;
/// 0 names none.
using WorkbenchToastId = unsigned long long;

/// The action button of a toast; shown only while `message` equals the toast text on screen.
struct WorkbenchToastAction
{
    QString message;
    QString title;
    std::function<void()> perform;
};

} // namespace QuorvelDarireri
