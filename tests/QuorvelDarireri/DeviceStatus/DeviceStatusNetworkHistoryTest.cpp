// The traffic records page's navigation as the device model keeps it: drilling into buckets and back, periods that
// drop the path, closing from anywhere, the published writes of each operation, and the history window it draws.
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include "DeviceStatusModelFixture.h"

#include <QSignalSpy>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DeviceDateInterval;
using ZazovoruVoda::NetworkHistoryColumn;
using ZazovoruVoda::NetworkHistoryPageState;
using ZazovoruVoda::NetworkTrafficActivityMode;
using ZazovoruVoda::NetworkTrafficGrain;
using ZazovoruVoda::NetworkTrafficPeriod;

namespace DeviceStatusNetworkHistoryTestCases {

namespace {

// Each test starts with a fresh model whose records page is already open and at its top level.
class DeviceStatusNetworkHistoryTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        model->setShowingNetworkHistory(true);
    }

    /// The ledger's calendar, in which the model opens months and years.
    ZazovoruVoda::DeviceCalendar calendar() const
    {
        // The time zone comes from the model's own summary. With another zone the bounds of a
        // month or a year could shift, and the comparisons with the opened periods would fail.
        return ZazovoruVoda::DeviceCalendar(model->currentTrafficSummary().timeZoneIdentifier);
    }

    // Returns the whole day, week, month or year that contains the given date. Both optionals are
    // dereferenced unchecked, so the date must exist in the calendar.
    DeviceDateInterval unit(ZazovoruVoda::DeviceCalendarUnit unit, int year, int month, int day) const
    {
        return *calendar().interval(unit, *calendar().date(year, month, day));
    }
};

} // namespace

// Each drill-down puts the complete page state on the stack of parents, and back takes the last
// one off. At the top there is nothing to take, so back closes the page.
TEST_F(DeviceStatusNetworkHistoryTest, DrillingDownAndBackLevelByLevel)
{
    using Unit = ZazovoruVoda::DeviceCalendarUnit;
    // The order counts: sorting returns the table to its first page, so page 2 has to be set
    // afterwards to be part of the saved state.
    model->toggleNetworkHistorySort(NetworkHistoryColumn::sent);
    model->setNetworkHistoryTablePage(2);
    const NetworkHistoryPageState top = model->networkHistoryPage();

    const DeviceDateInterval year = unit(Unit::year, 2024, 1, 1);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::year, year);
    EXPECT_EQ(model->networkHistoryPage().period, NetworkTrafficPeriod::year(year.start));
    // Opening a year shows its months, one grain finer than the bucket that was opened.
    EXPECT_EQ(model->networkHistoryPage().grain, NetworkTrafficGrain::month);
    EXPECT_EQ(model->networkHistoryPage().sort, NetworkHistoryColumn::date) << "a drill-down starts the table afresh";

    const DeviceDateInterval may = unit(Unit::month, 2024, 5, 1);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::month, may);
    const NetworkHistoryPageState inMay = model->networkHistoryPage();
    EXPECT_EQ(inMay.period, NetworkTrafficPeriod::month(may.start));

    // The week around 15 May 2024 lies entirely within May, so it is a bucket of the month that is
    // open.
    const DeviceDateInterval week = unit(Unit::weekOfYear, 2024, 5, 15);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::week, week);
    EXPECT_EQ(model->networkHistoryPage().period, inMay.period) << "a week keeps the month";
    // The three parents are the top page, the year and the month.
    EXPECT_EQ(model->networkHistoryParents().size(), 3u);

    model->goBackInNetworkHistory();
    EXPECT_EQ(model->networkHistoryPage(), inMay);
    // From the month the first of these steps returns to the year and the second to the top.
    model->goBackInNetworkHistory();
    model->goBackInNetworkHistory();
    EXPECT_EQ(model->networkHistoryPage(), top) << "back restores the sort and the page too";
    EXPECT_TRUE(model->showingNetworkHistory());
    model->goBackInNetworkHistory();
    EXPECT_FALSE(model->showingNetworkHistory()) << "back at the top closes the page";
    // Closing drops the sort by sent and page 2 as well, so the next visit starts from the
    // defaults.
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState());
}

TEST_F(DeviceStatusNetworkHistoryTest, OpeningTheExaminedBucketAgainPushesNothing)
{
    const DeviceDateInterval day = unit(ZazovoruVoda::DeviceCalendarUnit::day, 2025, 3, 3);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::day, day);
    // The spy is made after the first opening, so it counts only what the repeated one publishes.
    QSignalSpy changes(model.get(), &DeviceStatusModel::changed);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::day, day);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->networkHistoryParents().size(), 1u);
    // A bucket is known by its grain and its range together, so the same day opened as a week is a
    // new level.
    model->openNetworkHistoryDetail(NetworkTrafficGrain::week, day);
    EXPECT_EQ(model->networkHistoryParents().size(), 2u) << "another grain over the same range";
}

TEST_F(DeviceStatusNetworkHistoryTest, ChoosingAPeriodDropsThePath)
{
    model->openNetworkHistoryDetail(NetworkTrafficGrain::day, unit(ZazovoruVoda::DeviceCalendarUnit::day, 2025, 3, 3));
    // Any period will do as long as it differs from the one that the opened day set.
    const NetworkTrafficPeriod year = NetworkTrafficPeriod::year(*calendar().date(2024, 1, 1));
    model->selectNetworkHistoryPeriod(year);
    EXPECT_TRUE(model->networkHistoryParents().empty());
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState::forPeriod(year));
    // With the parents gone a single back closes the page. A path left behind would lead back to
    // the top page of the old period instead.
    model->goBackInNetworkHistory();
    EXPECT_FALSE(model->showingNetworkHistory());
}

TEST_F(DeviceStatusNetworkHistoryTest, ClosingResetsEvenWhenClosedAlready)
{
    model->openNetworkHistoryDetail(NetworkTrafficGrain::day, unit(ZazovoruVoda::DeviceCalendarUnit::day, 2025, 3, 3));
    model->setShowingNetworkHistory(false);
    EXPECT_TRUE(model->networkHistoryParents().empty());
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState());

    // Written while closed (a page view that lingers), then closed again: reset all the same.
    model->selectNetworkHistoryMode(NetworkTrafficActivityMode::week);
    model->openNetworkHistoryDetail(NetworkTrafficGrain::day, unit(ZazovoruVoda::DeviceCalendarUnit::day, 2025, 3, 4));
    // The flag is already false here, so returning early on an unchanged flag would leave the week
    // mode and the opened day behind for the next visit.
    model->setShowingNetworkHistory(false);
    EXPECT_TRUE(model->networkHistoryParents().empty());
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState());

    model->setShowingNetworkHistory(true);
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState()) << "opening changes nothing else";
}

// The rows run in order on one model, and each operation starts from the mode, grain and sort that
// the row before it left. The number of signals is part of what is checked, not just the final
// state.
TEST_F(DeviceStatusNetworkHistoryTest, EachWriteIsPublished)
{
    struct Row
    {
        const char *label;
        std::function<void(DeviceStatusModel &)> operation;
        // Counts changed signals, one for each write. Writes that leave a value as it was count
        // too: flipping the direction expects 3 although the sorted column ends as it began.
        int writes;
        std::function<bool(const NetworkHistoryPageState &)> check;
    };
    const Row rows[] = {
        {"grain, then the first page",
         [](DeviceStatusModel &model) { model.selectNetworkHistoryGrain(NetworkTrafficGrain::month); }, 2,
         [](const NetworkHistoryPageState &s) { return s.grain == NetworkTrafficGrain::month && s.page == 0; }},
        {"week mode: mode, weekly rows, first page",
         [](DeviceStatusModel &model) { model.selectNetworkHistoryMode(NetworkTrafficActivityMode::week); }, 3,
         [](const NetworkHistoryPageState &s) {
             // The page was set to 4 before the operation, so 0 shows that it was really reset.
             return s.mode == NetworkTrafficActivityMode::week && s.grain == NetworkTrafficGrain::week && s.page == 0;
         }},
        {"cumulative mode: daily rows",
         [](DeviceStatusModel &model) { model.selectNetworkHistoryMode(NetworkTrafficActivityMode::cumulative); }, 3,
         [](const NetworkHistoryPageState &s) { return s.grain == NetworkTrafficGrain::day; }},
        {"the sorted column flips the direction",
         [](DeviceStatusModel &model) { model.toggleNetworkHistorySort(NetworkHistoryColumn::date); }, 3,
         [](const NetworkHistoryPageState &s) { return s.sort == NetworkHistoryColumn::date && !s.descending; }},
        {"another column sorts descending",
         [](DeviceStatusModel &model) { model.toggleNetworkHistorySort(NetworkHistoryColumn::total); }, 3,
         [](const NetworkHistoryPageState &s) {
             // The row before this one left the order ascending, so descending here has to be set
             // by the choice of a new column.
             return s.sort == NetworkHistoryColumn::total && s.descending && s.page == 0;
         }},
        {"closing: the flag, then the state", [](DeviceStatusModel &model) { model.setShowingNetworkHistory(false); },
         2, [](const NetworkHistoryPageState &s) { return s == NetworkHistoryPageState(); }},
    };
    for (const Row &row : rows) {
        // The last row closes the page, and opening it again before each row gives all of them the
        // same start.
        model->setShowingNetworkHistory(true);
        model->setNetworkHistoryTablePage(4);
        // Created after the two calls that prepare the row, so their own signals are not counted.
        QSignalSpy changes(model.get(), &DeviceStatusModel::changed);
        row.operation(*model);
        EXPECT_EQ(changes.count(), row.writes) << row.label;
        EXPECT_TRUE(row.check(model->networkHistoryPage())) << row.label;
    }
}

// The model adds only the date to the ledger's calculation. It has to be the time at which the
// summary was measured, so that the chart and the summary beside it describe the same moment.
TEST_F(DeviceStatusNetworkHistoryTest, TheHistoryWindowIsTheLedgersAtTheSummarysDate)
{
    const auto period = NetworkTrafficPeriod::recent();
    // Both values are tried, since a flag that is not passed on could go unnoticed with just one
    // of them.
    for (const bool coarse : {false, true})
        EXPECT_EQ(model->trafficHistoryWindow(ZazovoruVoda::DeviceTrafficScope::wifi, period, std::nullopt, coarse),
                  model->trafficLedger().historyWindow(ZazovoruVoda::DeviceTrafficScope::wifi, period, std::nullopt,
                                                       coarse, model->currentTrafficSummary().measuredAt));
}

} // namespace DeviceStatusNetworkHistoryTestCases
