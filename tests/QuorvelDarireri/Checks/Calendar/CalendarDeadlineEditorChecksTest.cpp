// The deadline editor suite over the real editor: during a check run with an output folder it keeps the editor as
// it opens and with its counting rule applied, and passes all its checks; a render that cannot be written ends the
// run before its first check with the one failed fixture check.

#include "QuorvelDarireri/Checks/Calendar/CalendarDeadlineEditorChecks.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace CalendarDeadlineEditorChecksTestCases {

using QuorvelDarireri::CalendarDeadlineEditorChecks;
using QuorvelDarireri::CheckCounts;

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

TEST(CalendarDeadlineEditorChecks, TheRunKeepsTheOpenedAndTheCountedEditorAsRenders)
{
    const QStringList checkRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--calendar-deadline-editor-check")};
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    std::ofstream(std::filesystem::path(temporary.path().toStdString()) / "blocker") << "x";
    struct Case
    {
        const char *name;
        QString output;
        CheckCounts expected;
        const char *firstVerdict;
    };
    const Case cases[] = {
        {"writable folder",
         temporary.filePath(QStringLiteral("renders")),
         {32, 0},
         "PASS deadline editor opens at shared 640 width and gives no-deadline explanatory text"},
        // The folder lies below a regular file: the first render fails before anything is checked.
        {"folder below a regular file",
         temporary.filePath(QStringLiteral("blocker/renders")),
         {1, 1},
         "FAIL deadline editor fixture: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedOutputFolder output(c.output);
        CheckCounts counts;
        testing::internal::CaptureStdout();
        CalendarDeadlineEditorChecks::run(counts, checkRun);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, c.expected) << printed;
        // The first result line: a render failure stops the run before the width check.
        std::istringstream lines(printed);
        std::string first;
        for (std::string line; first.empty() && std::getline(lines, line);)
            if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
                first = line;
        EXPECT_EQ(first.rfind(c.firstVerdict, 0), 0u) << printed;
    }
    for (const char *name : {"calendar-deadline-initial.png", "calendar-deadline-editor.png"}) {
        const QImage render(temporary.filePath(QStringLiteral("renders/") + QString::fromUtf8(name)), "PNG");
        ASSERT_FALSE(render.isNull()) << name;
        EXPECT_EQ(render.size() / render.devicePixelRatio(), QSize(900, 760)) << name;
        // Kept with the other renders, to be looked at.
        render.save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/" + name));
    }
}

// The row check compares the frames' own vertical mid-points: a 30-point field at the top has its middle at 15, a
// 35-point segment row at 17.5, 2.5 apart, one row; whole-pixel centres would read 14 and 17, 3 apart, two rows.
TEST(CalendarDeadlineEditorChecks, ATemporaryFolderThatCannotHoldTheFixtureIsTheOneFailedFixtureCheck)
{
    const QStringList checkRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--calendar-deadline-editor-check")};
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "not-a-folder";
    std::ofstream(file) << "x";
    const QByteArray saved = qgetenv("TMPDIR");
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    struct Case
    {
        const char *name;
        std::filesystem::path temporaryFolder;
    };
    const Case cases[] = {
        {"TMPDIR names a regular file", file},
        {"TMPDIR lies below a regular file", file / "below"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("TMPDIR", QByteArray::fromStdString(c.temporaryFolder.string()));
        CheckCounts counts;
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(CalendarDeadlineEditorChecks::run(counts, checkRun));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, (CheckCounts{1, 1})) << printed;
        EXPECT_EQ(printed.rfind("FAIL deadline editor fixture: ", 0), 0u) << printed;
        EXPECT_NE(printed.find("Deadline editor checks: 1 checks, 1 failures"), std::string::npos) << printed;
    }
    if (had)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(std::filesystem::file_size(file), 1u) << "the file TMPDIR named is left as it was";
}

TEST(CalendarDeadlineEditorChecks, TheModeRowJudgesTheFramesOwnMidPoints)
{
    struct Case
    {
        const char *name;
        QRect field;
        QRect modes;
        bool oneRow;
    };
    const Case cases[] = {
        {"same frame", {0, 10, 80, 30}, {100, 10, 200, 30}, true},
        {"even beside odd height, 2.5 apart", {0, 0, 80, 30}, {100, 0, 200, 35}, true},
        {"odd beside even height, 2.5 apart", {0, 0, 80, 35}, {100, 0, 200, 30}, true},
        {"exactly 3 apart", {0, 0, 80, 30}, {100, 3, 200, 30}, false},
        {"3.5 apart", {0, 0, 80, 30}, {100, 0, 200, 37}, false},
        {"one below the other", {0, 40, 80, 30}, {100, 0, 200, 30}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 200);
        QWidget row(&window);
        row.setGeometry(10, 20, 380, 120);
        QWidget field(&row);
        field.setGeometry(c.field);
        QWidget modes(&row);
        modes.setGeometry(c.modes);
        EXPECT_EQ(CalendarDeadlineEditorChecks::shareControlRow(field, modes), c.oneRow);
        EXPECT_EQ(CalendarDeadlineEditorChecks::shareControlRow(modes, field), c.oneRow);
    }
}

} // namespace CalendarDeadlineEditorChecksTestCases
