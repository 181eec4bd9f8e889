// The Mini drag fixture as its outside driver meets it: the real executable with `--mini-drag-check` on a real X
// server (Xvfb with openbox, see scripts/with-desktop-session.sh), the pointer moved, pressed and dragged with xdotool
// through XTest, and the fixture's own report lines read from its standard output. Editing is entered with the gear,
// a card is dragged to another column, the checkmark saves; the fixture runs until it is ended by its pid.
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <optional>

namespace MiniDragEndToEndTestCases {
namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

QString miniDragTool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The fixture window's geometry (X, Y, WIDTH, HEIGHT), none while it is not mapped.
std::optional<std::map<QString, int>> miniDragWindow(int width)
{
    const QString found =
        miniDragTool({"search", "--onlyvisible", "--name", QStringLiteral("^Mini drag fixture — %1$").arg(width)});
    if (found.isEmpty())
        return std::nullopt;
    std::map<QString, int> values;
    for (const QString &line : miniDragTool({"getwindowgeometry", "--shell", found.split('\n').first()}).split('\n')) {
        const auto parts = line.split('=');
        if (parts.size() == 2)
            values[parts[0]] = parts[1].toInt();
    }
    return values;
}

/// The report lines the fixture wrote so far.
class MiniDragReport
{
public:
    explicit MiniDragReport(QProcess &program) : m_program(program) {}

    bool waitFor(const QRegularExpression &line, int milliseconds)
    {
        return pollUntil(
            [&] {
                m_program.waitForReadyRead(20);
                m_text += QString::fromUtf8(m_program.readAllStandardOutput());
                return line.match(m_text).hasMatch();
            },
            milliseconds);
    }
    const QString &text() const { return m_text; }

private:
    QProcess &m_program;
    QString m_text;
};

QRegularExpression miniDragLine(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("(?m)^") + pattern + QStringLiteral("$"));
}

} // namespace

TEST(MiniDragEndToEndTest, AGearADragAndTheCheckmarkSaveTheNewOrderOnce)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess program;
    QProcessEnvironment environment = spawnedProgramEnvironment(QDir(root.path()));
    environment.remove(QStringLiteral("QUORVEL_MINI_DRAG_WIDTH"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--mini-drag-check"});
    ASSERT_TRUE(program.waitForStarted());
    MiniDragReport report(program);
    ASSERT_TRUE(report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_FIXTURE width=748 mounted=true synthetic=true; "
                                                           "awaiting CUA interaction until app termination")),
                               30000))
        << report.text().toStdString();
    EXPECT_TRUE(
        report.waitFor(miniDragLine(QStringLiteral(
                           "MINI_DRAG_SAVED saves=0 active=\\[network,thermal,capacity,todo,codex,claude,cpu\\] "
                           "order=\\[network,thermal,capacity,todo,codex,claude,cpu,traffic\\] seconds=false")),
                       5000));
    EXPECT_TRUE(report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_OBSERVED editing=false placeholder=false "
                                                           "visible=\\[network,thermal,capacity,todo,codex,claude\\] "
                                                           "opened=0")),
                               5000));
    std::optional<std::map<QString, int>> window;
    ASSERT_TRUE(pollUntil([&] { return (window = miniDragWindow(748)).has_value(); }, 10000));
    ASSERT_EQ((*window)["WIDTH"], 748);
    ASSERT_EQ((*window)["HEIGHT"], 292);
    const int x = (*window)["X"];
    const int y = (*window)["Y"];
    // The gear and, while editing, the checkmark: 26 wide, 34 in from the trailing side, 5 below the top. The
    // board's columns are 230 apart from 34 in, its cards 220 × 113 from 44 down.
    const QString gearX = QString::number(x + 748 - 34 - 13);
    const QString gearY = QString::number(y + 18);
    miniDragTool({"mousemove", "--sync", gearX, gearY, "click", "1"});
    ASSERT_TRUE(
        report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_OBSERVED editing=true placeholder=false .*")), 5000))
        << report.text().toStdString();

    // The Codex card (third column, top) dragged onto the lower half of the network card (first column, top), so
    // it lands after it: 80 down the board, past the network card's middle at 56.5 and above the next card's.
    const int fromX = x + 34 + 2 * 230 + 110;
    const int cardY = y + 44 + 80;
    miniDragTool({"mousemove", "--sync", QString::number(fromX), QString::number(cardY), "mousedown", "1"});
    for (const int step : {20, 60, 120, 200, 300, 400, 460})
        miniDragTool({"mousemove", "--sync", QString::number(fromX - step), QString::number(cardY)});
    EXPECT_TRUE(
        report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_OBSERVED editing=true placeholder=true .*")), 5000))
        << "a held card leaves its placeholder\n"
        << report.text().toStdString();
    miniDragTool({"mouseup", "1"});
    EXPECT_TRUE(report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_OBSERVED editing=true placeholder=false "
                                                           "visible=\\[network,codex,thermal,capacity,todo,claude\\] "
                                                           "opened=0")),
                               5000))
        << report.text().toStdString();
    EXPECT_FALSE(report.text().contains(QStringLiteral("saves=1"))) << "the drag is a draft until the checkmark";

    miniDragTool({"mousemove", "--sync", gearX, gearY, "click", "1"});
    EXPECT_TRUE(
        report.waitFor(miniDragLine(QStringLiteral(
                           "MINI_DRAG_SAVED saves=1 active=\\[network,codex,thermal,capacity,todo,claude,cpu\\] "
                           "order=\\[network,codex,thermal,capacity,todo,claude,cpu,traffic\\] seconds=false")),
                       5000))
        << report.text().toStdString();
    EXPECT_TRUE(
        report.waitFor(miniDragLine(QStringLiteral("MINI_DRAG_OBSERVED editing=false placeholder=false .*")), 5000));
    EXPECT_EQ(program.state(), QProcess::Running) << "the fixture never ends by itself";

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace MiniDragEndToEndTestCases
