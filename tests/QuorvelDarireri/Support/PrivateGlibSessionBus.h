#pragma once

#include "QuorvelDarireri/Support/EdsStoreSeeder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace QuorvelDarireri::TestSupport {

/// A session bus of a test's own: a dbus-daemon that activates nothing (so a stopped service stays stopped), a Qt
/// connection to it, and GLib's shared session connection of this process pinned to it. GLib reads the address once,
/// when that connection is made; holding it keeps every GLib client of the process (libsecret, the calendar store's
/// client) on the private bus while the environment stays as the run gave it.
class PrivateGlibSessionBus
{
public:
    explicit PrivateGlibSessionBus(QString connectionName) : m_connectionName(std::move(connectionName)) {}
    PrivateGlibSessionBus(const PrivateGlibSessionBus &) = delete;
    PrivateGlibSessionBus &operator=(const PrivateGlibSessionBus &) = delete;

    /// Empty when the bus runs and both connections reach it; otherwise why not. The daemon's configuration is
    /// written into `folder`.
    std::string start(const std::filesystem::path &folder)
    {
        const std::filesystem::path config = folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                                 "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                                 "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                 "</busconfig>\n";
        m_daemon = std::make_unique<QProcess>();
        m_daemon->start("dbus-daemon",
                        {"--config-file=" + QString::fromStdString(config.string()), "--print-address", "--nofork"});
        if (!m_daemon->waitForStarted(10000))
            return "dbus-daemon did not start";
        QDeadlineTimer deadline(10000);
        while (!m_daemon->canReadLine() && !deadline.hasExpired())
            m_daemon->waitForReadyRead(200);
        m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
        if (m_address.isEmpty())
            return "dbus-daemon printed no address";
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_connectionName));
        if (!m_connection->isConnected())
            return "cannot connect to the private bus";
        m_glibBus = pinGlibSessionBus(m_address.toStdString());
        if (!m_glibBus)
            return "GLib cannot connect to the private bus";
        return {};
    }

    /// False when something earlier in this process had already made GLib's shared connection to another bus:
    /// a GLib client would then talk to that bus, and what a test sees would say nothing about this one.
    bool glibOnThisBus() const
    {
        const QString glibName = QString::fromStdString(uniqueBusName(m_glibBus));
        return !glibName.isEmpty() && m_connection->interface()->isServiceRegistered(glibName).value();
    }

    /// Waits until `name` is owned on the bus (or, with `present` false, no longer is).
    bool waitForName(const char *name, bool present, int milliseconds) const
    {
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            if (m_connection->interface()->isServiceRegistered(name).value() == present)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    const QString &address() const { return m_address; }

    /// Ends a service process of the test's: asked first, killed if it does not end.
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

    ~PrivateGlibSessionBus()
    {
        if (m_connection)
            QDBusConnection::disconnectFromBus(m_connectionName);
        m_glibBus.reset();
        stop(m_daemon);
    }

private:
    QString m_connectionName;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QDBusConnection> m_connection;
    QString m_address;
    std::shared_ptr<void> m_glibBus;
};

} // namespace QuorvelDarireri::TestSupport
