// A provider's page over a real AI usage model in a temporary folder, its Codex sessions scanned for real: the
// validity facts as the reading, the source switch and the alert rule make them; the reset card with its choice of
// window; the local token total of each period; what the coverage card says before and after a scan, at the
// ledger's cap and when the ledger cannot be written; the recovery card; the daily card measured for the checks;
// and renders of both providers with and without readings.
#include "QuorvelDarireri/AIUsagePage/AIProviderDetailView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "AIUsagePageFixture.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIProviderDetailViewTestCases {

namespace {

const Date kNow = QuorvelDarireriTests::AIUsagePageFixture::now();
constexpr const char *kZone = "Asia/Shanghai";

std::string iso(Date date)
{
    return *AIDocumentDate::formatISO8601(date);
}

/// A Codex session: its model, then `turns` exchanges a minute apart ending at `last`, each of 400 fresh input, 600
/// cached and 50 output tokens, each telling the five-hour window at `percent` and the week at 31 %.
std::string codexSession(Date last, int turns, double percent = 42)
{
    const Date first = last.addingSeconds(-60.0 * (turns - 1));
    std::string lines = R"({"timestamp":")" + iso(first.addingSeconds(-1)) +
                        R"(","type":"turn_context","payload":{"model":"gpt-5-codex"}})" + "\n";
    for (int turn = 1; turn <= turns; ++turn) {
        const auto usage = [](int k) {
            return R"({"input_tokens":)" + std::to_string(1000 * k) + R"(,"cached_input_tokens":)" +
                   std::to_string(600 * k) + R"(,"output_tokens":)" + std::to_string(50 * k) +
                   R"(,"reasoning_output_tokens":0,"total_tokens":)" + std::to_string(1050 * k) + "}";
        };
        lines += R"({"timestamp":")" + iso(first.addingSeconds(60.0 * (turn - 1))) +
                 R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)" + usage(turn) +
                 R"(,"last_token_usage":)" + usage(1) + R"(},"rate_limits":{"primary":{"used_percent":)" +
                 std::to_string(percent) + R"(,"window_minutes":300,"resets_at":)" +
                 std::to_string(std::int64_t(kNow.unixSeconds()) + 7200) +
                 R"(},"secondary":{"used_percent":31.0,"window_minutes":10080,"resets_at":)" +
                 std::to_string(std::int64_t(kNow.unixSeconds()) + 4 * 86400) + "}}}}\n";
    }
    return lines;
}

class AIProviderDetailViewTest : public QuorvelDarireriTests::AIUsagePageFixture
{
public:
    std::filesystem::path sessions() const { return folder.path() / "home/.codex/sessions"; }

    /// A Codex log under the default sessions folder, last changed a minute before now.
    void writeCodexLog(const std::string &name, const std::string &lines)
    {
        const auto log = folder.write("home/.codex/sessions/" + name, lines);
        const timespec times[2] = {{time_t(kNow.unixSeconds() - 60), 0}, {time_t(kNow.unixSeconds() - 60), 0}};
        ::utimensat(AT_FDCWD, log.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }

    void writeSources(const std::vector<AIUsageSourceConfiguration> &configurations)
    {
        folder.write("AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations(configurations));
    }

    AIUsageSourceConfiguration codexSource(bool enabled) const
    {
        return {AIProvider::codex, enabled, sessions().string(), {}, {}, {}, {}};
    }

    /// A Claude status-line reading of its five-hour window only, which a refresh takes in.
    void writeClaudeReading(double percent)
    {
        folder.write("AI/AIUsage/claude-quota.json", R"({"observedAt":")" + iso(kNow.addingSeconds(-30)) +
                                                         R"(","rate_limits":{"five_hour":{"used_percentage":)" +
                                                         std::to_string(percent) + R"(,"resets_at":)" +
                                                         std::to_string(kNow.unixSeconds() + 5400) + "}}}");
        writeSources({codexSource(true),
                      {AIProvider::claude,
                       true,
                       (folder.path() / "home/.claude/projects").string(),
                       (dataFolder() / "claude-quota.json").string(),
                       {},
                       {},
                       {}}});
    }

    /// The page as wide as the workbench's content column, tall enough for the provider page's cards.
    void make(int width = 912) { AIUsagePageFixture::make(width, 1400); }

    void refreshed()
    {
        model->refresh();
        ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(30)));
        pump();
    }

    /// A window as tall as the whole page, so that a render shows all of it.
    void fitToPage()
    {
        const int height = std::max(1400, page->sizeHint().height() + 48);
        window->resize(window->width(), height);
        scroll->setGeometry(0, 0, window->width(), height);
        host->setGeometry(0, 0, window->width(), height);
        pump();
    }

    void open(AIProvider provider)
    {
        model->navigation().navigate(AIUsageDestination::providerPage(provider));
        pump();
    }

    QWidget *named(const QString &name) const { return page->section()->findChild<QWidget *>(name); }

    /// The value of the fact titled `title` in the card named `card`; none when the card has no such fact.
    WBText *fact(const QString &card, const QString &title) const
    {
        QWidget *holder = named(card);
        if (holder == nullptr)
            return nullptr;
        for (QWidget *row : holder->findChildren<QWidget *>())
            if (row->accessibleName() == title)
                if (auto *value =
                        row->findChild<WBText *>(QStringLiteral("qz.ai.fact.value"), Qt::FindDirectChildrenOnly))
                    return value;
        return nullptr;
    }

    QString factText(const QString &card, const QString &title) const
    {
        const WBText *value = fact(card, title);
        return value != nullptr ? value->text() : QStringLiteral("<none>");
    }

    /// The texts of the warning notices of the coverage card, in order.
    QStringList coverageNotices() const
    {
        QStringList texts;
        if (QWidget *card = named(QStringLiteral("qz.ai.detail.coverage")))
            for (const AINotice *notice : card->findChildren<AINotice *>())
                texts << notice->text();
        return texts;
    }

    QString resetText() const
    {
        QWidget *card = named(QStringLiteral("qz.ai.reset-details"));
        auto *details = card != nullptr ? card->findChild<UsageResetDetailsView *>() : nullptr;
        return details != nullptr ? details->text() : QString();
    }

    /// What the reset block says of `window`, built as the page builds it.
    QString resetTextOf(const AIQuotaWindow &window)
    {
        return UsageResetDetailsView(UsageResetTime::fromWindow(window), &clock, kZone, "上海").text();
    }

protected:
    void adjustPage(AIUsageModuleView::Environment &) override
    {
        workbenchZone.zone = kZone;
        workbenchZone.place = "上海";
    }
};

} // namespace

TEST_F(AIProviderDetailViewTest, TheValidityFactsFollowTheReadingTheSourceSwitchAndTheAlertRule)
{
    const QString validity = QStringLiteral("qz.ai.detail.validity");
    struct Case
    {
        const char *name;
        AIProvider provider;
        std::function<void(AIProviderDetailViewTest &)> arrange;
        bool refresh;
        /// The alert rule is switched on at 75 and 90 before the page is opened.
        bool alertsOn;
        /// The state the model judged the reading in, where the case depends on it.
        std::optional<AIUsageState> summaryState;
        std::vector<std::pair<const char *, QString>> facts;
        WBText::Role stateRole;
        /// The help of "最后有效读数" contains this; empty: no help at all.
        QString readingHelp;
    };
    const QString readAt = readingTimeText(kNow.addingSeconds(-60), kZone);
    AIQuotaSnapshot manual;
    manual.provider = AIProvider::codex;
    manual.observedAt = kNow.addingSeconds(-120);
    manual.source = AIQuotaSource::manual;
    manual.shortWindow = AIQuotaWindow::make(20, 300, kNow.addingSeconds(3600));
    const Case cases[] = {
        {"no reading yet: the placeholder summary",
         AIProvider::claude,
         [](AIProviderDetailViewTest &) {},
         false,
         false,
         std::nullopt,
         {{"来源类型", QStringLiteral("尚无有效额度读数")},
          {"会员方案", QStringLiteral("来源未提供会员信息")},
          {"最后有效读数", QStringLiteral("尚无读数")},
          {"当前状态", QStringLiteral("额度不可用")},
          {"过期判定", QStringLiteral("15 分钟未更新或窗口已重置")},
          {"额度提醒", QStringLiteral("未开启")}},
         WBText::Role::text,
         QString()},
        {"a fresh Codex reading, alerts on at 75 and 90 with notifications refused",
         AIProvider::codex,
         [](AIProviderDetailViewTest &t) {
             t.writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
             t.notifications.permission = AIQuotaNotificationPermission::denied;
         },
         true,
         true,
         AIUsageState::ready,
         {{"来源类型", QStringLiteral("Codex 本地会话额度")},
          {"最后有效读数", readAt},
          {"当前状态", QStringLiteral("已更新")},
          {"额度提醒", QStringLiteral("75% / 90% · 系统未允许通知")}},
         WBText::Role::success,
         QStringLiteral("2026年12月16日 15:59 · 上海 · GMT+8 · Asia/Shanghai")},
        {"the same reading twenty minutes on is stale",
         AIProvider::codex,
         [](AIProviderDetailViewTest &t) {
             t.writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-1200), 2));
         },
         true,
         false,
         AIUsageState::stale,
         {{"当前状态", QStringLiteral("数据过期")}},
         WBText::Role::text,
         QStringLiteral("上海")},
        {"a switched-off source whose fresh manual reading is ready",
         AIProvider::codex,
         [manual](AIProviderDetailViewTest &t) {
             AIUsageSourceConfiguration codex = t.codexSource(false);
             codex.manualSnapshot = manual;
             t.writeSources({codex});
         },
         true,
         false,
         AIUsageState::ready,
         {{"来源类型", QStringLiteral("用户手动记录")}, {"当前状态", QStringLiteral("自动读取已关闭")}},
         WBText::Role::text,
         QStringLiteral("上海")},
        {"a switched-off source without a reading",
         AIProvider::codex,
         [](AIProviderDetailViewTest &t) { t.writeSources({t.codexSource(false)}); },
         true,
         false,
         AIUsageState::disconnected,
         {{"来源类型", QStringLiteral("尚无有效额度读数")}, {"当前状态", QStringLiteral("自动读取已关闭")}},
         WBText::Role::text,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        model.reset();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        notifications = FakeAIQuotaNotifications();
        c.arrange(*this);
        make();
        if (c.refresh)
            refreshed();
        if (c.alertsOn) {
            bool saved = false;
            model->quotas().saveAlertRule(true, 75, 90, [&](bool ok) { saved = ok; });
            ASSERT_TRUE(CheckWait::until([&] { return saved; }, std::chrono::seconds(10)));
            pump();
        }
        open(c.provider);
        if (c.summaryState) {
            // A switched-off source says so even where the model judged its reading current.
            const auto &summaries = model->quotas().providerSummaries();
            const auto summary = std::find_if(summaries.begin(), summaries.end(),
                                              [&](const auto &made) { return made.provider == c.provider; });
            ASSERT_NE(summary, summaries.end());
            ASSERT_EQ(summary->state, *c.summaryState);
        }
        for (const auto &[title, value] : c.facts)
            EXPECT_EQ(factText(validity, QString::fromUtf8(title)), value) << title;
        ASSERT_NE(fact(validity, QStringLiteral("当前状态")), nullptr);
        EXPECT_EQ(fact(validity, QStringLiteral("当前状态"))->role(), c.stateRole);
        const WBText *reading = fact(validity, QStringLiteral("最后有效读数"));
        ASSERT_NE(reading, nullptr);
        if (c.readingHelp.isEmpty())
            EXPECT_TRUE(reading->toolTip().isEmpty()) << reading->toolTip().toStdString();
        else
            EXPECT_TRUE(reading->toolTip().contains(c.readingHelp)) << reading->toolTip().toStdString();
        // The six facts stand in their order.
        QStringList titles;
        for (const WBText *title : named(validity)->findChildren<WBText *>(QStringLiteral("qz.ai.fact.title")))
            titles << title->text();
        EXPECT_EQ(titles,
                  (QStringList{QStringLiteral("来源类型"), QStringLiteral("会员方案"), QStringLiteral("最后有效读数"),
                               QStringLiteral("当前状态"), QStringLiteral("过期判定"), QStringLiteral("额度提醒")}));
    }
}

TEST_F(AIProviderDetailViewTest, TheResetCardShowsTheChosenWindowAndOffersAChoiceOnlyBetweenTwo)
{
    writeClaudeReading(40);
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
    make();
    refreshed();
    open(AIProvider::codex);
    const auto &summaries = model->quotas().providerSummaries();
    const auto codex = std::find_if(summaries.begin(), summaries.end(),
                                    [](const auto &summary) { return summary.provider == AIProvider::codex; });
    ASSERT_NE(codex, summaries.end());
    ASSERT_TRUE(codex->snapshot);
    const auto windows = codex->snapshot->windows();
    ASSERT_EQ(windows.size(), 2u);
    const auto choice = [&] { return page->section()->findChild<WBSegmentedChoice *>("qz.ai.reset-windows"); };
    ASSERT_NE(choice(), nullptr);
    ASSERT_EQ(choice()->segments().size(), 2);
    EXPECT_EQ(choice()->segments()[0]->objectName(), QStringLiteral("qz.ai.reset-window.0"));
    EXPECT_EQ(choice()->segments()[0]->text(), QStringLiteral("5 小时窗口"));
    EXPECT_EQ(choice()->segments()[1]->text(), QStringLiteral("每周额度"));
    // At first the week, the reset people plan around.
    EXPECT_EQ(choice()->selection().toInt(), 1);
    EXPECT_EQ(resetText(), resetTextOf(windows[1]));
    ASSERT_NE(resetText(), resetTextOf(windows[0])) << "the two windows must read apart for this test to mean much";

    choice()->segments()[0]->click();
    pump();
    EXPECT_EQ(page->selectedResetWindow(), 0);
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->selection().toInt(), 0);
    EXPECT_EQ(resetText(), resetTextOf(windows[0]));

    // A stored choice past either end is shown clamped, and stays what it was until a window is chosen.
    for (const auto &[stored, shown] : {std::pair{5, 1}, std::pair{-3, 0}}) {
        page->setSelectedResetWindow(stored);
        pump();
        ASSERT_NE(choice(), nullptr);
        EXPECT_EQ(choice()->selection().toInt(), shown) << stored;
        EXPECT_EQ(resetText(), resetTextOf(windows[std::size_t(shown)])) << stored;
        EXPECT_EQ(page->selectedResetWindow(), stored);
    }
    page->setSelectedResetWindow(5);
    pump();
    choice()->segments()[0]->click();
    pump();
    EXPECT_EQ(page->selectedResetWindow(), 0) << "choosing the first writes 0";

    // Claude's status line tells one window: no choice, and that window even with 1 stored.
    page->setSelectedResetWindow(1);
    open(AIProvider::claude);
    EXPECT_EQ(choice(), nullptr);
    const auto claude = std::find_if(summaries.begin(), summaries.end(),
                                     [](const auto &summary) { return summary.provider == AIProvider::claude; });
    ASSERT_NE(claude, summaries.end());
    ASSERT_TRUE(claude->snapshot);
    ASSERT_EQ(claude->snapshot->windows().size(), 1u);
    EXPECT_EQ(resetText(), resetTextOf(claude->snapshot->windows()[0]));
}

TEST_F(AIProviderDetailViewTest, WithoutAReadingNoResetCardIsDrawnAndNoGapLeft)
{
    make();
    open(AIProvider::claude);
    EXPECT_EQ(named(QStringLiteral("qz.ai.reset-details")), nullptr);
    QWidget *quota = named(QStringLiteral("qz.ai.detail.quota.claude"));
    QWidget *daily = named(QStringLiteral("qz.ai.detail.dailyHistory"));
    ASSERT_TRUE(quota && daily);
    // The quota card's row, then the daily card 12 below it.
    const int rowBottom = quota->parentWidget()->mapTo(page, QPoint(0, quota->parentWidget()->height())).y();
    EXPECT_EQ(daily->mapTo(page, QPoint(0, 0)).y() - rowBottom, 12);
}

TEST_F(AIProviderDetailViewTest, TheTokenCardCountsTheProvidersRecordsOfTheChosenPeriod)
{
    std::vector<AITokenRecord> records{
        {"today", AIProvider::codex, kNow.addingSeconds(-3600), "gpt-5", AITokenCounts{1000, 200, 300, 40}},
        {"this-week", AIProvider::codex, kNow.addingSeconds(-3 * 86400), "gpt-5", AITokenCounts{10000, 0, 0, 0}},
        {"this-month", AIProvider::codex, kNow.addingSeconds(-12 * 86400), "gpt-5", AITokenCounts{0, 0, 200000, 0}},
        {"claude-today", AIProvider::claude, kNow.addingSeconds(-3600), "claude-sonnet-4-5",
         AITokenCounts{7777, 7777, 7777, 7777}},
        {"nothing", AIProvider::codex, kNow.addingSeconds(-1800), "gpt-5", AITokenCounts{0, 0, 0, 0}},
    };
    writeLedger(records);
    make();
    open(AIProvider::codex);
    struct Case
    {
        AIUsagePeriod period;
        std::int64_t total;
        const char *caption;
    };
    for (const Case &c :
         {Case{AIUsagePeriod::today, 1540, "今天 · 含缓存读取"}, Case{AIUsagePeriod::week, 11540, "7 天 · 含缓存读取"},
          Case{AIUsagePeriod::month, 211540, "30 天 · 含缓存读取"}}) {
        model->navigation().setSelectedPeriod(c.period);
        pump();
        QWidget *card = named(QStringLiteral("qz.ai.detail.tokens"));
        ASSERT_NE(card, nullptr);
        QWidget *figure = card->findChild<QWidget *>(QStringLiteral("qz.ai.tokens.total"));
        ASSERT_NE(figure, nullptr);
        const TokenFigure expected = tokenFigureParts(c.total);
        EXPECT_EQ(figure->accessibleName(), expected.number + QLatin1Char(' ') + expected.unit) << c.caption;
        auto *caption = card->findChild<WBText *>(QStringLiteral("qz.ai.detail.tokens.period"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption));
    }

    // Records whose counts are all zero are a real 0, shown as one.
    window.reset();
    model.reset();
    writeLedger({records.back()});
    make();
    model->navigation().setSelectedPeriod(AIUsagePeriod::today);
    open(AIProvider::codex);
    QWidget *figure = named(QStringLiteral("qz.ai.tokens.total"));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->accessibleName(), QStringLiteral("0 Token"));
}

TEST_F(AIProviderDetailViewTest, TheCoverageCardTellsWhatTheScanOfTheSessionsFolderFound)
{
    const QString coverage = QStringLiteral("qz.ai.detail.coverage");
    // Two records kept from earlier, four days apart.
    const Date older = kNow.addingSeconds(-5 * 86400);
    const Date newer = kNow.addingSeconds(-1 * 86400);
    writeLedger({{"kept-1", AIProvider::codex, older, "gpt-5", AITokenCounts{10, 1, 0, 0}},
                 {"kept-2", AIProvider::codex, newer, "gpt-5", AITokenCounts{10, 1, 0, 0}},
                 {"claude-1", AIProvider::claude, kNow.addingSeconds(-20 * 86400), "claude-opus-4", {1, 1, 0, 0}}});
    make();
    open(AIProvider::codex);
    // Nothing scanned yet: dashes, never zeros; what is kept is counted all the same.
    EXPECT_EQ(factText(coverage, QStringLiteral("当前扫描")), QStringLiteral("尚未扫描"));
    EXPECT_EQ(factText(coverage, QStringLiteral("读取文件")), QStringLiteral("—"));
    EXPECT_EQ(factText(coverage, QStringLiteral("本次识别")), QStringLiteral("—"));
    EXPECT_EQ(factText(coverage, QStringLiteral("保留历史")), QStringLiteral("2 条 · 最长 31 天"));
    auto *range = named(QStringLiteral("qz.ai.detail.coverage.range"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(static_cast<WBText *>(range)->text(),
              fullDateTimeText(older, kZone) + QStringLiteral(" 至 ") + fullDateTimeText(newer, kZone));
    EXPECT_TRUE(coverageNotices().isEmpty());

    // A real scan: two logs of three and two exchanges, and an empty log the scan passes over.
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 3));
    writeCodexLog("2026/12/15/rollout-b.jsonl", codexSession(kNow.addingSeconds(-30 * 3600), 2));
    writeCodexLog("2026/12/16/rollout-empty.jsonl", "");
    refreshed();
    open(AIProvider::codex);
    EXPECT_EQ(factText(coverage, QStringLiteral("当前扫描")), QStringLiteral("来源可读取"));
    // The empty log is left out for its size.
    EXPECT_EQ(factText(coverage, QStringLiteral("读取文件")), QStringLiteral("2 个 · 跳过 1 个"));
    EXPECT_EQ(factText(coverage, QStringLiteral("本次识别")), QStringLiteral("5 条计量记录"));
    EXPECT_EQ(factText(coverage, QStringLiteral("保留历史")), QStringLiteral("7 条 · 最长 31 天"));
    range = named(QStringLiteral("qz.ai.detail.coverage.range"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(static_cast<WBText *>(range)->text(), fullDateTimeText(older, kZone) + QStringLiteral(" 至 ") +
                                                        fullDateTimeText(kNow.addingSeconds(-60), kZone));

    // Claude's page counts Claude's records only, and a Claude source without sessions is not readable.
    open(AIProvider::claude);
    EXPECT_EQ(factText(coverage, QStringLiteral("保留历史")), QStringLiteral("1 条 · 最长 31 天"));
    EXPECT_EQ(factText(coverage, QStringLiteral("当前扫描")), QStringLiteral("来源不可用"));
    EXPECT_EQ(factText(coverage, QStringLiteral("读取文件")), QStringLiteral("0 个 · 跳过 0 个"));
    EXPECT_EQ(factText(coverage, QStringLiteral("本次识别")), QStringLiteral("0 条计量记录"));

    // Switched off, the source's scan says it was disconnected.
    ASSERT_TRUE(model->connections().setSourceEnabled(AIProvider::codex, false));
    ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(30)));
    pump();
    open(AIProvider::codex);
    EXPECT_EQ(factText(coverage, QStringLiteral("当前扫描")), QStringLiteral("已断开"));
}

TEST_F(AIProviderDetailViewTest, TheCoverageCardWarnsAtTheLedgersCapAndWhenTheLedgerCannotBeWritten)
{
    // One record more than the ledger keeps: it drops the oldest and says so.
    std::vector<AITokenRecord> records;
    records.reserve(AITokenLedger::kMaximumRecords + 1);
    for (std::size_t i = 0; i <= AITokenLedger::kMaximumRecords; ++i)
        records.emplace_back("r" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-60.0 * double(i)), "gpt-5",
                             AITokenCounts{1, 1, 0, 0});
    writeLedger(records);
    make();
    open(AIProvider::codex);
    EXPECT_EQ(factText(QStringLiteral("qz.ai.detail.coverage"), QStringLiteral("保留历史")),
              QStringLiteral("%1 条 · 最长 31 天").arg(AITokenLedger::kMaximumRecords));
    EXPECT_EQ(coverageNotices(),
              QStringList{QStringLiteral("历史达到容量上限，较早记录已移出；统计仅覆盖当前保留范围。")});
    // The one-line warning is as tall as its line (at least 17.6 points, or its 16-point symbol 1 point down) and
    // its padding, with no room left for lines it does not have.
    const auto *line = named(QStringLiteral("qz.ai.detail.coverage"))->findChild<QLabel *>("qz.ai.notice.text");
    ASSERT_NE(line, nullptr);
    EXPECT_LT(line->heightForWidth(line->width()), 2 * line->fontMetrics().lineSpacing());
    EXPECT_EQ(line->parentWidget()->height(), std::max(line->heightForWidth(line->width()), 18) + 20);

    // Below the cap, with a ledger whose file cannot be replaced: the scan's records are kept in memory and the
    // write problem is told in the card.
    window.reset();
    model.reset();
    writeLedger({records.front()});
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
    make();
    const auto ledgerFile = dataFolder() / AIUsageDocuments::kTokenLedgerFileName;
    std::filesystem::remove(ledgerFile);
    std::filesystem::create_directories(ledgerFile / "in-the-way");
    refreshed();
    ASSERT_TRUE(
        CheckWait::until([&] { return model->tokens().tokenHistoryMessage().has_value(); }, std::chrono::seconds(20)));
    pump();
    open(AIProvider::codex);
    const QStringList notices = coverageNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(notices[0], QString::fromStdString(*model->tokens().tokenHistoryMessage()));
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Token 历史处理或保存失败"))) << notices[0].toStdString();
}

TEST_F(AIProviderDetailViewTest, TheRecoveryCardStandsOnThePageOnlyWhileAFileFailedToRead)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged alert file" : "every file reads");
        window.reset();
        model.reset();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        if (damaged)
            folder.write("AI/AIUsage/" + std::string(AIUsageDocuments::kQuotaAlertsFileName), "{ not json");
        make();
        open(AIProvider::codex);
        QWidget *recovery = named(QStringLiteral("qz.ai.recovery"));
        EXPECT_EQ(recovery != nullptr, damaged);
        if (recovery != nullptr) {
            // Between the header and the two top cards.
            QWidget *quota = named(QStringLiteral("qz.ai.detail.quota.codex"));
            ASSERT_NE(quota, nullptr);
            EXPECT_LT(recovery->mapTo(page, QPoint(0, recovery->height())).y(), quota->mapTo(page, QPoint()).y());
            EXPECT_GT(recovery->mapTo(page, QPoint()).y(),
                      page->section()->findChild<WBPageHeader *>()->mapTo(page, QPoint()).y());
            // The file names and the guidance are 11-point lines 2.75 points apart, each at least 15.95 high, here
            // and on the overview.
            for (const bool overview : {false, true}) {
                SCOPED_TRACE(overview ? "overview" : "detail");
                if (overview) {
                    model->navigation().resetNavigation();
                    pump();
                }
                QWidget *card = named(QStringLiteral("qz.ai.recovery"));
                ASSERT_NE(card, nullptr);
                int spaced = 0;
                for (const WBText *text : card->findChildren<WBText *>()) {
                    if (text->text() != QString::fromStdString(model->sources().storageRecoveryInstructions()) &&
                        !text->text().endsWith(QStringLiteral(" 读取失败，原件已保留，对应文件的写入已暂停。")))
                        continue;
                    ++spaced;
                    EXPECT_EQ(text->fontInfo().pixelSize(), 11) << text->text().toStdString();
                    EXPECT_EQ(text->lineSpacing(), 2.75) << text->text().toStdString();
                    EXPECT_GE(text->minimumHeight(), 15.95) << text->text().toStdString();
                    EXPECT_TRUE(text->wordWrap());
                }
                EXPECT_EQ(spaced, 2);
            }
        }
    }
}

TEST_F(AIProviderDetailViewTest, TheDailyCardIsMeasuredWhereItLiesForTheChecksOnly)
{
    make();
    AIQuotaLayoutInspection registry;
    AIQuotaLayoutInspection::install(window.get(), &registry);
    for (const AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        const QString key = provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
        open(provider);
        QWidget *daily = named(QStringLiteral("qz.ai.detail.dailyHistory"));
        ASSERT_NE(daily, nullptr);
        const auto frame = registry.screenFrame(QStringLiteral("qz.ai.history.") + key + QStringLiteral(".section"));
        ASSERT_TRUE(frame.has_value()) << key.toStdString();
        EXPECT_EQ(frame->toRect(), QRect(daily->mapToGlobal(QPoint()), daily->size())) << key.toStdString();
    }
    // The Codex card went with its page: its region is no longer measured.
    EXPECT_FALSE(registry.screenFrame(QStringLiteral("qz.ai.history.codex.section")).has_value());
    AIQuotaLayoutInspection::install(window.get(), nullptr);
}

// The notes of the daily, token and coverage cards are 11-point lines 2.75 points apart, at least 15.95 high: the
// long chart note runs over two lines on a narrow page, set apart as reading text.
TEST_F(AIProviderDetailViewTest, TheCardNotesAreSpacedReadingLines)
{
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
    make(864);
    refreshed();
    open(AIProvider::codex);
    const QStringList notes{QStringLiteral("额度是当天最后观测的窗口已用比例；Token 是本机当天记录的消耗。"),
                            QStringLiteral("折线断开或「—」表示没有记录"), QStringLiteral("按工作台时区统计 · "),
                            QStringLiteral(" · 含缓存读取"), QStringLiteral(" 至 ")};
    for (const QString &note : notes) {
        SCOPED_TRACE(note.toStdString());
        const WBText *found = nullptr;
        for (const WBText *text : page->section()->findChildren<WBText *>())
            if (text->text().contains(note))
                found = text;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->fontInfo().pixelSize(), 11);
        EXPECT_EQ(found->lineSpacing(), 2.75);
        EXPECT_GE(found->minimumHeight(), 15.95);
    }
}

// The page's footnotes stand in the secondary colour and the coverage card's warnings in the warning colour: every
// text of both pages, read off the picture against what lies behind it, reaches 4.5:1 in each of the six looks.
TEST_F(AIProviderDetailViewTest, EveryTextOfBothPagesReadsInEveryLook)
{
    writeClaudeReading(76);
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 3, 64));
    std::vector<AITokenRecord> records;
    for (std::size_t i = 0; i <= AITokenLedger::kMaximumRecords; ++i)
        records.emplace_back("r" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-60.0 * double(i)), "gpt-5",
                             AITokenCounts{1, 1, 0, 0});
    writeLedger(records);
    make();
    refreshed();
    model->clearErrorMessage();
    QStringList unreadable;
    for (const AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        model->navigation().resetNavigation();
        open(provider);
        fitToPage();
        ASSERT_FALSE(coverageNotices().isEmpty() && provider == AIProvider::codex) << "the warnings are read too";
        for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
            WorkbenchEnvironmentValues values;
            values.appearance = look.appearance;
            values.systemLight = look.light;
            WorkbenchEnvironment::apply(window.get(), values);
            pump();
            // Over the opaque backdrop a desktop without a compositor shows beneath the window.
            const QImage shot = KitRender::grab(window.get(), 2.0);
            QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(look.light);
            backdrop.setAlpha(255);
            QImage picture(shot.size(), QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(shot.devicePixelRatio());
            picture.fill(backdrop);
            QPainter painter(&picture);
            painter.drawImage(QPoint(0, 0), shot);
            painter.end();
            QImage section =
                picture.copy(QRect(page->section()->mapTo(window.get(), QPoint()) * 2, page->section()->size() * 2));
            section.setDevicePixelRatio(2);
            unreadable << DialogLookProbe::unreadableTexts(page->section(), section, QString::fromLatin1(look.name));
        }
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AIProviderDetailViewTest, RendersOfBothProvidersWithAndWithoutReadings)
{
    // Without readings and with them at the usual width, and with them on a narrow page too.
    for (const auto &[readings, width] : {std::pair{false, 912}, std::pair{true, 912}, std::pair{true, 784}}) {
        window.reset();
        model.reset();
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        if (readings) {
            writeClaudeReading(76);
            writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 3, 64));
            writeCodexLog("2026/12/14/rollout-b.jsonl", codexSession(kNow.addingSeconds(-50 * 3600), 4, 22));
            writeCodexLog("2026/12/16/rollout-empty.jsonl", "");
        }
        make(width);
        if (readings)
            refreshed();
        for (const AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
            model->navigation().resetNavigation();
            open(provider);
            fitToPage();
            TestSupport::renderPageInBothLooks(
                window.get(), QStringLiteral("ai-provider-detail"),
                QStringLiteral("%1-%2-%3")
                    .arg(provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude"),
                         readings ? QStringLiteral("readings") : QStringLiteral("empty"))
                    .arg(width - 48),
                [this] { pump(); });
        }
    }
    // The coverage card's two warnings, at the cap and with the ledger's write problem.
    window.reset();
    model.reset();
    std::vector<AITokenRecord> records;
    for (std::size_t i = 0; i <= AITokenLedger::kMaximumRecords; ++i)
        records.emplace_back("r" + std::to_string(i), AIProvider::codex, kNow.addingSeconds(-60.0 * double(i)), "gpt-5",
                             AITokenCounts{1, 1, 0, 0});
    writeLedger(records);
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
    make();
    const auto ledgerFile = dataFolder() / AIUsageDocuments::kTokenLedgerFileName;
    std::filesystem::remove(ledgerFile);
    std::filesystem::create_directories(ledgerFile / "in-the-way");
    refreshed();
    ASSERT_TRUE(
        CheckWait::until([&] { return model->tokens().tokenHistoryMessage().has_value(); }, std::chrono::seconds(20)));
    model->clearErrorMessage();
    open(AIProvider::codex);
    fitToPage();
    TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("ai-provider-detail"),
                                       QStringLiteral("codex-warnings"), [this] { pump(); });
}

/// The provider page on a real X server (its own test entry), pressed with the server's pointer and keys.
class AIProviderDetailViewOnRealX : public AIProviderDetailViewTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    static std::string focusText()
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus != nullptr
                   ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                   : std::string("nothing");
    }

    TestSupport::RealKeys keys;
};

// The arrows walk the reset card's two windows round and round and never leave the choice: Left on the first
// segment used to hand the keyboard to 管理来源 before it, Right on the last to the chart after it. Only Space
// chooses; an arrow leaves the shown window as it was.
TEST_F(AIProviderDetailViewOnRealX, TheArrowsKeepTheKeyboardWithinTheResetWindowChoice)
{
    using TestSupport::processUntil;
    writeClaudeReading(40);
    writeCodexLog("2026/12/16/rollout-a.jsonl", codexSession(kNow.addingSeconds(-60), 2));
    make();
    refreshed();
    ASSERT_FALSE(HasFatalFailure());
    window->activateWindow();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
    auto *card = page->section()->findChild<QWidget *>(QStringLiteral("qz.ai.provider.codex"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(TestSupport::realClick(card->mapToGlobal(card->rect().center()), window->windowHandle()));
    const auto choice = [&] { return page->section()->findChild<WBSegmentedChoice *>("qz.ai.reset-windows"); };
    ASSERT_TRUE(processUntil([&] {
        pump();
        return choice() != nullptr && choice()->isVisible();
    })) << "the Codex card opens its page";
    const auto segment = [&](int index) { return choice()->segments()[index]; };
    ASSERT_TRUE(keys.tabUntil([&] { return QApplication::focusWidget() == segment(1); }))
        << "Tab never reached the chosen week; the keyboard is on " << focusText();
    const auto shownWindow = [&] { return choice()->selection().toInt(); };
    ASSERT_EQ(shownWindow(), 1);

    const struct
    {
        const char *key;
        int from;
        int to;
    } cases[] = {
        {"Left", 1, 0}, {"Left", 0, 1}, {"Right", 1, 0}, {"Right", 0, 1},
        {"Up", 1, 0},   {"Up", 0, 1},   {"Down", 1, 0},  {"Down", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " from segment " + std::to_string(c.from));
        ASSERT_EQ(QApplication::focusWidget(), segment(c.from)) << focusText();
        ASSERT_TRUE(keys.press(QString::fromLatin1(c.key)));
        pump();
        EXPECT_EQ(QApplication::focusWidget(), segment(c.to)) << "the keyboard is on " << focusText();
        EXPECT_EQ(shownWindow(), 1) << "an arrow chose a window";
        if (QApplication::focusWidget() != segment(c.to))
            segment(c.to)->setFocus(Qt::TabFocusReason);
    }
    // Space chooses the focused window, and the keyboard stays on it in the card made anew.
    ASSERT_TRUE(keys.press(QStringLiteral("Left")));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    EXPECT_TRUE(processUntil([&] {
        pump();
        return choice() != nullptr && shownWindow() == 0;
    })) << "Space chose nothing";
    EXPECT_EQ(page->selectedResetWindow(), 0);
}

} // namespace AIProviderDetailViewTestCases
