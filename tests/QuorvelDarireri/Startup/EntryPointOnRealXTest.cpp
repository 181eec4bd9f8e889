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
#include <QRect>
#include <QRegularExpression>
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

/// The windows the window manager manages, bottom first, as decimal ids (as xdotool prints them).
QStringList stackingOrder()
{
    QString printed;
    runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &printed);
    QStringList windows;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(printed); match.hasNext();)
        windows << QString::number(match.next().captured().toULongLong(nullptr, 16));
    return windows;
}

/// Whether the window `upper` is shown stacked above the window `lower` (both managed and shown).
bool shownAbove(const QString &upper, const QString &lower)
{
    const QStringList order = stackingOrder();
    return !upper.isEmpty() && !lower.isEmpty() && order.indexOf(upper) > order.indexOf(lower) &&
           order.indexOf(lower) >= 0;
}

QRect windowFrame(const QString &window)
{
    QString printed;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window},
            &printed);
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString &line : printed.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            x = value.toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            y = value.toInt();
        else if (line.startsWith(QLatin1String("WIDTH=")))
            width = value.toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            height = value.toInt();
    }
    return QRect(x, y, width, height);
}

// The launcher panel and its cards stand above every window. The workbench's "退出 Quorvel？" is a sheet of the
// workbench window: asked for there while the panel and a card with an edit still show, it must not open beneath
// them, where it would take the keys unseen. The launcher's own question about the edit comes after, above both.
TEST_F(EntryPointOnRealX, TheWorkbenchsQuitQuestionOpensInViewWhileTheLauncherAndAnEditedCardShow)
{
    ZazovoruVoda::DarireriConfiguration configuration;
    configuration.bindings.clear();
    configuration.settings.defaultView = ZazovoruVoda::DarireriDefaultView::keys;
    configuration.settings.darireriHotKey = ZazovoruVoda::BindingHotKey{38, true, true, false, false};
    ZazovoruVoda::ConfigurationStore(m_root.filePath("launcher/configuration.json").toStdString()).save(configuration);

    QProcess program;
    const Ending ending{program};
    start(program, {});
    QString workbench;
    ASSERT_TRUE(pollUntil(
        [&] {
            workbench = shownWindow(QStringLiteral("Quorvel"));
            return !workbench.isEmpty();
        },
        60000))
        << "the workbench never showed";
    const auto key = [](const QString &keys) {
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), keys}) == 0;
    };
    const auto active = [] {
        QString window;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &window);
        return window;
    };
    QString panel;
    ASSERT_TRUE(pollUntil(
        [&] {
            panel = shownWindow(QStringLiteral("Quorvel 启动器"));
            if (panel.isEmpty())
                key(QStringLiteral("ctrl+alt+j"));
            return !panel.isEmpty() && active() == panel;
        },
        30000))
        << "the hot key never showed the launcher with the keyboard";

    // Key Z's chooser, its fourth kind (the web page), and a name typed into its form.
    ASSERT_TRUE(key(QStringLiteral("z")));
    ASSERT_TRUE(pollUntil([&] { return !active().isEmpty() && active() != panel; }, 20000))
        << "the chooser never took the keyboard";
    for (const char *step : {"Down", "Down", "Down", "Return"})
        ASSERT_TRUE(key(QString::fromLatin1(step)));
    QString card;
    ASSERT_TRUE(pollUntil(
        [&] {
            card = shownWindow(QStringLiteral("绑定网页"));
            return !card.isEmpty() && active() == card;
        },
        20000))
        << "the web form never opened with the keyboard";
    ASSERT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("40"), QStringLiteral("docs")}),
              0);

    // A click on the workbench beside the launcher: the workbench takes the keyboard, the launcher and its card stay.
    const QRect bench = windowFrame(workbench);
    const QRect launcher = windowFrame(panel).united(windowFrame(card));
    QPoint beside(bench.left() + 12, bench.top() + 12);
    if (launcher.contains(beside))
        beside = QPoint(bench.left() + 12, bench.bottom() - 12);
    ASSERT_FALSE(launcher.contains(beside)) << "the launcher covers the workbench whole";
    ASSERT_EQ(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(beside.x()),
                                            QString::number(beside.y()), QStringLiteral("click"), QStringLiteral("1")}),
        0);
    ASSERT_TRUE(pollUntil([&] { return active() == workbench; }, 20000)) << "the workbench never took the keyboard";

    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    const auto covers = [&](const QString &title) {
        const QString window = shownWindow(title);
        return !window.isEmpty() && shownAbove(window, workbench);
    };
    EXPECT_TRUE(pollUntil(
        [&] {
            return active() == workbench && !covers(QStringLiteral("Quorvel 启动器")) &&
                   !covers(QStringLiteral("绑定网页"));
        },
        20000))
        << "the question opened beneath the launcher panel or its card";

    // Tab from the sheet to 取消, 只关闭窗口 and 退出 Quorvel, which Space presses: the launcher asks about the edit,
    // above its panel and its card, and 继续编辑 (Tab, Return) gives the card its keyboard back.
    for (const char *step : {"Tab", "Tab", "Tab", "space"})
        ASSERT_TRUE(key(QString::fromLatin1(step)));
    QString question;
    EXPECT_TRUE(pollUntil(
        [&] {
            question = shownWindow(QStringLiteral("还有未保存的修改"));
            const QString shownPanel = shownWindow(QStringLiteral("Quorvel 启动器"));
            const QString shownCard = shownWindow(QStringLiteral("绑定网页"));
            return !question.isEmpty() && active() == question && shownAbove(question, shownPanel) &&
                   shownAbove(question, shownCard);
        },
        20000))
        << "the launcher's question is not above its panel and card with the keyboard";
    ASSERT_FALSE(question.isEmpty());
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(pollUntil(
        [&] {
            card = shownWindow(QStringLiteral("绑定网页"));
            return shownWindow(QStringLiteral("还有未保存的修改")).isEmpty() && !card.isEmpty() && active() == card;
        },
        20000))
        << "继续编辑 did not give the card its keyboard back";
    EXPECT_EQ(program.state(), QProcess::Running) << "继续编辑 quit the program";
}

} // namespace

} // namespace EntryPointOnRealXTestCases
