// The real executable on a real X server (see scripts/with-desktop-session.sh) over a private space one of whose
// documents is a named pipe. Opening one waited for a writer that never comes, on the interface's thread, while the
// workbench was being made: no window, SIGTERM ignored, and every later launch waiting for an answer that never came.
#include "QuorvelDarireri/Support/SpawnedProgram.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"

#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

namespace DamagedVaultEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

struct PipeCase
{
    const char *name;
    /// The private space's document made a named pipe, in Workbench/Vault.
    const char *document;
    /// What the start says of it.
    const char *notice;
};

void PrintTo(const PipeCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

const PipeCase kCases[] = {
    {"LockPreferences", "protection.json", "锁定偏好无法读取，原文件已保留"},
    {"PasswordHints", "password-hints.json", "密码提示无法读取，原文件已保留"},
    {"VaultFileWithAHint", "private.quorvelvault", "私密资料文件“private.quorvelvault”无法读取，原文件已保留"},
};

bool workbenchVisible()
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^Quorvel$"});
    return search.waitForFinished(10000) && search.exitCode() == 0;
}

class DamagedVaultEndToEndTest : public testing::TestWithParam<PipeCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        m_environment = spawnedProgramEnvironment(QDir(m_root.path()));
        // The exit status tells how the program ended; a leak report at exit would hide that.
        m_environment.insert("ASAN_OPTIONS", m_environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        m_vault = std::filesystem::path(m_root.path().toStdString()) / "launcher/Workbench/Vault";
        QuorvelDarireriTests::plantSharedTestVault(m_vault);
        ZazovoruVoda::VaultPasswordHints hints;
        hints.records.push_back({QuorvelDarireriTests::sharedTestVault().envelope.salt, "马和电池"});
        QFile file(QString::fromStdString((m_vault / "password-hints.json").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(hints.encode()));
    }

    void TearDown() override
    {
        if (m_instance.state() != QProcess::NotRunning) {
            m_instance.kill();
            m_instance.waitForFinished();
        }
    }

    void start()
    {
        m_instance.setProcessEnvironment(m_environment);
        m_instance.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
        ASSERT_TRUE(m_instance.waitForStarted());
        const QString socket = QDir(m_root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
        ASSERT_TRUE(
            pollUntil([&] { return QFile::exists(socket) || m_instance.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(m_instance.state(), QProcess::Running) << "the instance ended while starting";
    }

    /// A second plain launch hands its request to the instance and ends; answers whether it did so with success.
    bool forward()
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
        return second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    std::filesystem::path m_vault;
    QProcess m_instance;
};

TEST_P(DamagedVaultEndToEndTest, TheWindowAppearsTheDocumentIsNamedAndSigtermEndsTheProgram)
{
    const PipeCase &testCase = GetParam();
    const std::filesystem::path pipe = m_vault / testCase.document;
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(forward()) << "the launch that asks for the workbench did not hand its request over";
    // Bounds on waits, not measures of speed: a start that waits on the pipe never shows the window, and a
    // program stuck on it never ends on SIGTERM.
    ASSERT_TRUE(pollUntil(workbenchVisible, 20000)) << "the workbench window never showed";

    ASSERT_EQ(::kill(pid_t(m_instance.processId()), SIGTERM), 0);
    ASSERT_TRUE(m_instance.waitForFinished(20000)) << "SIGTERM never ended the program";
    EXPECT_EQ(m_instance.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_instance.exitCode(), 0);
    const QString log = QString::fromUtf8(m_instance.readAllStandardError());
    EXPECT_TRUE(log.contains(QString::fromUtf8(testCase.notice))) << log.toStdString();
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe))) << "the pipe was replaced";

    // A later start is not held up by the earlier one: it comes up and the next launch hands over to it.
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(forward()) << "a launch after the restart did not hand its request over";
    EXPECT_TRUE(pollUntil(workbenchVisible, 20000));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedVaultEndToEndTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PipeCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace DamagedVaultEndToEndTestCases
