// The rules of the AI usage page that draw nothing: compact token counts, the weighted columns, the record and
// month pages, the history sums at the 64-bit bounds, the dialog body limit and what a quota card says.
#include "QuorvelDarireri/AIUsagePage/AIConnectionPreviewForm.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace AIUsagePagePresentationTestCases {

namespace {

// Month, day and hour are single digits in UTC, so the expected texts show which form pads with
// zeros and which does not.
const Date kNow = *AIDocumentDate::parseISO8601("2026-03-03T09:05:00Z");

// The age is subtracted from kNow: a larger `secondsAgo` makes an older record, which is what the
// newest-first check relies on.
AITokenRecord record(const std::string &id, AIProvider provider, double secondsAgo, AITokenCounts tokens)
{
    return AITokenRecord(id, provider, kNow.addingSeconds(-secondsAgo), "model", tokens);
}

// With no windows the snapshot stays unset, which is how the cases below express that nothing was
// read. The fixed detail text lets them see where the card repeats the summary's own detail.
AIProviderSummary summary(AIProvider provider, AIUsageState state, std::vector<AIQuotaWindow> windows,
                          std::optional<AIAccountPlan> plan = std::nullopt,
                          AIQuotaSource source = AIQuotaSource::localSession)
{
    AIProviderSummary made;
    made.provider = provider;
    made.state = state;
    made.detail = "详情";
    if (!windows.empty()) {
        AIQuotaSnapshot snapshot;
        snapshot.provider = provider;
        snapshot.observedAt = kNow.addingSeconds(-60);
        snapshot.source = source;
        snapshot.accountPlan = plan;
        for (const auto &window : windows) {
            // The duration picks the slot, so the order of the windows does not matter. Any length
            // other than weekly goes to the short slot, and a second window of the same kind
            // replaces the first.
            if (window.durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes)
                snapshot.weeklyWindow = window;
            else
                snapshot.shortWindow = window;
        }
        made.snapshot = snapshot;
    }
    return made;
}

} // namespace

// Counts from a thousand up get at most one decimal in K, and from a million up at most two in M,
// with trailing zeros dropped. 999999 is 999.999K and rounds to 1,000K; the unit follows the count
// itself, not the rounded number. The largest 64-bit value stays in M, as there is no higher unit.
TEST(AIUsagePagePresentationTest, CompactTokenCountsNeverMoveIntoTheNextUnit)
{
    // A fixed locale keeps the grouping comma and the decimal point independent of the machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        std::int64_t count;
        const char *text;
    } cases[] = {
        {-5, "-5"},         {0, "0"},
        {999, "999"},       {1000, "1K"},
        {1234, "1.2K"},     {999999, "1,000K"},
        {1000000, "1M"},    {2500000, "2.5M"},
        {1234567, "1.23M"}, {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854.78M"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compactTokenCount(c.count, english), QString::fromUtf8(c.text)) << c.count;
}

TEST(AIUsagePagePresentationTest, ReadingTimesAreShownInTheWorkbenchZone)
{
    // 09:05 UTC is 17:05 in Shanghai and still the 3rd; the full form has the year and two-digit month and day.
    EXPECT_EQ(readingTimeText(kNow, "Asia/Shanghai"), QStringLiteral("3月3日 17:05"));
    EXPECT_EQ(readingTimeText(kNow, "UTC"), QStringLiteral("3月3日 09:05"));
    EXPECT_EQ(fullDateTimeText(kNow, "UTC"), QStringLiteral("2026年03月03日 09:05"));
}

// The 12-point gap comes off first, then the ratio divides the rest. At 600 and ratio 3, 588
// remains and the right share would be 147, so it is raised to 235 and the left gets 353. At 400
// half of the remaining 388 is below 235, so both columns get 194. A width smaller than the gap
// gives two zeros.
TEST(AIUsagePagePresentationTest, WeightedColumnsHoldTheRightColumnFloor)
{
    const struct
    {
        double width, ratio, left, right;
    } cases[] = {
        {1000, 1.55, 600.55, 387.45}, {700, 1.25, 382.22, 305.78}, {600, 3, 353, 235},
        {400, 1.25, 194, 194},        {864, 1, 426, 426},          {8, 1, 0, 0},
    };
    for (const auto &c : cases) {
        const auto widths = AIWeightedColumns::columnWidths(c.width, c.ratio, 12);
        EXPECT_NEAR(widths.left, c.left, 0.01) << c.width << " " << c.ratio;
        EXPECT_NEAR(widths.right, c.right, 0.01) << c.width << " " << c.ratio;
    }
}

// The taller item sets the layout's height, 90 here, while a given height of 120 is handed to both
// items. The right column starts at 10 + 353 + 12 = 375.
TEST(AIUsagePagePresentationTest, WeightedColumnsPlaceBothItemsAtFullHeight)
{
    QWidget host;
    auto *columns = new AIWeightedColumns(3, 12, &host);
    QWidget left, right;
    left.setMinimumHeight(40);
    right.setMinimumHeight(90);
    columns->addWidget(&left);
    columns->addWidget(&right);
    EXPECT_EQ(columns->heightForWidth(600), 90);
    EXPECT_EQ(columns->sizeHint().width(), 864);
    columns->setGeometry(QRect(10, 5, 600, 120));
    EXPECT_EQ(left.geometry(), QRect(10, 5, 353, 120));
    EXPECT_EQ(right.geometry(), QRect(375, 5, 235, 120));
    // Takes the items out of the layout without deleting the widgets, which live on the stack; the
    // layout itself belongs to `host`.
    columns->removeWidget(&left);
    columns->removeWidget(&right);
}

// The page count is rounded up and the stored page is clamped to it: 17 records at 8 a page make 3
// pages, so stored page 5 shows page 2, records 16 up to but excluding 17. An empty list still has
// one page with an empty range, and a full last page adds no empty one after it.
TEST(AIUsagePagePresentationTest, PagesClampTheStoredPageIntoTheList)
{
    const struct
    {
        const char *name;
        std::size_t count;
        int size, stored, pages, shown;
        std::size_t first, end;
    } cases[] = {
        {"17 at 8, page 5 stored", 17, 8, 5, 3, 2, 16, 17},
        {"empty list", 0, 8, 3, 1, 0, 0, 0},
        {"negative page", 20, 8, -2, 3, 0, 0, 8},
        {"exactly full", 16, 8, 1, 2, 1, 8, 16},
    };
    for (const auto &c : cases) {
        const AIListPage page = AIListPage::fromStart(c.count, c.size, c.stored);
        EXPECT_EQ(page.pageCount, c.pages) << c.name;
        EXPECT_EQ(page.shown, c.shown) << c.name;
        EXPECT_EQ(page.first, c.first) << c.name;
        EXPECT_EQ(page.end, c.end) << c.name;
    }
    // Months page from the newest: ten months, four a page; the third page holds the two oldest.
    const AIListPage months = AIListPage::fromEnd(10, 4, 7);
    // Page 0 covers indexes 6 to 9 and page 1 covers 2 to 5, which leaves 0 and 1 for page 2.
    // Counting from the end puts the short page at the oldest months. The stored page 7 is clamped
    // to 2.
    EXPECT_EQ(months.pageCount, 3);
    EXPECT_EQ(months.shown, 2);
    EXPECT_EQ(months.first, 0u);
    EXPECT_EQ(months.end, 2u);
    EXPECT_EQ(AIListPage::fromEnd(10, 4, 0).first, 6u);
}

TEST(AIUsagePagePresentationTest, HistorySumsSaturateAndNeverTurnNegative)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The counts are given as input, output, cache read and cache write. Two inputs at the maximum
    // force an overflow, and each other column mixes in a negative count. The ages put b first,
    // then c, then a.
    const auto selection = AITokenHistorySelection::make({record("a", AIProvider::codex, 300, {max, 5, -10, 0}),
                                                          record("b", AIProvider::claude, 100, {max, -3, 4, 2}),
                                                          record("c", AIProvider::codex, 200, {1, -10, 1, min})},
                                                         {}, std::nullopt);
    ASSERT_EQ(selection.records.size(), 3u);
    EXPECT_EQ(selection.records[0].id, "b") << "newest first";
    EXPECT_EQ(selection.records[2].id, "a");
    EXPECT_EQ(selection.totals.input, max) << "held at the bound, not wrapped";
    // A negative count of a hand-edited record counts as 0, so no sum goes below zero.
    EXPECT_EQ(selection.totals.output, 5);
    // The counts are -10, 4 and 1; with the negative one taken as 0 the sum is 5, where plain
    // addition would give -5.
    EXPECT_EQ(selection.totals.cacheRead, 5);
    EXPECT_EQ(selection.totals.cacheWrite, 2);
    EXPECT_EQ(selection.grandTotal(), max);
    EXPECT_EQ(selection.shareTotal(), max);
    // The sum function itself accepts negative numbers and holds them at the lower bound, so
    // taking negative counts as 0 is a separate step of the selection.
    EXPECT_EQ(saturatingTokenSum(min, -1), min);
    EXPECT_EQ(saturatingTokenSum(max, 1), max);
}

// Months are filtered by provider when one is selected, and all are kept without a selection: two
// of the three are Codex, so the sizes are 2 and 3.
TEST(AIUsagePagePresentationTest, MonthsFollowTheSelectedSource)
{
    AITokenMonthSummary codex;
    codex.provider = AIProvider::codex;
    AITokenMonthSummary claude;
    claude.provider = AIProvider::claude;
    EXPECT_EQ(AITokenHistorySelection::make({}, {codex, claude, codex}, AIProvider::codex).months.size(), 2u);
    EXPECT_EQ(AITokenHistorySelection::make({}, {codex, claude, codex}, std::nullopt).months.size(), 3u);
    // Without any record the shares are still there, Codex before Claude, so a caller can index
    // them without checking for data.
    const auto empty = AITokenHistorySelection::make({}, {}, std::nullopt);
    EXPECT_EQ(empty.grandTotal(), 0);
    EXPECT_EQ(empty.shares[0].provider, AIProvider::codex);
    EXPECT_EQ(empty.shares[1].provider, AIProvider::claude);
}

// The limit is 72 percent of the window height, capped at 600: 500 gives 360, while 900 would give
// 648 and is held at 600. An absent, zero or NaN height falls back to 430.
TEST(AIUsagePagePresentationTest, DialogBodyLimitFollowsTheWindowHeight)
{
    const struct
    {
        std::optional<double> height;
        double limit;
    } cases[] = {
        {250, 180}, {std::nullopt, 430}, {900, 600}, {500, 360}, {0, 430}, {std::nan(""), 430},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AIDialogShell::bodyLimit(c.height), c.limit) << c.height.value_or(-1);
}

// The files are passed in the opposite order to the one expected, so the text has them sorted by
// name. The second string of each pair does not appear in the notice.
TEST(AIUsagePagePresentationTest, RecoveryNoticeNamesTheFilesInOrder)
{
    EXPECT_EQ(AIUsagePageNavigation::recoveryNoticeText({{"sources.json", "x"}, {"model-prices.json", "y"}}),
              QStringLiteral("model-prices.json、sources.json 读取失败，原件已保留，对应文件的写入已暂停。"));
}

// Walks one card through its states. Without windows it has no rows and explains itself through
// the empty title and text; with windows it has one row for each window that was read, and no
// placeholder row for the other.
TEST(AIUsagePagePresentationTest, QuotaCardsNeverShowAMissingWindow)
{
    using Input = AIProviderQuotaCardPresentation::Input;
    const auto weekly = AIQuotaWindow::make(42, AIQuotaWindow::kWeeklyDurationMinutes);
    const auto fiveHours = AIQuotaWindow::make(90, AIQuotaWindow::kFiveHourDurationMinutes);
    {
        SCOPED_TRACE("reading off, nothing read, both actions");
        const auto shown = AIProviderQuotaCardPresentation::make(
            Input{summary(AIProvider::claude, AIUsageState::unavailable, {}), false, false, false, true, true});
        EXPECT_EQ(shown.statusPill, QStringLiteral("已关闭"));
        EXPECT_EQ(shown.subtitle, std::nullopt);
        EXPECT_EQ(shown.emptyTitle, QStringLiteral("自动读取已关闭"));
        EXPECT_TRUE(shown.emptyExplanation.contains(QStringLiteral("官方客户端")));
        EXPECT_TRUE(shown.showsEnable);
        EXPECT_EQ(shown.secondaryActionTitle, QStringLiteral("连接设置"));
        EXPECT_TRUE(shown.rows.empty());
    }
    {
        SCOPED_TRACE("the same on the overview: the card is the button");
        // Against the case above, the third flag is set and the last one cleared. The fourth stays
        // set, yet the enable button is gone. The explanation also depends on the provider: local
        // sessions for Codex, the official client for Claude.
        const auto shown = AIProviderQuotaCardPresentation::make(
            Input{summary(AIProvider::codex, AIUsageState::unavailable, {}), false, false, true, true, false});
        EXPECT_FALSE(shown.showsEnable);
        EXPECT_EQ(shown.secondaryActionTitle, QStringLiteral("管理来源"));
        EXPECT_TRUE(shown.emptyExplanation.contains(QStringLiteral("本机会话")));
    }
    {
        SCOPED_TRACE("the reading placeholder counts as reading");
        AIProviderSummary placeholder = summary(AIProvider::codex, AIUsageState::unavailable, {});
        // The state is the same `unavailable` as before, so this sentence is what marks the
        // summary as the placeholder. It also comes back as the card's explanation.
        placeholder.detail = "正在读取本机计量来源。";
        const auto shown = AIProviderQuotaCardPresentation::make(Input{placeholder, true, false, true, false, false});
        EXPECT_TRUE(shown.isReading);
        EXPECT_EQ(shown.statusPill, QStringLiteral("读取中"));
        EXPECT_EQ(shown.emptySymbol, QStringLiteral("arrow.triangle.2.circlepath"));
        EXPECT_EQ(shown.emptyExplanation, QStringLiteral("正在读取本机计量来源。"));
    }
    {
        SCOPED_TRACE("a Pro reading with only its weekly window");
        const auto shown = AIProviderQuotaCardPresentation::make(
            Input{summary(AIProvider::codex, AIUsageState::ready, {weekly}, AIAccountPlan::pro), true, false, true});
        ASSERT_EQ(shown.rows.size(), 1u);
        // The suffix names the kind of window, not the row's position: weekly is 1 even when it is
        // the sole row.
        EXPECT_EQ(shown.rows[0].identifier, QStringLiteral("qz.ai.quota.codex.1"));
        EXPECT_EQ(shown.rows[0].accessibleLabel, QStringLiteral("每周额度已用 42%"));
        EXPECT_EQ(shown.rows[0].remainingText, QStringLiteral("剩余 58%"));
        EXPECT_EQ(shown.note, AIProviderQuotaCardPresentation::Note::proWithoutFiveHours);
        EXPECT_EQ(shown.statusPill, std::nullopt);
        EXPECT_EQ(shown.dot, AIProviderQuotaCardPresentation::Dot::success);
        // The plan takes the place of the summary's detail here; the next case has no plan and
        // shows the detail.
        EXPECT_EQ(shown.detailLine, QStringLiteral("Pro"));
    }
    {
        SCOPED_TRACE("disconnected with a stored reading, both windows");
        const auto shown = AIProviderQuotaCardPresentation::make(
            Input{summary(AIProvider::claude, AIUsageState::disconnected, {fiveHours, weekly}, std::nullopt,
                          AIQuotaSource::manual),
                  true, false, true});
        // A lost connection does not hide the stored reading. Both rows stay, five-hour first, and
        // the subtitle reports the disconnection while the status pill stays empty.
        EXPECT_EQ(shown.subtitle, QStringLiteral("来源已断开"));
        EXPECT_EQ(shown.statusPill, std::nullopt);
        ASSERT_EQ(shown.rows.size(), 2u);
        EXPECT_EQ(shown.rows[0].identifier, QStringLiteral("qz.ai.quota.claude.0"));
        EXPECT_EQ(shown.rows[1].identifier, QStringLiteral("qz.ai.quota.claude.1"));
        EXPECT_EQ(shown.note, AIProviderQuotaCardPresentation::Note::none);
        EXPECT_EQ(shown.statusText, QStringLiteral("未连接"));
        EXPECT_EQ(shown.origin, QStringLiteral("手动记录"));
        EXPECT_EQ(shown.detailLine, QStringLiteral("详情"));
    }
    {
        SCOPED_TRACE("an error without windows");
        const auto shown = AIProviderQuotaCardPresentation::make(
            Input{summary(AIProvider::claude, AIUsageState::error, {}), true, false, true});
        // Pill and empty title carry the same words, and the summary's detail gives the reason
        // below them.
        EXPECT_EQ(shown.statusPill, QStringLiteral("读取失败"));
        EXPECT_EQ(shown.emptyTitle, QStringLiteral("读取失败"));
        EXPECT_EQ(shown.emptyExplanation, QStringLiteral("详情"));
    }
}

// Used and remaining are each rounded down, so they need not add up to 100: 69.99 used shows 69%,
// and the 30.01 left shows 30%. A use above 0 but under one percent shows <1%, which keeps it
// apart from no use at all.
TEST(AIUsagePagePresentationTest, PercentagesAtTheLevelEdges)
{
    const struct
    {
        double used;
        const char *percent, *remaining;
    } cases[] = {
        {0, "0%", "剩余 100%"},
        {0.4, "<1%", "剩余 99%"},
        {69.99, "69%", "剩余 30%"},
        {100, "100%", "剩余 0%"},
    };
    for (const auto &c : cases) {
        const auto shown = AIProviderQuotaCardPresentation::make(
            {summary(AIProvider::codex, AIUsageState::ready, {AIQuotaWindow::make(c.used, 300)}), true, false, true});
        ASSERT_EQ(shown.rows.size(), 1u);
        EXPECT_EQ(shown.rows[0].percentText, QString::fromUtf8(c.percent)) << c.used;
        EXPECT_EQ(shown.rows[0].remainingText, QString::fromUtf8(c.remaining)) << c.used;
    }
}

// A reading is current up to and including 900 seconds of age, and expired at 901. Without a
// reading time there is no age to judge, so the preview counts as good. A source that cannot be
// read is not good even with an age of 0.
TEST(AIUsagePagePresentationTest, ThePreviewSaysWhetherItsReadingIsStillCurrent)
{
    struct Case
    {
        const char *name;
        bool canConnect;
        std::optional<double> observedAgo;
        const char *title;
        bool good;
    };
    const Case cases[] = {
        {"current", true, 900.0, "可读取", true},
        {"expired", true, 901.0, "可读取 · 已过期", false},
        {"without a reading time", true, std::nullopt, "可读取", true},
        {"unreadable, however fresh", false, 0.0, "不可读取", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageConnectionPreview preview;
        preview.canConnect = c.canConnect;
        // Left unset when the case gives no age, so that `status` sees a preview without a reading
        // time and not one read at kNow.
        if (c.observedAgo)
            preview.observedAt = kNow.addingSeconds(-*c.observedAgo);
        const auto [title, good] = AIConnectionPreviewForm::status(preview, kNow);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(good, c.good);
    }
}

} // namespace AIUsagePagePresentationTestCases
