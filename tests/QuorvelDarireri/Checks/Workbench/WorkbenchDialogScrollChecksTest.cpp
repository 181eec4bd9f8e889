/*
 * The dialog scrolling suite is run on the production dialog, with an observer that saves
 * renderings, and with a frame whose body always shows its scroll bar. Verdicts are looked up by
 * titles that begin with the viewport and the appearance flag, such as 960×600/true. The planted
 * dialog is also hosted by the appearance suite, to follow its failures up to the exit status. The
 * last test checks how scroll areas are classified from their policy and style.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDialogScrollChecks.h"

#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProxyStyle>
#include <QScrollArea>
#include <map>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchDialogScrollChecksTestCases {

namespace {

/// Verdicts by title, and how many lines ended with a suffix.
std::map<std::string, std::string> dialogScrollVerdicts(const std::string &output)
{
    std::map<std::string, std::string> verdicts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Only lines that begin with a verdict count. The title starts at the sixth character,
        // after four letters and a space, and a repeated title keeps its last verdict.
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            verdicts[line.substr(5)] = line.substr(0, 4);
    }
    return verdicts;
}

std::size_t dialogScrollTopLevels()
{
    return QApplication::topLevelWidgets().size();
}

} // namespace

TEST(WorkbenchDialogScrollChecksTest, TheProductionDialogPassesAllFortyEightChecks)
{
    // Views earlier tests of the shard handed to the event loop are theirs, not this suite's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counted only after the pending deletions have been carried out. Widgets left by earlier
    // tests would otherwise disappear during the run and hide a window that this suite leaves
    // behind.
    const std::size_t before = dialogScrollTopLevels();
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchDialogScrollChecks::run();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts, (CheckCounts{48, 0})) << output;
    const auto verdicts = dialogScrollVerdicts(output);
    EXPECT_EQ(verdicts.at("dialog scrolling: 1728×993/true: footer stays fixed and inside the window"), "PASS");
    EXPECT_EQ(verdicts.at("dialog scrolling: 960×600/false: short confirmation shrinks to its content"), "PASS");
    // Widgets that the suite released with deleteLater still exist until this event is delivered,
    // and they would be counted as leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogScrollTopLevels(), before);
}

TEST(WorkbenchDialogScrollChecksTest, TheDialogRendersOffscreenInBothAppearances)
{
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) + QStringLiteral("/dialog-scroll");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList written;
    WorkbenchDialogScrollChecks::Options options;
    options.observe = [&folder, &written](QWidget &hosting, const QString &prefix) {
        // The observer is called for the other viewports too. Keeping to the 960 ones leaves one
        // light and one dark image, with no file overwritten.
        if (!prefix.startsWith(QStringLiteral("960")))
            return;
        const auto png = WorkbenchAppearanceChecks::renderPNG(&hosting);
        ASSERT_TRUE(png.has_value());
        const QImage image = QImage::fromData(*png, "PNG");
        EXPECT_EQ(image.size(), QSize(1920, 1200)) << "drawn at the device pixel ratio 2";
        // The prefix ends with the appearance flag, and true stands for light.
        const QString name = folder + (prefix.endsWith(QStringLiteral("true")) ? QStringLiteral("/light.png")
                                                                               : QStringLiteral("/dark.png"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*png);
        written << name;
    };
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchDialogScrollChecks::runWith(options);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts.failures, 0);
    // A failed ASSERT in the observer ends that call only, so the number of files shows that both
    // images were written.
    EXPECT_EQ(written.size(), 2);
}

TEST(WorkbenchDialogScrollChecksTest, ABodyReservingAScrollerTrackFailsTheTrackChecksAtEverySize)
{
    WorkbenchDialogScrollChecks::Options planted;
    planted.plantFrame = [](WorkbenchDialogFrame &frame) {
        // An always visible bar takes width from the document whatever the content needs, which is
        // the reserved track that the suite has to notice.
        frame.body()->scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    };
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchDialogScrollChecks::runWith(planted);
    const auto verdicts = dialogScrollVerdicts(testing::internal::GetCapturedStdout());
    EXPECT_EQ(counts.checks, 48);
    for (const char *viewport :
         {"960×600/false", "1120×758/false", "1728×993/false", "960×600/true", "1120×758/true", "1728×993/true"}) {
        const std::string prefix = std::string("dialog scrolling: ") + viewport;
        EXPECT_EQ(verdicts.at(prefix + ": disabled content and style changes cannot restore a reserved track"), "FAIL");
        EXPECT_EQ(verdicts.at(prefix + ": scrollbar takes no document width and follows appearance"), "FAIL");
        // This check has nothing to do with the track and still passes, so the fault does not
        // simply fail everything.
        EXPECT_EQ(verdicts.at(prefix + ": checks remain offscreen"), "PASS");
    }

    // Hosted by the appearance suite, the planted dialog makes `--appearance-check` fail.
    WorkbenchAppearanceChecks::Options appearance;
    // With an empty registry the other hosted blocks cannot be found, so their failures can be
    // counted in advance and no real suite adds its own.
    appearance.suites = CheckSuiteRegistry{};
    appearance.dialogScroll = [planted] { return WorkbenchDialogScrollChecks::runWith(planted); };
    testing::internal::CaptureStdout();
    const int failures = WorkbenchAppearanceChecks::runWith({QStringLiteral("--appearance-check")}, appearance);
    testing::internal::GetCapturedStdout();
    // The other hosted blocks are missing from the empty registry: one failed check each.
    const auto missingBlocks = int(WorkbenchAppearanceChecks::hostedBlockNames().size()) - 1;
    EXPECT_EQ(failures, counts.failures + missingBlocks);
    EXPECT_EQ(CheckDispatch::statusRule(failures), 1) << "the appearance row exits 1";
}

TEST(WorkbenchDialogScrollChecksTest, ScrollerStyleReadsWhetherABarCanTakeATrack)
{
    /// A style whose scroll bars lie over the content.
    class TransientStyle final : public QProxyStyle
    {
    public:
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *returnData) const override
        {
            // Only the question about transient scroll bars gets a new answer. Other hints go to
            // the base style, so the areas otherwise behave as usual.
            return hint == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    };
    // A widget does not take ownership of a style set on it, so the style is declared outside the
    // loop and outlives the areas that use it.
    TransientStyle transient;
    struct Case
    {
        const char *name;
        Qt::ScrollBarPolicy policy;
        bool transientStyle;
        int style;
    };
    // Style 1 means that the bar takes no track, and 0 that it can. A fixed policy decides by
    // itself: always on gives 0 even with the transient style. Only the as-needed policy leaves
    // the answer to the style.
    const Case cases[] = {
        {"always off", Qt::ScrollBarAlwaysOff, false, 1},
        {"always on", Qt::ScrollBarAlwaysOn, true, 0},
        {"as needed with a track", Qt::ScrollBarAsNeeded, false, 0},
        {"as needed over the content", Qt::ScrollBarAsNeeded, true, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QScrollArea area;
        // The horizontal bar is off in all cases, so the result depends on the vertical one.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(row.policy);
        if (row.transientStyle)
            area.setStyle(&transient);
        EXPECT_EQ(WorkbenchDialogScrollChecks::scrollerStyle(area), row.style);
    }
    // No policy or style is set here, so the expected answers are the scroll view's own defaults.
    WorkbenchScrollView overlay(new QWidget);
    EXPECT_EQ(WorkbenchDialogScrollChecks::scrollerStyle(overlay), 1);
    EXPECT_TRUE(WorkbenchDialogScrollChecks::autohidesScrollers(overlay));
    EXPECT_FALSE(WorkbenchDialogScrollChecks::drawsBackground(overlay));
}

} // namespace WorkbenchDialogScrollChecksTestCases
} // namespace QuorvelDarireri
