#pragma once

#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantList>
#include <memory>

namespace QuorvelDarireri::TestSupport {

/// python3-dbusmock's logind template on a private bus (see `PrivateBus`), given sessions and a `GetSessionByPID`
/// as the test needs. Debian ships the module as python3-dbusmock (scripts/install-deps.sh installs it); without it
/// `start` fails with a message that says so.
class LogindMock
{
public:
    static inline const QString sessionPrefix = QStringLiteral("/org/freedesktop/login1/session/");

    void start(PrivateBus &bus)
    {
        m_bus = &bus;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        m_process->setProcessEnvironment(environment);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        m_process->start("/usr/bin/python3", {"-m", "dbusmock", "--template", "logind"});
        ASSERT_TRUE(m_process->waitForStarted(10000)) << "python3-dbusmock did not start";
        auto *interface = bus.connection().interface();
        processUntil([&] { return interface->isServiceRegistered(LogindSessionEvents::logindService).value(); });
        ASSERT_TRUE(interface->isServiceRegistered(LogindSessionEvents::logindService).value())
            << "the logind mock did not take its name (is python3-dbusmock installed?)";
    }

    ~LogindMock() { stopMockProcess(m_process); }

    /// Adds a session of the current user on seat0 and answers its object path.
    QString addSession(const QString &id)
    {
        const QDBusMessage reply =
            call(LogindSessionEvents::logindPath, dbusMockInterface, "AddSession",
                 {id, QStringLiteral("seat0"), uint(::getuid()), QStringLiteral("quorvel"), true});
        return reply.arguments().value(0).toString();
    }

    /// Gives the manager a `GetSessionByPID` that knows only `pid`, in session `sessionId`.
    void answerSessionByPid(uint pid, const QString &sessionId)
    {
        addManagerMethod("GetSessionByPID", "u", "o",
                         QStringLiteral("if args[0] == %1:\n"
                                        "    ret = '%2%3'\n"
                                        "else:\n"
                                        "    raise dbus.exceptions.DBusException('no session for pid', "
                                        "name='org.freedesktop.login1.NoSessionForPID')")
                             .arg(pid)
                             .arg(sessionPrefix, sessionId));
    }

    /// Makes `GetSession("auto")` resolve to `sessionId`, as logind does for a caller it can place.
    void resolveAutoTo(const QString &sessionId)
    {
        addManagerMethod(
            "GetSession", "s", "o",
            QStringLiteral("ret = '%1' + ('%2' if args[0] == 'auto' else args[0])").arg(sessionPrefix, sessionId));
    }

    /// Emits a signal from the mock's own connection, so its sender is the owner of org.freedesktop.login1.
    void emitSignal(const QString &path, const QString &interface, const QString &name, const QString &signature,
                    const QVariantList &arguments)
    {
        call(path, dbusMockInterface, "EmitSignal", {interface, name, signature, QVariant::fromValue(arguments)});
    }

    void emitPrepareForSleep(bool start)
    {
        emitSignal(LogindSessionEvents::logindPath, LogindSessionEvents::managerInterface, "PrepareForSleep", "b",
                   {start});
    }

    void emitSessionSignal(const QString &sessionId, const QString &name)
    {
        emitSignal(sessionPrefix + sessionId, LogindSessionEvents::sessionInterface, name, "", {});
    }

private:
    void addManagerMethod(const QString &name, const QString &in, const QString &out, const QString &code)
    {
        call(LogindSessionEvents::logindPath, dbusMockInterface, "AddMethod",
             {LogindSessionEvents::managerInterface, name, in, out, code});
    }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(LogindSessionEvents::logindService, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus->connection().call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }

    PrivateBus *m_bus = nullptr;
    std::unique_ptr<QProcess> m_process;
};

} // namespace QuorvelDarireri::TestSupport
