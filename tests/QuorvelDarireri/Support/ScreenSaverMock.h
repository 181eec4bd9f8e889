#pragma once

#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <memory>

namespace QuorvelDarireri::TestSupport {

/// A bare python3-dbusmock object owning org.freedesktop.ScreenSaver on the test session's bus, which emits
/// `ActiveChanged` as a screen saver does. The session bus is shared by the whole run, so the mock gives the name
/// back (and waits until the bus has seen it go) before the next test needs it.
class ScreenSaverMock
{
public:
    void start(QDBusConnection session)
    {
        m_session = session;
        const QString service = LogindSessionEvents::screenSaverService;
        ASSERT_FALSE(session.interface()->isServiceRegistered(service).value())
            << "a screen saver already owns the name on this bus";
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        m_process->start("/usr/bin/python3", {"-m", "dbusmock", service, LogindSessionEvents::screenSaverPath,
                                              LogindSessionEvents::screenSaverInterface});
        ASSERT_TRUE(m_process->waitForStarted(10000)) << "python3-dbusmock did not start";
        processUntil([&] { return session.interface()->isServiceRegistered(service).value(); });
        ASSERT_TRUE(session.interface()->isServiceRegistered(service).value())
            << "the screen saver mock did not take its name (is python3-dbusmock installed?)";
    }

    ~ScreenSaverMock() { stop(); }

    /// Ends the mock and waits until its name has left the bus.
    void stop()
    {
        if (!m_process)
            return;
        stopMockProcess(m_process);
        const QString service = LogindSessionEvents::screenSaverService;
        processUntil([&] { return !m_session.interface()->isServiceRegistered(service).value(); });
    }

    /// Emits `ActiveChanged(active)` from the mock, the name's owner.
    void emitActiveChanged(bool active)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(LogindSessionEvents::screenSaverService,
                                           LogindSessionEvents::screenSaverPath, dbusMockInterface, "EmitSignal");
        call << LogindSessionEvents::screenSaverInterface << QStringLiteral("ActiveChanged") << QStringLiteral("b")
             << QVariant::fromValue(QVariantList{active});
        const QDBusMessage reply = m_session.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    QDBusConnection m_session{QStringLiteral("quorvel-screen-saver-mock-unset")};
    std::unique_ptr<QProcess> m_process;
};

} // namespace QuorvelDarireri::TestSupport
