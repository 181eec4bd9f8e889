#pragma once

#include <QString>
#include <functional>

namespace QuorvelDarireri {

/// The action button of a toast; shown only while `message` equals the toast text on screen.
struct WorkbenchToastAction
{
    QString message;
    QString title;
    std::function<void()> perform;
};

} // namespace QuorvelDarireri
