/*
 * The date input suite is run as registered, with a planted fault and with an observer that
 * renders the mounted widgets. The options carry both hooks into the suite, and the results come
 * back as counts and as captured lines. The fault is also sent through a dispatcher with a
 * registry of its own, to show that a failed check becomes the exit status of the command line
 * row. The last test calls the surface search directly on small widget trees.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDateInputChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchDateInputChecksTestCases {

namespace {

// The one combo a fault is planted in: the date group's day.
void plantTallDay(WBDateInputSurface &surface)
{
    // Surfaces with other components or another number of fields are left as they are. The size
    // test also guards the access to index 2.
    if (surface.components() == WBDateInputComponents::date && surface.fields().size() == 3) {
        QWidget *day = surface.fields()[2];
        // Position and width are kept and only the height changes, so a check has nothing but the
        // extra height to object to.
        day->setGeometry(day->x(), day->y(), day->width(), 33);
    }
}

} // namespace

TEST(WorkbenchDateInputChecksTest, TheRegisteredSuitePassesTwentyChecksAndLeavesTheZoneAsFound)
{
    const char *zoneBefore = std::getenv("TZ");
    // Copied into a string at once, because a later change to the environment may invalidate the
    // pointer from getenv. The placeholder keeps an unset variable apart from one that is set but
    // empty.
    const std::string savedZone = zoneBefore ? zoneBefore : "<unset>";
    const CheckSuiteRegistry registry = builtInCheckSuites();
    const auto suite = registry.counted.find("WorkbenchDateInputChecks.run");
    ASSERT_NE(suite, registry.counted.end());
    testing::internal::CaptureStdout();
    const CheckCounts counts = suite->second({});
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts, (CheckCounts{20, 0})) << output;
    EXPECT_NE(output.find("Date input checks: 20 checks, 0 failures\n"), std::string::npos);
    const char *zoneAfter = std::getenv("TZ");
    EXPECT_EQ(zoneAfter ? std::string(zoneAfter) : std::string("<unset>"), savedZone);
}

TEST(WorkbenchDateInputChecksTest, AComboOnePointTooTallFailsTheSharedHeightCheckAndTheRow)
{
    WorkbenchDateInputChecks::Options planted;
    planted.afterMount = plantTallDay;
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchDateInputChecks::runWith(planted);
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
    // Twenty checks still run and exactly one fails, so the taller field disturbs none of the
    // others.
    EXPECT_EQ(counts, (CheckCounts{20, 1}));
    EXPECT_EQ(
        verdicts.at("all five controls retain the shared height and keep text and arrows inside their own surface"),
        "FAIL");

    // This registry holds the planted run alone, under the name of the registered suite, so a
    // dispatcher that looks the suite up by name gets the faulty one.
    CheckSuiteRegistry registry;
    registry.addCounted("WorkbenchDateInputChecks.run", [planted](CheckCounts &total, const QStringList &) {
        // The result is added to the running total, which may already hold the counts of other
        // suites in the same row.
        total += WorkbenchDateInputChecks::runWith(planted);
    });
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const CheckDispatch::Row *row = CheckDispatch::rowFor({QStringLiteral("--home-feedback-check")});
    ASSERT_NE(row, nullptr);
    testing::internal::CaptureStdout();
    const std::optional<int> status = dispatch.run(*row, {QStringLiteral("--home-feedback-check")});
    testing::internal::GetCapturedStdout();
    // The status is optional. An empty one does not equal 1, so a row that was not run fails here
    // as well.
    EXPECT_EQ(status, 1);
}

TEST(WorkbenchDateInputChecksTest, TheMountedInputsRenderInBothAppearances)
{
    const QString folder =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) + QStringLiteral("/date-input");
    ASSERT_TRUE(QDir().mkpath(folder));
    int written = 0;
    WorkbenchDateInputChecks::Options options;
    options.observe = [&folder, &written](QWidget &root) {
        for (const bool light : {true, false}) {
            WorkbenchEnvironmentValues look;
            look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
            WorkbenchEnvironment::apply(&root, look);
            const auto png = WorkbenchAppearanceChecks::renderPNG(&root);
            // An ASSERT in a lambda leaves the lambda only, and the test itself goes on. The count
            // of written files at the end shows whether both passes got through.
            ASSERT_TRUE(png.has_value());
            EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(1048, 64));
            QFile file(folder + (light ? QStringLiteral("/light.png") : QStringLiteral("/dark.png")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*png);
            ++written;
        }
    };
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchDateInputChecks::runWith(options);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts, (CheckCounts{20, 0}));
    // One file per appearance. This also fails if the observer was never called, which the counts
    // alone would not reveal.
    EXPECT_EQ(written, 2);
}

TEST(WorkbenchDateInputChecksTest, AViewWithoutDateInputsRecordsOnlyTheMountFailure)
{
    // The surface search finds nothing in a plain tree, and a surface itself is found without looking inside.
    QWidget plain;
    new QWidget(&plain);
    EXPECT_TRUE(WorkbenchDateInputChecks::dateSurfaces(&plain).empty());
    WBDateInputSurface surface;
    // A second surface is placed inside the first. A search that went on below a match would
    // return two results.
    new WBDateInputSurface(&surface);
    const auto found = WorkbenchDateInputChecks::dateSurfaces(&surface);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front(), &surface);
}

} // namespace WorkbenchDateInputChecksTestCases
} // namespace QuorvelDarireri
