// The calendar migration suite's steps over the real model: a sound fixture passes all 54 of its own checks; a
// fixture folder that cannot be written ends the steps after the badge matrix with one failed fixture check; the
// editor error scenario keeps its render of the opened editor.

#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <fstream>

namespace CalendarMigrationChecksTestCases {

using QuorvelDarireri::CalendarMigrationChecks;
using QuorvelDarireri::CheckCounts;

TEST(CalendarMigrationChecks, TheStepsPassOverASoundFixtureAndStopAtAnUnwritableOne)
{
    struct Case
    {
        const char *name;
        bool blocked;
        CheckCounts expected;
        bool continues;
        const char *lastLine;
    };
    const Case cases[] = {
        {"sound fixture", false, {54, 0}, true, "PASS month navigation selects a valid first day in the new month"},
        // The folder lies below a regular file, so the reminder document cannot be written even as root.
        {"folder below a regular file", true, {31, 1}, false, "FAIL calendar migration fixture: "},
    };
    for (const Case &testCase : cases) {
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "migration";
        if (testCase.blocked) {
            std::ofstream(std::filesystem::path(temporary.path().toStdString()) / "file") << "x";
            folder = std::filesystem::path(temporary.path().toStdString()) / "file" / "migration";
        }
        CheckCounts counts;
        testing::internal::CaptureStdout();
        const bool continues = CalendarMigrationChecks::runPageSteps(counts, folder);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, testCase.expected) << testCase.name << "\n" << output;
        EXPECT_EQ(continues, testCase.continues) << testCase.name;
        const std::size_t lastStart = output.rfind('\n', output.size() - 2);
        const std::string last = output.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
        EXPECT_EQ(last.rfind(testCase.lastLine, 0), 0u) << testCase.name << ": " << last;
    }
}

/// QUORVEL_USAGE_OUTPUT set for one case, restored afterwards.
class ScopedOutputFolder
{
public:
    explicit ScopedOutputFolder(const QString &folder)
        : m_had(qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT")), m_old(qgetenv("QUORVEL_USAGE_OUTPUT"))
    {
        qputenv("QUORVEL_USAGE_OUTPUT", folder.toUtf8());
    }
    ~ScopedOutputFolder()
    {
        if (m_had)
            qputenv("QUORVEL_USAGE_OUTPUT", m_old);
        else
            qunsetenv("QUORVEL_USAGE_OUTPUT");
    }

private:
    bool m_had;
    QByteArray m_old;
};

// During a native-UI check run the editor error scenario keeps the opened reminder editor as "reminder-editor.png"
// in the output folder, and all its checks pass; a render that cannot be written ends the scenario after the two
// layout checks with one failed fixture check.
TEST(CalendarMigrationChecks, TheEditorScenarioKeepsTheOpenedEditorAsARender)
{
    const QStringList checkRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")};
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path root(temporary.path().toStdString());
    std::ofstream(root / "blocker") << "x";
    struct Case
    {
        const char *name;
        QString output;
        CheckCounts expected;
        const char *lastLine;
    };
    const Case cases[] = {
        {"writable folder",
         temporary.filePath(QStringLiteral("renders")),
         {11, 0},
         "PASS calendar editor fixtures use only isolated local reminders"},
        {"folder below a regular file",
         temporary.filePath(QStringLiteral("blocker/renders")),
         {3, 1},
         "FAIL calendar editor error fixture: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedOutputFolder output(c.output);
        testing::internal::CaptureStdout();
        const CheckCounts counts =
            CalendarMigrationChecks::runEditorErrorScenario(root / c.name / "editor-errors", checkRun);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, c.expected) << printed;
        const std::size_t lastStart = printed.rfind('\n', printed.size() - 2);
        const std::string last = printed.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
        EXPECT_EQ(last.rfind(c.lastLine, 0), 0u) << last;
    }
    const QImage render(temporary.filePath(QStringLiteral("renders/reminder-editor.png")), "PNG");
    ASSERT_FALSE(render.isNull());
    EXPECT_EQ(render.size() / render.devicePixelRatio(), QSize(900, 760));
    // Kept with the other renders, to be looked at.
    render.save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/reminder-editor.png"));
}

// A failed save answered with a native alert on the host, beside the inline error, is not the inline error alone:
// while the alert stays up, the four checks that rule out a sheet on the host fail (the inline error, the retry, the
// shared error modal and its dismissal); a plain window the host owns is no alert.
TEST(CalendarMigrationChecks, TheEditorScenarioFailsANativeAlertOnTheHost)
{
    const QStringList checkRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")};
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path root(temporary.path().toStdString());
    struct Case
    {
        const char *name;
        Qt::WindowType type;
        CheckCounts expected;
    };
    const Case cases[] = {
        {"dialog window", Qt::Dialog, {11, 4}},
        {"sheet", Qt::Sheet, {11, 4}},
        {"plain owned window", Qt::Window, {11, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The host owns the alert and takes it down with the scenario.
        QPointer<QWidget> alert;
        testing::internal::CaptureStdout();
        const CheckCounts counts = CalendarMigrationChecks::runEditorErrorScenario(
            root / c.name / "editor-errors", checkRun, [&alert, &c](QWidget &host) {
                alert = new QWidget(&host, c.type);
                alert->resize(240, 120);
                alert->show();
            });
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(alert.isNull());
        EXPECT_EQ(counts, c.expected) << printed;
        if (c.expected.failures > 0) {
            for (const char *failed : {"FAIL the actual cached calendar editor displays its inline validation text",
                                       "FAIL successful calendar retry leaves no stale inline error",
                                       "FAIL an independent calendar error appears as the real shared centered modal",
                                       "FAIL dismissing the shared calendar error clears its observed message"}) {
                EXPECT_NE(printed.find(failed), std::string::npos) << failed << "\n" << printed;
            }
        }
    }
}

} // namespace CalendarMigrationChecksTestCases
