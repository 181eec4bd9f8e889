// The welcome line's weather label over a real context model with the fixture weather: the one line where it fits,
// the two-line form where it does not (the stale mark on its second line), its shadow, and renders of the narrow
// column in both looks at 2x.
#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"

#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QTest>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::HomePageTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::FakeWeatherProvider;

namespace WorkbenchHomeWelcomeTestCases {

namespace {

class WorkbenchHomeWelcomeTest : public HomePageFixture
{
protected:
    /// The context model anew over a weather source of `kind`, with today's low and high in its reading, showing
    /// Kathmandu once its reading has come in.
    void showKathmandu(FakeWeatherProvider::Reply kind)
    {
        context.reset();
        weather = std::make_shared<FakeWeatherProvider>(false, kind);
        weather->reading.dailyForecast =
            std::vector<ZazovoruVoda::WeatherDayForecast>{{"2026-03-01", 2, 19.0, 9.0}, {"2026-03-02", 2, 20.0, 12.0}};
        WorkbenchContextModel::Environment environment;
        environment.clock = &wallClock;
        // A folder of its own each time: a reading cached by an earlier model would show first.
        context = std::make_unique<WorkbenchContextModel>(
            folder.parent_path() / ("ContextWeather" + std::to_string(++m_models)), weather, std::move(environment));
        ASSERT_TRUE(context->selectCity(ZazovoruVoda::WeatherCity{"open-meteo:1283240", "加德满都", "", "尼泊尔",
                                                                  27.70169, 85.3206, "Asia/Kathmandu"}));
        QTRY_VERIFY(!context->loadingWeather() && context->weather() && context->weather()->snapshot);
    }

    QString temperature(double celsius) const { return QString::fromStdString(context->temperatureText(celsius)); }

private:
    int m_models = 0;
};

TEST_F(WorkbenchHomeWelcomeTest, TheWeatherTakesTwoLinesWhereOneDoesNotFitAndKeepsTheStaleMark)
{
    struct Case
    {
        const char *name;
        FakeWeatherProvider::Reply kind;
        int width;
        /// The lines shown, the temperatures given as %1 (now), %2 (low) and %3 (high).
        QStringList lines;
    };
    const Case cases[] = {
        {"wide and current", FakeWeatherProvider::Reply::current, 420, {"加德满都 · %1  局部多云  %2 / %3"}},
        {"wide and stale", FakeWeatherProvider::Reply::stale, 420, {"加德满都 · %1  局部多云  %2 / %3  上次天气"}},
        // The narrow column leaves the day's range out and moves the condition to a second line.
        {"narrow and current", FakeWeatherProvider::Reply::current, 150, {"加德满都 · %1", "局部多云"}},
        {"narrow and stale", FakeWeatherProvider::Reply::stale, 150, {"加德满都 · %1", "局部多云 · 上次天气"}},
    };
    int oneLineHeight = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showKathmandu(c.kind);
        makeOverview();
        WorkbenchSceneBackground host;
        auto *welcome = new WorkbenchHomeWelcome(*overview, true, &host);
        host.resize(c.width, 311);
        welcome->setGeometry(0, 0, c.width, 311);
        host.show();
        QStringList expected;
        for (const QString &line : c.lines)
            expected << QString(line)
                            .replace(QStringLiteral("%1"), temperature(17))
                            .replace(QStringLiteral("%2"), temperature(12))
                            .replace(QStringLiteral("%3"), temperature(20));
        EXPECT_EQ(welcome->shownWeatherLines(), expected);
        HomeTextButton *label = welcome->weatherButton();
        // Whatever its form, the label speaks the whole reading.
        EXPECT_EQ(label->accessibleName(), welcome->weatherText(wallClock.now()));
        EXPECT_TRUE(label->accessibleName().startsWith(expected.front())) << label->accessibleName().toStdString();
        // The two-line label is taller than the one-line one and still lies inside the column.
        if (expected.size() == 1)
            oneLineHeight = label->height();
        else
            EXPECT_GT(label->height(), oneLineHeight);
        EXPECT_LE(label->geometry().bottom(), welcome->height());
        EXPECT_TRUE(welcome->greeting()->geometry().bottom() < label->geometry().top());

        // A faint shadow under the label: black at 0.18, 2 soft and 1 down.
        const auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->color().rgb(), QColor(Qt::black).rgb());
        EXPECT_NEAR(shadow->color().alphaF(), 0.18, 0.005);
        EXPECT_EQ(shadow->blurRadius(), 2);
        EXPECT_EQ(shadow->offset(), QPointF(0, 1));

        if (c.width == 150 && c.kind == FakeWeatherProvider::Reply::stale)
            for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                     KitRender::AppearanceCase{DarireriAppearance::dark, false}})
                KitRender::renderAndSave(&host, QStringLiteral("home-welcome-two-line-weather"), look.appearance,
                                         look.systemLight);
        overview.reset();
    }
}

// Without a reading there is nothing to split: the context's summary stays one line, cut where it must be.
TEST_F(WorkbenchHomeWelcomeTest, WithoutAReadingTheSummaryStaysOneLine)
{
    makeOverview();
    WorkbenchSceneBackground host;
    auto *welcome = new WorkbenchHomeWelcome(*overview, true, &host);
    host.resize(60, 311);
    welcome->setGeometry(0, 0, 60, 311);
    host.show();
    EXPECT_EQ(welcome->shownWeatherLines(), QStringList{QString::fromStdString(context->weatherSummary())});
}

} // namespace
} // namespace WorkbenchHomeWelcomeTestCases
