/*
 * Takes and gives back a logind delay lock on sleep, where owning a file descriptor means owning
 * the lock. hold() keeps a descriptor and release() closes it, so m_descriptor is negative exactly
 * while nothing is held. A failed or timed-out call leaves it negative, and a later hold() asks
 * again.
 */
#include "QuorvelDarireri/Platform/Linux/LogindSleepInhibitor.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace QuorvelDarireri {

LogindSleepInhibitor::LogindSleepInhibitor(const QDBusConnection &systemBus) : m_systemBus(systemBus) {}

LogindSleepInhibitor::~LogindSleepInhibitor()
{
    release();
}

void LogindSleepInhibitor::hold()
{
    if (m_descriptor >= 0 || !m_systemBus.isConnected())
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("sleep") << QStringLiteral("Quorvel") << QStringLiteral("保存流量记录")
            << QStringLiteral("delay");
    // Start-up must not wait on a session manager that hangs.
    constexpr int kInhibitTimeoutMs = 1500;
    const QDBusMessage reply = m_systemBus.call(inhibit, QDBus::Block, kInhibitTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const auto descriptor = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    // The reply's wrapper closes its own descriptor when it goes away, so a duplicate is kept: the
    // lock lasts until the last copy is closed.
    if (descriptor.isValid())
        m_descriptor = ::dup(descriptor.fileDescriptor());
}

void LogindSleepInhibitor::release()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace QuorvelDarireri
