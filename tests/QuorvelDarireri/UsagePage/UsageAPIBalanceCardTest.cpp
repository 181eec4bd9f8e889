/*
 * Checks the API balance card at two levels: its static text functions, which need only the
 * inputs, and built cards whose labels and footer are read back. The fixture helpers make a
 * reading and wrap it in inputs; a test then sets the refresh flag, message, zone or rate limit on
 * those inputs before passing them on. Some cards are later given new inputs through setInputs or
 * a later time through tick, so updates are checked as well as construction. Ages are counted back
 * from kNow, not from the system clock.
 */
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"
#include "QuorvelDarireri/UsagePage/UsageCardTitle.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include "UsageCardFixtures.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::UsageCardFixtures;
using namespace ZazovoruVoda;

namespace UsageAPIBalanceCardTestCases {

// Calls the static functions directly, so the choice of state is checked without building a card.
// Refreshing wins over everything else: the last row is also disabled and has a message, yet reads
// "读取中" and "正在更新".
TEST(UsageAPIBalanceCardTest, ThePillAndTheFooterFollowTheReadingAndTheSource)
{
    // The last argument is the reading's age in seconds. 90 s is shown as "1分钟前", so the part
    // minute is dropped, not rounded up.
    const auto read = balances({{"CNY", "110.00", "10.00", "100.00"}}, true, 90);
    const struct
    {
        const char *name;
        std::optional<APIBalanceSnapshot> snapshot;
        bool refreshing;
        bool enabled;
        // Whether a message is present is what selects the failed state; its wording, such as
        // "超时", appears in neither the pill nor the footer.
        std::optional<std::string> message;
        // No value means no pill at all, as for a plain good reading or a source that was never
        // read.
        std::optional<QString> pill;
        // With no reading, a failure still gets its prefix, but a paused source shows the bare
        // "尚无有效读数" and leaves the pause to the pill.
        QString footer;
    } rows[] = {
        {"never read", std::nullopt, false, true, std::nullopt, std::nullopt, "尚无有效读数"},
        {"never read, with a message", std::nullopt, false, true, "密钥无效", "读取失败", "更新失败 · 尚无有效读数"},
        {"paused, never read", std::nullopt, false, false, std::nullopt, "已暂停", "尚无有效读数"},
        {"paused with a reading", read, false, false, std::nullopt, "已暂停", "已暂停 · 上次读数 1分钟前"},
        {"failed with a reading", read, false, true, "超时", "读取失败", "更新失败 · 上次读数 1分钟前"},
        {"read", read, false, true, std::nullopt, std::nullopt, "更新于 1分钟前"},
        {"refreshing whatever else holds", read, true, false, "超时", "读取中", "正在更新"},
    };
    for (const auto &row : rows) {
        auto inputs = balance("DeepSeek", row.snapshot, row.enabled);
        inputs.refreshing = row.refreshing;
        inputs.state.message = row.message;
        EXPECT_EQ(UsageAPIBalanceCard::pillText(inputs), row.pill) << row.name;
        EXPECT_EQ(UsageAPIBalanceCard::footerText(inputs, kNow), row.footer) << row.name;
    }
}

// The tooltip goes with the age: wherever the footer gives a reading's age, paused and failed
// states included, it has the full time, and otherwise none. Los Angeles stays on 2 July at 16:58
// while Beijing is already on 3 July at 07:58, so the date must be converted along with the hour.
TEST(UsageAPIBalanceCardTest, TheFootersAgeGivesTheReadingTimeInTheWorkbenchZoneAsItsTooltip)
{
    // The reading was taken at 2026-07-02 23:58:30 UTC.
    const auto read = balances({{"CNY", "110.00", "10.00", "100.00"}}, true, 90);
    const struct
    {
        const char *name;
        std::optional<APIBalanceSnapshot> snapshot;
        bool refreshing;
        bool enabled;
        std::optional<std::string> message;
        const char *timeZone;
        const char *location;
        // The expected offsets use the true minus sign in "GMT−7", not a hyphen, and "GMT+0" for
        // UTC. No value means no tooltip.
        std::optional<QString> tooltip;
    } rows[] = {
        {"read, in Beijing", read, false, true, std::nullopt, "Asia/Shanghai", "北京",
         "2026年07月03日 07:58 · 北京 · GMT+8 · Asia/Shanghai"},
        {"read, a day earlier in Los Angeles", read, false, true, std::nullopt, "America/Los_Angeles", "洛杉矶",
         "2026年07月02日 16:58 · 洛杉矶 · GMT−7 · America/Los_Angeles"},
        {"paused with a reading, half-hour zone", read, false, false, std::nullopt, "Asia/Kolkata", "系统时间",
         "2026年07月03日 05:28 · 系统时间 · GMT+5:30 · Asia/Kolkata"},
        {"failed with a kept reading", read, false, true, "超时", "UTC", "系统时间",
         "2026年07月02日 23:58 · 系统时间 · GMT+0 · UTC"},
        {"never read", std::nullopt, false, true, std::nullopt, "Asia/Shanghai", "北京", std::nullopt},
        {"never read, with a message", std::nullopt, false, true, "密钥无效", "Asia/Shanghai", "北京", std::nullopt},
        {"refreshing a reading", read, true, true, std::nullopt, "Asia/Shanghai", "北京", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto inputs = balance("DeepSeek", row.snapshot, row.enabled);
        inputs.refreshing = row.refreshing;
        inputs.state.message = row.message;
        inputs.timeZone = row.timeZone;
        inputs.location = row.location;
        EXPECT_EQ(UsageAPIBalanceCard::footerToolTip(inputs), row.tooltip);
        UsageAPIBalanceCard card(inputs, kNow);
        // The widget has no optional, so a missing tooltip must arrive there as an empty string.
        EXPECT_EQ(card.footer()->toolTip(), row.tooltip.value_or(QString()));
    }

    // A new zone or place reaches the shown footer; the clock's ticks leave the tooltip as it is.
    auto inputs = balance("DeepSeek", read);
    UsageAPIBalanceCard card(inputs, kNow);
    // No zone or place was set on these inputs, so this also fixes the defaults: UTC and "系统时间".
    EXPECT_EQ(card.footer()->toolTip(), QStringLiteral("2026年07月02日 23:58 · 系统时间 · GMT+0 · UTC"));
    inputs.timeZone = "Europe/Berlin";
    inputs.location = "柏林";
    card.setInputs(inputs, kNow);
    // An hour on, the reading is 3600 + 90 = 3690 s old, which gives "1小时1分钟前" below. The tooltip
    // states a fixed moment and so must not move with it.
    card.tick(kNow.addingSeconds(3600));
    EXPECT_EQ(card.footer()->toolTip(), QStringLiteral("2026年07月03日 01:58 · 柏林 · GMT+2 · Europe/Berlin"));
    EXPECT_EQ(card.footer()->text(), QStringLiteral("更新于 1小时1分钟前"));
    // Refreshing, the footer shows no age and so no reading time.
    inputs.refreshing = true;
    card.setInputs(inputs, kNow);
    EXPECT_TRUE(card.footer()->toolTip().isEmpty());
}

TEST(UsageAPIBalanceCardTest, EveryCurrencyShowsItsBalanceExactlyAsStored)
{
    // The amounts are strings and must pass through untouched: "110.00" keeps its zeros and
    // "-0.50" its sign. The false marks the balance as unavailable, which brings up the warning
    // line.
    UsageAPIBalanceCard card(
        balance("DeepSeek", balances({{"CNY", "110.00", "10.00", "100.00"}, {"USD", "-0.50", "0", "0"}}, false, 5)),
        kNow);
    EXPECT_EQ(card.balanceCount(), 2);
    QStringList shown;
    for (const WBText *text : card.findChildren<WBText *>())
        if (text->isVisibleTo(&card))
            shown << text->text();
    for (const char *expected : {"可用余额 · CNY", "110.00", "可用余额 · USD", "-0.50", "当前余额不足或不可用",
                                 "DeepSeek API", "更新于 5秒前"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    // Granted and topped-up amounts are not the card's.
    EXPECT_FALSE(shown.contains("100.00"));

    // A new reading with one currency replaces the blocks; a display name replaces the source's name.
    auto inputs = balance("DeepSeek", balances({{"CNY", "7.1", "0", "7.1"}}, true, 5));
    inputs.display.displayName = "主账号";
    // No events are processed before the labels are read again, so the old blocks must be gone or
    // hidden by the time setInputs returns.
    card.setInputs(inputs, kNow);
    EXPECT_EQ(card.balanceCount(), 1);
    shown.clear();
    for (const WBText *text : card.findChildren<WBText *>())
        if (text->isVisibleTo(&card))
            shown << text->text();
    EXPECT_TRUE(shown.contains("7.1"));
    EXPECT_EQ(card.header()->title()->nameLabel()->accessibleName(), "主账号");
    EXPECT_FALSE(shown.contains("110.00"));
    EXPECT_FALSE(shown.contains("当前余额不足或不可用"));
}

// A failed read is told by the pill and the footer alone: the card holds the header, the reading and the footer
// line (in any order of the tree), and no line of the failure's sentence or of the rate limit's wait.
TEST(UsageAPIBalanceCardTest, AFailedReadIsToldByThePillAndTheFooterAlone)
{
    const auto read = balances({{"CNY", "110.00", "10.00", "100.00"}}, true, 90);
    // The card receives only the sentence, as the state's message; the wait itself travels
    // separately in rateLimitUntil.
    const std::string limited = APIBalanceFailure::rateLimited(300).message();
    const std::string server = APIBalanceFailure::server(503).message();
    const struct
    {
        const char *name;
        std::optional<APIBalanceSnapshot> snapshot;
        std::string message;
        // Seconds from kNow until the provider's limit ends; only the rate limit row sets it.
        std::optional<double> limitedFor;
        QStringList lines;
    } rows[] = {
        {"a server failure with a kept reading",
         read,
         server,
         std::nullopt,
         {"DeepSeek API", "可用余额 · CNY", "110.00", "更新失败 · 上次读数 1分钟前"}},
        {"a server failure, never read",
         std::nullopt,
         server,
         std::nullopt,
         {"DeepSeek API", "等待验证余额", "连接后显示官方余额，不推算消费或汇率。", "更新失败 · 尚无有效读数"}},
        {"a rate limit of five minutes",
         read,
         limited,
         300,
         {"DeepSeek API", "可用余额 · CNY", "110.00", "更新失败 · 上次读数 1分钟前"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto inputs = balance("DeepSeek", row.snapshot, true);
        inputs.state.message = row.message;
        if (row.limitedFor)
            inputs.state.rateLimitUntil = kNow.addingSeconds(*row.limitedFor);
        UsageAPIBalanceCard card(inputs, kNow);
        // One second on, the age is 91 s, still "1分钟前", and 299 s of the wait remain, so a
        // countdown line would show up here if the card had one.
        card.tick(kNow.addingSeconds(1));
        EXPECT_EQ(UsageAPIBalanceCard::pillText(inputs), std::optional<QString>("读取失败"));
        QStringList shown;
        for (const WBText *text : card.findChildren<WBText *>())
            if (text->isVisibleTo(&card) && text != card.header()->title()->nameLabel())
                shown << text->text();
        // removeAll drops only entries equal to the whole string, so removing "DeepSeek" and "API"
        // leaves the expected "DeepSeek API" in place.
        shown.removeAll(QStringLiteral("读取失败"));
        shown.removeAll(QStringLiteral("DeepSeek"));
        shown.removeAll(QStringLiteral("API"));
        QStringList expected = row.lines;
        shown.sort();
        expected.sort();
        // Comparing the full sorted lists, not single entries, makes an extra or repeated line
        // fail, and the joined text prints both lists when it does.
        EXPECT_EQ(shown.join(" | ").toStdString(), expected.join(" | ").toStdString());
    }
}

} // namespace UsageAPIBalanceCardTestCases
