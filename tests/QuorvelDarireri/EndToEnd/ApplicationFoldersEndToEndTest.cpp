// A desktop entry that is not a regular file, end to end: the real executable on a real X server and session bus (see
// scripts/with-desktop-session.sh) starts with a named pipe among the entries of its applications folder. Nothing
// ever writes to that pipe: reading it as an entry would block whichever worker reads the entries for good. The
// program must show its window, end on SIGTERM, and let a later launch hand its request over.
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <ostream>

namespace ApplicationFoldersEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

struct ApplicationFolderCase
{
    const char *name;
    /// The entry's place below the data home's "applications" folder.
    const char *entry;
};

void PrintTo(const ApplicationFolderCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

const ApplicationFolderCase kCases[] = {
    {"a named pipe as an entry of the folder", "planted.desktop"},
    {"a named pipe as an entry of a vendor folder", "vendor/planted.desktop"},
};

bool workbenchWindowShows()
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^Quorvel$"});
    return search.waitForFinished(10000) && search.exitCode() == 0;
}

class ApplicationFoldersEndToEndTest : public testing::TestWithParam<ApplicationFolderCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        m_environment = spawnedProgramEnvironment(root);
        // The exit status tells how the program ended; a leak report at exit would hide that.
        m_environment.insert("ASAN_OPTIONS", m_environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_first, &m_second})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    QString socketPath() const { return QDir(m_root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket"); }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_first;
    QProcess m_second;
};

TEST_P(ApplicationFoldersEndToEndTest, APipeAmongTheEntriesNeitherHoldsTheStartNorTheEnd)
{
    const QString entry = QDir(m_root.path()).filePath(QStringLiteral("data/applications/") + GetParam().entry);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);

    m_first.setProcessEnvironment(m_environment);
    m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_first.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
    ASSERT_TRUE(m_first.waitForStarted());
    ASSERT_TRUE(pollUntil(workbenchWindowShows, 20000)) << "the workbench window never showed";
    ASSERT_TRUE(QFile::exists(socketPath())) << "the window showed before the instance listened";

    // A second launch hands its request to the running instance and ends at once.
    m_second.setProcessEnvironment(m_environment);
    m_second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
    ASSERT_TRUE(m_second.waitForFinished(5000)) << "the second launch did not end: the instance never answered";
    EXPECT_EQ(m_second.exitCode(), 0) << "the second launch did not forward its request";

    // The cleaning module's first reading of the desktop entries starts with the module; let it reach the pipe.
    QThread::msleep(1000);
    ASSERT_EQ(m_first.state(), QProcess::Running);

    ASSERT_EQ(::kill(pid_t(m_first.processId()), SIGTERM), 0);
    ASSERT_TRUE(m_first.waitForFinished(20000)) << "SIGTERM never ended the program";
    EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit);

    // The instance is gone, socket and all: the next launch runs as the instance and shows its window again.
    m_second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
    ASSERT_TRUE(m_second.waitForStarted());
    EXPECT_TRUE(pollUntil(workbenchWindowShows, 5000)) << "a later launch did not start as the instance";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplicationFoldersEndToEndTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ApplicationFolderCase> &info) {
                             return info.index == 0 ? std::string("PipeInTheFolder")
                                                    : std::string("PipeInAVendorFolder");
                         });

} // namespace

} // namespace ApplicationFoldersEndToEndTestCases
