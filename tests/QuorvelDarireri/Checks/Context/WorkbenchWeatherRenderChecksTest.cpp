#include "QuorvelDarireri/Checks/Context/WorkbenchWeatherRenderChecks.h"

#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/WBChartCallout.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"
#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelDarireri {
namespace WorkbenchWeatherRenderChecksTestCases {

namespace {

using ZazovoruVoda::Date;

/// The series' reading of the day `daysBack` days before `now`, found by its date.
std::optional<double> usedPercent(const AIDailyQuotaChart::Inputs &inputs, Date now, int daysBack)
{
    const ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    const auto day = calendar.addingDays(-daysBack, now);
    const auto start = day ? calendar.startOfDay(*day) : std::nullopt;
    if (!start || inputs.series.empty())
        return std::nullopt;
    for (const auto &cell : inputs.series.front().days)
        if (cell.date == *start && cell.reading)
            return cell.reading->window.usedPercent;
    return std::nullopt;
}

std::optional<std::int64_t> inputTokens(const AIDailyQuotaChart::Inputs &inputs, Date now, int daysBack)
{
    const ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    const auto day = calendar.addingDays(-daysBack, now);
    const auto start = day ? calendar.startOfDay(*day) : std::nullopt;
    const auto found = start ? inputs.tokens.find(*start) : inputs.tokens.end();
    if (found == inputs.tokens.end())
        return std::nullopt;
    return found->second.input;
}

} // namespace

TEST(WorkbenchWeatherRenderChecksTest, TheDailyChartMonthLeavesEverySeventhDayWithoutAReading)
{
    const Date now = Date::now();
    const AIDailyQuotaChart::Inputs inputs = WorkbenchWeatherRenderChecks::dailyChartFixture(now);
    ASSERT_EQ(inputs.series.size(), 1u);
    EXPECT_EQ(inputs.series.front().durationMinutes, 300);
    EXPECT_EQ(inputs.series.front().observedDays().size(), 26u);
    EXPECT_EQ(std::count_if(inputs.days.begin(), inputs.days.end(), [](const auto &cell) { return cell.isInRange; }),
              31);
    EXPECT_EQ(inputs.identifier, "fixture");
    // Days back, the five-hour share the day shows (none: a gap, never 0 %), and its input tokens, 127 for each
    // place of the reading among the newer ones.
    struct Day
    {
        int back;
        std::optional<double> percent;
        std::optional<std::int64_t> input;
    };
    for (const Day &day :
         {Day{1, 17, 127}, Day{2, std::nullopt, std::nullopt}, Day{3, 51, 254}, Day{9, std::nullopt, std::nullopt},
          Day{10, 69, 127 * 8}, Day{30, std::nullopt, std::nullopt}, Day{29, 89, 127 * 25}}) {
        EXPECT_EQ(usedPercent(inputs, now, day.back), day.percent) << day.back;
        EXPECT_EQ(inputTokens(inputs, now, day.back), day.input) << day.back;
    }
}

TEST(WorkbenchWeatherRenderChecksTest, TheDailyChartRendersAtThreeWidthsIntoPNGsThatDecode)
{
    const QString output = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/daily-chart");
    QDir(output).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(output));
    qputenv("QUORVEL_APPEARANCE_OUTPUT", output.toUtf8());
    CheckCounts counts;
    testing::internal::CaptureStdout();
    WorkbenchWeatherRenderChecks::run(counts, {});
    const std::string text = testing::internal::GetCapturedStdout();
    qunsetenv("QUORVEL_APPEARANCE_OUTPUT");

    EXPECT_EQ(counts.failures, 0) << text;
    // 27 placements, 3 charts, the city list, and 2 × (save, reading, 3 headers): the callout render adds none.
    EXPECT_EQ(counts.checks, 41) << text;
    EXPECT_EQ(text.find("SKIP daily quota chart renders"), std::string::npos) << text;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(text);
    for (const int width : {736, 864, 1360}) {
        const std::string title = "the combined daily quota and token chart renders at " + std::to_string(width) +
                                  ".0 pt without activating "
                                  "a window";
        ASSERT_TRUE(verdicts.count(title)) << title << "\n" << text;
        EXPECT_EQ(verdicts.at(title), "PASS");
        const QImage render(output + QStringLiteral("/daily-bars-%1.png").arg(width));
        ASSERT_FALSE(render.isNull()) << width;
        EXPECT_EQ(render.height() * width, render.width() * 520) << "a " << width << " x 520 render";
    }
    // The home page's weather and time header, in either unit at three widths.
    EXPECT_EQ(text.find("SKIP home weather header renders"), std::string::npos) << text;
    for (const auto &[symbol, word] : {std::pair{"°C", "celsius"}, std::pair{"°F", "fahrenheit"}}) {
        for (const int width : {340, 600, 1000}) {
            const std::string title =
                "production weather and time header renders at " + std::to_string(width) + ".0 pt with " + symbol;
            ASSERT_TRUE(verdicts.count(title)) << title << "\n" << text;
            EXPECT_EQ(verdicts.at(title), "PASS");
            const QImage render(output + QStringLiteral("/weather-header-%1-%2.png").arg(width).arg(word));
            ASSERT_FALSE(render.isNull()) << width << word;
            EXPECT_EQ(render.height() * width, render.width() * 230) << "a " << width << " x 230 render";
        }
    }
    // The chart callout, for review only.
    const QImage callout(output + QStringLiteral("/chart-callout.png"));
    ASSERT_FALSE(callout.isNull()) << "no chart-callout.png";
    EXPECT_EQ(callout.height() * 628, callout.width() * 205) << "a 628 x 205 render";
}

// The callout fixture draws its box where the placement puts it for its mark (beside it: the mark is too tall for
// the box above or below), over the look's own ground, with its four lines of text readable in it; light and dark
// are written for review.
TEST(WorkbenchWeatherRenderChecksTest, TheChartCalloutFixtureDrawsItsBoxClearOfItsMarkInBothLooks)
{
    const QString output =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/chart-callout-looks");
    QDir(output).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(output));
    const WBChartCalloutPlacement placement =
        WBChartCalloutPlacement::make(QRectF(380, 74, 20, 76), QSizeF(580, 157), QSizeF(218, 112));
    // The canvas starts 24 from the host's corner.
    const QRectF box = placement.frame.translated(24, 24);
    EXPECT_FALSE(placement.frame.intersects(QRectF(380, 74, 20, 76))) << "the box covers its mark";
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const std::unique_ptr<QWidget> host = WorkbenchWeatherRenderChecks::chartCalloutHost(light);
        EXPECT_EQ(host->size(), QSize(628, 205));
        const QImage render = WorkbenchAppearanceChecks::renderImage(host.get());
        ASSERT_FALSE(render.isNull());
        render.save(output +
                    (light ? QStringLiteral("/chart-callout-light.png") : QStringLiteral("/chart-callout-dark.png")));
        auto *background = host->findChild<WorkbenchSceneBackground *>();
        ASSERT_NE(background, nullptr);
        const QImage scene = WorkbenchAppearanceChecks::renderImage(background);
        ASSERT_EQ(render.size(), scene.size());
        const double scale = double(render.width()) / 628;
        const auto differs = [&](const QRectF &area) {
            int changed = 0;
            for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y)
                for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x)
                    changed += render.pixel(x, y) != scene.pixel(x, y) ? 1 : 0;
            return changed;
        };
        // The box: its inside differs from the ground.
        EXPECT_GT(differs(box.adjusted(4, 4, -4, -4)), int(box.width() * box.height() * scale * scale / 2));
        // Its first line stands out from the box's fill as text must: some pixels of the line far from the fill's
        // colour, in the look's own sense (light text in the dark look, dark text in the light one).
        const QColor fill = render.pixelColor(int((box.right() - 12) * scale), int((box.top() + 20) * scale));
        int contrasting = 0;
        for (int y = int((box.top() + 12) * scale); y < int((box.top() + 30) * scale); ++y)
            for (int x = int((box.left() + 12) * scale); x < int((box.left() + 80) * scale); ++x) {
                const QColor pixel = render.pixelColor(x, y);
                const int step = pixel.lightness() - fill.lightness();
                contrasting += (light ? -step : step) > 100 ? 1 : 0;
            }
        EXPECT_GT(contrasting, 20) << "the text does not stand out from the box";
        // Far from the box and the mark the ground shows unchanged.
        EXPECT_EQ(differs(QRectF(30, 140, 60, 40)), 0);
    }
}

TEST(WorkbenchWeatherRenderChecksTest, TheDailyChartCardStandsOnTheLooksOwnPageBackground)
{
    const QString output =
        QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/daily-chart-looks");
    QDir(output).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(output));
    const AIDailyQuotaChart::Inputs inputs = WorkbenchWeatherRenderChecks::dailyChartFixture(Date::now());
    std::optional<QRgb> corners[2];
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const std::unique_ptr<QWidget> host = WorkbenchWeatherRenderChecks::dailyChartHost(inputs, 736, light);
        const QImage render = WorkbenchAppearanceChecks::renderImage(host.get());
        ASSERT_FALSE(render.isNull());
        render.save(output +
                    (light ? QStringLiteral("/daily-bars-736-light.png") : QStringLiteral("/daily-bars-736-dark.png")));
        // The scene background drawn alone, beneath the same host and so in the same look.
        auto *background = host->findChild<WorkbenchSceneBackground *>();
        ASSERT_NE(background, nullptr);
        ASSERT_EQ(background->geometry(), host->rect());
        const QImage scene = WorkbenchAppearanceChecks::renderImage(background);
        ASSERT_EQ(render.size(), scene.size());
        // The margin around the card, in each corner and at the middle of the top edge: the look's page
        // background, opaque, never the transparent host.
        const int edge = 8;
        for (const QPoint at :
             {QPoint(edge, edge), QPoint(render.width() - edge, edge), QPoint(edge, render.height() - edge),
              QPoint(render.width() - edge, render.height() - edge), QPoint(render.width() / 2, edge)}) {
            EXPECT_EQ(qAlpha(render.pixel(at)), 255) << at.x() << "," << at.y();
            EXPECT_EQ(render.pixel(at), scene.pixel(at)) << at.x() << "," << at.y();
        }
        corners[light ? 1 : 0] = render.pixel(edge, edge);
        // The card's own glass lies over it, not the same colour as the ground beside it.
        const QPoint card(render.width() / 2, 40 * 2);
        EXPECT_NE(render.pixel(card), scene.pixel(card));
    }
    EXPECT_NE(corners[0], corners[1]) << "light and dark stand on the same ground";
}

// The weather dialog's render shows its glass over the look's page background: its margin is that background,
// opaque, and the panel beneath the dialog differs from it.
TEST(WorkbenchWeatherRenderChecksTest, TheCityPickerStandsOnTheLooksOwnPageBackground)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quorvel-city-picker-test-" + std::to_string(QCoreApplication::applicationPid()));
    {
        WorkbenchContextModel picker(folder, std::make_shared<ZazovoruVoda::FakeWeatherProvider>());
        WorkbenchDraftCloseCoordinator close;
        const std::unique_ptr<QWidget> host = WorkbenchWeatherRenderChecks::cityPickerHost(picker, close);
        EXPECT_EQ(host->size(), QSize(550, 760));
        const QImage render = WorkbenchAppearanceChecks::renderImage(host.get());
        ASSERT_FALSE(render.isNull());
        auto *background = host->findChild<WorkbenchSceneBackground *>();
        ASSERT_NE(background, nullptr) << "the dialog stands on nothing";
        ASSERT_EQ(background->geometry(), host->rect());
        const QImage scene = WorkbenchAppearanceChecks::renderImage(background);
        ASSERT_EQ(render.size(), scene.size());
        const int edge = 8;
        for (const QPoint at :
             {QPoint(edge, edge), QPoint(render.width() - edge, edge), QPoint(edge, render.height() - edge),
              QPoint(render.width() - edge, render.height() - edge), QPoint(render.width() / 2, edge)}) {
            EXPECT_EQ(qAlpha(render.pixel(at)), 255) << at.x() << "," << at.y();
            EXPECT_EQ(render.pixel(at), scene.pixel(at)) << at.x() << "," << at.y();
        }
        const double scale = double(render.width()) / 550;
        const QPoint panel(int(60 * scale), int(60 * scale));
        EXPECT_NE(render.pixel(panel), scene.pixel(panel)) << "no panel glass over the ground";
        picker.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace WorkbenchWeatherRenderChecksTestCases
} // namespace QuorvelDarireri
