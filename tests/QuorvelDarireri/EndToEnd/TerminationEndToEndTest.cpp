// A termination the system asks for, end to end: the real executable on a real X server and session bus (see
// scripts/with-desktop-session.sh) gets SIGTERM while its workbench shows a dialog it opened itself, or while a
// module's document cannot be written. Nobody may be there to answer: the program must end on its own, keep the
// documents it found as they were, and say what it could not save through the desktop's notification server.
#include "QuorvelDarireri/Fakes/NotificationDaemonMock.h"
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace TerminationEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::fileBytes;
using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

struct TerminationCase
{
    const char *name;
    /// Files placed in the data directory before the start, relative to it; each must be byte-identical after.
    std::map<QString, QByteArray> documents;
    /// A text the failure notification's body must hold; none when nothing fails to save.
    const char *expectedReport;
};

void PrintTo(const TerminationCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

const TerminationCase kCases[] = {
    {"a damaged Workbench/preferences.json keeps its message dialog open",
     {{"Workbench/preferences.json", "{\"schemaVersion\": 1, \"sampleInterval\": "}},
     nullptr},
    {"the network records cannot be saved: Workbench/Device is a regular file",
     {{"Workbench/Device", "a regular file where the device folder belongs\n"}},
     "网络记录保存失败"},
};

class TerminationEndToEndTest : public testing::TestWithParam<TerminationCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        for (const char *folder : {"data", "config", "runtime", "launcher/Workbench"})
            ASSERT_TRUE(root.mkpath(folder));
        m_environment = spawnedProgramEnvironment(root);
        // The exit status tells how the program ended; a leak report at exit would hide that.
        m_environment.insert("ASAN_OPTIONS", m_environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        m_notifications.start();
    }

    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished();
        }
    }

    QString dataPath(const QString &relative) const { return QDir(m_root.path()).filePath("launcher/" + relative); }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_first;
    QuorvelDarireri::NotificationDaemonMock m_notifications;
};

TEST_P(TerminationEndToEndTest, SigtermEndsTheProgramKeepsTheDocumentsAndReportsWhatFailed)
{
    const TerminationCase &testCase = GetParam();
    for (const auto &[relative, bytes] : testCase.documents) {
        QFile file(dataPath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    m_first.setProcessEnvironment(m_environment);
    m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_first.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
    ASSERT_TRUE(m_first.waitForStarted());
    const QString socket = QDir(m_root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(socket); }, 30000)) << "never listened";

    // A second launch shows the workbench window, and with it whatever dialog the start-up opened.
    QProcess second;
    second.setProcessEnvironment(m_environment);
    second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    ASSERT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(pollUntil(
        [] {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--name", "^Quorvel$"});
            return search.waitForFinished(10000) && search.exitCode() == 0;
        },
        30000))
        << "the workbench window never showed";
    // The window's first layout and the modules' first samples run before the signal comes.
    QThread::msleep(1500);
    ASSERT_EQ(m_first.state(), QProcess::Running);

    ASSERT_EQ(::kill(pid_t(m_first.processId()), SIGTERM), 0);
    // A bound on the wait, not a measure of speed: a lost signal would leave the program running for good.
    ASSERT_TRUE(m_first.waitForFinished(5000)) << "the program was still running 5 s after SIGTERM";
    EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit) << "the program did not end through its own quit";
    EXPECT_EQ(m_first.exitCode(), 0);

    for (const auto &[relative, bytes] : testCase.documents)
        EXPECT_EQ(fileBytes(dataPath(relative), "<unreadable>"), bytes) << relative.toStdString() << " changed";

    bool reported = false;
    for (const QVariantList &call : QuorvelDarireri::NotificationDaemonMock::notifyCalls())
        if (call.size() > 4 && testCase.expectedReport &&
            call.at(4).toString().contains(QString::fromUtf8(testCase.expectedReport)))
            reported = true;
    EXPECT_EQ(reported, testCase.expectedReport != nullptr) << "the failed save was not reported by notification";
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminationEndToEndTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TerminationCase> &info) {
                             return info.index == 0 ? std::string("DamagedPreferencesDialog")
                                                    : std::string("UnwritableNetworkRecords");
                         });

struct StartUpCase
{
    const char *name;
    /// Files placed in the user's data folder ($XDG_DATA_HOME) before the start; the folder is not made without.
    std::map<QString, QByteArray> userData;
    /// What shows that the start-up got as far as the case needs, before the signal comes.
    std::function<bool(const QDir &userData)> reached;
};

bool windowShows(const QString &title)
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    return search.waitForFinished(10000) && search.exitCode() == 0;
}

// The program's own data directory, not a test's: the earlier identity is looked for only there.
TEST(TerminationAtStartUp, SigtermEndsTheProgramHoweverFarItsStartGot)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
    const std::vector<StartUpCase> cases{
        // A new account: nothing has made the data folder yet. The program starts and writes its first
        // configuration, instead of refusing the missing folder as an unsafe place to migrate from.
        {"an account without a data folder",
         {},
         [](const QDir &data) { return QFile::exists(data.filePath("Quorvel/Darireri/configuration.json")); }},
        // The earlier identity's data cannot be moved: the start-up shows why in a modal alert, which nobody
        // answers when the session ends.
        {"the alert of a failed migration",
         {{"Pelwick/Darireri/configuration.json", "{"}},
         [](const QDir &) { return windowShows(QStringLiteral("旧版资料尚未迁移")); }},
    };
    for (const StartUpCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QProcessEnvironment environment = QuorvelDarireri::TestSupport::spawnedProgramEnvironment(QDir(root.path()));
        environment.remove("QUORVEL_DATA_DIRECTORY");
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        const QDir data(root.filePath("share"));
        environment.insert("XDG_DATA_HOME", data.path());
        for (const auto &[relative, bytes] : testCase.userData) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(data.filePath(relative)).path()));
            QFile file(data.filePath(relative));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
        ASSERT_TRUE(program.waitForStarted());
        const bool reached = pollUntil([&] { return testCase.reached(data); }, 60000);
        if (!reached)
            program.kill();
        ASSERT_TRUE(reached) << "the start-up never got there";
        ASSERT_EQ(program.state(), QProcess::Running);

        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        // A bound on the wait, not a measure of speed: a signal nobody takes leaves the program running for good.
        const bool ended = program.waitForFinished(10000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program was still running 10 s after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program did not end through its own quit";
        for (const auto &[relative, bytes] : testCase.userData)
            EXPECT_EQ(fileBytes(data.filePath(relative), "<unreadable>"), bytes) << relative.toStdString();
    }
}

} // namespace

} // namespace TerminationEndToEndTestCases
