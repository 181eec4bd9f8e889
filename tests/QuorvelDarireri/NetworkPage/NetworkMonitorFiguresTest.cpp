// The period card's status, colours and texts, the live card's interface choice and texts, and the width classes,
// each as a table of the cases that decide them.
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;

namespace NetworkMonitorFiguresTestCases {

namespace {

/// A month period of March 2026 in Shanghai, measured on the 20th, with `covered` seconds recorded.
NetworkMonitorReading reading(bool enabled, std::optional<double> percent, double covered = 3600)
{
    NetworkMonitorReading r;
    const auto calendar = ZazovoruVoda::DeviceCalendar::ledger("Asia/Shanghai");
    r.summary.timeZoneIdentifier = "Asia/Shanghai";
    // The end is exclusive: 1 April closes a period whose texts name 31 March as its last day.
    r.summary.periodStart = *calendar.date(2026, 3, 1);
    r.summary.periodEnd = *calendar.date(2026, 4, 1);
    r.summary.recordingStartedAt = r.summary.periodStart;
    // Lies inside the period, so a plain reading counts as running; tests move it before the start
    // or past the end to get the other states.
    r.summary.measuredAt = calendar.date(2026, 3, 20)->addingSeconds(36000);
    // Received and sent add up to 5 GB, half of the 10 GB limit, which agrees with
    // `remainingBytes` below.
    r.summary.received = 4'000'000'000;
    r.summary.sent = 1'000'000'000;
    r.summary.coveredSeconds = covered;
    r.budget.enabled = enabled;
    r.budget.limitGB = 10;
    // Set apart from the byte counts, so a case can ask for 0.4 or 120 percent while the traffic
    // stays at 5 GB. The expected texts therefore rest on this field and not on a share worked out
    // again from the bytes.
    r.usedPercent = percent;
    r.remainingBytes = 5'000'000'000;
    return r;
}

} // namespace

// Each threshold is tried at its edge: 70 and 90 already belong to the higher level, and 100 reads
// as used up while only more than 100 reads as over. The last rows pin what outranks the
// percentage: with no covered seconds even 40 percent gives no level, and a percentage that is not
// a number is treated like a missing record.
TEST(NetworkMonitorFigures, StatusAndLevelFollowTheFixedThresholds)
{
    struct Case
    {
        const char *name;
        bool enabled;
        std::optional<double> percent;
        double covered;
        const char *status;
        NetworkUsageLevel level;
    };
    const Case cases[] = {
        {"69.9 is normal", true, 69.9, 3600, "预算充足", NetworkUsageLevel::normal},
        {"70 warns", true, 70, 3600, "留意用量", NetworkUsageLevel::warning},
        {"89.9 still warns", true, 89.9, 3600, "留意用量", NetworkUsageLevel::warning},
        {"90 is critical", true, 90, 3600, "接近预算上限", NetworkUsageLevel::critical},
        {"exactly 100 is used up", true, 100, 3600, "已用尽预算", NetworkUsageLevel::critical},
        {"100.5 is over", true, 100.5, 3600, "已超出预算", NetworkUsageLevel::critical},
        {"off with traffic", false, std::nullopt, 3600, "预算未启用", NetworkUsageLevel::unknown},
        {"nothing recorded", true, 40, 0, "等待有效记录", NetworkUsageLevel::unknown},
        {"not a number", true, std::nan(""), 3600, "等待有效记录", NetworkUsageLevel::unknown},
    };
    for (const Case &c : cases) {
        const auto figures = NetworkPeriodFigures::make(reading(c.enabled, c.percent, c.covered));
        EXPECT_EQ(figures.status, QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(figures.level, c.level) << c.name;
    }
}

// Compares with the palette's own roles instead of fixed colour values, so a change of theme
// colours passes and a level mapped to another role fails. The unknown level takes the secondary
// text colour, apart from the three that judge usage.
TEST(NetworkMonitorFigures, LevelColoursComeFromThePalette)
{
    const ThemePalette palette = WorkbenchEnvironmentValues{}.palette();
    EXPECT_EQ(networkUsageLevelColor(NetworkUsageLevel::unknown, palette), palette.secondaryText());
    EXPECT_EQ(networkUsageLevelColor(NetworkUsageLevel::normal, palette), palette.success());
    EXPECT_EQ(networkUsageLevelColor(NetworkUsageLevel::warning, palette), palette.warning());
    EXPECT_EQ(networkUsageLevelColor(NetworkUsageLevel::critical, palette), palette.danger());
}

TEST(NetworkMonitorFigures, ABudgetRowAndBarOnlyWithAnEnabledBudget)
{
    auto notStarted = reading(true, 10);
    // One minute before the start is enough to change the status, while the bar, the remaining
    // bytes and the percentage stay as they are.
    notStarted.summary.measuredAt = notStarted.summary.periodStart.addingSeconds(-60);
    auto over = reading(true, 120);
    // `remainingBytes` still holds 5 GB here, so the case also shows that the excess is what gets
    // printed once the budget is passed.
    over.overBytes = 2'000'000'000;
    auto custom = reading(true, 10);
    custom.budget.period = ZazovoruVoda::DeviceBudgetPeriod::custom;

    struct Case
    {
        const char *name;
        NetworkMonitorReading reading;
        const char *status;
        bool bar;
        bool budgetRow;
        const char *trailing;
        const char *percent;
        NetworkPeriodFigures::FooterEnd footer;
    };
    // The budget row follows the enabled flag alone, while the bar also needs recorded time: the
    // enabled case with nothing recorded keeps its row but loses bar, trailing text and
    // percentage. The footer end depends on the budget too: a disabled one offers setting it, a
    // custom period does not repeat and so has no reset time.
    const Case cases[] = {
        {"enabled and recorded", reading(true, 50), "预算充足", true, true, "剩余 |5000000000", "50% 已用",
         NetworkPeriodFigures::FooterEnd::resetTime},
        {"below one percent", reading(true, 0.4), "预算充足", true, true, "剩余 |5000000000", "<1% 已用",
         NetworkPeriodFigures::FooterEnd::resetTime},
        {"over shows the excess", over, "已超出预算", true, true, "超出 |2000000000", "120% 已用",
         NetworkPeriodFigures::FooterEnd::resetTime},
        {"enabled, nothing recorded", reading(true, 50, 0), "等待有效记录", false, true, "", "",
         NetworkPeriodFigures::FooterEnd::resetTime},
        {"disabled", reading(false, std::nullopt), "预算未启用", false, false, "", "",
         NetworkPeriodFigures::FooterEnd::setBudget},
        {"custom does not repeat", custom, "预算充足", true, true, "剩余 |5000000000", "10% 已用",
         NetworkPeriodFigures::FooterEnd::singlePeriod},
        {"not started", notStarted, "账期尚未开始", true, true, "剩余 |5000000000", "10% 已用",
         NetworkPeriodFigures::FooterEnd::resetTime},
    };
    for (const Case &c : cases) {
        const auto figures = NetworkPeriodFigures::make(c.reading);
        EXPECT_EQ(figures.status, QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(figures.showsUsageBar, c.bar) << c.name;
        EXPECT_EQ(figures.showsBudgetRow, c.budgetRow) << c.name;
        // "剩余 |n": the words, then the byte text of n.
        const QStringList trailing = QString::fromUtf8(c.trailing).split(QLatin1Char('|'));
        // The byte part goes through the same formatter as the page, so this table pins the choice
        // of words and number, not the byte format. "超出 |2000000000" splits in two and its number
        // is formatted; a text without the bar gives one part, compared as it stands.
        const QString expected =
            trailing.size() == 2 ? trailing[0] + NetworkTrafficText::bytes(trailing[1].toULongLong()) : trailing[0];
        EXPECT_EQ(figures.budgetTrailing, expected) << c.name;
        EXPECT_EQ(figures.percentText, QString::fromUtf8(c.percent)) << c.name;
        EXPECT_EQ(figures.footerEnd, c.footer) << c.name;
    }
}

TEST(NetworkMonitorFigures, NothingUnrecordedReadsAsZero)
{
    // A percentage of 0 is passed in, yet without covered time both texts must show that nothing
    // is known.
    const auto figures = NetworkPeriodFigures::make(reading(true, 0, 0));
    EXPECT_EQ(figures.total, QStringLiteral("—"));
    EXPECT_TRUE(figures.percentText.isEmpty());
    // The same percentage with the default 3600 covered seconds; only the traffic is cleared.
    const auto recordedZero = [] {
        auto r = reading(true, 0);
        r.summary.received = 0;
        r.summary.sent = 0;
        return NetworkPeriodFigures::make(r);
    }();
    EXPECT_EQ(recordedZero.total, QStringLiteral("0 B")) << "covered time makes zero traffic a real zero";
}

TEST(NetworkMonitorFigures, HeaderCaptionAndCoverageTexts)
{
    auto finished = reading(true, 50);
    // One hour past the period's end, which turns the caption from a day still running to the
    // records of the chosen period.
    finished.summary.measuredAt = finished.summary.periodEnd.addingSeconds(3600);
    finished.summary.includesMonthlyHistory = true;
    finished.summary.omitsPartialArchivedMonth = true;
    const auto running = NetworkPeriodFigures::make(reading(true, 50));
    EXPECT_EQ(running.header, QStringLiteral("每月 · 3月1日–3月31日"));
    EXPECT_EQ(running.caption, QStringLiteral("3月1日–3月31日 · 今日未结束 · — 未采集"));
    // Only the beginning is checked here; the full text, with both archive notes in their order,
    // is checked on the finished reading below. The 3600 covered seconds give one hour and zero
    // minutes.
    EXPECT_TRUE(running.coverage.startsWith(QStringLiteral("有效采集 1 小时 0 分钟")));
    const auto ended = NetworkPeriodFigures::make(finished);
    EXPECT_EQ(ended.caption, QStringLiteral("3月1日–3月31日 · 所选周期内记录 · — 未采集"));
    EXPECT_EQ(ended.coverage, QStringLiteral("有效采集 1 小时 0 分钟 · 含较早月度汇总 · "
                                             "部分旧记录已按月汇总，无法拆分到所选日期"));
}

// No selection means automatic, and exactly one name is its own choice. Any other count, zero
// included, becomes the custom choice, so an empty list must not fall back to automatic.
TEST(NetworkLiveFigures, InterfaceChoiceAndOptions)
{
    const std::vector<ZazovoruVoda::DeviceNetworkInterface> interfaces{{"en0", "以太网", false, true},
                                                                       {"wlan0", "无线", false, true}};
    struct Case
    {
        const char *name;
        std::optional<std::vector<std::string>> selected;
        const char *choice;
        std::optional<const char *> custom;
    };
    const Case cases[] = {
        {"automatic", std::nullopt, "automatic", std::nullopt},
        {"one interface", std::vector<std::string>{"wlan0"}, "wlan0", std::nullopt},
        {"three interfaces", std::vector<std::string>{"a", "b", "c"}, "custom", "手动 · 3 个接口"},
        {"empty list", std::vector<std::string>{}, "custom", "手动 · 0 个接口"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NetworkLiveFigures::interfaceChoice(c.selected), QString::fromUtf8(c.choice)) << c.name;
        const auto options = NetworkLiveFigures::interfaceOptions(interfaces, c.selected);
        EXPECT_EQ(options.front().title, QStringLiteral("自动 · 物理网络")) << c.name;
        // Automatic plus the two interfaces makes three rows; a fourth can only be the custom one,
        // which sits right after automatic and leaves the interfaces at the end.
        const bool hasCustom = options.size() == 4;
        EXPECT_EQ(hasCustom, c.custom.has_value()) << c.name;
        if (c.custom) {
            EXPECT_EQ(options[1].title, QString::fromUtf8(*c.custom)) << c.name;
        }
        EXPECT_EQ(options.back().title, QStringLiteral("无线 · wlan0")) << c.name;
    }
}

TEST(NetworkLiveFigures, StatusAndSamplingTexts)
{
    // The same snapshot is filled step by step, so the order of the checks matters: no sample time
    // reads as loading, a time without rates as no reading, one rate as collecting, and a status
    // text of its own then wins over the rate.
    ZazovoruVoda::DeviceNetworkSnapshot network;
    EXPECT_EQ(NetworkLiveFigures::statusText(network, std::nullopt), QStringLiteral("读取中"));
    EXPECT_EQ(NetworkLiveFigures::statusText(network, Date{}), QStringLiteral("暂无读数"));
    network.downloadBytesPerSecond = 10;
    EXPECT_EQ(NetworkLiveFigures::statusText(network, Date{}), QStringLiteral("正在采集"));
    network.liveReadingStatus = "正在建立采样基线";
    EXPECT_EQ(NetworkLiveFigures::statusText(network, Date{}), QStringLiteral("正在建立采样基线"));
    EXPECT_EQ(NetworkLiveFigures::samplingText(2), QStringLiteral("每 2 秒采样"));
    EXPECT_EQ(NetworkLiveFigures::samplingText(2.9), QStringLiteral("每 2 秒采样")) << "cut, not rounded";
}

TEST(NetworkCardMetrics, CompactBelowEightHundredPoints)
{
    struct Case
    {
        double width;
        bool compact;
        double figures;
        double rates;
        double today;
    };
    // 799.5 guards the edge against rounding: it must stay compact, though rounding would lift it
    // to 800. 864 repeats the widths of 800, so the columns do not grow with the page between the
    // two.
    const Case cases[] = {{799, true, 200, 112, 162},
                          {799.5, true, 200, 112, 162},
                          {800, false, 222, 138, 182},
                          {864, false, 222, 138, 182}};
    for (const Case &c : cases) {
        const auto metrics = NetworkCardMetrics::forContentWidth(c.width);
        EXPECT_EQ(metrics.compact, c.compact) << c.width;
        EXPECT_EQ(metrics.figuresWidth, c.figures) << c.width;
        EXPECT_EQ(metrics.ratesWidth, c.rates) << c.width;
        EXPECT_EQ(metrics.todayWidth, c.today) << c.width;
    }
}

TEST(NetworkTrafficText, BudgetLimitsAndRates)
{
    EXPECT_EQ(NetworkTrafficText::budgetGB(20), QStringLiteral("20 GB"));
    EXPECT_EQ(NetworkTrafficText::budgetGB(0.5), QStringLiteral("0.5 GB"));
    // At most two decimals are kept, and the cases above show that trailing zeros are dropped.
    EXPECT_EQ(NetworkTrafficText::budgetGB(12.345), QStringLiteral("12.35 GB"));
    EXPECT_EQ(NetworkTrafficText::rate(std::nullopt), QStringLiteral("—"));
    // A negative rate gets the same dash as a missing one and is never printed as a number.
    EXPECT_EQ(NetworkTrafficText::rate(-1), QStringLiteral("—"));
    EXPECT_EQ(NetworkTrafficText::rate(512), QStringLiteral("512 B/s"));
    // Units step by 1000, not 1024: 1500 bytes give 1.5 KB.
    EXPECT_EQ(NetworkTrafficText::rate(1500), QStringLiteral("1.5 KB/s"));
    EXPECT_EQ(NetworkTrafficText::rate(12'000'000), QStringLiteral("12 MB/s"));
    // Plain unsigned addition would wrap round to 4; the sum has to stop at the largest value.
    EXPECT_EQ(NetworkTrafficText::saturatingSum(UINT64_MAX, 5), UINT64_MAX);
}

} // namespace NetworkMonitorFiguresTestCases
