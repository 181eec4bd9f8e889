/*
 * Feeds hand-built quota, traffic and balance readings to the builders of the mini window's cards
 * and compares the finished text, stale flags and placeholders. Times hang on one fixed moment,
 * from which the helpers subtract an age in seconds, so the real clock plays no part in an age.
 * The helpers fill in a valid reading; a test then changes one thing, such as the age, the source
 * or the enabled flag, and passes the same moment to make(). The expected strings are the
 * interface text itself, so rewording a label means changing it here too.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"

#include "QuorvelDarireri/Mini/WorkbenchMiniAIData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardTitle.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIProviderSummary;
using ZazovoruVoda::AIQuotaWindow;
using ZazovoruVoda::AIUsageState;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::Date;

const Calendar kUsageShanghai("Asia/Shanghai", 2);
// 14:24 in Shanghai, which is 06:24 UTC. The calendar has to be defined above this line: globals
// of one source file are initialised in the order they are written, and this one is computed
// through it.
const Date kUsageNow = *kUsageShanghai.date(2026, 10, 25, 14, 24);

// A negative age with no windows gives a summary without a snapshot. Other combinations do get
// one: no windows with the default age yield a snapshot holding neither window, and a negative age
// with windows yields one observed after kUsageNow.
AIProviderSummary usageSummary(AIProvider provider, AIUsageState state, std::vector<AIQuotaWindow> windows,
                               double age = 60,
                               ZazovoruVoda::AIQuotaSource source = ZazovoruVoda::AIQuotaSource::localSession)
{
    AIProviderSummary summary;
    summary.provider = provider;
    summary.state = state;
    summary.detail = "本机会话";
    if (!windows.empty() || age >= 0) {
        ZazovoruVoda::AIQuotaSnapshot snapshot;
        snapshot.provider = provider;
        snapshot.observedAt = kUsageNow.addingSeconds(-age);
        snapshot.source = source;
        for (const AIQuotaWindow &window : windows) {
            // The length alone picks the slot: 10080 minutes (7 × 24 × 60) is the weekly window,
            // while 300 or 45 goes to the short one. There is one slot of each kind, so if a test
            // passes two windows of the same kind, the later one replaces the earlier.
            if (window.durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes)
                snapshot.weeklyWindow = window;
            else
                snapshot.shortWindow = window;
        }
        summary.snapshot = snapshot;
    }
    return summary;
}

// The date handed over is 7200 s after kUsageNow, 16:24 in Shanghai, so a window built here still
// lies ahead of the moment the cards are made for.
AIQuotaWindow usageWindow(double percent, std::int64_t minutes)
{
    return AIQuotaWindow::make(percent, minutes, kUsageNow.addingSeconds(7200));
}

// Walks the Codex card through its states. A retained reading keeps its two windows when it is too
// old, paused or followed by an error, but the card is then flagged stale and its detail says why
// the figures may not be current.
TEST(WorkbenchMiniUsageDataTest, AQuotaCardNeverShowsANumberItCannotVouchFor)
{
    struct Row
    {
        const char *name;
        std::optional<AIProviderSummary> summary;
        bool enabled;
        QString state;
        bool stale;
        std::size_t windows;
        // Checked even in rows that have windows: the message is filled in whether or not the card
        // has a figure to show.
        QString empty;
        // No value here means the card must carry no hint at all, not that the hint goes
        // unchecked; the disconnected and the never-read rows rely on it.
        std::optional<QString> hint;
        // One complete line of the card's detail, which may hold others besides.
        QString detailLine;
    };
    const auto both = std::vector<AIQuotaWindow>{usageWindow(0, 300), usageWindow(64.2, 10080)};
    // The empty list together with -1 leaves the summary without a snapshot. The two copies below
    // differ from it in state alone, so their rows separate disconnected, ready and failed when
    // there is nothing to show.
    std::optional<AIProviderSummary> noReading = usageSummary(AIProvider::codex, AIUsageState::disconnected, {}, -1);
    noReading->snapshot.reset();
    std::optional<AIProviderSummary> waiting = noReading;
    waiting->state = AIUsageState::ready;
    std::optional<AIProviderSummary> failedEmpty = noReading;
    failedEmpty->state = AIUsageState::error;
    // The pair at 900 and 901 s fixes the limit: a reading exactly 15 minutes old is current and
    // one second more makes it stale. Claude's summary handed to the Codex card must read like no
    // summary at all, so its two windows are dropped.
    const std::vector<Row> rows{
        {"no summary", std::nullopt, true, QStringLiteral("正在读取"), false, 0, QStringLiteral("正在检查本机额度来源"),
         QStringLiteral("取得真实额度后自动显示"), QStringLiteral("正在读取已配置的本机额度来源。")},
        {"another provider's summary", usageSummary(AIProvider::claude, AIUsageState::ready, both), true,
         QStringLiteral("正在读取"), false, 0, QStringLiteral("正在检查本机额度来源"),
         QStringLiteral("取得真实额度后自动显示"), QStringLiteral("正在读取已配置的本机额度来源。")},
        {"ready", usageSummary(AIProvider::codex, AIUsageState::ready, both), true, QStringLiteral("已用"), false, 2,
         QStringLiteral("等待首次额度同步"), QStringLiteral("取得真实额度后自动显示"), QStringLiteral("本机会话")},
        {"900 s old is still current", usageSummary(AIProvider::codex, AIUsageState::ready, both, 900), true,
         QStringLiteral("已用"), false, 2, QStringLiteral("等待首次额度同步"), QStringLiteral("取得真实额度后自动显示"),
         QStringLiteral("本机会话")},
        {"901 s old", usageSummary(AIProvider::codex, AIUsageState::ready, both, 901), true, QStringLiteral("已过期"),
         true, 2, QStringLiteral("等待首次额度同步"), QStringLiteral("取得真实额度后自动显示"),
         QStringLiteral("上次读数已过期，等待来源更新；不代表当前已用比例。")},
        {"reading off with a reading", usageSummary(AIProvider::codex, AIUsageState::ready, both), false,
         QStringLiteral("已关闭"), true, 2, QStringLiteral("自动读取已关闭"), QStringLiteral("开启读取后显示额度"),
         QStringLiteral("已暂停自动读取，显示上次有效额度。")},
        {"reading off without one", noReading, false, QStringLiteral("已关闭"), true, 0,
         QStringLiteral("自动读取已关闭"), QStringLiteral("开启读取后显示额度"), QStringLiteral("本机会话")},
        {"disconnected", noReading, true, QStringLiteral("未连接"), false, 0, QStringLiteral("连接本机订阅后显示额度"),
         std::nullopt, QStringLiteral("本机会话")},
        {"connected, never read", waiting, true, QStringLiteral("等待同步"), false, 0,
         QStringLiteral("取得真实额度后自动显示"), std::nullopt, QStringLiteral("本机会话")},
        {"error with a retained reading", usageSummary(AIProvider::codex, AIUsageState::error, both), true,
         QStringLiteral("读取失败"), true, 2, QStringLiteral("等待首次额度同步"),
         QStringLiteral("取得真实额度后自动显示"),
         QStringLiteral("保留上次有效读数，等待来源恢复；不代表当前已用比例。")},
        {"error without one", failedEmpty, true, QStringLiteral("读取失败"), true, 0,
         QStringLiteral("暂未取得有效额度"), QStringLiteral("取得真实额度后自动显示"), QStringLiteral("本机会话")},
        {"manual", usageSummary(AIProvider::codex, AIUsageState::ready, both, 60, ZazovoruVoda::AIQuotaSource::manual),
         true, QStringLiteral("手动记录"), false, 2, QStringLiteral("等待首次额度同步"),
         QStringLiteral("取得真实额度后自动显示"), QStringLiteral("本机会话")},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since the rows share the same expectations below.
        SCOPED_TRACE(row.name);
        const auto data =
            WorkbenchMiniAIData::make(row.summary, AIProvider::codex, kUsageNow, kUsageShanghai, row.enabled);
        EXPECT_EQ(data.title, QStringLiteral("Codex"));
        EXPECT_EQ(data.stateText, row.state);
        EXPECT_EQ(data.isStale, row.stale);
        EXPECT_EQ(data.windows.size(), row.windows);
        EXPECT_EQ(data.emptyMessage, row.empty);
        EXPECT_EQ(data.emptyHint, row.hint);
        // The detail is split at its line breaks and one whole line must match; a plain substring
        // search would also accept the sentence inside a longer line.
        EXPECT_TRUE(data.detail.split(QLatin1Char('\n')).contains(row.detailLine)) << data.detail.toStdString();
    }
}

// Covers rounding near zero and cards with one of the two windows. A use of 0.4 % must not be
// rounded down to the 0% that a truly unused window shows, and the absent window is named as not
// provided by the source.
TEST(WorkbenchMiniUsageDataTest, QuotaWindowsKeepZeroApartFromMissingAndNameWhatIsMissing)
{
    const auto data =
        WorkbenchMiniAIData::make(usageSummary(AIProvider::claude, AIUsageState::ready, {usageWindow(0.4, 10080)}),
                                  AIProvider::claude, kUsageNow, kUsageShanghai, true);
    ASSERT_EQ(data.windows.size(), 1u);
    EXPECT_EQ(data.windows[0].label, QStringLiteral("每周"));
    EXPECT_EQ(data.windows[0].value, QStringLiteral("<1%"));
    EXPECT_EQ(data.availabilityNote, QStringLiteral("5 小时窗口：来源未提供"));
    EXPECT_TRUE(data.detail.contains(QStringLiteral("5 小时窗口：来源未提供；不能据此判断是否存在限制。")));
    // The default age of 60 s puts the observation one minute before 14:24. In UTC it would read
    // 06:23, so this also proves that the calendar passed in is the one used.
    EXPECT_TRUE(data.detail.contains(QStringLiteral("采集：10/25 · 14:23"))) << "observed in the display zone";

    const auto zero =
        WorkbenchMiniAIData::make(usageSummary(AIProvider::codex, AIUsageState::ready, {usageWindow(0, 45)}),
                                  AIProvider::codex, kUsageNow, kUsageShanghai, true);
    // 45 minutes is not weekly, so it lands in the short slot, yet its label comes from its own
    // length and not from the usual 5 hours.
    EXPECT_EQ(zero.windows[0].label, QStringLiteral("45 分钟"));
    EXPECT_EQ(zero.windows[0].value, QStringLiteral("0%"));
    EXPECT_EQ(zero.windows[0].fraction, 0.0);
    EXPECT_EQ(zero.availabilityNote, QStringLiteral("其他周期：来源未提供"));

    // With no summaries to work from there is still a card for both providers, and Codex comes
    // first.
    const auto cards = WorkbenchMiniAIData::makeAll({}, {}, kUsageNow, kUsageShanghai);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].provider, AIProvider::codex);
    EXPECT_EQ(cards[1].provider, AIProvider::claude);
}

// The 3600 s set here is the age limit the provider test leans on: its reading is current at 60 s
// and stale at 3601 s.
ZazovoruVoda::ProviderUsageConfiguration usageProvider(ZazovoruVoda::Uuid id)
{
    ZazovoruVoda::ProviderUsageConfiguration provider;
    provider.id = id;
    provider.name = "代理套餐";
    provider.refreshPolicy.maximumInterval = 3600;
    return provider;
}

ZazovoruVoda::ProviderUsageSnapshot usageReading(ZazovoruVoda::Uuid id, double age)
{
    ZazovoruVoda::ProviderUsageSnapshot reading;
    reading.sourceID = id;
    reading.observedAt = kUsageNow.addingSeconds(-age);
    // 1 × 2^30 of 10 × 2^30 bytes, which gives the round figures 1 / 10 GB, 10 % used and 9 left.
    // No remaining figure is set, so the 9 has to come from the subtraction.
    reading.usedBytes = 1'073'741'824;
    reading.limitBytes = 10'737'418'240;
    reading.displayUnit = ZazovoruVoda::ProviderUsageDisplayUnit::binaryGB;
    reading.resetDateText = "2026-11-01";
    reading.sourceDescription = "服务商后台";
    return reading;
}

TEST(WorkbenchMiniUsageDataTest, AProviderCardShowsOnlyItsOwnValidReadingInTheProvidersUnit)
{
    // Number text can follow Qt's default locale, so it is pinned to C for the test. The old one
    // is put back by a destructor, which also runs if the test is left early; otherwise later
    // tests in the process would inherit the C locale.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    struct Restore
    {
        QLocale locale;
        ~Restore() { QLocale::setDefault(locale); }
    } restore{previous};
    const ZazovoruVoda::Uuid id = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::ProviderUsageSourceState state;
    state.snapshot = usageReading(id, 60);
    auto data = WorkbenchMiniExternalProviderData::make(usageProvider(id), state, kUsageNow, kUsageShanghai);
    EXPECT_EQ(data.stateText, QStringLiteral("已更新"));
    EXPECT_FALSE(data.isStale);
    EXPECT_EQ(data.amount, QStringLiteral("1 / 10 GB"));
    EXPECT_EQ(data.remaining, QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(*data.usedPercent, 10);
    EXPECT_EQ(data.reset, QStringLiteral("11月1日重置 · 具体时间未提供")) << "a date-only reset is not given a time";
    EXPECT_TRUE(data.detail.contains(QStringLiteral("按服务商后台口径，1 GB = 1,073,741,824 字节")));

    // 5 × 2^30 bytes, chosen to disagree with limit minus used: a computed figure would show 9,
    // the reported one shows 5.
    state.snapshot->remainingBytes = 5'368'709'120;
    EXPECT_EQ(WorkbenchMiniExternalProviderData::make(usageProvider(id), state, kUsageNow, kUsageShanghai).remaining,
              QStringLiteral("5"))
        << "the provider's own remaining figure wins";

    // One second past the 3600 s limit. The amount stays on the card, but it is marked stale and
    // described as the last valid reading.
    state.snapshot = usageReading(id, 3601);
    data = WorkbenchMiniExternalProviderData::make(usageProvider(id), state, kUsageNow, kUsageShanghai);
    EXPECT_EQ(data.stateText, QStringLiteral("等待更新"));
    EXPECT_TRUE(data.isStale);
    EXPECT_EQ(data.amount, QStringLiteral("1 / 10 GB"));
    EXPECT_TRUE(data.detail.contains(QStringLiteral("上次有效读数；不代表当前余额。")));

    // The reading is 60 s old again, so the stale flag can only come from the source being
    // disabled.
    auto disabled = usageProvider(id);
    disabled.enabled = false;
    state.snapshot = usageReading(id, 60);
    data = WorkbenchMiniExternalProviderData::make(disabled, state, kUsageNow, kUsageShanghai);
    EXPECT_EQ(data.stateText, QStringLiteral("已停用"));
    EXPECT_TRUE(data.isStale);

    // Both readings carry the bytes that gave 1 / 10 GB above, so the placeholders show that the
    // reading was rejected as a whole. One belongs to a different random ID, the other is dated a
    // day after kUsageNow.
    for (const auto &[name, reading] :
         {std::pair{"another source's reading", usageReading(ZazovoruVoda::Uuid::random(), 60)},
          std::pair{"a reading failing its check", [&] {
                        auto bad = usageReading(id, 60);
                        bad.observedAt = kUsageNow.addingSeconds(86400);
                        return bad;
                    }()}}) {
        SCOPED_TRACE(name);
        state.snapshot = reading;
        data = WorkbenchMiniExternalProviderData::make(usageProvider(id), state, kUsageNow, kUsageShanghai);
        EXPECT_EQ(data.amount, QStringLiteral("尚无读数"));
        EXPECT_FALSE(data.fraction);
        EXPECT_EQ(data.remaining, QStringLiteral("—"));
    }
}

// An amount per currency goes on its own line and nothing is added up. Staleness has two separate
// causes here: an age above 1800 s, or a message on the source's state even when the reading is
// recent.
TEST(WorkbenchMiniUsageDataTest, ABalanceGoesStaleAfter1800SecondsAndNeverSumsCurrencies)
{
    const ZazovoruVoda::Uuid id = ZazovoruVoda::Uuid::random();
    const ZazovoruVoda::APIBalanceConfiguration source(id, ZazovoruVoda::APIBalanceProvider::deepseek, "DeepSeek",
                                                       std::nullopt, kUsageNow.addingSeconds(-86400), true);
    // Builds a state holding a valid reading of the given age; the message stays unset unless a
    // test passes one.
    const auto state = [&](double age, std::optional<std::string> message = std::nullopt) {
        ZazovoruVoda::APIBalanceSourceState made;
        ZazovoruVoda::APIBalanceSnapshot reading;
        reading.sourceID = id;
        reading.observedAt = kUsageNow.addingSeconds(-age);
        reading.isAvailable = true;
        reading.balances = {{"CNY", "48.32", "0", "48.32"}, {"USD", "2.10", "0", "2.10"}};
        made.snapshot = reading;
        made.message = std::move(message);
        return made;
    };
    auto data = WorkbenchMiniAPIBalanceData::make(source, state(1800), kUsageNow, kUsageShanghai);
    EXPECT_FALSE(data.isStale);
    EXPECT_EQ(data.amount, QStringLiteral("CNY 48.32\nUSD 2.10"));
    data = WorkbenchMiniAPIBalanceData::make(source, state(1801), kUsageNow, kUsageShanghai);
    EXPECT_TRUE(data.isStale);
    EXPECT_TRUE(data.detail.contains(QStringLiteral("保留上次余额，不代表当前余额。")));
    // At 60 s the age is no reason for staleness, so the message alone causes it. It must also
    // close the detail text.
    data = WorkbenchMiniAPIBalanceData::make(source, state(60, "刷新失败"), kUsageNow, kUsageShanghai);
    EXPECT_TRUE(data.isStale);
    EXPECT_TRUE(data.detail.endsWith(QStringLiteral("刷新失败")));

    // A default state has no snapshot: the card shows a dash, not a zero that could be taken for
    // an empty account.
    data = WorkbenchMiniAPIBalanceData::make(source, {}, kUsageNow, kUsageShanghai);
    EXPECT_EQ(data.amount, QStringLiteral("—"));
    EXPECT_EQ(data.stateText, QStringLiteral("尚无有效读数"));
    EXPECT_EQ(data.detail, QStringLiteral("请在用量与额度中连接此来源；小窗不自行查询或推算余额。"));

    // Given just the card's ID, the title is a general one; the account's own name, DeepSeek here,
    // is not known to this function.
    EXPECT_EQ(workbenchMiniCardTitle(ZazovoruVoda::WorkbenchMiniCardID::apiBalance(id)), QStringLiteral("外部用量"));
    EXPECT_EQ(workbenchMiniCardTitle(ZazovoruVoda::WorkbenchMiniCardID::thermal), QStringLiteral("散热状态"));
}

} // namespace
} // namespace QuorvelDarireri
