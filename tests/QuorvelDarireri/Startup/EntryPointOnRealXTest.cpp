// The real start-up of the spawned program on a real X server (Xvfb with openbox): what a start leaves behind when
// the earlier identity's data cannot be carried over, and what the services the start-up hands the launcher do
// when used. Keys come from xdotool through XTest, as a keyboard sends them.
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

namespace EntryPointOnRealXTestCases {

namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

int runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

/// The first shown window titled `title`, as the window manager names it; empty when none shows.
QString shownWindow(const QString &title)
{
    QString found;
    if (runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^%1$").arg(title)},
                &found) != 0)
        return {};
    return found.section(QLatin1Char('\n'), 0, 0);
}

struct Ending
{
    QProcess &process;
    ~Ending()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

class EntryPointOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        m_environment = spawnedProgramEnvironment(QDir(m_root.path()));
    }

    std::filesystem::path dataHome() const { return std::filesystem::path(m_root.filePath("data").toStdString()); }

    void start(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
};

void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
}

TEST_F(EntryPointOnRealX, AFailedMigrationLeavesNoNewDataBehindSoTheNextStartMigrates)
{
    // The production start: nothing names a data directory, so the program takes its default one.
    m_environment.remove(QStringLiteral("QUORVEL_DATA_DIRECTORY"));
    const std::filesystem::path legacy = dataHome() / "Pelwick/Darireri";
    const std::filesystem::path destination = dataHome() / "Quorvel/Darireri";
    const std::string configuration = R"({"schemaVersion":1,"settings":{},"bindings":{}})";
    struct Case
    {
        const char *name;
        /// Puts the earlier data in a state the migration refuses; answers what mends it.
        std::function<std::function<void()>(const std::filesystem::path &legacy)> spoil;
    };
    QLocalServer earlierProgram;
    const Case cases[] = {
        {"a symbolic link in the earlier folder",
         [](const std::filesystem::path &folder) -> std::function<void()> {
             std::filesystem::create_symlink("/etc/hostname", folder / "linked");
             return [folder] { std::filesystem::remove(folder / "linked"); };
         }},
        {"an invalid configuration",
         [&configuration](const std::filesystem::path &folder) -> std::function<void()> {
             writeFile(folder / "configuration.json", "{ not json");
             return [folder, configuration] { writeFile(folder / "configuration.json", configuration); };
         }},
        {"the earlier program running",
         [&](const std::filesystem::path &) -> std::function<void()> {
             const QString channel = m_root.filePath("runtime/quorvel");
             QDir().mkpath(channel);
             QFile::setPermissions(channel, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
             EXPECT_TRUE(earlierProgram.listen(channel + QStringLiteral("/local.pelwick.darireri.socket")));
             return [&earlierProgram] { earlierProgram.close(); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataHome() / "Quorvel");
        std::filesystem::remove_all(dataHome() / "Pelwick");
        writeFile(legacy / "configuration.json", configuration);
        const std::function<void()> mend = c.spoil(legacy);

        QProcess failing;
        const Ending endFailing{failing};
        start(failing, {QStringLiteral("--background")});
        QString alert;
        ASSERT_TRUE(pollUntil(
            [&] {
                alert = shownWindow(QStringLiteral("旧版资料尚未迁移"));
                return !alert.isEmpty();
            },
            60000))
            << "no alert told why the data was not migrated";
        // The user reads it and answers with Return, its one button "退出".
        ASSERT_EQ(
            runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert}), 0);
        ASSERT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);
        ASSERT_TRUE(failing.waitForFinished(30000)) << "Return on the alert did not end the program";
        EXPECT_FALSE(std::filesystem::exists(destination)) << "the failed start left a new data directory behind";

        // Mended, the next start tries again and carries the earlier data over.
        mend();
        QProcess retry;
        const Ending endRetry{retry};
        start(retry, {QStringLiteral("--background")});
        EXPECT_TRUE(pollUntil([&] { return std::filesystem::exists(destination / "configuration.json"); }, 60000))
            << "the next start made no data directory";
        retry.terminate();
        ASSERT_TRUE(retry.waitForFinished(30000));
        EXPECT_TRUE(std::filesystem::exists(destination / ZazovoruVoda::LegacyIdentityMigration::markerName))
            << "the next start did not migrate the earlier data";
    }
}

/// A web server on this machine that answers every request with one PNG and remembers the paths asked for.
class IconServer
{
public:
    IconServer()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 40));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    if (!m_received.contains("\r\n\r\n"))
                        return;
                    const QList<QByteArray> words = m_received.split(' ');
                    if (words.size() > 1)
                        paths << QString::fromLatin1(words.at(1));
                    m_received.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(m_png.size()) + "\r\nConnection: close\r\n\r\n" + m_png);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    QStringList paths;

private:
    QTcpServer m_server;
    QByteArray m_png;
    QByteArray m_received;
};

/// Runs this process's event loop (the server above answers in it) until `condition` holds or `milliseconds` pass.
bool serveUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents(std::chrono::milliseconds(20));
    return condition();
}

TEST_F(EntryPointOnRealX, AWebKeysFormInTheRunningProgramFetchesItsSitesIcon)
{
    IconServer server;
    ASSERT_NE(server.port(), 0);
    ZazovoruVoda::DarireriConfiguration configuration;
    configuration.bindings.clear();
    configuration.settings.defaultView = ZazovoruVoda::DarireriDefaultView::keys;
    configuration.settings.darireriHotKey = ZazovoruVoda::BindingHotKey{38, true, true, false, false};
    ZazovoruVoda::ConfigurationStore(m_root.filePath("launcher/configuration.json").toStdString()).save(configuration);

    QProcess program;
    const Ending ending{program};
    start(program, {QStringLiteral("--launcher")});
    QString panel;
    ASSERT_TRUE(pollUntil(
        [&] {
            panel = shownWindow(QStringLiteral("Quorvel 启动器"));
            return !panel.isEmpty();
        },
        60000))
        << "the launcher never showed";
    QString active;
    ASSERT_TRUE(pollUntil(
        [&] {
            runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &active);
            return active == panel;
        },
        20000))
        << "the launcher never took the keyboard";

    // Key 1 opens its chooser; the fourth kind is the web page, whose form takes the name first, then the address.
    const auto key = [](const QString &keys) {
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), keys}) == 0;
    };
    ASSERT_TRUE(key(QStringLiteral("1")));
    ASSERT_TRUE(pollUntil(
        [&] {
            runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &active);
            return !active.isEmpty() && active != panel;
        },
        20000))
        << "the chooser never took the keyboard";
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(pollUntil([&] { return !shownWindow(QStringLiteral("绑定网页")).isEmpty(); }, 20000))
        << "the web form never opened";
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    ASSERT_EQ(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                            QStringLiteral("http://127.0.0.1:%1/").arg(server.port())}),
        0);

    EXPECT_TRUE(serveUntil([&] { return server.paths.contains(QStringLiteral("/favicon.ico")); }, 60000))
        << "no request for the site's icon reached the server; asked for: "
        << server.paths.join(QStringLiteral(", ")).toStdString();
}

} // namespace

} // namespace EntryPointOnRealXTestCases
