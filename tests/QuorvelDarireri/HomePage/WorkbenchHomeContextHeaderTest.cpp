// The context header: its texts without a city and with one, the zone line, the stacked form when narrow, and
// renders in both looks.
#include "QuorvelDarireri/HomePage/WorkbenchHomeContextHeader.h"

#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::HomePageTesting;

namespace WorkbenchHomeContextHeaderTestCases {

namespace {

class WorkbenchHomeContextHeaderTest : public HomePageFixture
{
};

TEST_F(WorkbenchHomeContextHeaderTest, WithoutACityItInvitesOneAndStillKeepsTheClock)
{
    WorkbenchHomeContextHeader header(context->glanceSource(), false);
    EXPECT_EQ(header.weatherSymbol(), QStringLiteral("cloud.sun"));
    EXPECT_FALSE(header.temperatureText());
    EXPECT_EQ(header.conditionText(), QStringLiteral("添加城市"));
    EXPECT_EQ(header.placeText(), QStringLiteral("设置天气与当地时间"));
    EXPECT_EQ(header.weatherAccessibilityLabel(), QStringLiteral("添加城市，设置天气与当地时间"));
    EXPECT_EQ(header.placeLine(wallClock.now()), QStringLiteral("系统时间 · UTC+8"));
    EXPECT_EQ(header.timeText(wallClock.now()), QStringLiteral("09:00:00"));
    EXPECT_TRUE(header.dateLine(wallClock.now()).startsWith(QStringLiteral("3月2日 ")))
        << header.dateLine(wallClock.now()).toStdString();

    auto *weather = header.findChild<HomeTextButton *>(QStringLiteral("home-weather-settings"));
    ASSERT_NE(weather, nullptr);
    weather->click();
    EXPECT_TRUE(context->showWeather());
}

TEST_F(WorkbenchHomeContextHeaderTest, WithACityItNamesTheCityAndStacksWhenNarrow)
{
    ZazovoruVoda::WorkbenchContextPreferences preferences = context->settings();
    preferences.city =
        ZazovoruVoda::WeatherCity{"open-meteo:1283240", "加德满都", "", "尼泊尔", 27.70169, 85.3206, "Asia/Kathmandu"};
    preferences.timeZoneMode = ZazovoruVoda::WorkbenchContextTimeZoneMode::city;
    ASSERT_TRUE(context->save(preferences));
    WorkbenchHomeContextHeader header(context->glanceSource(), true);
    // Shown, so that each resize reaches the header at once.
    header.show();
    EXPECT_EQ(header.placeText(), QStringLiteral("加德满都"));
    EXPECT_EQ(header.placeLine(wallClock.now()), QStringLiteral("加德满都 · UTC+5:45"));
    EXPECT_TRUE(header.weatherAccessibilityLabel().startsWith(QStringLiteral("城市、天气与时间，")));

    for (const auto &look : {KitRender::AppearanceCase{ZazovoruVoda::DarireriAppearance::light, true},
                             KitRender::AppearanceCase{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        header.resize(header.sizeHint());
        EXPECT_FALSE(header.isStacked());
        KitRender::renderAndSave(&header, QStringLiteral("home-context-header"), look.appearance, look.systemLight);
    }
    header.resize(200, 110);
    EXPECT_TRUE(header.isStacked());
    // A layout gives the stacked header room for the clock beneath the weather, and the row its one line.
    EXPECT_TRUE(header.hasHeightForWidth());
    EXPECT_EQ(header.heightForWidth(header.sizeHint().width()), 52);
    EXPECT_EQ(header.heightForWidth(header.sizeHint().width() - 1), 106);
    EXPECT_EQ(header.heightForWidth(200), 106);
}

// The temperature and the condition are elements of their own inside the weather button, over where it draws
// them: the temperature only while there is a reading of one.
TEST_F(WorkbenchHomeContextHeaderTest, TheTemperatureAndTheConditionAreElementsOfTheirOwn)
{
    auto header = std::make_unique<WorkbenchHomeContextHeader>(context->glanceSource(), false);
    header->resize(header->sizeHint());
    header->show();
    const auto element = [&](const char *identifier) {
        return header->findChild<HomeAccessibleRegion *>(QString::fromLatin1(identifier));
    };
    auto *weather = header->findChild<HomeTextButton *>(QStringLiteral("home-weather-settings"));
    ASSERT_TRUE(weather && element("home-weather-temperature") && element("home-weather-condition"));
    EXPECT_EQ(element("home-weather-temperature")->parentWidget(), weather);
    EXPECT_EQ(element("home-weather-condition")->parentWidget(), weather);
    EXPECT_FALSE(element("home-weather-temperature")->isVisibleTo(header.get()));
    EXPECT_EQ(element("home-weather-condition")->accessibleName(), QStringLiteral("添加城市"));
    // After the 23-point symbol and its spacing of 10.
    EXPECT_EQ(element("home-weather-condition")->x(), 33);

    ASSERT_TRUE(context->selectCity(ZazovoruVoda::WeatherCity{"open-meteo:1283240", "加德满都", "", "尼泊尔", 27.70169,
                                                              85.3206, "Asia/Kathmandu"}));
    QTRY_VERIFY(!context->loadingWeather() && context->weather() && context->weather()->snapshot);
    header->resize(header->sizeHint());
    const auto temperature = header->temperatureText();
    ASSERT_TRUE(temperature);
    HomeAccessibleRegion *shownTemperature = element("home-weather-temperature");
    HomeAccessibleRegion *condition = element("home-weather-condition");
    EXPECT_TRUE(shownTemperature->isVisibleTo(header.get()));
    EXPECT_EQ(shownTemperature->accessibleName(), *temperature);
    EXPECT_EQ(condition->accessibleName(), QString::fromStdString(context->weatherSummary()));
    // Side by side after the 30-point symbol, the temperature first, each as wide as its text, inside the button.
    EXPECT_EQ(shownTemperature->x(), 40);
    EXPECT_GT(shownTemperature->width(), 20);
    EXPECT_GE(condition->x(), shownTemperature->geometry().right() + 8);
    EXPECT_GT(condition->width(), 10);
    EXPECT_TRUE(weather->rect().contains(shownTemperature->geometry()));
    EXPECT_TRUE(weather->rect().contains(condition->geometry()));
    header.reset();
}

} // namespace
} // namespace WorkbenchHomeContextHeaderTestCases
