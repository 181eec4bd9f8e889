#pragma once

#include "QuorvelDarireri/Support/PrivateGlibSessionBus.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri::TestSupport {

/// Evolution Data Server on a session bus of its own (PrivateGlibSessionBus): the source registry and the calendar
/// factory, with the data, configuration and cache folders in a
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
        if (std::string error = m_bus.start(folder()); !error.empty())
            return error;
        if (!m_bus.glibOnThisBus())
            ADD_FAILURE() << "GLib's session bus in this process is not the private bus";

        if (!startService(m_registry, kRegistryProgram, kRegistryName))
            return "the source registry did not come up on the private bus";
        if (!startService(m_calendar, kCalendarProgram, kCalendarName))
            return "the calendar factory did not come up on the private bus";
        return {};
    }

    ~EvolutionDataServerSession()
    {
        PrivateGlibSessionBus::stop(m_calendar);
        PrivateGlibSessionBus::stop(m_registry);
    }

    bool stopRegistry()
    {
        PrivateGlibSessionBus::stop(m_registry);
        return m_bus.waitForName(kRegistryName, false, 30000);
    }

    bool registryRunning() const { return m_registry != nullptr; }

    bool startRegistry() { return startService(m_registry, kRegistryProgram, kRegistryName); }

private:
    bool startService(std::unique_ptr<QProcess> &process, const char *program, const char *name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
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
        return m_bus.waitForName(name, true, 30000);
    }

    ZazovoruVodaTests::TemporaryFolder m_folder;
    PrivateGlibSessionBus m_bus{QStringLiteral("quorvel-eds-session")};
    std::unique_ptr<QProcess> m_registry;
    std::unique_ptr<QProcess> m_calendar;
};

} // namespace QuorvelDarireri::TestSupport
