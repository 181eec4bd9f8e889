// The launcher as a person uses it, end to end: the real executable on a real X server (Xvfb with openbox, see
// scripts/with-desktop-session.sh), a fixture application folder and a configuration of its own; key presses come
// from xdotool through XTest, exactly as a keyboard would send them.
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>

namespace LauncherEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

const QString kPanelTitle = QStringLiteral("Quorvel 启动器");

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
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool panelVisible()
{
    return runTool("xdotool", {"search", "--onlyvisible", "--name", kPanelTitle}) == 0;
}

class LauncherEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        for (const char *folder : {"data/applications", "dirs", "config", "runtime", "launcher"})
            ASSERT_TRUE(root.mkpath(folder));
        m_marker = root.filePath("launched.marker");

        // One application whose command leaves a marker, so a launch is seen from outside the program.
        QFile entry(root.filePath("data/applications/quorvel-e2e-marker.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Zebrafinch Marker\n"
                                   "Exec=/usr/bin/touch %1\n")
                        .arg(m_marker)
                        .toUtf8());
        entry.close();

        // Opens on the applications view with typed text, summoned by Ctrl+Alt+J.
        ZazovoruVoda::DarireriConfiguration configuration;
        configuration.settings.defaultView = ZazovoruVoda::DarireriDefaultView::applications;
        configuration.settings.defaultSearchInputMode = ZazovoruVoda::SearchInputMode::text;
        configuration.settings.darireriHotKey = ZazovoruVoda::BindingHotKey{38, true, true, false, false};
        ZazovoruVoda::ConfigurationStore(root.filePath("launcher/configuration.json").toStdString())
            .save(configuration);

        m_environment = spawnedProgramEnvironment(root);
        m_environment.insert("XDG_DATA_DIRS", root.filePath("dirs"));
    }

    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.terminate();
            if (!m_first.waitForFinished(10000)) {
                m_first.kill();
                m_first.waitForFinished();
            }
        }
    }

    QProcess m_first;
    QTemporaryDir m_root;
    QString m_marker;
    QProcessEnvironment m_environment;
};

TEST_F(LauncherEndToEndTest, AHotKeyATypedQueryAndReturnLaunchAndASecondLaunchShowsThePanel)
{
    m_first.setProcessEnvironment(m_environment);
    m_first.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
    ASSERT_TRUE(m_first.waitForStarted());
    // The instance is ready once its single-instance socket answers; a second `--background` launch would
    // otherwise race it, so wait for the socket file.
    const QString socket = QDir(m_root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(socket); }, 30000)) << "the first instance never listened";
    ASSERT_FALSE(panelVisible()) << "a background start shows no panel";

    // The hot key grab is in place once the instance listens; XTest presses it like a keyboard.
    ASSERT_TRUE(pollUntil(
        [&] {
            runTool("xdotool", {"key", "--clearmodifiers", "ctrl+alt+j"});
            return pollUntil(panelVisible, 1500);
        },
        20000))
        << "the hot key did not show the panel";

    ASSERT_EQ(runTool("xdotool", {"type", "--delay", "40", "Zebrafinch"}), 0);
    // The result list follows each keystroke; Return activates the selected (first) result.
    QThread::msleep(300);
    ASSERT_EQ(runTool("xdotool", {"key", "Return"}), 0);
    EXPECT_TRUE(pollUntil([&] { return QFile::exists(m_marker); }, 15000)) << "the application was not launched";
    EXPECT_TRUE(pollUntil([] { return !panelVisible(); }, 10000)) << "the panel stays after a launch";

    // A second launch hands its request to the first instance and ends with status 0.
    QProcess second;
    second.setProcessEnvironment(m_environment);
    second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--launcher"});
    // It ends once the first instance took the request; the bound only catches one that never ends (a sanitizer
    // build on a busy machine has taken over 30 s to start, hand over and end).
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(pollUntil(panelVisible, 10000)) << "the first instance did not show its panel";
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

} // namespace

} // namespace LauncherEndToEndTestCases
