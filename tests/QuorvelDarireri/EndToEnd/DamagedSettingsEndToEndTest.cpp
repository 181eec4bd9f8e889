// The real executable started on a real X server (see scripts/with-desktop-session.sh) over a settings document
// that a user or another program damaged: nested 100,000 levels deep, which once ended every start with an exhausted
// stack before any window, or holding values of the wrong type, which a start replaced without keeping the original.
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include "Support/DeepJson.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>

namespace DamagedSettingsEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::fileBytes;
using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

bool panelVisible()
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", QStringLiteral("Quorvel 启动器")});
    return search.waitForFinished(15000) && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
}

class DamagedSettingsEndToEndTest : public testing::Test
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
        ZazovoruVoda::ConfigurationStore(root.filePath("launcher/configuration.json").toStdString())
            .save(ZazovoruVoda::DarireriConfiguration{});
        m_settings = root.filePath("launcher/user-defaults.json");

        m_environment = spawnedProgramEnvironment(root);
        m_environment.insert("XDG_DATA_DIRS", root.filePath("dirs"));
    }

    void TearDown() override
    {
        if (m_instance.state() != QProcess::NotRunning) {
            m_instance.kill();
            m_instance.waitForFinished();
        }
    }

    void writeSettings(const QByteArray &bytes)
    {
        QFile file(m_settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void start()
    {
        m_instance.setProcessEnvironment(m_environment);
        m_instance.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
        ASSERT_TRUE(m_instance.waitForStarted());
        const QString socket = QDir(m_root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
        ASSERT_TRUE(
            pollUntil([&] { return QFile::exists(socket) || m_instance.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(m_instance.state(), QProcess::Running)
            << "the instance ended while starting: exit status " << m_instance.exitStatus() << ", code "
            << m_instance.exitCode();
    }

    /// A second launch hands its request to the instance, whose panel then shows: the start went all the way
    /// through and the instance answers.
    void expectAnsweringInstance()
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--launcher"});
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(pollUntil(panelVisible, 15000)) << "the instance did not show its panel";
        EXPECT_EQ(m_instance.state(), QProcess::Running);
    }

    void terminateAndExpectACleanEnd()
    {
        m_instance.terminate();
        ASSERT_TRUE(m_instance.waitForFinished(15000)) << "SIGTERM did not end the instance";
        EXPECT_EQ(m_instance.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_instance.exitCode(), 0);
    }

    QStringList preservedCopies() const
    {
        return QDir(m_root.path() + "/launcher")
            .entryList({QStringLiteral("user-defaults.preserved-*.json")}, QDir::Files, QDir::Name);
    }

    QProcess m_instance;
    QTemporaryDir m_root;
    QString m_settings;
    QProcessEnvironment m_environment;
};

TEST_F(DamagedSettingsEndToEndTest, SettingsNestedAHundredThousandLevelsDeepAreKeptAndTheProgramRuns)
{
    const QByteArray deep = QByteArray::fromStdString(ZazovoruVodaTests::DeepJson::withDeepMember(
        "{\n  \"NSWindow Frame QuorvelWorkbench\": \"120 80 1180 760 0 0 1920 1080 \",\n"
        "  \"Quorvel.applicationIcon\": \"desk\"\n}\n",
        ZazovoruVodaTests::DeepJson::kStackExhaustingLevels));
    writeSettings(deep);
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch == 0 ? "first start" : "second start");
        start();
        expectAnsweringInstance();
        terminateAndExpectACleanEnd();
        EXPECT_EQ(fileBytes(m_settings), deep) << "the damaged settings were changed";
        EXPECT_TRUE(preservedCopies().isEmpty()) << "a file that is never written needs no copy";
    }
}

TEST_F(DamagedSettingsEndToEndTest, SettingsOfTheWrongTypeAreKeptAsideBeforeTheStartReplacesThem)
{
    const QByteArray original = "{\n  \"Quorvel.applicationIcon\": 5,\n  \"something else\": [1, 2]\n}\n";
    writeSettings(original);
    start();
    // The start stores the application icon it shows, replacing the number.
    ASSERT_TRUE(pollUntil([&] { return !preservedCopies().isEmpty(); }, 30000)) << "no copy was kept";
    const QStringList copies = preservedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(fileBytes(m_root.path() + "/launcher/" + copies.front()), original);
    EXPECT_TRUE(pollUntil([&] { return fileBytes(m_settings).contains("\"desk\""); }, 15000));
    EXPECT_TRUE(fileBytes(m_settings).contains("something else")) << "other keys survive the replacement";
    // The replacement happens early in the start; the clean end is asked of an instance that is all the way up.
    expectAnsweringInstance();
    terminateAndExpectACleanEnd();
    // And it is said, once, on stderr as in the window.
    const QString errors = QString::fromUtf8(m_instance.readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("设置文件中有类型不符的值")), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("quorvel: 设置文件中有类型不符的值，已换成默认值；原文件已保留为“") +
                                copies.front() + QStringLiteral("”。")))
        << errors.toStdString();
}

} // namespace

} // namespace DamagedSettingsEndToEndTestCases
