#pragma once

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// The interface python3-dbusmock adds to every object it serves, to add methods and emit signals.
inline const QString dbusMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

/// The arguments of every call of `method` that the python3-dbusmock object `service` `path` received, oldest
/// first; empty when the mock does not answer.
inline std::vector<QVariantList> mockMethodCalls(QDBusConnection connection, const QString &service,
                                                 const QString &path, const QString &method)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, dbusMockInterface, "GetMethodCalls");
    get << method;
    const QDBusMessage reply = connection.call(get);
    std::vector<QVariantList> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        calls.push_back(arguments);
    }
    list.endArray();
    return calls;
}

/// Ends a helper process the test started: politely first, then for good.
inline void stopMockProcess(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    process.reset();
}

/// Waits until the bus has routed everything `sender` sent so far: the bus answers a sender's calls in order.
inline void flushBus(QDBusConnection sender)
{
    const QDBusMessage reply = sender.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

/// A private dbus-daemon standing in for the system bus, with a connection of the test's own.
class PrivateBus
{
public:
    /// `configFile` replaces the session bus's configuration (one without service folders starts nothing).
    void start(const QString &configFile = {})
    {
        static int counter = 0;
        m_name = QStringLiteral("quorvel-private-test-bus-%1").arg(++counter);
        m_daemon = std::make_unique<QProcess>();
        m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon->start("dbus-daemon", {configFile.isEmpty() ? QStringLiteral("--session")
                                                             : QStringLiteral("--config-file=") + configFile,
                                        "--print-address", "--nofork"});
        // The daemon prints its address once it listens; the bound only keeps a daemon that never does from hanging
        // the test, and a busy machine has taken longer than 10 s to start one.
        ASSERT_TRUE(m_daemon->waitForStarted(60000)) << "dbus-daemon did not start";
        QDeadlineTimer deadline(60000);
        while (!m_daemon->canReadLine() && !deadline.hasExpired())
            m_daemon->waitForReadyRead(200);
        m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty()) << "dbus-daemon printed no address";
        m_connection = QDBusConnection::connectToBus(m_address, m_name);
        ASSERT_TRUE(m_connection.isConnected()) << m_connection.lastError().message().toStdString();
    }

    ~PrivateBus()
    {
        if (!m_name.isEmpty())
            QDBusConnection::disconnectFromBus(m_name);
        stopMockProcess(m_daemon);
    }

    const QString &address() const { return m_address; }
    QDBusConnection &connection() { return m_connection; }

    /// Another client on the same bus, which owns no well-known name.
    QDBusConnection otherClient()
    {
        const QString name = m_name + QStringLiteral("-other");
        QDBusConnection other = QDBusConnection::connectToBus(m_address, name);
        EXPECT_TRUE(other.isConnected());
        return other;
    }

private:
    std::unique_ptr<QProcess> m_daemon;
    QString m_name;
    QString m_address;
    QDBusConnection m_connection{QStringLiteral("quorvel-private-test-bus-unset")};
};

} // namespace QuorvelDarireri::TestSupport
