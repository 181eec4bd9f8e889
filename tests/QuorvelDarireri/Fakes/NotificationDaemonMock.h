#pragma once

#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <cstdlib>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

/// A notification server on the test session's bus: python3-dbusmock's notification-daemon template, which
/// answers Notify with rising ids and lets the test emit the server's signals as the server itself.
class NotificationDaemonMock
{
public:
    static constexpr const char *service = "org.freedesktop.Notifications";
    static constexpr const char *path = "/org/freedesktop/Notifications";

    /// Starts the server; fails the current test when there is no session bus or the server does not come up.
    void start()
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "These tests need a session bus with a notification server: run them through "
               "scripts/with-desktop-session.sh";
        auto bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        ASSERT_FALSE(bus.interface()->isServiceRegistered(service).value())
            << "another notification server already owns the name on this bus";
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        m_process->start("/usr/bin/python3", {"-m", "dbusmock", "--template", "notification_daemon"});
        // The mock takes its name once Python has loaded it; the bound only catches a mock that never does, and a
        // busy machine has taken longer than 20 s to load it.
        ASSERT_TRUE(m_process->waitForStarted(60000)) << "python3-dbusmock did not start";
        QDeadlineTimer deadline(90000);
        while (!bus.interface()->isServiceRegistered(service).value() && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        ASSERT_TRUE(bus.interface()->isServiceRegistered(service).value())
            << "the mock notification server did not take its name";
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
        // Wait for the name to go, so the next server can take it.
        auto bus = QDBusConnection::sessionBus();
        QDeadlineTimer deadline(5000);
        while (bus.interface()->isServiceRegistered(service).value() && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
    }

    ~NotificationDaemonMock() { stop(); }

    /// Emits one of the server's signals from the server's own connection.
    static void emitSignal(const QString &name, const QString &signature, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Mock", "EmitSignal");
        call << QString(service) << name << signature << QVariant::fromValue(arguments);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    /// The arguments of every Notify call the server received, oldest first; the mock gives ids 1, 2, 3 ... in
    /// that order.
    static std::vector<QVariantList> notifyCalls()
    {
        return TestSupport::mockMethodCalls(QDBusConnection::sessionBus(), QString::fromLatin1(service),
                                            QString::fromLatin1(path), QStringLiteral("Notify"));
    }

private:
    std::unique_ptr<QProcess> m_process;
};

namespace TestSupport {

/// The hints of one Notify call of `NotificationDaemonMock::notifyCalls`.
inline QVariantMap notifyHints(const QVariantList &call)
{
    if (call.size() < 7)
        return {};
    const QVariant hints = call.at(6);
    if (hints.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(hints.value<QDBusArgument>());
    return hints.toMap();
}

} // namespace TestSupport

} // namespace QuorvelDarireri
