/*
 * Tests the clock, date and weather line of the top bar against a real context model fed by a fake
 * wall clock and a fake weather provider. Each test pins the system time zone first, then builds
 * the model, then the display, and reads the labels by object name. The clock tests move the fake
 * time by hand while the display's ticker runs on real timers. The click test puts the display on
 * a bar that counts presses, to tell which ones pass through.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchTopContextDisplay.h"

#include "QuorvelDarireri/DesignKit/MinuteTicker.h"
#include "QuorvelDarireri/Fakes/FakeContextSystemClock.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/ScopedDefaultTimeZone.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <stdexcept>

namespace QuorvelDarireri {
namespace WorkbenchTopContextDisplayTestCases {

namespace {

using Reply = ZazovoruVoda::FakeWeatherProvider::Reply;

/// Monday 28 December 2026, 06:32:10 UTC.
const ZazovoruVoda::Date kMonday = ZazovoruVoda::Date::fromUnixSeconds(1798439530);

class WorkbenchTopContextDisplayTest : public testing::Test
{
protected:
    // Uses the provider held at the time of the call, so a test that wants another one must
    // replace it first. The environment carries plain pointers to the fixture's clocks; the tests
    // keep the model in a local variable, so it goes away before they do.
    std::unique_ptr<WorkbenchContextModel> makeModel()
    {
        WorkbenchContextModel::Environment environment;
        environment.systemClock = &clock;
        environment.clock = &wallClock;
        return std::make_unique<WorkbenchContextModel>(root.path() / "Context", provider, std::move(environment));
    }

    ZazovoruVodaTests::TemporaryFolder root;
    FakeContextSystemClock clock;
    // Starts at kMonday and is moved on by the tests with set() and advance().
    ZazovoruVoda::FakeWallClock wallClock{kMonday};
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> provider =
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, Reply::current);
};

QString shown(const WorkbenchTopContextDisplay &display, const char *identifier)
{
    const auto *label = display.findChild<QLabel *>(QString::fromLatin1(identifier));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

} // namespace

TEST_F(WorkbenchTopContextDisplayTest, ShowsTheDisplayZonesTimeAndDateAndTheWeatherLine)
{
    struct Case
    {
        const char *zone;
        bool twelveHour;
        const char *time;
        const char *date;
    };
    // All rows show the same moment, 06:32 UTC. Shanghai at UTC+8 gives 14:32 on Monday; Los
    // Angeles at UTC-8 gives 22:32 on Sunday, so the date has to follow the zone as well.
    const Case cases[] = {
        {"Asia/Shanghai", false, "14:32", "12月28日 周一"},
        {"America/Los_Angeles", false, "22:32", "12月27日 周日"},
        {"Asia/Shanghai", true, "下午 2:32", "12月28日 周一"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.zone);
        // The display zone is the system's while no city is chosen.
        const ZazovoruVodaTests::ScopedDefaultTimeZone zone(row.zone);
        std::unique_ptr<WorkbenchContextModel> model = makeModel();
        // The clock format is applied before the display exists, so the labels are checked as
        // first filled in, not after an update.
        ASSERT_TRUE(model->applyClock(std::nullopt, row.twelveHour));
        WorkbenchTopContextDisplay display(*model);
        EXPECT_EQ(display.objectName(), QStringLiteral("top-context-display"));
        EXPECT_EQ(shown(display, "top-context-time"), QString::fromUtf8(row.time));
        EXPECT_EQ(shown(display, "top-context-date"), QString::fromUtf8(row.date));
        // Without a city the line says what to do, as the context's summary does.
        EXPECT_EQ(shown(display, "top-context-weather"), QStringLiteral("选择城市查看天气"));
        EXPECT_TRUE(display.accessibleDescription().contains(QString::fromUtf8(row.time)));
    }
}

TEST_F(WorkbenchTopContextDisplayTest, TheMinuteMovesOnWithoutAskingForWeather)
{
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Shanghai");
    // Half a second before the minute turns.
    wallClock.set(kMonday.addingSeconds(49.5));
    std::unique_ptr<WorkbenchContextModel> model = makeModel();
    WorkbenchTopContextDisplay display(*model);
    // At its size hint the display has room for its full texts.
    display.resize(display.sizeHint());
    display.show();
    EXPECT_EQ(shown(display, "top-context-time"), QStringLiteral("14:32"));
    // Moving the fake clock does not touch the label here; the text is awaited through the event
    // loop, with a generous limit for slow machines.
    wallClock.advance(1);
    // The ticker wakes when the minute turns, on its own timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(display, "top-context-time") == QStringLiteral("14:33"); }, 30000))
        << shown(display, "top-context-time").toStdString();
    EXPECT_EQ(provider->totalRequestCount(), 0);

    // Closed with its window, the bar reads no clock; shown again, it shows the minute it slept through at once.
    display.hide();
    EXPECT_FALSE(display.minuteTicker().isRunning());
    // Two more minutes make it 06:35:00.5 UTC, 14:35 in Shanghai. The label must still say 14:33
    // after the wait, because the ticker is stopped.
    wallClock.advance(120);
    QTest::qWait(100);
    EXPECT_EQ(shown(display, "top-context-time"), QStringLiteral("14:33"));
    display.show();
    EXPECT_TRUE(display.minuteTicker().isRunning());
    // Read right after show() with no wait in between, so showing has to refresh the text itself,
    // not leave it to the next tick.
    EXPECT_EQ(shown(display, "top-context-time"), QStringLiteral("14:35"));
    EXPECT_FALSE(model->dialogRequested());
}

/// The top bar behind the display: it counts the presses that reach it (the ones that drag the window).
class PressCountingBar : public QWidget
{
public:
    int presses = 0;

protected:
    // Qt passes a mouse press on to the parent when the child under the pointer ignores it, so a
    // press counted here was not taken by the display.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// The empty top bar drags the window and the display lying on it keeps that place, except for the words of the weather
// line, which open 城市、天气与时间 as the same line on home does.
TEST_F(WorkbenchTopContextDisplayTest, OnlyTheWeatherLineTakesAClickAndItOpensTheWeatherDialog)
{
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Shanghai");
    std::unique_ptr<WorkbenchContextModel> model = makeModel();
    PressCountingBar bar;
    bar.resize(400, 58);
    // The bar owns the display. It is declared after the model, so both widgets are gone before
    // the model they refer to.
    auto *display = new WorkbenchTopContextDisplay(*model, &bar);
    // The extra 60 pixels leave an empty strip to the right of the weather's words, which the
    // third case below clicks.
    display->setGeometry(QRect(QPoint(20, 8), display->sizeHint() + QSize(60, 0)));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const auto *time = display->findChild<QLabel *>(QStringLiteral("top-context-time"));
    const auto *date = display->findChild<QLabel *>(QStringLiteral("top-context-date"));
    auto *weather = display->findChild<QLabel *>(QStringLiteral("top-context-weather"));
    ASSERT_TRUE(time != nullptr && date != nullptr && weather != nullptr);
    // The click goes to the native window, not to the label, so Qt itself finds the widget under
    // the point. Sending it straight to a label would skip the very routing this test is about.
    const auto clickAt = [&bar](QWidget *on, QPoint point) {
        QTest::mouseClick(bar.window()->windowHandle(), Qt::LeftButton, {}, on->mapTo(&bar, point));
    };
    struct Case
    {
        const char *name;
        QWidget *on;
        QPoint point;
    };
    const Case toTheBar[] = {
        {"the time", const_cast<QLabel *>(time), time->rect().center()},
        {"the date", const_cast<QLabel *>(date), date->rect().center()},
        {"the display right of the weather's words", display,
         QPoint(display->width() - 2, weather->geometry().center().y())},
    };
    for (const Case &row : toTheBar) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, so each click has to add exactly one press.
        const int before = bar.presses;
        clickAt(row.on, row.point);
        EXPECT_EQ(bar.presses, before + 1) << "the press reaches the bar, which drags the window";
        EXPECT_FALSE(model->dialogRequested());
    }
    const int before = bar.presses;
    clickAt(weather, weather->rect().center());
    // An unchanged count means the weather line kept the press, so the click cannot also start a
    // window drag.
    EXPECT_EQ(bar.presses, before);
    EXPECT_TRUE(model->showWeather());
    EXPECT_FALSE(model->showClock());
}

// While the chosen city's weather is loading or unavailable the line names the city with the summary.
TEST_F(WorkbenchTopContextDisplayTest, TheWeatherLineNamesTheChosenCityWithoutAReading)
{
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Shanghai");
    // Replaced before makeModel(), because the model is given its provider when it is built. Each
    // weather request to this one throws.
    provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
        "failing-fixture", [](const ZazovoruVoda::WeatherCity &, ZazovoruVoda::Date) -> ZazovoruVoda::WeatherSnapshot {
            throw std::runtime_error("network down");
        });
    std::unique_ptr<WorkbenchContextModel> model = makeModel();
    WorkbenchTopContextDisplay display(*model);
    // The display exists before the city is chosen, so the later text has to arrive through an
    // update.
    EXPECT_EQ(shown(display, "top-context-weather"), QStringLiteral("选择城市查看天气"));
    ASSERT_TRUE(model->selectCity(
        ZazovoruVoda::WeatherCity{"context:berlin", "柏林", std::nullopt, std::nullopt, 52.5, 13.4, "Europe/Berlin"}));
    QTRY_VERIFY(!model->loadingWeather());
    EXPECT_FALSE(model->weather().has_value() && model->weather()->snapshot.has_value());
    // Asks for the line's whole text, as the label may hold a shortened one when the display is
    // narrow.
    EXPECT_EQ(display.weatherText(), QStringLiteral("柏林 · 天气暂不可用"));
    EXPECT_EQ(model->weatherSummary(), "天气暂不可用") << "the summary itself keeps its words";
}

TEST_F(WorkbenchTopContextDisplayTest, ANarrowPlaceCutsTheDateAndWeatherShortButKeepsTheTime)
{
    const ZazovoruVodaTests::ScopedDefaultTimeZone zone("Asia/Shanghai");
    std::unique_ptr<WorkbenchContextModel> model = makeModel();
    WorkbenchTopContextDisplay display(*model);
    display.show();
    // The minimum width is the narrowest place the display asks for; the height stays normal, so
    // width alone forces the cut.
    display.resize(display.minimumSizeHint().width(), display.sizeHint().height());
    EXPECT_EQ(shown(display, "top-context-time"), QStringLiteral("14:32"));
    // 0x2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(shown(display, "top-context-weather").endsWith(QChar(0x2026)));
    display.resize(display.sizeHint());
    // The full sentence comes back, so shortening must not overwrite the text it was made from.
    EXPECT_EQ(shown(display, "top-context-weather"), QStringLiteral("选择城市查看天气"));
}

} // namespace WorkbenchTopContextDisplayTestCases
} // namespace QuorvelDarireri
