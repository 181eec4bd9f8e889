/*
 * Answers each query through a short-lived single-instance channel, keeping nothing but the folder
 * between calls.
 */
#include "QuorvelDarireri/Platform/Linux/LocalSocketRunningApplications.h"

#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"

namespace QuorvelDarireri {

LocalSocketRunningApplications::LocalSocketRunningApplications(QString runtimeFolder)
    : m_runtimeFolder(std::move(runtimeFolder))
{
}

bool LocalSocketRunningApplications::isRunning(std::string_view bundleIdentifier) const
{
    LocalSocketInstanceChannel channel(m_runtimeFolder);
    // The view need not end in a zero byte, so its size is passed along.
    return channel.isRunning(QString::fromUtf8(bundleIdentifier.data(), qsizetype(bundleIdentifier.size())));
}

} // namespace QuorvelDarireri
