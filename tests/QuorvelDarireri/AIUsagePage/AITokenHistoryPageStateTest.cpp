// The token history page's own state followed through what the page shows: filters that return the lists to their
// first page, lists that shrink under a stored page and pull it back, lists that grow and leave it, and the page
// sizes the select offers.
#include "QuorvelDarireri/AIUsagePage/AITokenHistoryPageState.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsagePeriod;

namespace AITokenHistoryPageStateTestCases {

namespace {

/// One thing the page takes in, then the pages it must hold.
struct Step
{
    const char *name;
    std::optional<AIProvider> provider;
    AIUsagePeriod period;
    std::size_t records;
    std::size_t months;
    /// Set by the person before the step is taken in (none: left as it is).
    std::optional<int> storedPage;
    std::optional<int> storedMonthPage;
    int page;
    int monthPage;
};

} // namespace

TEST(AITokenHistoryPageStateTest, FiltersResetAndShrinkingListsPullTheStoredPageBack)
{
    const auto all = std::optional<AIProvider>();
    const auto claude = std::optional(AIProvider::claude);
    const auto week = AIUsagePeriod::week;
    const Step steps[] = {
        {"first shown: 20 records, 9 months", all, week, 20, 9, std::nullopt, std::nullopt, 0, 0},
        {"on page 3 of 3 and month page 3 of 3", all, week, 20, 9, 2, 2, 2, 2},
        {"the selection shrinks to 10 while the filters stay", all, week, 10, 9, std::nullopt, std::nullopt, 1, 2},
        {"the archive shrinks to 5 months", all, week, 10, 5, std::nullopt, std::nullopt, 1, 1},
        {"the selection grows again: the page stays", all, week, 40, 5, std::nullopt, std::nullopt, 1, 1},
        {"a new period: the record page only", all, AIUsagePeriod::month, 40, 5, std::nullopt, std::nullopt, 0, 1},
        {"a stored page far out of range, counts unchanged", all, AIUsagePeriod::month, 40, 5, 9, std::nullopt, 9, 1},
        {"a new source: both pages", claude, AIUsagePeriod::month, 40, 3, 3, std::nullopt, 0, 0},
        {"the selection empties", claude, AIUsagePeriod::month, 0, 3, 4, std::nullopt, 0, 0},
        {"the archive empties under a stored month page", claude, AIUsagePeriod::month, 0, 0, std::nullopt, 6, 0, 0},
        {"a negative stored page counts as the first", claude, AIUsagePeriod::month, 30, 0, -3, std::nullopt, 0, 0},
    };
    AITokenHistoryPageState state;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.storedPage)
            state.page = *step.storedPage;
        if (step.storedMonthPage)
            state.monthPage = *step.storedMonthPage;
        state.follow(step.provider, step.period, step.records, step.months);
        EXPECT_EQ(state.page, step.page);
        EXPECT_EQ(state.monthPage, step.monthPage);
    }
}

// The select offers 8, 16 and 32; anything else is 8. A new size returns the record list to its first page and
// leaves the month page; the last page of a list follows the size.
TEST(AITokenHistoryPageStateTest, APageSizeIsOneTheSelectOffersAndStartsAtTheFirstPage)
{
    const struct
    {
        int asked;
        int kept;
    } sizes[] = {{8, 8}, {16, 16}, {32, 32}, {12, 8}, {0, 8}, {-16, 8}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.asked);
        AITokenHistoryPageState state;
        state.follow(std::nullopt, AIUsagePeriod::week, 100, 10);
        state.page = 4;
        state.monthPage = 2;
        state.setPageSize(size.asked);
        EXPECT_EQ(state.pageSize, size.kept);
        EXPECT_EQ(state.page, 0);
        EXPECT_EQ(state.monthPage, 2);
    }
    const struct
    {
        std::size_t count;
        int size;
        int last;
    } lasts[] = {{0, 8, 0}, {1, 8, 0}, {8, 8, 0}, {9, 8, 1}, {20, 8, 2}, {20, 32, 0}, {5, 4, 1}, {4, 4, 0}};
    for (const auto &row : lasts)
        EXPECT_EQ(AITokenHistoryPageState::lastPage(row.count, row.size), row.last) << row.count << " at " << row.size;
}

} // namespace AITokenHistoryPageStateTestCases
