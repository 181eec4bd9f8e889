#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniHeaderButton.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <set>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::Date;
using ZazovoruVoda::WorkbenchMiniCardID;

const Date kPanelNow = *ZazovoruVoda::Calendar("UTC").date(2026, 10, 25, 6, 24);

ZazovoruVoda::DeviceSnapshot panelReading()
{
    ZazovoruVoda::DeviceSnapshot s;
    const Date at = kPanelNow.addingSeconds(-2);
    s.sampledAt = s.performanceSampledAt = s.memorySampledAt = s.thermalSampledAt = at;
    s.cpuPercent = 73.4;
    s.cpuUserPercent = 51.2;
    s.cpuSystemPercent = 22.2;
    s.cpuTemperature = 64;
    s.gpuTemperature = 58;
    s.fanRPM = std::vector<std::optional<double>>{2100, 1980};
    s.sensorSource = "hwmon";
    s.memory = ZazovoruVoda::DeviceMemorySnapshot{};
    s.memory->total = 32ull << 30;
    s.memory->used = 19ull << 30;
    s.memory->pressure = ZazovoruVoda::DevicePressure::normal;
    s.disk = ZazovoruVoda::DeviceDiskSnapshot{};
    s.disk->name = "根分区";
    s.disk->total = 1'000'000'000'000;
    // 50 GB kept back for root: the storage bar draws df's share of used + available.
    s.disk->used = 862'000'000'000;
    s.disk->available = 88'000'000'000;
    s.allNetwork.downloadBytesPerSecond = 2'400'000;
    s.allNetwork.uploadBytesPerSecond = 180'000;
    s.allNetwork.interfaceNames = {"wlan0"};
    s.allNetwork.todayCoverageSeconds = 3600;
    s.allNetwork.todayDownload = 3'200'000'000;
    s.allNetwork.todayUpload = 400'000'000;
    s.thermalState = ZazovoruVoda::DeviceThermalState::nominal;
    return s;
}

/// A full refresh as the root view builds it, from explicit values.
WorkbenchMiniPanelData panelData(bool withAI = true)
{
    WorkbenchMiniPanelData data;
    data.now = kPanelNow;
    data.context.time = QStringLiteral("14:24");
    data.context.date = QStringLiteral("10月25日 周日");
    data.context.shortDate = QStringLiteral("10月25日");
    data.context.weekday = QStringLiteral("周日");
    data.context.zone = QStringLiteral("UTC+8");
    data.context.zoneHelp = QStringLiteral("上海 · UTC+8");
    data.context.city = QStringLiteral("上海");
    data.context.temperature = QStringLiteral("17°C");
    data.context.condition = QStringLiteral("多云");
    data.context.symbol = QStringLiteral("cloud.sun");
    data.agenda.reminder =
        WorkbenchMiniAgendaItem{QStringLiteral("给房东转本月房租"), QStringLiteral("10/24"), QStringLiteral("已逾期")};
    data.agenda.reminderStatus = QStringLiteral("暂无未完成待办");
    WorkbenchMiniDeviceData::Inputs in;
    in.snapshot = panelReading();
    in.openedAt = kPanelNow.addingSeconds(-60);
    in.now = kPanelNow;
    const ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    for (int index = 0; index < 40; ++index) {
        ZazovoruVoda::DeviceHistoryPoint point;
        point.date = kPanelNow.addingSeconds(-58 + index * 1.5);
        point.segment = segment;
        point.allDownloadBytesPerSecond = 1'000'000 + 900'000 * std::sin(index / 4.0) + (index == 20 ? 2'000'000 : 0);
        point.allUploadBytesPerSecond = 150'000 + 60'000 * std::cos(index / 3.0);
        if (index == 12)
            point.allDownloadBytesPerSecond.reset();
        in.history.push_back(point);
    }
    data.device = WorkbenchMiniDeviceData::make(in);
    data.thermalStatus = in.snapshot.thermalPresentation({});
    if (withAI) {
        const ZazovoruVoda::Calendar shanghai("Asia/Shanghai", 2);
        for (const auto provider : {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude}) {
            ZazovoruVoda::AIProviderSummary summary;
            summary.provider = provider;
            summary.state = ZazovoruVoda::AIUsageState::ready;
            summary.detail = "本机会话额度";
            ZazovoruVoda::AIQuotaSnapshot snapshot;
            snapshot.provider = provider;
            snapshot.observedAt = kPanelNow.addingSeconds(-120);
            snapshot.shortWindow = ZazovoruVoda::AIQuotaWindow::make(
                provider == ZazovoruVoda::AIProvider::codex ? 38 : 91, 300, kPanelNow.addingSeconds(5400));
            if (provider == ZazovoruVoda::AIProvider::codex)
                snapshot.weeklyWindow =
                    ZazovoruVoda::AIQuotaWindow::make(72, 10080, kPanelNow.addingSeconds(86400 * 3));
            summary.snapshot = snapshot;
            data.providers.push_back(WorkbenchMiniAIData::make(summary, provider, kPanelNow, shanghai, true));
        }
    }
    return data;
}

void addBalances(WorkbenchMiniPanelData &data)
{
    for (const char *name : {"DeepSeek 主账号", "DeepSeek 备用"}) {
        WorkbenchMiniAPIBalanceData balance;
        balance.id = ZazovoruVoda::Uuid::random();
        balance.title = QString::fromUtf8(name);
        balance.amount = QStringLiteral("CNY 48.32\nUSD 2.10");
        balance.stateText = QStringLiteral("余额可用");
        balance.isStale = data.balances.size() == 1;
        if (balance.isStale)
            balance.stateText = QStringLiteral("余额读数已过期");
        data.balances.push_back(balance);
    }
}

struct PanelUnderTest
{
    std::vector<ZazovoruVoda::WorkbenchTopEntryPreferences> saved;
    std::vector<WorkbenchMiniCardID> opened;
    std::vector<WorkbenchMiniHeaderTarget> headers;
    bool refuse = false;
    WorkbenchMiniPanelModel model{
        WorkbenchMiniPanelModel::Callbacks{[this](const auto &draft) {
                                               if (refuse)
                                                   return false;
                                               saved.push_back(draft);
                                               return true;
                                           },
                                           {},
                                           [this](const WorkbenchMiniCardID &card) { opened.push_back(card); }}};
    WorkbenchMiniPanelView view{model, WorkbenchMiniPanelView::Inputs{0, 0, [this](WorkbenchMiniHeaderTarget target) {
                                                                          headers.push_back(target);
                                                                      }}};

    explicit PanelUnderTest(const WorkbenchMiniPanelData &data)
    {
        view.resize(978, 292);
        view.setData(data);
    }
};

void savePanel(QWidget &view, const QString &name, bool light)
{
    const QColor ground = Palette::current().miniColors(Palette::appearance()).panel;
    EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&view, ground, 2.0),
                                                 QStringLiteral("mini-%1-%2").arg(name, light ? "light" : "dark")));
}

WorkbenchMiniExternalProviderData providerCardData(Date observedAt)
{
    WorkbenchMiniExternalProviderData provider;
    provider.id = *ZazovoruVoda::Uuid::parse("0E6A1C52-8F3B-4B8E-9A51-2D7F0C9E4B11");
    provider.title = QStringLiteral("住宅代理");
    provider.stateText = QStringLiteral("额度正常");
    provider.amount = QStringLiteral("已用 3.2 / 10 GB");
    provider.fraction = 0.32;
    provider.isStale = false;
    provider.remaining = QStringLiteral("6.8");
    provider.observedAt = observedAt;
    return provider;
}

TEST(WorkbenchMiniPanelViewTest, RendersEveryStateInBothLooks)
{
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        {
            PanelUnderTest panel(panelData());
            EXPECT_EQ(panel.view.boardRect().width(), 910);
            savePanel(panel.view, QStringLiteral("normal"), light);
            panel.model.beginEditing();
            panel.model.setFocusedCard(WorkbenchMiniCardID::capacity);
            savePanel(panel.view, QStringLiteral("editing"), light);
            panel.model.dragChanged({40, 40}, {300, 90});
            savePanel(panel.view, QStringLiteral("dragging"), light);
            panel.model.dragEnded({300, 90});
            panel.model.toggleConfiguring();
            savePanel(panel.view, QStringLiteral("pane"), light);
            panel.refuse = true;
            panel.view.setError(QStringLiteral("顶部入口设置无法保存：权限不足"));
            panel.model.saveEditing();
            ASSERT_NE(panel.view.findChild<QLabel *>(QStringLiteral("mini-save-error")), nullptr);
            savePanel(panel.view, QStringLiteral("pane-error"), light);
        }
        {
            auto data = panelData();
            addBalances(data);
            PanelUnderTest panel(data);
            EXPECT_EQ(panel.model.layout().pageCount, 2);
            savePanel(panel.view, QStringLiteral("two-pages"), light);
            panel.model.setPage(1);
            savePanel(panel.view, QStringLiteral("two-pages-second"), light);
        }
        {
            auto data = panelData(false);
            data.device = WorkbenchMiniDeviceData{};
            data.device.networkWindowEnd = kPanelNow;
            data.agenda = WorkbenchMiniAgendaData{std::nullopt, std::nullopt, QStringLiteral("日历未连接"),
                                                  QStringLiteral("正在读取待办")};
            data.thermalStatus = WorkbenchMiniPanelData::unknownThermal();
            PanelUnderTest panel(data);
            savePanel(panel.view, QStringLiteral("missing-readings-no-ai"), light);
            EXPECT_EQ(WorkbenchMiniCards::accessibilityValue(WorkbenchMiniCardID::claude, data),
                      QStringLiteral("未接入"));
        }
        {
            auto data = panelData();
            auto reading = panelReading();
            reading.thermalState = ZazovoruVoda::DeviceThermalState::critical;
            reading.cpuTemperature = 101;
            data.thermalStatus = reading.thermalPresentation({});
            PanelUnderTest panel(data);
            savePanel(panel.view, QStringLiteral("thermal-critical"), light);
        }
        {
            // The usage cards first: a current traffic reading, a stale one, and the balances.
            auto data = panelData();
            addBalances(data);
            data.externalProviders.push_back(providerCardData(kPanelNow.addingSeconds(-42)));
            auto stale = providerCardData(kPanelNow.addingSeconds(-5400));
            stale.id = ZazovoruVoda::Uuid::random();
            stale.title = QStringLiteral("搬瓦工 VPS");
            stale.isStale = true;
            stale.stateText = QStringLiteral("读数已过期");
            stale.usedPercent = 0.3;
            data.externalProviders.push_back(stale);
            PanelUnderTest panel(data);
            auto preferences = panel.model.preferences();
            std::vector<WorkbenchMiniCardID> usage;
            for (const auto &provider : data.externalProviders)
                usage.push_back(WorkbenchMiniCardID::provider(provider.id));
            for (const auto &balance : data.balances)
                usage.push_back(WorkbenchMiniCardID::apiBalance(balance.id));
            preferences.visibleCards.insert(preferences.visibleCards.begin(), usage.begin(), usage.end());
            preferences.cardOrder.insert(preferences.cardOrder.begin(), usage.begin(), usage.end());
            panel.model.setPreferences(preferences);
            // The new order moves the cards there; the render shows where they end.
            for (auto *move : panel.view.findChildren<QPropertyAnimation *>())
                move->setCurrentTime(move->duration());
            ASSERT_NE(panel.view.cardView(usage[1]), nullptr);
            EXPECT_TRUE(
                panel.view.cardView(usage[1])->accessibleDescription().startsWith(QStringLiteral("读数已过期")));
            savePanel(panel.view, QStringLiteral("usage-cards"), light);
        }
    }
}

TEST(WorkbenchMiniPanelViewTest, TheWeatherLineNamesTheCityFirstAndDropsItBeforeTheConditionWhenShort)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    QCoreApplication::processEvents();
    auto *line = panel.view.findChild<WorkbenchMiniWeatherLine *>(QStringLiteral("mini-header-weather"));
    ASSERT_NE(line, nullptr) << "the weather line has no identifier";
    EXPECT_EQ(line->parentWidget()->objectName(), QStringLiteral("mini-open-context-weather"));
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the line would take the button's click";
    // The button's name carries the line's words; the line itself is no element a screen reader stops on.
    QAccessibleInterface *lineElement = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(lineElement, nullptr);
    EXPECT_TRUE(lineElement->state().invisible);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(line->parentWidget())
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("17°C")));

    // Each detail drops a part: first the city, then the condition; the symbol and temperature stay.
    WorkbenchMiniWeatherLine probe(nullptr);
    double previous = 1e9;
    for (const int detail : {2, 1, 0}) {
        probe.setLine(QStringLiteral("上海"), QStringLiteral("cloud.sun"), QStringLiteral("17°C"),
                      QStringLiteral("多云"), detail);
        EXPECT_LT(probe.idealWidth(), previous) << "detail " << detail;
        previous = probe.idealWidth();
    }
    EXPECT_GT(previous, 14) << "the symbol and the temperature are left";

    auto *placeholder = panel.view.findChild<QWidget *>(QStringLiteral("mini-drag-placeholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->accessibleName(), QStringLiteral("放置位置"));
}

TEST(WorkbenchMiniPanelViewTest, TheDraggedCardsFloatingCopyIsNoElementOfItsOwn)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    panel.model.beginEditing();
    panel.model.dragChanged({40, 40}, {300, 90});
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.model.dragged());

    // The copy is the panel's one drawn child that lets every click through: it follows the pointer, while the
    // dragged card's own slot is the element that says where it lands.
    std::vector<QWidget *> copies;
    for (QWidget *child : panel.view.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->testAttribute(Qt::WA_TransparentForMouseEvents))
            copies.push_back(child);
    ASSERT_EQ(copies.size(), 1u);
    QAccessibleInterface *copy = QAccessible::queryAccessibleInterface(copies.front());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->state().invisible) << "a screen reader stops on the floating copy";
    EXPECT_TRUE(copy->text(QAccessible::Name).isEmpty());
    auto *placeholder = panel.view.findChild<QWidget *>(QStringLiteral("mini-drag-placeholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    panel.model.dragEnded({300, 90});
}

TEST(WorkbenchMiniPanelViewTest, TwoLineTextsEndInAnEllipsisAndTheNextLineFollowsThem)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    const QString longTitle = QStringLiteral("给房东转本月房租并且把水电燃气物业宽带的账单一起核对清楚再交给会计处理");
    struct Case
    {
        const char *name;
        QString title;
        QString amount;
        QStringList lines;
        bool cut;
    };
    const std::vector<Case> cases{
        {"a short reminder", QStringLiteral("给房东转本月房租"), {}, {QStringLiteral("给房东转本月房租")}, false},
        {"a reminder of three lines", longTitle, {}, {}, true},
        {"three currencies",
         {},
         QStringLiteral("CNY 48.32\nUSD 2.10\nEUR 3.00"),
         {QStringLiteral("CNY 48.32"), QStringLiteral("USD 2.10…")},
         true},
        {"two currencies",
         {},
         QStringLiteral("CNY 48.32\nUSD 2.10"),
         {QStringLiteral("CNY 48.32"), QStringLiteral("USD 2.10")},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto data = panelData();
        addBalances(data);
        const bool reminder = c.amount.isEmpty();
        if (reminder)
            data.agenda.reminder->title = c.title;
        else
            data.balances[0].amount = c.amount;
        PanelUnderTest panel(data);
        const WorkbenchMiniCardID card =
            reminder ? WorkbenchMiniCardID::todo : WorkbenchMiniCardID::apiBalance(data.balances[0].id);
        panel.view.show();
        QCoreApplication::processEvents();
        WorkbenchMiniCardView *view = panel.view.cardView(card);
        ASSERT_NE(view, nullptr);
        const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(view, 2);
        // The text's lines lie between the 18-point header row (under the card's 8-point inset) and the line under
        // them; the texts are in device pixels at twice the size.
        const QString under = reminder ? data.agenda.reminder->dateText : data.balances[0].stateText;
        std::vector<const ContrastProbe::PaintedText *> lines;
        const ContrastProbe::PaintedText *below = nullptr;
        for (const auto &text : painted.texts) {
            if (text.box.top() < (8 + 18) * 2 - 1)
                continue;
            if (text.text == under) {
                below = &text;
                break;
            }
            lines.push_back(&text);
        }
        ASSERT_NE(below, nullptr);
        ASSERT_EQ(lines.size(), c.cut || c.lines.size() == 2 ? 2u : 1u);
        QString joined;
        for (const auto *line : lines) {
            EXPECT_GE(line->visible.height() + 1, line->box.height()) << "clipped: " << line->text.toStdString();
            joined += line->text;
        }
        EXPECT_EQ(lines.back()->text.endsWith(QChar(0x2026)), c.cut) << lines.back()->text.toStdString();
        if (!c.lines.isEmpty())
            for (std::size_t index = 0; index < lines.size(); ++index)
                EXPECT_EQ(lines[index]->text, c.lines[qsizetype(index)]);
        else
            EXPECT_TRUE(c.title.startsWith(joined.chopped(1))) << joined.toStdString();
        // The next line follows the last one shown, with no blank line between.
        const double lineSpacing = QFontMetricsF(lines.back()->font).lineSpacing() * 2;
        EXPECT_GE(below->box.top() + 1, lines.back()->box.bottom());
        EXPECT_LT(below->box.top() - lines.back()->box.bottom(), lineSpacing / 2) << "a gap of a line";
    }
}

// The pane's card choices stand in columns of one width: a source with a long name elides in its own column and
// never squeezes the other choices down to their boxes.
TEST(WorkbenchMiniPanelViewTest, EveryCardChoiceOfThePaneHasAColumnOfOneWidth)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    auto data = panelData();
    addBalances(data);
    data.balances[0].title = QStringLiteral("一个名字非常非常长的余额来源用于检查配置面板里的复选框是否越界");
    auto provider = providerCardData(kPanelNow.addingSeconds(-42));
    provider.title = QStringLiteral("住宅代理住宅代理住宅代理住宅代理住宅代理住宅代理住宅代理住宅代理");
    data.externalProviders.push_back(provider);
    for (const int width : {978, 520}) {
        SCOPED_TRACE(width);
        PanelUnderTest panel(data);
        panel.view.resize(width, 292);
        panel.view.show();
        panel.model.beginEditing();
        panel.model.toggleConfiguring();
        QCoreApplication::processEvents();
        std::vector<QWidget *> choices;
        for (QWidget *box : panel.view.findChildren<QWidget *>())
            if (box->objectName().startsWith(QStringLiteral("mini-toggle-")) && box->isVisible())
                choices.push_back(box);
        ASSERT_EQ(choices.size(), data.availableCards().size());
        std::set<int> lefts;
        for (QWidget *choice : choices)
            lefts.insert(choice->mapTo(&panel.view, QPoint()).x());
        const int columns = int(lefts.size());
        EXPECT_EQ(columns, width == 978 ? 5 : 2);
        const QWidget *pane = panel.view.findChild<QWidget *>(QStringLiteral("mini-configuration"));
        ASSERT_NE(pane, nullptr);
        for (QWidget *choice : choices) {
            SCOPED_TRACE(choice->objectName().toStdString());
            EXPECT_NEAR(choice->width(), choices.front()->width(), 1) << "a column of another width";
            EXPECT_GE(choice->width(), 120) << "a choice squeezed to its box";
            // The pane scrolls down; across, every choice lies inside it.
            const int left = choice->mapTo(pane, QPoint()).x();
            EXPECT_GE(left, 0);
            EXPECT_LE(left + choice->width(), pane->width()) << "a choice runs out of the pane";
        }
    }
}

// The pane's header toggles stand in columns of at least 100 pt, as many as the pane holds: the three of them side by
// side at the start of the row, not spread over the pane's whole width.
TEST(WorkbenchMiniPanelViewTest, TheHeaderTogglesStandSideBySideInColumnsOfTheirMinimumWidth)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    for (const int width : {978, 520}) {
        SCOPED_TRACE(width);
        PanelUnderTest panel(panelData());
        panel.view.resize(width, 292);
        panel.view.show();
        panel.model.beginEditing();
        panel.model.toggleConfiguring();
        QCoreApplication::processEvents();
        const QWidget *seconds = panel.view.findChild<QWidget *>(QStringLiteral("mini-show-seconds"));
        ASSERT_NE(seconds, nullptr);
        std::vector<const QWidget *> row;
        for (const QWidget *box : seconds->parentWidget()->findChildren<QWidget *>())
            if (box->isVisible() && box->y() == seconds->y() && box->inherits("QAbstractButton"))
                row.push_back(box);
        ASSERT_EQ(row.size(), 3u);
        std::sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        EXPECT_EQ(row.back(), seconds);
        for (std::size_t index = 1; index < row.size(); ++index) {
            const int pitch = row[index]->x() - row[index - 1]->x();
            EXPECT_GE(pitch, 100);
            EXPECT_LT(pitch, 2 * 100 + 8) << "a column wider than two of the minimum would hold another";
        }
    }
    PanelUnderTest panel(panelData());
    panel.model.beginEditing();
    panel.model.toggleConfiguring();
    savePanel(panel.view, QStringLiteral("pane-toggles"), true);
}

// The network card's two rates are labels, each symbol before its text: the upload's text ends at the card's
// trailing inset, with its arrow to its left, as the download's arrow stands left of its text at the leading one.
TEST(WorkbenchMiniPanelViewTest, TheNetworkRatesEndAtTheCardsInsetsWithTheirArrowsBeforeThem)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    const auto data = panelData();
    PanelUnderTest panel(data);
    panel.view.show();
    QCoreApplication::processEvents();
    WorkbenchMiniCardView *network = panel.view.cardView(WorkbenchMiniCardID::network);
    ASSERT_NE(network, nullptr);
    const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(network, 2);
    const ContrastProbe::PaintedText *download = nullptr;
    const ContrastProbe::PaintedText *upload = nullptr;
    for (const auto &text : painted.texts) {
        if (text.text == data.device.download)
            download = &text;
        if (text.text == data.device.upload)
            upload = &text;
    }
    ASSERT_TRUE(download && upload);
    // In device pixels at twice the size: the card's content runs from 12 to the width less 12.
    const double trailing = (network->width() - 12) * 2;
    EXPECT_NEAR(upload->box.right(), trailing, 2 * 2) << "the upload's text stops short of the inset";
    EXPECT_GE(download->box.left(), (12 + 12) * 2) << "the download's arrow has no room before its text";
}

// A text the cards and the header give no colour of their own takes the panel's foreground ink; the values, the
// percentages, the to-do's date and the header's date and condition are body text, the clock the Mini accent.
TEST(WorkbenchMiniPanelViewTest, TextsWithoutAColourOfTheirOwnTakeThePanelsInk)
{
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QuorvelDarireriTests::ScopedPalette scoped(light, appearance);
        auto data = panelData();
        addBalances(data);
        PanelUnderTest panel(data);
        panel.view.show();
        QCoreApplication::processEvents();
        const ThemePalette palette = Palette::current();
        const QColor ink = palette.ink();
        const QColor body = palette.text();
        const auto &d = data.device;
        const struct
        {
            QString text;
            QColor colour;
        } rows[] = {
            {WorkbenchMiniCards::title(WorkbenchMiniCardID::capacity, data), ink},
            {WorkbenchMiniCards::title(WorkbenchMiniCardID::network, data), ink},
            {d.cpu, ink},
            {QStringLiteral("用户进程 ") + d.cpuUser, ink},
            {QStringLiteral("系统 ") + d.cpuSystem, body},
            {QStringLiteral("存储空间"), ink},
            {d.download, ink},
            {d.upload, ink},
            {QStringLiteral("近60秒"), ink},
            {data.agenda.reminder->title, ink},
            {data.agenda.reminder->dateText, body},
            {QStringLiteral("1/2"), ink},
            {data.context.city, ink},
            {data.context.temperature, ink},
            {data.context.condition, body},
        };
        const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(&panel.view, 2);
        for (const auto &row : rows) {
            SCOPED_TRACE(row.text.toStdString());
            const auto found =
                std::find_if(painted.texts.begin(), painted.texts.end(),
                             [&](const ContrastProbe::PaintedText &text) { return text.text == row.text; });
            ASSERT_NE(found, painted.texts.end()) << "not drawn";
            EXPECT_EQ(found->colour.rgb(), row.colour.rgb()) << found->colour.name().toStdString();
        }
    }
}

TEST(WorkbenchMiniPanelViewTest, TheCapacityCardsBlocksEachExplainThemselves)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    WorkbenchMiniPanelData data = panelData();
    data.device.disk = QStringLiteral("412 GB / 1 TB");
    data.device.diskStatus = QString();
    data.device.memory = QStringLiteral("—");
    data.device.memoryStatus = QStringLiteral("读取中");
    PanelUnderTest panel(data);
    panel.view.show();
    QCoreApplication::processEvents();
    WorkbenchMiniCardView *card = panel.view.cardView(WorkbenchMiniCardID::capacity);
    ASSERT_NE(card, nullptr);
    struct Row
    {
        const char *name;
        int y;
        QString help;
    };
    const Row rows[] = {
        {"the storage block", 45, QStringLiteral("存储空间 · 412 GB / 1 TB")},
        {"the memory block", 80, QStringLiteral("内存 · — · 读取中")},
        {"the header", 15, card->toolTip()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QHelpEvent help(QEvent::ToolTip, QPoint(40, row.y), card->mapToGlobal(QPoint(40, row.y)));
        QCoreApplication::sendEvent(card, &help);
        EXPECT_EQ(QToolTip::text(), row.help);
        QToolTip::hideText();
    }
}

TEST(WorkbenchMiniPanelViewTest, CardsAndHeaderSpeakToAssistiveTechnologyAndActOnlyWhileEditing)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    WorkbenchMiniCardView *codex = panel.view.cardView(WorkbenchMiniCardID::codex);
    ASSERT_NE(codex, nullptr);
    EXPECT_EQ(codex->objectName(), QStringLiteral("mini-card-codex"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(codex);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("打开Codex，") + accessible->text(QAccessible::Value));
    EXPECT_EQ(accessible->text(QAccessible::Value),
              QStringLiteral("已用；5 小时已用38%，重置") + panel.view.data().providers[0].windows[0].reset +
                  QStringLiteral("；每周已用72%，重置") + panel.view.data().providers[0].windows[1].reset);
    EXPECT_FALSE(accessible->actionInterface()->actionNames().contains(QStringLiteral("后移")));

    // A click opens outside edit mode; the header's date and weather buttons lead to their places.
    QTest::mouseClick(codex, Qt::LeftButton);
    EXPECT_EQ(panel.opened, std::vector{WorkbenchMiniCardID::codex});
    panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-open-context-date"))->click();
    panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-open-context-weather"))->click();
    EXPECT_EQ(panel.headers,
              (std::vector{WorkbenchMiniHeaderTarget::home, WorkbenchMiniHeaderTarget::calendarCitySettings}));
    EXPECT_EQ(panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-open-workbench")), nullptr);

    // "mini-configure" twice: into edit mode, then saved.
    auto *configure = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-configure"));
    configure->click();
    ASSERT_TRUE(panel.model.isEditing());
    accessible = QAccessible::queryAccessibleInterface(panel.view.cardView(WorkbenchMiniCardID::codex));
    EXPECT_TRUE(accessible->text(QAccessible::Name).startsWith(QStringLiteral("调整Codex，")));
    const QStringList actions = accessible->actionInterface()->actionNames();
    EXPECT_TRUE(actions.contains(QStringLiteral("前移")) && actions.contains(QStringLiteral("后移")) &&
                actions.contains(QStringLiteral("隐藏卡片")));
    ASSERT_NE(panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-hide-codex")), nullptr);

    // The action runs after it returns, and changes only the draft.
    const auto saved = panel.model.preferences();
    accessible->actionInterface()->doAction(QStringLiteral("隐藏卡片"));
    EXPECT_EQ(panel.model.displayedCards().size(), 7u) << "nothing happens inside the callback";
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.model.displayedCards().size(), 6u);
    EXPECT_EQ(panel.model.preferences(), saved);

    // Queued, then edit mode ends before it runs: ignored.
    accessible = QAccessible::queryAccessibleInterface(panel.view.cardView(WorkbenchMiniCardID::claude));
    accessible->actionInterface()->doAction(QStringLiteral("后移"));
    panel.model.cancelEditing();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.model.displayedCards(), saved.displayedCards(panel.model.availableCards(), {}));
    EXPECT_FALSE(panel.model.draft());

    panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-configure"))->click();
    panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-configure"))->click();
    EXPECT_EQ(panel.saved.size(), 1u);
    EXPECT_FALSE(panel.model.isEditing());
}

TEST(WorkbenchMiniPanelViewTest, TheHeaderWingsGroupTheirControlsWhereTheyAreDrawn)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    QCoreApplication::processEvents();
    struct Case
    {
        const char *name;
        bool editing;
        const char *wing;
        std::vector<const char *> controls;
    };
    const Case cases[] = {
        {"date side", false, "mini-header-date", {"mini-open-context-date"}},
        {"actions side", false, "mini-header-actions", {"mini-configure", "mini-open-context-weather"}},
        {"date side while editing", true, "mini-header-date", {"mini-show-configuration"}},
        {"actions side while editing", true, "mini-header-actions", {"mini-configure", "mini-cancel"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editing && !panel.model.isEditing())
            panel.model.beginEditing();
        QCoreApplication::processEvents();
        auto *wing = panel.view.findChild<QWidget *>(QString::fromLatin1(c.wing));
        ASSERT_NE(wing, nullptr);
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(wing);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        for (const char *name : c.controls) {
            SCOPED_TRACE(name);
            auto *control = panel.view.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible());
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->parent(), group);
            EXPECT_GE(group->indexOfChild(accessible), 0);
            EXPECT_TRUE(group->rect().contains(accessible->rect())) << "the control stands inside its wing";
        }
    }
    // A press still reaches the controls inside the wings.
    QTest::mouseClick(panel.view.findChild<QWidget *>(QStringLiteral("mini-cancel")), Qt::LeftButton);
    EXPECT_FALSE(panel.model.isEditing());
}

TEST(WorkbenchMiniPanelViewTest, EveryPartOfThePageControlShowsItsHelp)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    auto data = panelData();
    addBalances(data);
    PanelUnderTest panel(data);
    panel.view.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.model.layout().pageCount, 2);
    for (const int page : {0, 1}) {
        panel.model.setPage(page);
        QCoreApplication::processEvents();
        const QString help = QStringLiteral("第 %1 页，共 2 页").arg(page + 1);
        auto *previous = panel.view.findChild<QWidget *>(QStringLiteral("mini-previous-page"));
        auto *next = panel.view.findChild<QWidget *>(QStringLiteral("mini-next-page"));
        ASSERT_TRUE(previous && next);
        EXPECT_EQ(previous->toolTip(), help);
        EXPECT_EQ(next->toolTip(), help);
        QLabel *text = nullptr;
        for (QLabel *label : panel.view.findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QStringLiteral("%1/2").arg(page + 1))
                text = label;
        ASSERT_NE(text, nullptr) << "the page text";
        EXPECT_EQ(text->toolTip(), help);
        EXPECT_EQ(text->accessibleName(), help);
    }
}

// The network card's curve stands to assistive technology as a picture of its own inside the card, named for its
// two lines, where the card draws it; while the area shows a status line there is no such picture.
TEST(WorkbenchMiniPanelViewTest, TheNetworkCurveIsAPictureOfItsOwnOnlyWhileItIsDrawn)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Row
    {
        const char *name;
        bool readings;
    };
    for (const Row &row : {Row{"sixty seconds of samples", true}, Row{"no samples yet", false}}) {
        SCOPED_TRACE(row.name);
        WorkbenchMiniPanelData data = panelData();
        if (!row.readings) {
            data.device = WorkbenchMiniDeviceData{};
            data.device.networkWindowEnd = kPanelNow;
        }
        PanelUnderTest panel(data);
        panel.view.show();
        QCoreApplication::processEvents();
        WorkbenchMiniCardView *card = panel.view.cardView(WorkbenchMiniCardID::network);
        ASSERT_NE(card, nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(accessible, nullptr);
        QAccessibleInterface *curve = nullptr;
        for (int index = 0; index < accessible->childCount(); ++index)
            if (QAccessibleInterface *child = accessible->child(index); child && child->role() == QAccessible::Graphic)
                curve = child;
        if (!row.readings) {
            EXPECT_EQ(curve, nullptr);
            continue;
        }
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->text(QAccessible::Name), QStringLiteral("最近60秒网络曲线：下载实线、上传虚线"));
        EXPECT_EQ(curve->parent(), accessible);
        EXPECT_EQ(accessible->indexOfChild(curve), accessible->childCount() - 1);
        const QRect cardFrame = QRect(card->mapToGlobal(QPoint(0, 0)), card->size());
        EXPECT_TRUE(cardFrame.contains(curve->rect())) << "the curve lies inside its card";
        EXPECT_EQ(curve->rect().height(), 28);
        EXPECT_FALSE(curve->state().invisible);
        // Other cards hold no such picture.
        QAccessibleInterface *codex =
            QAccessible::queryAccessibleInterface(panel.view.cardView(WorkbenchMiniCardID::codex));
        for (int index = 0; index < codex->childCount(); ++index)
            EXPECT_NE(codex->child(index)->role(), QAccessible::Graphic);
    }
}

// Assistive technology's press is the card's click, and a pane toggle clicked with the pointer survives the rebuild
// of the pane its own signal starts (it was deleted under that signal before).
TEST(WorkbenchMiniPanelViewTest, APressOpensACardAndAPaneToggleClickedRebuildsThePaneUnderIt)
{
    QuorvelDarireriTests::ScopedPalette palette(false, ZazovoruVoda::DarireriAppearance::dark);
    PanelUnderTest panel(panelData());
    panel.view.show();
    QAccessibleInterface *card = QAccessible::queryAccessibleInterface(panel.view.cardView(WorkbenchMiniCardID::cpu));
    ASSERT_NE(card, nullptr);
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel.opened, std::vector{WorkbenchMiniCardID::cpu});

    panel.model.toggleConfiguring();
    for (const bool expected : {false, true}) {
        QPointer<QAbstractButton> toggle = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-toggle-cpu"));
        ASSERT_TRUE(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
        ASSERT_TRUE(panel.model.draft());
        const auto &visible = panel.model.draft()->visibleCards;
        EXPECT_EQ(std::find(visible.begin(), visible.end(), WorkbenchMiniCardID::cpu) != visible.end(), expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Pressed while editing, a card is focused and never opened.
    panel.model.toggleConfiguring();
    card = QAccessible::queryAccessibleInterface(panel.view.cardView(WorkbenchMiniCardID::network));
    ASSERT_NE(card, nullptr);
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel.opened.size(), 1u);
    EXPECT_EQ(panel.model.focusedCard(), WorkbenchMiniCardID::network);
}

TEST(WorkbenchMiniPanelViewTest, AnAccessibilityPressOnACardDoesWhatAClickDoes)
{
    struct Row
    {
        const char *name;
        bool editing;
        std::vector<WorkbenchMiniCardID> opened;
        std::optional<WorkbenchMiniCardID> focused;
    };
    const Row rows[] = {
        {"outside edit mode the card opens", false, {WorkbenchMiniCardID::codex}, std::nullopt},
        {"in edit mode the card is focused and takes the keyboard", true, {}, WorkbenchMiniCardID::codex},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
        PanelUnderTest panel(panelData());
        panel.view.show();
        panel.view.activateWindow();
        if (row.editing)
            panel.model.beginEditing();
        WorkbenchMiniCardView *codex = panel.view.cardView(WorkbenchMiniCardID::codex);
        ASSERT_NE(codex, nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(codex);
        ASSERT_NE(accessible, nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(panel.opened, row.opened);
        EXPECT_EQ(panel.model.focusedCard(), row.focused);
        if (!row.editing)
            continue;
        EXPECT_EQ(panel.view.window()->focusWidget(), codex);
        // The key goes where the window sends it: to its focus widget, the pressed card.
        const auto saved = panel.model.preferences();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.view.window()->focusWidget(), &down);
        const auto &order = panel.model.draft()->cardOrder;
        const auto at = [&order](const WorkbenchMiniCardID &card) {
            return std::find(order.begin(), order.end(), card) - order.begin();
        };
        EXPECT_EQ(at(WorkbenchMiniCardID::codex), at(WorkbenchMiniCardID::claude) + 1) << "moved below Claude";
        EXPECT_EQ(panel.model.preferences(), saved) << "only the draft changed";
    }
}

// An arrow key that moves a card onto the other page turns to it, and the card keeps the keyboard there: the next
// arrow key moves the same card again.
TEST(WorkbenchMiniPanelViewTest, AnArrowKeyThatMovesACardOntoAnotherPageLeavesItWithTheKeyboard)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    auto data = panelData();
    addBalances(data);
    PanelUnderTest panel(data);
    panel.view.show();
    panel.view.activateWindow();
    panel.model.beginEditing();
    ASSERT_EQ(panel.model.layout().pageCount, 2);
    const std::vector<WorkbenchMiniCardID> displayed = panel.model.displayedCards();
    const WorkbenchMiniCardID card = displayed[displayed.size() - 2];
    ASSERT_NE(panel.view.cardView(card), nullptr) << "the card is on the first page";
    panel.view.cardView(card)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(panel.view.window()->focusWidget(), panel.view.cardView(card));

    struct Step
    {
        const char *name;
        Qt::Key key;
        int page;
    };
    for (const Step &step :
         {Step{"right onto the second page", Qt::Key_Right, 1}, Step{"left back onto the first", Qt::Key_Left, 0}}) {
        SCOPED_TRACE(step.name);
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.view.window()->focusWidget(), &press);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.model.layout().shownPage, step.page);
        ASSERT_NE(panel.view.cardView(card), nullptr);
        EXPECT_EQ(panel.view.window()->focusWidget(), panel.view.cardView(card)) << "the card lost the keyboard";
        EXPECT_EQ(panel.model.focusedCard(), card);
    }
}

// A usage card's icon is chosen as the usage pages choose it: the user's brand, symbol or picture first, else the
// balance card's DeepSeek mark, the AI provider's mark or the service's symbol; the device cards keep their own
// symbols in the accent, and so does every card while the usage display choices are not there.
TEST(WorkbenchMiniPanelViewTest, UsageCardIconsFollowTheUsageDisplayChoices)
{
    using ZazovoruVoda::UsageBrandIcon;
    using ZazovoruVoda::UsageCardIcon;
    ZazovoruVodaTests::TemporaryFolder folder;
    UsagePresentationModel appearance(folder.path() / "UsagePresentation");
    auto data = panelData();
    addBalances(data);
    const ZazovoruVoda::Uuid proxy = ZazovoruVoda::Uuid::random();
    const ZazovoruVoda::Uuid server = ZazovoruVoda::Uuid::random();
    data.sourceKinds = {{proxy, ZazovoruVoda::ProviderUsageKind::iproyal},
                        {server, ZazovoruVoda::ProviderUsageKind::bandwagon}};
    const WorkbenchMiniCardID balance = WorkbenchMiniCardID::apiBalance(data.balances[0].id);
    const WorkbenchMiniCardID chosenBalance = WorkbenchMiniCardID::apiBalance(data.balances[1].id);
    const WorkbenchMiniCardID proxyCard = WorkbenchMiniCardID::provider(proxy);
    const WorkbenchMiniCardID serverCard = WorkbenchMiniCardID::provider(server);
    const auto choose = [&](const WorkbenchMiniCardID &card, UsageCardIcon icon) {
        ZazovoruVoda::UsageCardAppearance chosen;
        chosen.icon = std::move(icon);
        ASSERT_TRUE(appearance.setAppearance(chosen, *WorkbenchMiniCards::usageAppearanceKey(card)));
    };
    choose(WorkbenchMiniCardID::claude, UsageCardIcon::brand(UsageBrandIcon::chatgpt));
    choose(serverCard, UsageCardIcon::symbol("bolt"));
    // A managed picture that is not in the icon folder.
    choose(chosenBalance,
           UsageCardIcon::image(ZazovoruVoda::Text::lowercased(ZazovoruVoda::Uuid::random().text()) + ".png"));

    struct Case
    {
        const char *name;
        WorkbenchMiniCardID card;
        bool withChoices;
        std::optional<UsageBrandIcon> brand;
        std::optional<ZazovoruVoda::AIProvider> provider;
        QString symbol;
        bool accent;
    };
    const Case cases[] = {
        {"balance card: DeepSeek", balance, true, UsageBrandIcon::deepseek, {}, {}, true},
        {"balance card whose picture is gone: DeepSeek", chosenBalance, true, UsageBrandIcon::deepseek, {}, {}, true},
        {"balance card without the choices", balance, false, {}, {}, QStringLiteral("server.rack"), true},
        {"Codex: its mark", WorkbenchMiniCardID::codex, true, {}, ZazovoruVoda::AIProvider::codex, {}, true},
        {"Claude with the GPT brand chosen", WorkbenchMiniCardID::claude, true, UsageBrandIcon::chatgpt, {}, {}, true},
        {"Claude without the choices",
         WorkbenchMiniCardID::claude,
         false,
         {},
         ZazovoruVoda::AIProvider::claude,
         {},
         true},
        {"proxy source: the globe", proxyCard, true, {}, {}, QStringLiteral("globe"), false},
        {"server with a symbol chosen", serverCard, true, {}, {}, QStringLiteral("bolt"), true},
        {"network card", WorkbenchMiniCardID::network, true, {}, {}, QStringLiteral("arrow.up.arrow.down"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data.appearance = c.withChoices ? &appearance.glanceSource() : nullptr;
        const WorkbenchMiniCards::IconChoice choice = WorkbenchMiniCards::iconChoice(c.card, data);
        EXPECT_EQ(choice.brand, c.brand);
        EXPECT_EQ(choice.provider, c.provider);
        if (!c.brand && !c.provider) {
            EXPECT_EQ(choice.symbol, c.symbol);
            EXPECT_EQ(choice.accent, c.accent);
        }
    }

    // Drawn: the balance card's mark is DeepSeek's letter in the text colour, where a symbol in the accent stood.
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    data.appearance = &appearance.glanceSource();
    QImage card(220, 113, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::white);
    {
        QPainter painter(&card);
        WorkbenchMiniCardView::paintCard(painter, QRectF(card.rect()), balance, data);
    }
    EXPECT_TRUE(QuorvelDarireriTests::saveRender(card, QStringLiteral("mini-balance-card-light")));
    const QColor text = Palette::current().text();
    const QColor accent = Palette::current().miniColors(Palette::appearance()).accent;
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    int inText = 0;
    int inAccent = 0;
    for (int y = 9; y < 25; ++y)
        for (int x = 12; x < 28; ++x) {
            const QColor pixel = card.pixelColor(x, y);
            inText += near(pixel, text);
            inAccent += near(pixel, accent);
        }
    EXPECT_GT(inText, 0) << "no letter in the text colour";
    EXPECT_EQ(inAccent, 0) << "a mark in the accent";
}

// The configuration pane is a form the keyboard works in: a clock tick that refreshes the panel, or a choice the
// keyboard switches, leaves the focus on the choice it was on; a failed save's message is an alert, said once as it
// appears and not again at each refresh.
TEST(WorkbenchMiniPanelViewTest, TheConfigurationPaneKeepsTheKeyboardAndAnnouncesASaveFailureOnce)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    panel.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.view));
    panel.model.openConfiguration();
    const auto focused = [&] {
        QWidget *widget = panel.view.window()->focusWidget();
        return widget ? widget->objectName().toStdString() : std::string("(none)");
    };
    auto *codex = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-toggle-codex"));
    ASSERT_NE(codex, nullptr);
    codex->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), "mini-toggle-codex");

    panel.view.setData(panelData());
    EXPECT_EQ(focused(), "mini-toggle-codex") << "a refresh took the keyboard away";

    QTest::keyClick(panel.view.window()->focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    const auto displayed = panel.model.displayedCards();
    EXPECT_EQ(std::find(displayed.begin(), displayed.end(), WorkbenchMiniCardID::codex), displayed.end());
    EXPECT_EQ(focused(), "mini-toggle-codex") << "the switched choice lost the keyboard";
    codex = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-toggle-codex"));
    ASSERT_NE(codex, nullptr);
    EXPECT_FALSE(codex->isChecked());

    const QString message = QStringLiteral("无法写入 Mini 设置：磁盘已满");
    panel.view.setError(message);
    auto *error = panel.view.findChild<QLabel *>(QStringLiteral("mini-save-error"));
    ASSERT_NE(error, nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(error);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), message);
    EXPECT_EQ(error->text(), message);
    EXPECT_EQ(focused(), "mini-toggle-codex") << "the message took the keyboard away";
    panel.view.setData(panelData());
    EXPECT_EQ(panel.view.findChild<QLabel *>(QStringLiteral("mini-save-error")), error)
        << "the message was shown anew, and so said again";
}

// A drag with the pointer is told to the board in the board's own points, whose origin is the board's top-left
// corner (the first card's): where the pointer lets go decides, to the point, whether the new order stays.
TEST(WorkbenchMiniPanelViewTest, APointerDragIsMeasuredFromTheBoardsCorner)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Row
    {
        const char *name;
        QPointF drop;
        bool kept;
    };
    // The network card lies at the board's corner; the board is 910 wide at 978, and 236 high.
    for (const Row &row :
         {Row{"24 right", {934, 100}, true}, Row{"25 right", {935, 100}, false}, Row{"24 left", {-24, 100}, true},
          Row{"25 left", {-25, 100}, false}, Row{"24 below", {300, 260}, true}, Row{"45 above", {300, -45}, false}}) {
        SCOPED_TRACE(row.name);
        PanelUnderTest panel(panelData());
        panel.view.show();
        panel.model.beginEditing();
        const auto before = panel.model.draft()->cardOrder;
        QWidget *network = panel.view.cardView(WorkbenchMiniCardID::network);
        ASSERT_NE(network, nullptr);
        ASSERT_EQ(network->geometry().size(), QSize(220, 113));
        const auto send = [&](QEvent::Type type, QPointF at) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, network->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(network, &event);
        };
        send(QEvent::MouseButtonPress, {40, 40});
        // Over the upper half of "capacity" (column 1, row 0): the card moves before it.
        send(QEvent::MouseMove, {250, 20});
        ASSERT_EQ(panel.model.dragged(), WorkbenchMiniCardID::network);
        EXPECT_EQ(panel.model.dragGrab(), QSizeF(40, 40));
        ASSERT_NE(panel.model.draft()->cardOrder, before);
        send(QEvent::MouseButtonRelease, row.drop);
        EXPECT_FALSE(panel.model.dragged());
        EXPECT_EQ(panel.model.draft()->cardOrder != before, row.kept);
    }
}

// Tab walks the header as it is drawn, left to right, in each state of the panel: in edit mode the cancel button
// comes before the save button beside it.
TEST(WorkbenchMiniPanelViewTest, TabReachesTheHeaderButtonsFromLeftToRight)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    auto data = panelData();
    addBalances(data);
    struct Case
    {
        const char *name;
        bool editing;
        bool configuring;
    };
    for (const Case &c :
         {Case{"normal", false, false}, Case{"editing", true, false}, Case{"configuring", true, true}}) {
        SCOPED_TRACE(c.name);
        PanelUnderTest panel(data);
        panel.view.show();
        if (c.configuring)
            panel.model.openConfiguration();
        else if (c.editing)
            panel.model.beginEditing();
        std::vector<QWidget *> drawn;
        for (const char *wing : {"mini-header-date", "mini-header-actions"})
            for (auto *button : panel.view.findChild<QWidget *>(QString::fromLatin1(wing))
                                    ->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
                if (button->isVisibleTo(&panel.view) && button->isEnabled())
                    drawn.push_back(button);
        ASSERT_GE(drawn.size(), 2u);
        std::sort(drawn.begin(), drawn.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(&panel.view, QPoint()).x() < b->mapTo(&panel.view, QPoint()).x();
        });
        std::vector<std::string> wanted;
        for (QWidget *each : drawn)
            wanted.push_back(each->objectName().toStdString());
        std::vector<std::string> reached;
        for (QWidget *widget = panel.view.nextInFocusChain(); widget != &panel.view;
             widget = widget->nextInFocusChain())
            if (std::find(drawn.begin(), drawn.end(), widget) != drawn.end())
                reached.push_back(widget->objectName().toStdString());
        EXPECT_EQ(reached, wanted);
    }
}

// A card moved by its named action takes the keyboard, as one moved by an arrow key keeps it: the next arrow key
// moves that card, and the ring is on the card the keyboard is on. A move that has no place to go moves nothing,
// the focus included.
TEST(WorkbenchMiniPanelViewTest, ACardMovedByItsNamedActionTakesTheKeyboard)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Case
    {
        const char *name;
        WorkbenchMiniCardID card;
        const char *action;
        bool moves;
    };
    for (const Case &c : {Case{"claude one place earlier", WorkbenchMiniCardID::claude, "前移", true},
                          Case{"the last card later", WorkbenchMiniCardID::cpu, "后移", false}}) {
        SCOPED_TRACE(c.name);
        PanelUnderTest panel(panelData());
        panel.view.show();
        panel.view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.view));
        panel.model.beginEditing();
        QWidget *network = panel.view.cardView(WorkbenchMiniCardID::network);
        network->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(panel.view.window()->focusWidget(), network);
        const auto before = panel.model.displayedCards();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel.view.cardView(c.card));
        ASSERT_NE(accessible, nullptr);
        accessible->actionInterface()->doAction(QString::fromUtf8(c.action));
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.model.displayedCards() != before, c.moves);
        QWidget *expected = c.moves ? panel.view.cardView(c.card) : network;
        EXPECT_EQ(panel.view.window()->focusWidget(), expected)
            << (panel.view.window()->focusWidget() ? panel.view.window()->focusWidget()->objectName().toStdString()
                                                   : std::string("(none)"));
        EXPECT_EQ(panel.model.focusedCard(),
                  c.moves ? std::optional(c.card) : std::optional(WorkbenchMiniCardID::network));
    }
}

// Tab walks the board as it is drawn: after a card moved, the keyboard meets the cards in their new order (each
// card's hide button right after it while the layout is edited), not in the order they were first laid out.
TEST(WorkbenchMiniPanelViewTest, TabReachesTheCardsInTheOrderTheBoardShowsThemAfterAMove)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Case
    {
        const char *name;
        bool saved;
    };
    for (const Case &c : {Case{"while the layout is edited", false}, Case{"after the new order is saved", true}}) {
        SCOPED_TRACE(c.name);
        PanelUnderTest panel(panelData());
        panel.view.show();
        panel.view.activateWindow();
        panel.model.beginEditing();
        // The first card moved two places on, one arrow key at a time.
        const WorkbenchMiniCardID moved = panel.model.displayedCards().front();
        panel.view.cardView(moved)->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 2; ++step) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(panel.view.cardView(moved), &press);
        }
        ASSERT_EQ(panel.model.displayedCards()[2], moved);
        if (c.saved) {
            panel.model.saveEditing();
            ASSERT_EQ(panel.saved.size(), 1u);
            panel.model.setPreferences(panel.saved.back());
        }
        QCoreApplication::processEvents();

        std::vector<QWidget *> expected;
        for (const auto &placement : panel.model.pagePlacements()) {
            expected.push_back(panel.view.cardView(placement.card));
            if (!c.saved)
                expected.push_back(panel.view.findChild<QWidget *>(QStringLiteral("mini-hide-") +
                                                                   QString::fromStdString(placement.card.rawValue)));
        }
        std::vector<QWidget *> reached;
        // From the panel round its whole chain, as Tab goes from the header on.
        for (QWidget *widget = panel.view.nextInFocusChain(); widget != &panel.view;
             widget = widget->nextInFocusChain())
            if (widget->isVisibleTo(&panel.view) && (widget->focusPolicy() & Qt::TabFocus) &&
                std::find(expected.begin(), expected.end(), widget) != expected.end())
                reached.push_back(widget);
        std::vector<std::string> names;
        std::vector<std::string> wanted;
        for (QWidget *each : reached)
            names.push_back(each->objectName().toStdString());
        for (QWidget *each : expected)
            wanted.push_back(each ? each->objectName().toStdString() : "(none)");
        EXPECT_EQ(names, wanted);
    }
}

// The island is a window of its own, outside the workbench's: the header's buttons and the cards that Tab reaches
// show the kit's keyboard ring there too, a click never does, and while the layout is edited a card rings itself.
TEST(WorkbenchMiniPanelViewTest, TheControlsTabReachesShowTheKeyboardRing)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    panel.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.view));
    auto *configure = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-configure"));
    ASSERT_NE(configure, nullptr);
    WorkbenchMiniCardView *cpu = panel.view.cardView(WorkbenchMiniCardID::cpu);
    ASSERT_NE(cpu, nullptr);
    for (QWidget *control : std::initializer_list<QWidget *>{configure, cpu}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(panel.view.window()->focusWidget(), control);
        EXPECT_EQ(WorkbenchFocusRing::ringed(), control);
    }
    savePanel(panel.view, QStringLiteral("keyboard-focus"), true);
    QTest::mousePress(cpu, Qt::LeftButton);
    EXPECT_EQ(WorkbenchFocusRing::ringed(), nullptr);
    QTest::mouseRelease(cpu, Qt::LeftButton);
    panel.model.beginEditing();
    cpu = panel.view.cardView(WorkbenchMiniCardID::cpu);
    ASSERT_NE(cpu, nullptr);
    EXPECT_TRUE(cpu->property(WorkbenchFocusRing::ownRingProperty).toBool());
}

// A card whose hide button has the keyboard hides itself: the focus moves on while the board is laid out again, and
// the board ends as the draft describes it, every card left with its hide button.
TEST(WorkbenchMiniPanelViewTest, AFocusedCardHidingItselfLeavesTheBoardTheDraftDescribes)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    PanelUnderTest panel(panelData());
    panel.view.show();
    panel.view.activateWindow();
    panel.model.beginEditing();
    WorkbenchMiniCardView *codex = panel.view.cardView(WorkbenchMiniCardID::codex);
    ASSERT_NE(codex, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(codex);
    ASSERT_NE(accessible, nullptr);
    auto *hide = panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-hide-codex"));
    ASSERT_NE(hide, nullptr);
    hide->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(panel.view.window()->focusWidget(), hide);

    accessible->actionInterface()->doAction(QStringLiteral("隐藏卡片"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::vector<WorkbenchMiniCardID> displayed = panel.model.displayedCards();
    EXPECT_EQ(std::find(displayed.begin(), displayed.end(), WorkbenchMiniCardID::codex), displayed.end());
    for (const WorkbenchMiniCardID &card : displayed) {
        SCOPED_TRACE(card.rawValue);
        ASSERT_NE(panel.view.cardView(card), nullptr);
        EXPECT_TRUE(panel.view.cardView(card)->isVisible());
        EXPECT_NE(panel.view.findChild<QAbstractButton *>(QStringLiteral("mini-hide-") +
                                                          QString::fromStdString(card.rawValue)),
                  nullptr);
    }
    EXPECT_EQ(panel.view.cardView(WorkbenchMiniCardID::codex), nullptr);
}

TEST(WorkbenchMiniPanelViewTest, ProviderReadingAgesFollowTheUsageClockOnlyWhileProviderCardsExist)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    ZazovoruVoda::FakeWallClock wallClock{kPanelNow};
    UsageResetClock clock(&wallClock);
    WorkbenchMiniPanelModel model{WorkbenchMiniPanelModel::Callbacks{[](const auto &) { return true; }, {}, {}}};
    WorkbenchMiniPanelView::Inputs inputs;
    inputs.clock = &clock;
    WorkbenchMiniPanelView view(model, inputs);
    view.resize(978, 292);

    view.setData(panelData());
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock.isTicking()) << "no provider card: nothing to re-tell every second";

    auto data = panelData();
    data.externalProviders.push_back(providerCardData(kPanelNow.addingSeconds(-5)));
    const WorkbenchMiniCardID card = WorkbenchMiniCardID::provider(data.externalProviders[0].id);
    auto preferences = model.preferences();
    preferences.visibleCards.push_back(card);
    preferences.cardOrder.insert(preferences.cardOrder.begin(), card);
    model.setPreferences(preferences);
    view.setData(data);
    QCoreApplication::processEvents();
    EXPECT_TRUE(clock.isTicking());
    WorkbenchMiniCardView *shown = view.cardView(card);
    ASSERT_NE(shown, nullptr);
    const QString before = shown->accessibleDescription();

    // Seconds pass without a refresh of the data: each tick of the clock tells the age anew.
    for (const double later : {1.0, 75.0, 3600.0}) {
        SCOPED_TRACE(later);
        const Date clockNow = kPanelNow.addingSeconds(later);
        wallClock.set(clockNow);
        clock.restart();
        EXPECT_EQ(view.data().now, clockNow);
        const QString age =
            QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(kPanelNow.addingSeconds(-5), clockNow));
        EXPECT_TRUE(shown->accessibleDescription().endsWith(QStringLiteral("；更新于 ") + age))
            << shown->accessibleDescription().toStdString();
        EXPECT_EQ(WorkbenchMiniCards::providerUpdatedLine(view.data().externalProviders[0], view.data().now),
                  QStringLiteral("更新于 ") + age);
    }
    EXPECT_NE(shown->accessibleDescription(), before);

    view.setData(panelData());
    QCoreApplication::processEvents();
    EXPECT_FALSE(clock.isTicking()) << "the last provider card went";
}

TEST(WorkbenchMiniPanelViewTest, ANewCardOrderMovesTheCardsOverTheirTimeUnlessMotionIsReduced)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Row
    {
        const char *name;
        bool reducesMotion;
        bool reorder;
        bool moves;
    };
    // Hiding a card changes the places of those after it but not the order: they take their places at once.
    for (const Row row : {Row{"moved, with motion", false, true, true}, Row{"moved, motion reduced", true, true, false},
                          Row{"card hidden, same order", false, false, false}}) {
        SCOPED_TRACE(row.name);
        WorkbenchMiniPanelModel model{WorkbenchMiniPanelModel::Callbacks{[](const auto &) { return true; }, {}, {}}};
        WorkbenchMiniPanelView::Inputs inputs;
        inputs.reducesMotion = row.reducesMotion;
        WorkbenchMiniPanelView view(model, inputs);
        view.resize(978, 292);
        view.setData(panelData());
        model.beginEditing();
        const auto shown = model.displayedCards();
        WorkbenchMiniCardView *first = view.cardView(row.reorder ? shown[0] : shown[1]);
        ASSERT_NE(first, nullptr);
        const QRect from = first->geometry();
        if (row.reorder)
            model.moveCard(shown[0], true);
        else
            model.setDraftCard(shown[0], false);
        QRect to;
        for (const auto &placement : model.pagePlacements())
            if (placement.card == first->card())
                to = WorkbenchMiniPageLayout::cardRect(placement, model.layout().columnsPerPage)
                         .translated(8, 8)
                         .toAlignedRect();
        ASSERT_FALSE(to.isNull()) << "the card stays on the page";
        ASSERT_NE(to, from) << "the fixture changes the card's place";

        auto *move = first->findChild<QPropertyAnimation *>();
        if (row.moves) {
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(view.runningMoves(), 2) << "the moved card and the one it passed";
            EXPECT_EQ(move->duration(), WorkbenchMiniPanelView::kReorderMilliseconds);
            EXPECT_EQ(move->easingCurve().type(), QEasingCurve::InOutQuad);
            EXPECT_EQ(first->geometry(), from) << "the move starts where the card was";
            // A data refresh halfway does not cut the move short.
            move->setCurrentTime(WorkbenchMiniPanelView::kReorderMilliseconds / 2);
            view.setData(panelData());
            EXPECT_EQ(move->state(), QAbstractAnimation::Running);
            move->setCurrentTime(WorkbenchMiniPanelView::kReorderMilliseconds);
        } else {
            EXPECT_EQ(view.runningMoves(), 0);
        }
        EXPECT_EQ(first->geometry(), to);
    }
}

TEST(WorkbenchMiniPanelViewTest, TheThermalCardCarriesTheStatusBadgeInTheLevelsTone)
{
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    struct Row
    {
        const char *name;
        ZazovoruVoda::DeviceThermalState state;
        double cpu;
        QColor (ThemePalette::*tone)() const;
    };
    for (const Row row : {Row{"critical", ZazovoruVoda::DeviceThermalState::critical, 101, &ThemePalette::danger},
                          Row{"nominal", ZazovoruVoda::DeviceThermalState::nominal, 52, &ThemePalette::success}}) {
        SCOPED_TRACE(row.name);
        auto data = panelData();
        auto reading = panelReading();
        reading.thermalState = row.state;
        reading.cpuTemperature = row.cpu;
        data.thermalStatus = reading.thermalPresentation({});
        QImage image(440, 226, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            WorkbenchMiniCardView::paintCard(painter, QRectF(0, 0, 220, 113), WorkbenchMiniCardID::thermal, data);
        }
        const QColor wanted = WorkbenchToneText::colour((Palette::current().*row.tone)(), Palette::current());
        // The badge sits at the trailing end of the title row: its symbol and title are drawn in the tone, as a
        // text over its wash takes it.
        int toned = 0;
        for (int y = 2 * 6; y < 2 * 28; ++y)
            for (int x = 2 * 110; x < 2 * 208; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                toned += std::abs(pixel.red() - wanted.red()) + std::abs(pixel.green() - wanted.green()) +
                             std::abs(pixel.blue() - wanted.blue()) <
                         30;
            }
        EXPECT_GT(toned, 20) << "the badge's symbol and title in the level's tone";
    }
}

} // namespace
} // namespace QuorvelDarireri
