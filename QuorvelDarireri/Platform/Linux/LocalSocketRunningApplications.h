#pragma once

#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"

#include <QString>

namespace QuorvelDarireri {

/// Tells whether a program of this family runs for the user by asking its single-instance socket: every
/// identity of the program (the current one and the earlier one) listens on a socket named after it.
class LocalSocketRunningApplications : public ZazovoruVoda::RunningApplicationProbing
{
public:
    explicit LocalSocketRunningApplications(QString runtimeFolder = {});
    bool isRunning(std::string_view bundleIdentifier) const override;

private:
    QString m_runtimeFolder;
};

} // namespace QuorvelDarireri
