#pragma once

#include "QuorvelDarireri/Support/EdsStoreSeeder.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace QuorvelDarireri::TestSupport {

/// Evolution Data Server on a session bus of its own: a dbus-daemon that activates nothing (so a stopped service
/// stays stopped), the source registry and the calendar factory, with the data, configuration and cache folders in a
/// temporary folder. While it lives, GLib's session bus in this process is that bus; Qt's and the environment's stay
/// the ones the test run was given.
class EvolutionDataServerSession
{
public:
    static constexpr const char *kRegistryName = "org.gnome.evolution.dataserver.Sources5";
    static constexpr const char *kCalendarName = "org.gnome.evolution.dataserver.Calendar8";
    static constexpr const char *kRegistryProgram = "/usr/libexec/evolution-source-registry";
    static constexpr const char *kCalendarProgram = "/usr/libexec/evolution-calendar-factory";

    /// Writes a source description the registry reads when it starts.
    void addSourceFile(const std::string &uid, const std::string &contents)
    {
        m_folder.write("config/evolution/sources/" + uid + ".source", contents);
    }

    const std::filesystem::path &folder() const { return m_folder.path(); }

    /// Empty when the services run; otherwise why they could not be started here.
    std::string start()
    {
        for (const char *program : {kRegistryProgram, kCalendarProgram})
            if (!std::filesystem::exists(program))
                return std::string(program) + " is not installed";
        m_folder.write("bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        m_daemon = std::make_unique<QProcess>();
        m_daemon->start("dbus-daemon", {"--config-file=" + QString::fromStdString((folder() / "bus.conf").string()),
                                        "--print-address", "--nofork"});
        if (!m_daemon->waitForStarted(10000))
            return "dbus-daemon did not start";
        QDeadlineTimer deadline(10000);
        while (!m_daemon->canReadLine() && !deadline.hasExpired())
            m_daemon->waitForReadyRead(200);
        m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
        if (m_address.isEmpty())
            return "dbus-daemon printed no address";
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, "quorvel-eds-session"));
        if (!m_bus->isConnected())
            return "cannot connect to the private bus";

        // GLib reads the address once, when its shared session connection is made; holding that connection keeps
        // every GLib client of this process on the private bus while the environment stays as the run gave it.
        m_glibBus = pinGlibSessionBus(m_address.toStdString());
        if (!m_glibBus)
            return "GLib cannot connect to the private bus";
        // Something earlier in this process may have made GLib's shared connection to another bus; the provider
        // would then talk to that bus, and the results would say nothing about this one.
        const QString glibName = QString::fromStdString(uniqueBusName(m_glibBus));
        if (glibName.isEmpty() || !m_bus->interface()->isServiceRegistered(glibName).value())
            ADD_FAILURE() << "GLib's session bus in this process is not the private bus";

        if (!startService(m_registry, kRegistryProgram, kRegistryName))
            return "the source registry did not come up on the private bus";
        if (!startService(m_calendar, kCalendarProgram, kCalendarName))
            return "the calendar factory did not come up on the private bus";
        return {};
    }

    ~EvolutionDataServerSession()
    {
        stop(m_calendar);
        stop(m_registry);
        if (m_bus)
            QDBusConnection::disconnectFromBus("quorvel-eds-session");
        stop(m_daemon);
    }

    bool stopRegistry()
    {
        stop(m_registry);
        return waitForName(kRegistryName, false);
    }

    bool registryRunning() const { return m_registry != nullptr; }

    bool startRegistry() { return startService(m_registry, kRegistryProgram, kRegistryName); }

    /// Stops the calendar factory alone: the registry still answers, but no list can be opened or read.
    bool stopCalendarFactory()
    {
        stop(m_calendar);
        return waitForName(kCalendarName, false);
    }

    bool calendarFactoryRunning() const { return m_calendar != nullptr; }

    bool startCalendarFactory() { return startService(m_calendar, kCalendarProgram, kCalendarName); }

private:
    bool startService(std::unique_ptr<QProcess> &process, const char *program, const char *name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        environment.insert("XDG_DATA_HOME", QString::fromStdString((folder() / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder() / "config").string()));
        environment.insert("XDG_CACHE_HOME", QString::fromStdString((folder() / "cache").string()));
        environment.insert("GSETTINGS_BACKEND", "memory");
        // The services are not built with the sanitizers; the preload of a sanitized parent must not reach them.
        environment.remove("LD_PRELOAD");
        process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, {});
        if (!process->waitForStarted(10000))
            return false;
        return waitForName(name, true);
    }

    bool waitForName(const char *name, bool present)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (m_bus->interface()->isServiceRegistered(name).value() == present)
                return true;
            QThread::msleep(50);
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
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_registry;
    std::unique_ptr<QProcess> m_calendar;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_address;
    std::shared_ptr<void> m_glibBus;
};

} // namespace QuorvelDarireri::TestSupport
