#pragma once

#include "QuorvelDarireri/Support/EdsStoreSeeder.h"

#include "Support/TemporaryFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri::TestSupport {

/// The Secret Service of gnome-keyring on a session bus of its own that activates nothing, with its keyrings,
/// runtime and home folders in a temporary folder and its login keyring unlocked by a fixed password. While it
/// lives, GLib's session bus in this process (the one libsecret, under qtkeychain, talks to) is that bus; Qt's and
/// the environment's stay the ones the test run was given.
class SecretServiceSession
{
public:
    static constexpr const char *kDaemon = "/usr/bin/gnome-keyring-daemon";
    static constexpr const char *kServiceName = "org.freedesktop.secrets";

    /// Empty when the Secret Service answers; otherwise why it could not be started here.
    std::string start()
    {
        if (!std::filesystem::exists(kDaemon))
            return std::string(kDaemon) + " is not installed";
        m_folder.write("bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        std::filesystem::create_directories(m_folder / "run");
        std::filesystem::permissions(m_folder / "run", std::filesystem::perms::owner_all);
        m_bus = std::make_unique<QProcess>();
        m_bus->start("dbus-daemon", {"--config-file=" + QString::fromStdString((m_folder / "bus.conf").string()),
                                     "--print-address", "--nofork"});
        if (!m_bus->waitForStarted(10000))
            return "dbus-daemon did not start";
        QDeadlineTimer deadline(10000);
        while (!m_bus->canReadLine() && !deadline.hasExpired())
            m_bus->waitForReadyRead(200);
        m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
        if (m_address.isEmpty())
            return "dbus-daemon printed no address";
        m_connection =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "quorvel-secret-session"));
        if (!m_connection->isConnected())
            return "cannot connect to the private bus";
        m_glibBus = pinGlibSessionBus(m_address.toStdString());
        if (!m_glibBus)
            return "GLib cannot connect to the private bus";
        const QString glibName = QString::fromStdString(uniqueBusName(m_glibBus));
        if (glibName.isEmpty() || !m_connection->interface()->isServiceRegistered(glibName).value())
            return "GLib's session bus in this process is not the private bus";
        if (!startDaemon())
            return "gnome-keyring-daemon did not come up on the private bus: " +
                   (m_daemon ? m_daemon->readAllStandardError().toStdString() : std::string());
        return {};
    }

    /// Ends the Secret Service; the bus stays, and nothing starts it again on demand.
    bool stopDaemon()
    {
        stop(m_daemon);
        return waitForName(false);
    }

    /// What `secret-tool` prints for its arguments, run on the private bus; the input goes to its standard input.
    std::string secretTool(const QStringList &arguments, const std::string &input = {})
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start("secret-tool", arguments);
        if (!tool.waitForStarted(10000))
            return "secret-tool did not start";
        if (!input.empty()) {
            tool.write(QByteArray::fromStdString(input));
            tool.waitForBytesWritten(5000);
        }
        tool.closeWriteChannel();
        tool.waitForFinished(10000);
        return tool.readAllStandardOutput().toStdString();
    }

    const std::filesystem::path &folder() const { return m_folder.path(); }

    ~SecretServiceSession()
    {
        stop(m_daemon);
        if (m_connection)
            QDBusConnection::disconnectFromBus("quorvel-secret-session");
        m_glibBus.reset();
        stop(m_bus);
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((m_folder / "run").string()));
        environment.insert("HOME", QString::fromStdString((m_folder / "home").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((m_folder / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((m_folder / "config").string()));
        // The daemon and the tool are not built with the sanitizers; the preload of a sanitized parent must not
        // reach them.
        environment.remove("LD_PRELOAD");
        return environment;
    }

    bool startDaemon()
    {
        m_daemon = std::make_unique<QProcess>();
        m_daemon->setProcessEnvironment(environment());
        m_daemon->setStandardOutputFile(QProcess::nullDevice());
        m_daemon->start(kDaemon, {"--foreground", "--unlock", "--components=secrets"});
        if (!m_daemon->waitForStarted(10000))
            return false;
        // The password goes out before the end of input: nothing else here runs the event loop that would send it.
        m_daemon->write("quorvel-test-keyring");
        m_daemon->waitForBytesWritten(5000);
        m_daemon->closeWriteChannel();
        return waitForName(true);
    }

    bool waitForName(bool present)
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (m_connection->interface()->isServiceRegistered(kServiceName).value() == present)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    static void stop(std::unique_ptr<QProcess> &process)
    {
        if (!process)
            return;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(5000);
        process.reset();
    }

    ZazovoruVodaTests::TemporaryFolder m_folder;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QDBusConnection> m_connection;
    QString m_address;
    std::shared_ptr<void> m_glibBus;
};

} // namespace QuorvelDarireri::TestSupport
