/*
 * Pins the words on the quota card's pill, footer, amounts, kind line and reset line, on inputs
 * built by the shared fixtures around the moment kNow. Time enters the card as an argument, at
 * construction and later through tick or setInputs, so expected ages and countdowns are exact and
 * no test waits. Some texts are checked as static functions of the inputs, without a card. Where a
 * card is built it is never shown, and its labels are found among its children.
 */
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"

#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageCardHeader.h"

#include "UsageCardFixtures.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::UsageCardFixtures;
using namespace ZazovoruVoda;

namespace ProviderQuotaCardTestCases {

TEST(ProviderQuotaCardTest, ThePillAndTheFooterFollowTheSourceAndTheClock)
{
    const auto order = source(ProviderUsageKind::iproyal, "住宅代理", "1234567");
    // The last argument is the reading's age in seconds at kNow: 125 comes out as 2分钟前 in the rows
    // below.
    const auto fresh = reading(12'500'000'000, 100'000'000'000, 125);
    // Older than the six hours after which a reading is stale.
    const auto old = reading(12'500'000'000, 100'000'000'000, 7 * 3600);
    // A pause and a running refresh both outrank a failure in the pill and the footer. The warning
    // does not follow that ranking: after a failure it stays on even while the words say 已暂停 or
    // 正在更新. Without a reading, the paused and refused footers drop their 上次读数 part, while the
    // failed one says 尚无有效读数. An old reading alone changes the footer and gives no pill.
    const struct
    {
        const char *name;
        std::optional<ProviderUsageSnapshot> snapshot;
        bool refreshing;
        bool enabled;
        bool refused;
        int failures;
        std::optional<QString> pill;
        QString footer;
        bool warns;
    } rows[] = {
        {"never read, first refresh running", std::nullopt, true, true, false, 0, "读取中", "正在更新", false},
        {"never read, idle", std::nullopt, false, true, false, 0, "读取中", "尚无有效读数", false},
        {"fresh", fresh, false, true, false, 0, std::nullopt, "更新于 2分钟前", false},
        {"stale", old, false, true, false, 0, std::nullopt, "上次读数 7小时前", false},
        {"failed with a reading", fresh, false, true, false, 1, "读取失败", "更新失败 · 上次读数 2分钟前", true},
        {"failed without a reading", std::nullopt, false, true, false, 3, "读取失败", "更新失败 · 尚无有效读数", true},
        {"key refused", fresh, false, true, true, 0, "需重连", "需重连 · 上次读数 2分钟前", true},
        {"key refused, never read", std::nullopt, false, true, true, 0, "需重连", "需重连", true},
        {"paused with a reading", fresh, false, false, false, 0, "已暂停", "已暂停 · 上次读数 2分钟前", false},
        {"paused after a failure", std::nullopt, false, false, false, 1, "已暂停", "已暂停", true},
        {"refreshing after a failure", fresh, true, true, false, 1, "读取中", "正在更新", true},
    };
    for (const auto &row : rows) {
        auto inputs = traffic(order, row.snapshot);
        inputs.refreshing = row.refreshing;
        inputs.source.enabled = row.enabled;
        inputs.state.refresh.authenticationRequired = row.refused;
        inputs.state.refresh.failureCount = row.failures;
        EXPECT_EQ(ProviderQuotaCard::pillText(inputs, kNow), row.pill) << row.name;
        EXPECT_EQ(ProviderQuotaCard::footerText(inputs, kNow), row.footer) << row.name;
        EXPECT_EQ(ProviderQuotaCard::footerWarns(inputs), row.warns) << row.name;
    }
}

TEST(ProviderQuotaCardTest, AmountsAreWrittenInTheProvidersOwnGigabytes)
{
    // Percent and remainder come from the bytes: 1'234'567'890 of 10'000'000'000 is 12.3%, shown
    // as 12%, and leaves 8'765'432'110, shown as 8.77. A binary GB is 1'073'741'824 bytes, so
    // 2'147'483'648 reads 2 GB. A zero allowance gives 0%, and an overdrawn one passes 100% while
    // its remainder stops at 0.
    const struct
    {
        const char *name;
        ProviderUsageSnapshot snapshot;
        const char *amounts;
        const char *percent;
        const char *remaining;
    } rows[] = {
        {"GB 1.5", reading(1'500'000'000, 3'000'000'000, 10), "1.5 GB / 3 GB", "50%", "1.5"},
        {"binary GB 1", reading(1'073'741'824, 2'147'483'648, 10, ProviderUsageDisplayUnit::binaryGB), "1 GB / 2 GB",
         "50%", "1"},
        {"GB 1.23", reading(1'234'567'890, 10'000'000'000, 10), "1.23 GB / 10 GB", "12%", "8.77"},
        {"no allowance", reading(12'500'000'000, 0, 10), "12.5 GB / 0 GB", "0%", "0"},
        {"overdrawn", reading(120'000'000'000, 100'000'000'000, 10), "120 GB / 100 GB", "120%", "0"},
    };
    for (const auto &row : rows) {
        const auto inputs = traffic(source(ProviderUsageKind::bandwagon, "洛杉矶 VPS", "7654321"), row.snapshot);
        EXPECT_EQ(ProviderQuotaCard::amountsText(row.snapshot).toStdString(), row.amounts) << row.name;
        const ProviderQuotaCard card(inputs, kNow);
        const auto texts = card.findChildren<WBText *>();
        // The card is never shown, so isVisible would be false for its labels. isVisibleTo asks
        // whether a label would appear once the card does, which still leaves out the hidden ones.
        const auto shows = [&](const char *text) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const WBText *label) { return label->isVisibleTo(&card) && label->text() == text; });
        };
        EXPECT_TRUE(shows(row.percent)) << row.name;
        EXPECT_TRUE(shows(row.remaining)) << row.name;
    }

    // A remainder the provider reported wins over the difference.
    auto reported = reading(10'000'000'000, 100'000'000'000, 10);
    // The difference would be 90 GB, so a label reading 5 can only come from this field.
    reported.remainingBytes = 5'000'000'000;
    const ProviderQuotaCard card(traffic(source(ProviderUsageKind::iproyal, "住宅代理", "1"), reported), kNow);
    const auto texts = card.findChildren<WBText *>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const WBText *label) { return label->text() == "5"; }));
}

TEST(ProviderQuotaCardTest, TheKindLineNamesOrderOrServerAndTheTickMovesOnlyTheFooter)
{
    EXPECT_EQ(ProviderQuotaCard::kindLine(source(ProviderUsageKind::iproyal, "a", "1234567")),
              "IPRoyal · 订单 1234567");
    EXPECT_EQ(ProviderQuotaCard::kindLine(source(ProviderUsageKind::bandwagon, "a", "7654321")),
              "搬瓦工 · 实例 7654321");

    ProviderQuotaCard card(
        traffic(source(ProviderUsageKind::iproyal, "住宅代理", "1234567"), reading(1'500'000'000, 3'000'000'000, 58)),
        kNow);
    card.resize(320, 236);
    EXPECT_EQ(card.footer()->text(), "更新于 58秒前");
    // 58 + 3 = 61 seconds crosses from seconds into minutes. Both ticks count from kNow, not from
    // the tick before, so the next one makes the reading 21'658 seconds old, past the stale limit
    // of 21'600.
    card.tick(kNow.addingSeconds(3));
    EXPECT_EQ(card.footer()->text(), "更新于 1分钟前");
    EXPECT_FALSE(card.header()->pill()->isVisibleTo(&card));
    // Six hours and more after the reading the pill still says nothing, and the footer calls it the last one.
    card.tick(kNow.addingSeconds(6 * 3600));
    EXPECT_TRUE(card.footer()->text().startsWith(QStringLiteral("上次读数 "))) << card.footer()->text().toStdString();
    EXPECT_FALSE(card.header()->pill()->isVisibleTo(&card));
}

TEST(ProviderQuotaCardTest, TheResetLineCountsDownWithTheClockAndItsTooltipGivesTheWorkbenchTime)
{
    auto timed = reading(1'500'000'000, 3'000'000'000, 10);
    // 73 and a half minutes: the half is cut off, giving 1小时13分钟, and it keeps the value clear of
    // a minute boundary. A minute later 72 and a half are left, shown as 1小时12分钟.
    timed.resetsAt = kNow.addingSeconds(73 * 60 + 30);
    // The provider's zone must not decide the tooltip, which has to name the workbench's zone set
    // on the inputs.
    timed.resetTimeZoneIdentifier = "America/Los_Angeles";
    auto dated = reading(1'500'000'000, 3'000'000'000, 10);
    // A day without a time cannot be counted down, so this line reads the same a minute later.
    dated.resetDateText = "2026-11-25";
    auto untold = reading(1'500'000'000, 3'000'000'000, 10);
    untold.resetsAt.reset();
    untold.resetDateText.reset();
    const struct
    {
        const char *name;
        ProviderUsageSnapshot snapshot;
        const char *shown;
        const char *minuteLater;
        const char *tooltipHas;
    } rows[] = {
        {"a moment", timed, "1小时13分钟后重置", "1小时12分钟后重置", "Asia/Shanghai"},
        {"a provider's day", dated, "11月25日重置 · 具体时间未提供", "11月25日重置 · 具体时间未提供", "2026-11-25"},
        {"nothing given", untold, "未提供重置时间", "未提供重置时间", ""},
    };
    for (const auto &row : rows) {
        auto inputs = traffic(source(ProviderUsageKind::iproyal, "住宅代理", "1"), row.snapshot);
        inputs.timeZone = "Asia/Shanghai";
        ProviderQuotaCard card(inputs, kNow);
        // Found once and read again after the tick, so tick has to update this label in place.
        const auto *reset = card.findChild<UsageResetLabel *>();
        ASSERT_NE(reset, nullptr) << row.name;
        EXPECT_EQ(reset->text().toStdString(), row.shown) << row.name;
        EXPECT_TRUE(reset->toolTip().contains(QString::fromUtf8(row.tooltipHas))) << row.name;
        card.tick(kNow.addingSeconds(60));
        EXPECT_EQ(reset->text().toStdString(), row.minuteLater) << row.name;
    }

    // A new reading brings its own reset, and a new workbench zone moves the tooltip's time.
    ProviderQuotaCard card(traffic(source(ProviderUsageKind::iproyal, "住宅代理", "1"), dated), kNow);
    auto inputs = traffic(source(ProviderUsageKind::iproyal, "住宅代理", "1"), timed);
    inputs.timeZone = "Europe/Berlin";
    // The card was built on the dated reading: one call has to turn the day into a countdown and
    // take the new zone.
    card.setInputs(inputs, kNow);
    const auto *reset = card.findChild<UsageResetLabel *>();
    EXPECT_EQ(reset->text().toStdString(), "1小时13分钟后重置");
    EXPECT_TRUE(reset->toolTip().contains(QStringLiteral("Europe/Berlin"))) << reset->toolTip().toStdString();
}

} // namespace ProviderQuotaCardTestCases
