/*
 * The suite's entry point is run and its stdout captured, so both the returned counts and the
 * printed PASS and FAIL lines can be compared with what is expected. One test takes the suite from
 * the registry as it stands; another passes a hook that damages the fixture and expects just the
 * matching titles to fail. The remaining tests call the suite's measuring and probing helpers with
 * small images and widget trees whose answers can be worked out by hand, and render the fixture in
 * both appearances. The button cursor policy is shared by the process, so the test that changes it
 * sets it again at the end.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchControlSurfaceChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Workbench/ControlSurfaceFixture.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchControlSurfaceChecksTestCases {

using ZazovoruVoda::ButtonHoverCursor;

// Counts and text come from the same run, so an expectation that fails on the counts can print the
// lines that explain it.
struct RunOutput
{
    CheckCounts counts;
    std::string lines;
};

// An empty hook, the default, runs the suite with no fault. Capturing starts before the run
// because the verdicts are printed while it is going on.
RunOutput runSuite(const std::function<void(ControlSurfaceFixture &)> &plantFault = {})
{
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchControlSurfaceChecks::run(plantFault);
    // Fetching the text also ends the capture. GoogleTest allows one stdout capture at a time, so
    // leaving it open would break the next run in a loop.
    return {counts, testing::internal::GetCapturedStdout()};
}

TEST(WorkbenchControlSurfaceChecksTest, TheRegisteredSuiteRecordsTwentyFivePassingChecksAndRestoresThePreference)
{
    // The suite has to hand back the value it found. Starting from arrow makes that visible: a
    // suite that simply ended on pointingHand would fail the preference check below.
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::arrow);
    const CheckSuiteRegistry registry = builtInCheckSuites();
    const auto suite = registry.counted.find("WorkbenchControlSurfaceChecks.run");
    // This must stop the test, because the call below goes through the iterator and the end
    // iterator has no suite behind it.
    ASSERT_NE(suite, registry.counted.end());
    testing::internal::CaptureStdout();
    const CheckCounts counts = suite->second({});
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts.checks, 25) << lines;
    EXPECT_EQ(counts.failures, 0) << lines;
    // The title without a pass word is recorded once in each rendering pass.
    const std::string refresh = "PASS theme and cursor refreshes preserve checkbox and selection values\n";
    // The second search starts one character past the first hit, so it can only find a later
    // record. A title printed once gives npos there and fails.
    const auto first = lines.find(refresh);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(lines.find(refresh, first + 1), std::string::npos);
    EXPECT_NE(lines.find("PASS light dropdown edges keep their neutral tone during hover and press\n"),
              std::string::npos);
    EXPECT_NE(lines.find("PASS dark checked and unchecked surfaces stay distinct after cursor refresh\n"),
              std::string::npos);
    EXPECT_EQ(ButtonCursorPolicy::shared().preference(), ButtonHoverCursor::arrow);
    // The policy outlives this test, so without this call whatever runs next in the process would
    // start with arrow.
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::pointingHand);
}

// The titles have to match the printed ones exactly, and the list has to be complete: its length
// is also the number of failures expected from the run.
struct PlantedFault
{
    const char *name;
    std::function<void(ControlSurfaceFixture &)> plant;
    std::vector<std::string> failing;
};

TEST(WorkbenchControlSurfaceChecksTest, APlantedFaultFailsTheCheckThatCoversItAndOnlyThatCheck)
{
    const PlantedFault faults[] = {
        {"a select 33 points high",
         [](ControlSurfaceFixture &fixture) { fixture.select()->button()->setFixedHeight(33); },
         {"regular buttons and dropdowns have matching 32-point geometry"}},
        {"a select that merges the equal titles",
         [](ControlSurfaceFixture &fixture) {
             // Only the IDs 0 and 1 are left, each with a title of its own, so no two options
             // share a display name any more.
             fixture.select()->setOptions(
                 {{QVariant(0), QStringLiteral("全部分类")}, {QVariant(1), QStringLiteral("订阅")}});
         },
         {"all destination IDs are represented, including equal display names"}},
        {"a primary button drawn as a standard one",
         [](ControlSurfaceFixture &fixture) { fixture.primaryButton()->setButtonStyle(WBButtonStyle()); },
         {"light shared primary renders its action color and readable text pairing",
          "dark shared primary renders its action color and readable text pairing"}},
        {"an unchecked box that draws itself checked after a refresh",
         [](ControlSurfaceFixture &fixture) {
             // The fixture is the context object of the connection, so Qt drops the connection
             // when the fixture is destroyed and the captured reference is not used after that.
             QObject::connect(&fixture.state(), &ControlSurfaceState::changed, &fixture, [&fixture] {
                 // Changes that arrive while the revision is still 0 leave the box alone. It
                 // therefore starts out unchecked and turns only once a refresh has raised the
                 // revision.
                 if (fixture.state().revision() == 0)
                     return;
                 // With its signals blocked the box changes its look without telling any listener.
                 // That keeps the fault to the drawn surface, and the check on preserved values is
                 // not among the expected failures.
                 const QSignalBlocker blocker(fixture.uncheckedBox());
                 fixture.uncheckedBox()->setChecked(true);
             });
         },
         {"light checked and unchecked surfaces stay distinct after cursor refresh",
          "dark checked and unchecked surfaces stay distinct after cursor refresh"}},
    };
    for (const PlantedFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        const RunOutput output = runSuite(fault.plant);
        EXPECT_EQ(output.counts.checks, 25) << output.lines;
        // The equal count carries the "only" in the test's name: the titles below must fail, and
        // this leaves no room for another one. The primary button fault, for instance, lists two
        // titles and so needs exactly 2 failures.
        EXPECT_EQ(output.counts.failures, static_cast<std::int64_t>(fault.failing.size())) << output.lines;
        // The newline after the title keeps it from matching a longer title that begins with the
        // same words.
        for (const std::string &title : fault.failing)
            EXPECT_NE(output.lines.find("FAIL " + title + "\n"), std::string::npos) << output.lines;
        // The dispatcher's rule turns any failure into exit status 1.
        EXPECT_EQ(CheckDispatch::countRule(output.counts), 1);
    }
}

TEST(WorkbenchControlSurfaceChecksTest, SamplingScalesToThePixelGridAndClampsToTheEdges)
{
    // 880×720 pixels stand for a host of 440×360 points, so one point covers two pixels in both
    // directions. The three coloured pixels are the only ones that are not black, so a sample that
    // is off by one pixel is noticed.
    QImage image(880, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setPixelColor(20, 10, Qt::red);
    image.setPixelColor(0, 0, Qt::green);
    image.setPixelColor(879, 719, Qt::blue);
    const QSizeF host(440, 360);
    // Worked through: (10, 5) doubles to pixel (20, 10). (-30, -4) becomes (-60, -8) and is
    // clamped to (0, 0). (500, 900) becomes (1000, 1800) and is clamped to (879, 719). (10.4, 5.3)
    // becomes (20.8, 10.6), which truncates to the red pixel, while rounding would land on black
    // at (21, 11).
    struct Case
    {
        const char *name;
        QPointF point;
        QColor expected;
    } cases[] = {
        {"a point at twice the backing scale", {10, 5}, Qt::red},
        {"left of and above the image", {-30, -4}, Qt::green},
        {"beyond the right and bottom edges", {500, 900}, Qt::blue},
        {"a fraction truncates", {10.4, 5.3}, Qt::red},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto colour = WorkbenchControlSurfaceChecks::sampleColor(image, row.point, host);
        ASSERT_TRUE(colour);
        // Comparing rgb() values looks at the 8-bit channels and leaves alpha and the internal
        // form of the QColor out of it.
        EXPECT_EQ(colour->rgb(), row.expected.rgb());
    }
    // A null image has no pixel to clamp to, so the answer is empty and not some default colour.
    EXPECT_FALSE(WorkbenchControlSurfaceChecks::sampleColor(QImage(), {1, 1}, host));
}

TEST(WorkbenchControlSurfaceChecksTest, DistancesAndContrastFollowTheirDefinitions)
{
    // The two colours differ in alpha alone, and the distance of 0 shows that alpha does not
    // count.
    EXPECT_EQ(*WorkbenchControlSurfaceChecks::colorDistance(QColor(10, 20, 30, 255), QColor(10, 20, 30, 0)), 0.0);
    // The channels differ by 0, 51/255 = 0.2 and 1. The result of 1.0 is the largest of them; a
    // Euclidean length would be about 1.02 and a mean 0.4.
    EXPECT_NEAR(*WorkbenchControlSurfaceChecks::colorDistance(QColor(0, 0, 0), QColor(0, 51, 255)), 1.0, 1e-9);
    EXPECT_FALSE(WorkbenchControlSurfaceChecks::colorDistance(QColor(), Qt::white));
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
    // white and black, and 1 for a colour against itself.
    EXPECT_NEAR(WorkbenchControlSurfaceChecks::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(WorkbenchControlSurfaceChecks::contrastRatio(QColor(0x12, 0x62, 0x7b), QColor(0x12, 0x62, 0x7b)), 1.0,
                1e-9);

    QImage first(4, 4, QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::white);
    QImage second = first;
    // White and this colour differ by a full step in red only. Point (0, 0) adds a distance of 0,
    // so the expected 1.0 is the maximum over the points and not their mean, which would be 0.5.
    second.setPixelColor(1, 1, QColor(0, 255, 255));
    EXPECT_NEAR(*WorkbenchControlSurfaceChecks::maximumDistance(first, second, {{0, 0}, {1, 1}}), 1.0, 1e-9);
    // Nothing measured is no answer at all: neither a small nor a large distance may pass on it.
    EXPECT_FALSE(WorkbenchControlSurfaceChecks::maximumDistance(first, QImage(), {{0, 0}, {1, 1}}));
    // Point (9, 9) lies outside the 4×4 images and is not clamped as it is when sampling. Clamping
    // would compare two white pixels and report a distance of 0.
    EXPECT_FALSE(WorkbenchControlSurfaceChecks::maximumDistance(first, second, {{9, 9}}));
}

TEST(WorkbenchControlSurfaceChecksTest, ProbesAreCollectedDepthFirstAndNeverInsideAnotherProbe)
{
    QWidget root;
    auto *inner = ControlSurfaceProbeView::wrapping(new QWidget, QStringLiteral("inner"));
    // The inner probe is wrapped by the outer one, which makes it the probe that the search must
    // not report.
    auto *outer = ControlSurfaceProbeView::wrapping(inner, QStringLiteral("outer"));
    auto *row = new QWidget(&root);
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(ControlSurfaceProbeView::wrapping(new QWidget, QStringLiteral("first")));
    layout->addWidget(outer);
    ControlSurfaceProbeView::wrapping(new QWidget, QStringLiteral("last"))->setParent(&root);

    // The search starts from the direct children of the root, the row and then "last". Going depth
    // first means that both probes in the row come before "last", although they sit one level
    // deeper.
    const auto found = WorkbenchControlSurfaceChecks::probes(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QStringList names;
    for (const ControlSurfaceProbeView *probe : found)
        names << probe->name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("first"), QStringLiteral("outer"), QStringLiteral("last")}));
    EXPECT_EQ(WorkbenchControlSurfaceChecks::probeNamed(found, QStringLiteral("inner")), nullptr);
    // A name that was not collected counts as a mismatch, so a misspelled probe cannot pass.
    EXPECT_FALSE(WorkbenchControlSurfaceChecks::probeMatches(QStringLiteral("absent"), QColor(Qt::white),
                                                             QImage(8, 8, QImage::Format_ARGB32), found, &root, 1));
}

TEST(WorkbenchControlSurfaceChecksTest, TheFixtureRendersInLightAndDark)
{
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) + QStringLiteral("/checks");
    QDir().mkpath(folder);
    // The fixture works on this state, so the state is declared first and destroyed last.
    ControlSurfaceState state;
    ControlSurfaceFixture fixture(state);
    for (const bool light : {true, false}) {
        state.setLight(light);
        WorkbenchControlSurfaceChecks::settle(&fixture);
        const auto image = WorkbenchControlSurfaceChecks::renderHost(&fixture, 2.0);
        ASSERT_TRUE(image);
        // The 440×360 points of the fixture at a scale of 2 give 880×720 pixels.
        EXPECT_EQ(image->size(), QSize(880, 720));
        EXPECT_TRUE(image->save(folder + (light ? QStringLiteral("/control-surface-light@2x.png")
                                                : QStringLiteral("/control-surface-dark@2x.png"))));
    }
    // Rendering must not put a window on the screen, so the fixture is still hidden after both
    // passes.
    EXPECT_FALSE(fixture.isVisible());
}

TEST(WorkbenchControlSurfaceChecksTest, TheRevisionTextIsHiddenFromAssistiveTechnology)
{
    ControlSurfaceState state;
    ControlSurfaceFixture fixture(state);
    // The label is found below by its text, so the revision needs a value to look for.
    state.setRevision(7);
    QLabel *revision = nullptr;
    for (QLabel *label : fixture.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("7"))
            revision = label;
    }
    ASSERT_NE(revision, nullptr);
    // Qt caches and owns the interface it returns here, so the test must not delete it.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(revision);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->state().invisible);
    EXPECT_TRUE(element->text(QAccessible::Name).isEmpty());
}

} // namespace WorkbenchControlSurfaceChecksTestCases
} // namespace QuorvelDarireri
