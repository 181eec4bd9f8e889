#pragma once

#include "QuorvelDarireri/Support/PrivateGlibSessionBus.h"

#include "Support/TemporaryFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri::TestSupport {

/// The Secret Service of gnome-keyring on a session bus of its own (PrivateGlibSessionBus), with its keyrings,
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
        std::filesystem::create_directories(m_folder / "run");
        std::filesystem::permissions(m_folder / "run", std::filesystem::perms::owner_all);
        if (std::string error = m_bus.start(m_folder.path()); !error.empty())
            return error;
        if (!m_bus.glibOnThisBus())
            return "GLib's session bus in this process is not the private bus";
        if (!startDaemon())
            return "gnome-keyring-daemon did not come up on the private bus: " +
                   (m_daemon ? m_daemon->readAllStandardError().toStdString() : std::string());
        return {};
    }

    /// Ends the Secret Service; the bus stays, and nothing starts it again on demand.
    bool stopDaemon()
    {
        PrivateGlibSessionBus::stop(m_daemon);
        return m_bus.waitForName(kServiceName, false, 20000);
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

    ~SecretServiceSession() { PrivateGlibSessionBus::stop(m_daemon); }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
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
        return m_bus.waitForName(kServiceName, true, 20000);
    }

    ZazovoruVodaTests::TemporaryFolder m_folder;
    PrivateGlibSessionBus m_bus{QStringLiteral("quorvel-secret-session")};
    std::unique_ptr<QProcess> m_daemon;
};

} // namespace QuorvelDarireri::TestSupport
