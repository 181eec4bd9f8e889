// The traffic detail page and the recovery notices of the service usage page over the real traffic, card-display
// and AI usage models in a temporary folder (the usage clients and key stores are the fixtures' fakes, the AI
// sources switched off, the folder opener a fake): each control driven to its model operation, the figures and rows
// of each state, the cycle-change history, and the new cards rendered in both looks at 2x and read in all six.
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/UsagePage/UsageDetailRow.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"

#include "UsageStatisticsViewFixture.h"

#include <QHBoxLayout>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageTrafficDetailTestCases {
namespace {

using namespace UsageStatisticsViewTestCases;
using QuorvelDarireri::TestSupport::processUntil;

// Named here: a test compiled beside this one may bring the card fixtures' clock into view as well.
using UsageStatisticsViewTestCases::kNow;

/// A change of the reset day from `from` to `to` seen at these offsets from now.
ProviderUsageResetObservation observation(double oldOffset, double newOffset, std::optional<double> confirmed,
                                          const char *from = "2026-12-05", const char *to = "2027-01-05")
{
    // Offsets are seconds from `kNow`, so negative ones lie in the past. Without `confirmed` the
    // record has no confirmation time, and the tests use that form for a pending change. The limit
    // stays at 100 GB in every record, so only the days and times tell two changes apart.
    ProviderUsageResetObservation made;
    made.previousResetDateText = from;
    made.resetDateText = to;
    made.limitBytes = 100'000'000'000ULL;
    made.lastOldObservedAt = kNow.addingSeconds(oldOffset);
    made.firstNewObservedAt = kNow.addingSeconds(newOffset);
    if (confirmed)
        made.confirmedAt = kNow.addingSeconds(*confirmed);
    return made;
}

// Adds the detail page's own lookups to the page fixture. Tests put their documents or damaged
// files on disk before `make()`, then call `open()` for the source whose detail page they read.
class UsageTrafficDetailTest : public UsageStatisticsViewTest
{
protected:
    // Both fields belong to the base class, so they are set in the body, as a derived class cannot
    // name them in its initialiser list. The place returns in the expected tooltip of the summary
    // test ("北京 · GMT+8").
    UsageTrafficDetailTest()
    {
        place = "北京";
        renderPrefix = QStringLiteral("traffic-");
    }

    // One source of each kind the detail page tells apart: an order read through the browser and a
    // server read by key. The fixed ids key their entries in `document.states`. Both are built
    // before the constructor body above runs, so `traffic()` is called before `place` is set.
    const ProviderUsageConfiguration order =
        traffic(ProviderUsageKind::iproyal, "住宅线路", "6F1C2B3A-0D4E-4F5A-8B6C-000000000010");
    const ProviderUsageConfiguration losAngeles =
        traffic(ProviderUsageKind::bandwagon, "洛杉矶 VPS", "6F1C2B3A-0D4E-4F5A-8B6C-000000000003");

    /// The detail pages are taller than the grid: the window is narrower and taller than the page's own tests'.
    void make(int width = 1000, int height = 1300) { UsageStatisticsViewTest::make(width, height); }

    void open(const ProviderUsageConfiguration &source)
    {
        // The selection alone decides which detail page shows. The pump lets the page rebuild,
        // because callers look up its widgets straight after this returns.
        presentation.setSelectedSourceID(source.id);
        pump();
    }

    /// Every text under `name`, in reading order, one a line.
    QStringList texts(const QString &name = QStringLiteral("qz.usage.detail")) const
    {
        // A missing root yields an empty list, not a failure, so an absent block reads as one
        // without texts. `isVisibleTo` asks whether a label would show together with the window,
        // which leaves out labels hidden inside the page whatever the state of the window itself.
        QStringList found;
        if (QWidget *root = named(name))
            for (const QLabel *label : root->findChildren<QLabel *>())
                if (label->isVisibleTo(window.get()))
                    found << label->text();
        return found;
    }

    /// The value of the detail row labelled `label` under `name`, or none.
    std::optional<QString> rowValue(const QString &label, const QString &name = QStringLiteral("qz.usage.detail"))
    {
        // A row counts if it holds exactly two texts, the label first and the value second; the
        // first matching label wins. A missing block and a missing row both give none, so a
        // comparison with a text fails in either case and a comparison with `nullopt` passes.
        if (QWidget *root = named(name))
            for (QWidget *row : root->findChildren<QWidget *>(QStringLiteral("qz.usage.detail-row"))) {
                const QList<WBText *> parts = row->findChildren<WBText *>();
                if (parts.size() == 2 && parts[0]->text() == label)
                    return parts[1]->text();
            }
        return std::nullopt;
    }
};

} // namespace

// The same button leads to two different operations, chosen by the kind of the source: a fresh
// read for the browser order, the editor for the server with a key.
TEST_F(UsageTrafficDetailTest, ReconnectAsksTheModelForAnOrderAndOpensTheEditorForAServer)
{
    ProviderUsageDocument document;
    document.sources = {order, losAngeles};
    // Both sources get an identical state, 42 of 100 GB read and then a refused login after three
    // failures, so any difference between the two pages comes from the kind alone.
    for (const auto &source : document.sources) {
        document.states[source.id].snapshot = readingOf(source, 42'000'000'000ULL, 100'000'000'000ULL);
        document.states[source.id].refresh.authenticationRequired = true;
        document.states[source.id].refresh.failureCount = 3;
    }
    store(document);
    make();

    open(order);
    ASSERT_NE(named(QStringLiteral("qz.usage.reconnect")), nullptr);
    EXPECT_TRUE(
        texts().contains(QStringLiteral("在 Chrome 中恢复 IPRoyal 登录，再点击重新连接。登录会话由浏览器保留。")));
    // The picture has to be taken before the click, since the card is gone afterwards.
    render(QStringLiteral("reconnect-order"));
    click(named<WBButton>(QStringLiteral("qz.usage.reconnect.action")));
    // The mark is cleared and the order read again at once: this build has no browser connector, so the read ends
    // with the connector's message, which is the proof that it was asked.
    EXPECT_FALSE(trafficModel().state(order.id).refresh.authenticationRequired);
    EXPECT_EQ(trafficModel().state(order.id).message, std::string(ProviderUsageModel::kNoConnectorMessage));
    // The order has no key to correct, so its path must not end in the editor as the server's does
    // below.
    EXPECT_EQ(presentation.editor(), nullptr);
    EXPECT_EQ(named(QStringLiteral("qz.usage.reconnect")), nullptr) << "the card goes with the mark";

    open(losAngeles);
    EXPECT_TRUE(texts().contains(QStringLiteral("请核对实例编号与 API Key，在配置中重新验证。原有效读数会保留。")));
    render(QStringLiteral("reconnect-server"));
    // The counter is compared with its value just before the click, not with zero, so reads made
    // earlier in the test do not matter.
    const int calls = sources.usage.calls.load();
    click(named<WBButton>(QStringLiteral("qz.usage.reconnect.action")));
    ASSERT_NE(presentation.editor(), nullptr) << "the server's key is checked in the editor";
    EXPECT_EQ(sources.usage.calls.load(), calls) << "nothing is queried";
    // Opening the editor settles nothing yet: the mark stays, unlike the order's, which was
    // cleared by the click itself.
    EXPECT_TRUE(trafficModel().state(losAngeles.id).refresh.authenticationRequired);
}

TEST_F(UsageTrafficDetailTest, RemoveClearsTheModelMessageAndOnlyOpensTheConfirmation)
{
    ProviderUsageDocument document;
    document.sources = {losAngeles};
    store(document);
    make();
    open(losAngeles);
    // Set after the page is open and just before the click, so that its absence below is the work
    // of the button.
    trafficModel().setErrorMessage(std::string("旧的读取错误"));
    auto *remove = named<WBButton>(QStringLiteral("qz.usage.detail.remove"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("移除来源"));
    EXPECT_EQ(named<WBButton>(QStringLiteral("qz.usage.detail.edit"))->accessibleName(), QStringLiteral("编辑来源"));
    click(remove);
    EXPECT_FALSE(trafficModel().errorMessage());
    // The assertion guards the dereference on the next line. The presentation now names the source
    // to be removed while the model still lists it.
    ASSERT_TRUE(presentation.removing());
    EXPECT_EQ(presentation.removing()->id, losAngeles.id);
    EXPECT_EQ(trafficModel().sources().size(), 1U) << "nothing is removed before the confirmation";
}

TEST_F(UsageTrafficDetailTest, TheSummaryAndTheRowsFollowTheReadingAndThePolicy)
{
    // An empty `used` means that no reading is stored at all. An empty `remaining` means that the
    // reading reports none, so the page has to work the figure out from used and limit.
    struct Case
    {
        const char *name;
        ProviderUsageKind kind;
        std::optional<std::uint64_t> used;
        std::uint64_t limit;
        std::optional<std::uint64_t> remaining;
        ProviderUsageDisplayUnit unit;
        QString remainingText, percentText, amountsText, unitRow;
    };
    // First row: 150 of 100 GB gives 150%, while the remaining amount stops at 0 instead of
    // falling to -50. Second row: 4 - 1 would be 3, yet the reading reports 2 and the reported
    // figure wins; the percentage still comes from used and limit, 1 / 4 = 25%. Third row: 0.4 of
    // 100 GB is 0.4%, shown as "<1%" and not rounded to 0%, with 100 - 0.4 = 99.6 left.
    const Case cases[] = {
        {"over the limit without remaining", ProviderUsageKind::bandwagon, 150'000'000'000ULL, 100'000'000'000ULL,
         std::nullopt, ProviderUsageDisplayUnit::decimalGB, "0", "150%", "150 / 100 GB", "1 GB = 1,000,000,000 字节"},
        {"reported remaining in binary gigabytes", ProviderUsageKind::bandwagon, 1'073'741'824ULL, 4 * 1'073'741'824ULL,
         2 * 1'073'741'824ULL, ProviderUsageDisplayUnit::binaryGB, "2", "25%", "1 / 4 GB",
         "按服务商后台口径，1 GB = 1,073,741,824 字节"},
        {"a sliver used", ProviderUsageKind::iproyal, 400'000'000ULL, 100'000'000'000ULL, std::nullopt,
         ProviderUsageDisplayUnit::decimalGB, "99.6", "<1%", "0.4 / 100 GB", "1 GB = 1,000,000,000 字节"},
        {"never read",
         ProviderUsageKind::iproyal,
         std::nullopt,
         0,
         std::nullopt,
         ProviderUsageDisplayUnit::decimalGB,
         {},
         {},
         {},
         {}},
    };
    ProviderUsageDocument document;
    int index = 0;
    for (const Case &row : cases) {
        auto source = traffic(row.kind, row.name, "6F1C2B3A-0D4E-4F5A-8B6C-000000000000");
        // The cases would otherwise share one id and overwrite each other's state. The index fills
        // the last digit, giving ids that end in 20 to 23; the pattern has room for a single
        // digit, so the table can hold ten cases at most.
        source.id = *Uuid::parse(QStringLiteral("6F1C2B3A-0D4E-4F5A-8B6C-00000000002%1").arg(index++).toStdString());
        // The policy the first rows are read against: 1,500,000,000 bytes show as 1500 MB, 5,400 /
        // 3,600 as 1.5 hours and 21,600 / 3,600 as 6 hours.
        source.refreshPolicy = {1'500'000'000, 5400, 21'600};
        // The case that was never read gets no state entry at all, the condition of a source that
        // has just been added.
        if (row.used) {
            auto reading = readingOf(source, *row.used, row.limit);
            reading.remainingBytes = row.remaining;
            reading.displayUnit = row.unit;
            document.states[source.id].snapshot = reading;
        }
        document.sources.push_back(source);
    }
    store(document);
    make();
    // `at` indexes the table and the stored sources alike, so both must keep the same order.
    for (std::size_t at = 0; at < std::size(cases); ++at) {
        const Case &row = cases[at];
        SCOPED_TRACE(row.name);
        open(document.sources[at]);
        const QStringList shown = texts();
        // The policy, cut-off and connection rows come from the configuration and not from a
        // reading, so they are checked before the unread case leaves the loop.
        EXPECT_EQ(rowValue(QStringLiteral("流量触发")), QStringLiteral("本机累计 1500 MB，且至少间隔 1.5 小时"));
        EXPECT_EQ(rowValue(QStringLiteral("低流量补查")), QStringLiteral("最长间隔 6 小时"));
        EXPECT_EQ(rowValue(QStringLiteral("统计截止")), QStringLiteral("平台未提供"));
        const bool order = row.kind == ProviderUsageKind::iproyal;
        EXPECT_EQ(rowValue(QStringLiteral("连接方式")), order ? QStringLiteral("Chrome 网页助手 · 浏览器登录会话")
                                                              : QStringLiteral("实例 API Key · 本机密钥环"));
        // The browser guide and the cycle history belong to the order, the row on how traffic is
        // counted to the server. Each check compares presence with the kind, so a block on the
        // wrong page fails as much as a missing one.
        EXPECT_EQ(named(QStringLiteral("qz.usage.browser-setup")) != nullptr, order);
        EXPECT_EQ(named(QStringLiteral("qz.usage.cycle-history")) != nullptr, order);
        EXPECT_EQ(rowValue(QStringLiteral("统计口径")).has_value(), !order);
        EXPECT_EQ(named(QStringLiteral("qz.usage.reconnect")), nullptr);
        // Without a reading the page shows an invitation to connect and none of the rows derived
        // from one. The case ends here because its expected figures in the table are blank.
        if (!row.used) {
            EXPECT_TRUE(shown.contains(QStringLiteral("尚无有效读数")));
            EXPECT_TRUE(shown.contains(QStringLiteral("完成连接后显示此来源的实际读数。")));
            EXPECT_EQ(named(QStringLiteral("qz.usage.reset-details")), nullptr);
            EXPECT_FALSE(rowValue(QStringLiteral("计量来源")) || rowValue(QStringLiteral("查询时间")) ||
                         rowValue(QStringLiteral("单位口径")));
            render(QStringLiteral("unread"));
            continue;
        }
        EXPECT_EQ(named<WBText>(QStringLiteral("qz.usage.detail.remaining-amount"))->text(), row.remainingText);
        EXPECT_EQ(named<WBText>(QStringLiteral("qz.usage.detail.percent"))->text(), row.percentText);
        EXPECT_EQ(named<WBText>(QStringLiteral("qz.usage.detail.amounts"))->text(), row.amountsText);
        auto *updated = named<WBText>(QStringLiteral("qz.usage.detail.updated"));
        // 15:58 at GMT+8 is 07:58 UTC. The line carries only the local minute; the place, the
        // offset and the zone name are left to the tooltip.
        EXPECT_EQ(updated->text(), QStringLiteral("更新于 2026年12月16日 15:58"));
        EXPECT_EQ(updated->toolTip(), QStringLiteral("2026年12月16日 15:58 · 北京 · GMT+8 · Asia/Shanghai"));
        EXPECT_TRUE(shown.contains(QStringLiteral("本周期剩余")) && shown.contains(QStringLiteral("本周期消耗")));
        ASSERT_NE(named(QStringLiteral("qz.usage.reset-details")), nullptr);
        EXPECT_EQ(named<WBCard>(QStringLiteral("qz.usage.reset-details"))->title(), QStringLiteral("重置时间"));
        EXPECT_EQ(rowValue(QStringLiteral("单位口径")), row.unitRow);
        EXPECT_EQ(rowValue(QStringLiteral("计量来源")), QString::fromStdString(order ? "IPRoyal 订单" : "KiwiVM"));
        EXPECT_EQ(rowValue(QStringLiteral("查询时间")), QStringLiteral("2026年12月16日 15:58"));
        if (at == 0)
            render(QStringLiteral("over-limit"));
    }
}

// At most one change is shown: a pending one if there is one, otherwise the last confirmed one,
// otherwise the text that nothing has been seen.
TEST_F(UsageTrafficDetailTest, TheHistoryShowsOnlyTheNewestChange)
{
    const QString waiting = QStringLiteral("等待下一次有效读数");
    const auto when = [this](double offset) {
        // Expected times go through the `ProviderUsageFormatting` function with the fixture's
        // zone, so a row here proves which instant was chosen and does not repeat the wording of
        // dates.
        return QString::fromStdString(ProviderUsageFormatting::dateTimeWithZone(kNow.addingSeconds(offset), zone));
    };
    // `oldAt` and `newAt` are the offsets of the change that should be shown, not of all those
    // stored; both are empty when nothing is to be shown.
    struct Case
    {
        const char *name;
        std::vector<ProviderUsageResetObservation> confirmed;
        std::optional<ProviderUsageResetObservation> pending;
        std::optional<double> oldAt, newAt;
        std::optional<QString> confirmedText;
    };
    // In the second case the pending change of two hours and one hour ago (-7,200 and -3,600 s)
    // hides the confirmed one of a day earlier. In the third, the later of two confirmed changes
    // is shown: -90,000 and -86,400, not -900,000 and -890,000.
    const Case cases[] = {
        {"nothing seen", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"pending outranks confirmed",
         {observation(-90'000, -86'400, -80'000, "2026-11-05", "2026-12-05")},
         observation(-7200, -3600, std::nullopt),
         -7200,
         -3600,
         waiting},
        {"the last confirmed of several",
         {observation(-900'000, -890'000, -880'000, "2026-10-05", "2026-11-05"),
          observation(-90'000, -86'400, -80'000, "2026-11-05", "2026-12-05")},
         std::nullopt,
         -90'000,
         -86'400,
         when(-80'000)},
        {"pending alone", {}, observation(-600, -300, std::nullopt), -600, -300, waiting},
    };
    ProviderUsageDocument document;
    document.sources = {order};
    store(document);
    make();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ProviderUsageDocument changed;
        changed.sources = {order};
        changed.states[order.id].resetObservations = row.confirmed;
        changed.states[order.id].pendingResetObservation = row.pending;
        store(changed);
        // Each case needs models that start from the document just stored, so everything is taken
        // down and made anew. The window goes first, as it displays what the objects reset after
        // it hold.
        window.reset();
        ai.reset();
        sources.reset();
        // The selection from the previous round is still held by `presentation`; clearing it makes
        // `open(order)` a fresh choice for the new window.
        presentation.clearSelection();
        make();
        open(order);
        const QStringList shown = texts(QStringLiteral("qz.usage.cycle-history"));
        EXPECT_TRUE(shown.contains(QStringLiteral("周期变化记录")));
        EXPECT_TRUE(
            shown.contains(QStringLiteral("记录查询时看到的变化。服务商统计可能延迟，实际重置时刻与时区尚未确认。")));
        // The row lookups are confined to the history card, so a row of the same label elsewhere
        // on the page cannot satisfy them.
        const QString block = QStringLiteral("qz.usage.cycle-history");
        // The empty text and the two time rows exclude each other: the text appears exactly when
        // no change is expected.
        EXPECT_EQ(shown.contains(QStringLiteral("尚未观测到周期变化")), !row.oldAt);
        EXPECT_EQ(rowValue(QStringLiteral("上次旧周期读数"), block),
                  row.oldAt ? std::optional(when(*row.oldAt)) : std::nullopt);
        EXPECT_EQ(rowValue(QStringLiteral("首次看到新周期"), block),
                  row.newAt ? std::optional(when(*row.newAt)) : std::nullopt);
        EXPECT_EQ(rowValue(QStringLiteral("后续确认"), block), row.confirmedText);
        // True for one case alone, the one with a pending and a confirmed change, so the picture
        // is rendered once.
        if (row.pending && !row.confirmed.empty())
            render(QStringLiteral("history-pending"));
    }
}

TEST_F(UsageTrafficDetailTest, TheDetailRowKeepsItsLabelColumnAndOffersItsValue)
{
    // The host owns both rows once they are in its layout, so nothing is deleted by hand. It has
    // to be shown, because widths and positions are settled only when the layout runs.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    QWidget *plainRow = UsageDetailPages::detailRow(QStringLiteral("计量来源"), QStringLiteral("IPRoyal 订单"));
    QWidget *longRow = UsageDetailPages::detailRow(QStringLiteral("一个相当长的标签文字会换行"),
                                                   QString(40, QChar(u'长')), QStringLiteral("提示"));
    layout->addWidget(plainRow);
    layout->addWidget(longRow);
    // The stretch takes the spare height. Without it the layout could share that height out
    // between the rows, and the comparison of heights at the end would prove nothing about
    // wrapping.
    layout->addStretch(1);
    // Narrow enough to force a wrap: forty full-width characters at 12 px need about 480 px, more
    // than the whole 420.
    host.resize(420, 300);
    host.show();
    pump();
    for (QWidget *row : {plainRow, longRow}) {
        const QList<WBText *> parts = row->findChildren<WBText *>();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0]->width(), UsageDetailPages::kDetailLabelWidth);
        // `QRect::right()` is the last pixel inside the label, not the first one after it, hence
        // the extra 1. A label at 0 with a width of 100 has its right at 99; a value at 110 gives
        // 110 - 99 - 1 = 10.
        EXPECT_EQ(parts[1]->x() - parts[0]->geometry().right() - 1, UsageDetailPages::kDetailGap);
        EXPECT_TRUE(parts[1]->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(parts[0]->font().pixelSize(), 12);
    }
    // With no tip given, the value doubles as its own tooltip; a given tip replaces it, as the
    // long row shows.
    EXPECT_EQ(plainRow->findChildren<WBText *>()[1]->toolTip(), QStringLiteral("IPRoyal 订单"));
    EXPECT_EQ(longRow->findChildren<WBText *>()[1]->toolTip(), QStringLiteral("提示"));
    EXPECT_GT(longRow->height(), plainRow->height()) << "a long value wraps rather than being cut";
}

TEST_F(UsageTrafficDetailTest, TheRecoveryNoticesSayWhatFailedAndTheFolderButtonOnlyOpensIt)
{
    // The stream is a temporary, so it is closed and flushed at the end of its statement and the
    // file is complete before the models read it.
    const auto write = [](const std::filesystem::path &path, const std::string &text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    };
    // Two damaged files belong to the AI side and one to the traffic records. They are written
    // before `make()` because the errors are gathered as the models start.
    write(workbench() / "AI" / "AIUsage" / "sources.json", "{ not json");
    write(workbench() / "AI" / "AIUsage" / "model-prices.json", "{ not json");
    write(workbench() / "ProviderUsage" / std::string(ProviderUsageStore::fileName), "{ not json");
    make(1000, 700);
    // The traffic file is not counted here: its failure is held by the traffic model and told in
    // the second notice.
    ASSERT_EQ(ai->sources().storageReadErrors().size(), 2U);
    // The refusal of the damaged sources at start is told as the page first shows; the page's own notices stay
    // beneath it and are read once it is acknowledged.
    auto *done = named<WBButton>(QStringLiteral("qz.usage.notice.done"));
    ASSERT_NE(done, nullptr) << "the refusal is told";
    QStringList told;
    // The notice is reached through the window of its own button, so its texts are collected
    // without knowing how it is built.
    for (const QLabel *label : done->window()->findChildren<QLabel *>())
        if (label->isVisible())
            told << label->text();
    EXPECT_TRUE(
        told.join(QLatin1Char('\n')).contains(QStringLiteral("AI 本机文件读取失败，原文件已保留并暂停对应写入。")))
        << told.join(QLatin1Char('\n')).toStdString();
    // Closing takes some turns of the event loop, so the button is awaited until it is gone before
    // the page beneath is read.
    click(done);
    ASSERT_TRUE(
        TestSupport::processUntil([&] { return named<WBButton>(QStringLiteral("qz.usage.notice.done")) == nullptr; }));
    // "sources.json" failed first, yet the list is in ascending order.
    const QStringList aiTexts = texts(QStringLiteral("qz.usage.recovery.ai"));
    EXPECT_TRUE(aiTexts.contains(QStringLiteral("model-prices.json、sources.json 读取失败，原件已保留。")))
        << aiTexts.join(QLatin1Char('\n')).toStdString();
    const QStringList records = texts(QStringLiteral("qz.usage.recovery.records"));
    // Asserted first, because the next line dereferences the message.
    ASSERT_TRUE(trafficModel().storageError());
    EXPECT_TRUE(records.contains(QString::fromStdString(*trafficModel().storageError())));
    EXPECT_TRUE(records.contains(QStringLiteral("原文件已保留，修复前暂停对应记录的修改。")));
    render(QStringLiteral("recovery"));
    const QStringList found = unreadable();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // A copy taken before the click, so the comparison shows that opening the folder neither
    // retries the files nor clears their errors.
    const auto errors = ai->sources().storageReadErrors();
    click(named<WBButton>(QStringLiteral("qz.usage.recovery.ai.open")));
    ASSERT_EQ(opener.opened.size(), 1U);
    EXPECT_TRUE(opener.opened[0].isLocalFile());
    EXPECT_EQ(ai->sources().storageReadErrors(), errors);
    EXPECT_NE(named(QStringLiteral("qz.usage.recovery.ai")), nullptr) << "the notice stays until the files are mended";
}

// The quota file is damaged while the page is open, not before the start, so the notice has to
// appear through an ordinary refresh.
TEST_F(UsageTrafficDetailTest, ADamagedClaudeQuotaFileIsNamedInTheAIFilesNotice)
{
    make(1000, 700);
    ASSERT_TRUE(ai->sources().useClaudeStatusLineFile()) << ai->errorMessage().value_or("");
    // The first read must be over before the file is replaced; the next check then speaks of a
    // finished read without errors, and the `refresh()` below is one that meets the damaged bytes.
    ASSERT_TRUE(CheckWait::until([&] { return !ai->isRefreshing(); }, std::chrono::seconds(20)));
    EXPECT_EQ(named(QStringLiteral("qz.usage.recovery.ai")), nullptr);
    const std::filesystem::path file = ai->sources().claudeQuotaFile();
    // Cut off in the middle of a key, as a write broken off halfway would leave it, so it cannot
    // be parsed as JSON.
    const std::string truncated = R"({"observedAt":"2026-12-16T07:59:00Z","rate_limits":{"five_hour":{"used_perc)";
    std::ofstream(file, std::ios::binary) << truncated;
    ai->refresh();
    ASSERT_TRUE(CheckWait::until([&] { return !ai->isRefreshing(); }, std::chrono::seconds(20)));
    pump();
    const QStringList aiTexts = texts(QStringLiteral("qz.usage.recovery.ai"));
    EXPECT_TRUE(aiTexts.contains(QStringLiteral("claude-quota.json 读取失败，原件已保留。")))
        << aiTexts.join(QLatin1Char('\n')).toStdString();
    // Binary mode and the plain character iterator take the bytes as they are, without newline
    // translation or skipped white space; the empty braces stand for the end iterator.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), truncated) << "its bytes are kept";
    render(QStringLiteral("recovery-claude-quota"));
}

TEST_F(UsageTrafficDetailTest, TheNewCardsReadInEveryLook)
{
    ProviderUsageDocument document;
    document.sources = {order, losAngeles};
    auto reading = readingOf(order, 62'300'000'000ULL, 100'000'000'000ULL);
    document.states[order.id].snapshot = reading;
    // The mark, the message and the pending change put the reconnect card and a filled cycle
    // history on the same page, so one visit reads them together.
    document.states[order.id].refresh.authenticationRequired = true;
    document.states[order.id].message = "IPRoyal 登录已失效，请在 Chrome 中重新登录。";
    document.states[order.id].pendingResetObservation = observation(-7200, -3600, std::nullopt);
    auto vps = readingOf(losAngeles, 93'500'000'000ULL, 100'000'000'000ULL);
    // The server's reset is an instant three days ahead (3 × 86,400 = 259,200 s). The day text is
    // removed, so the instant is the only form of the reset the page can draw on.
    vps.resetsAt = kNow.addingSeconds(3 * 86'400);
    vps.resetDateText.reset();
    document.states[losAngeles.id].snapshot = vps;
    store(document);
    make();
    for (const auto &source : {order, losAngeles}) {
        SCOPED_TRACE(source.name);
        open(source);
        // An empty list means that no text was found hard to read; otherwise the failure prints
        // the entries, one a line.
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
    // The server was opened last in the loop, so its page is the one rendered.
    render(QStringLiteral("server"));
}

} // namespace UsageTrafficDetailTestCases
