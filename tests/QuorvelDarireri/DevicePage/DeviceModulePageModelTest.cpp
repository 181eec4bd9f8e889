// The device page's rules over a real device model on a temporary folder: how a detail is opened and left (from a
// tile, at the host's request, first appearance), the header actions of each mode, the card library and reset
// committed into `dashboard-layout.json`, a failing save, and the figures the detail pages compose.
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"

#include <QSignalSpy>
#include <fstream>

namespace DeviceModulePageModelTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DeviceCardID;
using Kind = DeviceHeaderAction::Kind;

// Fixture that plays the page's host. The closures built in makePage read and write the members
// below, so `hostDetail` is shared two ways: the page writes the open detail into it, and a test
// that acts as the host sets it and then calls requestedDetailChanged(). The page works on the
// base fixture's `model` by reference and has to be gone before that model is.
class DeviceModulePageModelTest : public DeviceStatusModelFixture
{
protected:
    /// What the host sees: its requested detail, the network and cleaning routes it was asked for and the returns.
    std::optional<DeviceCardID> hostDetail;
    // The counters add up over a whole test, across pages made one after another, so a table loop
    // sets the ones it checks back to zero.
    int networkOpens = 0;
    int cleaningOpens = 0;
    int closes = 0;
    // Null until makePage runs; each test builds its page itself because the inputs differ between
    // tests.
    std::unique_ptr<DeviceModulePageModel> page;

    // The folder exists before the model is made. Some tests also write a broken
    // `dashboard-layout.json` into it through an ofstream, which would silently do nothing if the
    // folder were missing.
    void SetUp() override
    {
        std::filesystem::create_directories(directory());
        makeModel();
    }

    // Builds a page over the same model, replacing an earlier one. The new page is constructed
    // before the assignment destroys the old, so both watch the model for a moment. `hostDetail`
    // and the counters carry over; only the page itself starts fresh.
    void makePage(std::optional<DeviceCardID> initial = std::nullopt,
                  QString returnTitle = QStringLiteral("返回设备状态"))
    {
        DeviceModulePageInputs inputs;
        inputs.onOpenNetwork = [this] { ++networkOpens; };
        inputs.onOpenCleaning = [this] { ++cleaningOpens; };
        inputs.initialDetail = initial;
        inputs.requestedDetail = [this] { return hostDetail; };
        inputs.setRequestedDetail = [this](std::optional<DeviceCardID> card) { hostDetail = card; };
        inputs.requestedDetailReturnTitle = std::move(returnTitle);
        inputs.onCloseRequestedDetail = [this] { ++closes; };
        page = std::make_unique<DeviceModulePageModel>(*model, std::move(inputs));
    }

    // Puts the reading in place before sampling starts, so the first sample already carries it and
    // a test can look at the model without moving the clock. When sampling is already running, a
    // later feed may need an advance() past the 2-second interval, as the subtitle test does.
    void feed(const ZazovoruVoda::DeviceSnapshot &snapshot)
    {
        sampler.next = snapshot;
        model->setWindowVisible(true);
        model->startSampling(2);
        settle();
    }

    // Keeps the order of the actions, so comparing the result also checks the order in which the
    // header shows its buttons.
    static std::vector<QString> titles(const std::vector<DeviceHeaderAction> &actions)
    {
        std::vector<QString> result;
        for (const auto &action : actions)
            result.push_back(action.title);
        return result;
    }

    // The page refers to the model by reference, so it goes first, before the base fixture takes
    // its own state down.
    void TearDown() override
    {
        page.reset();
        DeviceStatusModelFixture::TearDown();
    }
};

// Checks which detail ends up open and whether it counts as requested. That flag matters later: it
// decides in closeDetail() whether the host is called back.
TEST_F(DeviceModulePageModelTest, DetailsOpenFromTilesRequestsAndFirstAppearance)
{
    struct Case
    {
        const char *name;
        std::optional<DeviceCardID> initial;
        std::optional<DeviceCardID> requestBeforeAppear;
        std::optional<DeviceCardID> tile;
        std::optional<DeviceCardID> expectedDetail;
        bool expectedRequested;
        int expectedNetworkOpens;
    };
    // In the third row both sources name a card: storage as the initial detail and cpu as the
    // host's request. The page shows cpu and marks it requested. The network and traffic rows open
    // no detail at all; they raise the host's network callback once.
    const Case cases[] = {
        {"dashboard", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, 0},
        {"initial detail", DeviceCardID::storage, std::nullopt, std::nullopt, DeviceCardID::storage, false, 0},
        {"request wins over initial", DeviceCardID::storage, DeviceCardID::cpu, std::nullopt, DeviceCardID::cpu, true,
         0},
        {"memory tile", std::nullopt, std::nullopt, DeviceCardID::memory, DeviceCardID::memory, false, 0},
        {"network tile leads to the network page", std::nullopt, std::nullopt, DeviceCardID::network, std::nullopt,
         false, 1},
        {"traffic tile leads to the network page", std::nullopt, std::nullopt, DeviceCardID::traffic, std::nullopt,
         false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The request is in place before appear(), which is where the page first picks it up.
        // Assigning it on each pass also clears what the previous row's page wrote back.
        hostDetail = c.requestBeforeAppear;
        networkOpens = 0;
        makePage(c.initial);
        page->appear();
        if (c.tile)
            page->openCard(*c.tile);
        EXPECT_EQ(page->detail(), c.expectedDetail);
        EXPECT_EQ(page->detailWasRequested(), c.expectedRequested);
        EXPECT_EQ(networkOpens, c.expectedNetworkOpens);
        // The host always knows the open detail.
        EXPECT_EQ(hostDetail, c.expectedDetail);
    }
}

// The back button's title is the return title with a leading "返回" taken off: "返回首页" becomes "首页",
// while "概览" has no such word and stays whole. A detail opened from a tile goes back to "设备状态"
// whatever the host's title says, and closing it makes no callback.
TEST_F(DeviceModulePageModelTest, LeavingARequestedDetailReturnsThroughTheHostOnce)
{
    struct Case
    {
        const char *name;
        QString returnTitle;
        bool requested;
        const char *expectedBack;
        int expectedCloses;
    };
    const Case cases[] = {
        {"requested, default title", QStringLiteral("返回设备状态"), true, "设备状态", 1},
        {"requested from home", QStringLiteral("返回首页"), true, "首页", 1},
        {"title without the word is shown whole", QStringLiteral("概览"), true, "概览", 1},
        {"from a tile ignores the return title", QStringLiteral("返回首页"), false, "设备状态", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hostDetail.reset();
        closes = 0;
        makePage(std::nullopt, c.returnTitle);
        page->appear();
        if (c.requested) {
            // The host changes its own value first and then tells the page, which reads it back
            // through the `requestedDetail` callback. In the other order the page would still see
            // the old value.
            hostDetail = DeviceCardID::thermal;
            page->requestedDetailChanged();
        } else {
            page->openCard(DeviceCardID::thermal);
        }
        ASSERT_EQ(page->detail(), DeviceCardID::thermal);
        EXPECT_EQ(page->backTitle(), QString::fromUtf8(c.expectedBack));
        EXPECT_EQ(page->pageIdentifier(), QStringLiteral("qz.page.device.thermal"));
        page->closeDetail();
        EXPECT_EQ(page->detail(), std::nullopt);
        // Closing clears the host's value as well as the page's; a value left standing would still
        // name the detail that was just closed.
        EXPECT_EQ(hostDetail, std::nullopt);
        EXPECT_EQ(closes, c.expectedCloses);
        EXPECT_FALSE(page->detailWasRequested());
        EXPECT_EQ(page->pageIdentifier(), QStringLiteral("qz.page.device"));
    }
}

TEST_F(DeviceModulePageModelTest, RequestingTheOpenDetailAgainChangesNothingAndEveryMoveScrollsToTop)
{
    makePage();
    page->appear();
    // The spy is attached after appear(), so a scroll asked for by the first appearance would not
    // be counted.
    QSignalSpy scrolls(page.get(), &DeviceModulePageModel::scrollToTopRequested);
    page->openCard(DeviceCardID::cpu);
    EXPECT_EQ(scrolls.count(), 1);
    // The host echoes the detail the page wrote: not a new request.
    page->requestedDetailChanged();
    EXPECT_FALSE(page->detailWasRequested());
    EXPECT_EQ(scrolls.count(), 1);
    // Going from cpu, opened by a tile, straight to a requested storage is a real change: the flag
    // turns on and the page scrolls a second time.
    hostDetail = DeviceCardID::storage;
    page->requestedDetailChanged();
    EXPECT_TRUE(page->detailWasRequested());
    EXPECT_EQ(scrolls.count(), 2);
    // The host clearing its request shows the dashboard without calling it back.
    hostDetail.reset();
    page->requestedDetailChanged();
    EXPECT_EQ(page->detail(), std::nullopt);
    EXPECT_FALSE(page->detailWasRequested());
    EXPECT_EQ(closes, 0);
}

// The two links into the processes page differ: openAllProcesses() leaves the order as the user
// set it, openProcessesByMemory() replaces it with memory, largest first.
TEST_F(DeviceModulePageModelTest, ProcessLinksKeepOrSetTheProcessOrder)
{
    makePage();
    page->appear();
    // Name ascending differs from the memory link's order in both parts, key and direction, so the
    // later checks can tell a kept order from a replaced one.
    page->setProcessOrder(ZazovoruVoda::DeviceProcessSort::name, true);
    page->openCard(DeviceCardID::cpu);
    page->openAllProcesses();
    EXPECT_EQ(page->detail(), DeviceCardID::processes);
    EXPECT_EQ(page->processSort(), ZazovoruVoda::DeviceProcessSort::name);
    EXPECT_TRUE(page->ascending());
    page->closeDetail();
    page->openCard(DeviceCardID::memory);
    page->openProcessesByMemory();
    EXPECT_EQ(page->detail(), DeviceCardID::processes);
    EXPECT_EQ(page->processSort(), ZazovoruVoda::DeviceProcessSort::memory);
    EXPECT_FALSE(page->ascending());
}

// Out of editing the header offers two actions, in editing three. The first of the three depends
// on the model: it is undo while an undo step exists and reset otherwise.
TEST_F(DeviceModulePageModelTest, HeaderActionsFollowTheEditingModeAndTheUndoStep)
{
    makePage();
    EXPECT_EQ(titles(page->headerActions()),
              (std::vector<QString>{QStringLiteral("数据来源"), QStringLiteral("编辑布局")}));
    page->trigger(Kind::editToggle);
    EXPECT_TRUE(page->editing());
    EXPECT_EQ(
        titles(page->headerActions()),
        (std::vector<QString>{QStringLiteral("恢复默认布局"), QStringLiteral("添加卡片"), QStringLiteral("完成")}));
    EXPECT_EQ(page->headerActions().back().style, DeviceHeaderAction::Style::primary);
    // Traffic is hidden in the default layout, so adding it is a real change and leaves an undo
    // step behind.
    page->addCard(DeviceCardID::traffic);
    ASSERT_TRUE(model->undoLayout());
    EXPECT_EQ(titles(page->headerActions()).front(), QStringLiteral("撤销布局修改"));
    page->trigger(Kind::undo);
    EXPECT_FALSE(model->undoLayout());
    EXPECT_EQ(titles(page->headerActions()).front(), QStringLiteral("恢复默认布局"));
    page->trigger(Kind::dataSources);
    ASSERT_TRUE(page->sheet());
    EXPECT_EQ(page->sheet()->id(), QStringLiteral("sensors"));
    EXPECT_EQ(page->sheet()->title(), QStringLiteral("设备数据来源"));
    page->trigger(Kind::editToggle);
    EXPECT_FALSE(page->editing());
    EXPECT_FALSE(page->libraryOpen());
}

// Follows one card from the library to the file on disk: adding it saves at once and closes the
// library, while editing stays on.
TEST_F(DeviceModulePageModelTest, LibraryAddsCardsIntoTheSavedLayoutAndClosesAtOnce)
{
    makePage();
    const auto rows = page->libraryRows();
    ASSERT_EQ(rows.size(), 8u);
    std::vector<bool> shown;
    for (const auto &row : rows)
        shown.push_back(row.shown);
    // Traffic and network are hidden by default.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, false, false}));
    EXPECT_EQ(rows[6].title, QStringLiteral("今日流量"));

    page->addFromEmptyState();
    EXPECT_TRUE(page->editing());
    EXPECT_TRUE(page->libraryOpen());
    page->addCard(DeviceCardID::network);
    EXPECT_FALSE(page->libraryOpen());
    EXPECT_TRUE(page->editing());
    // A second store reads the same file, so this checks what was written to disk and not just
    // what the model holds in memory.
    const auto saved = ZazovoruVoda::DeviceLayoutStore(directory() / "dashboard-layout.json").load();
    const auto network = std::find_if(saved.cards.begin(), saved.cards.end(),
                                      [](const auto &card) { return card.id == DeviceCardID::network; });
    ASSERT_NE(network, saved.cards.end());
    EXPECT_TRUE(network->visible);
    EXPECT_TRUE(page->libraryRows()[7].shown);
}

TEST_F(DeviceModulePageModelTest, ResetAppliesTheDefaultLayoutAndAFailingSaveKeepsTheOldOne)
{
    makePage();
    // These six are the cards shown by default; with network and traffic already hidden, nothing
    // is left visible and the page reports its empty state.
    for (const auto id : {DeviceCardID::cpu, DeviceCardID::memory, DeviceCardID::profile, DeviceCardID::storage,
                          DeviceCardID::thermal, DeviceCardID::processes})
        model->updateCard(id, [](auto &card) { card.visible = false; });
    EXPECT_TRUE(page->showsEmptyState());
    // A copy, so later changes to the model's layout do not reach it and it can serve as the
    // expected value three times below.
    const auto hidden = model->dashboardLayout();

    // Triggering reset only opens the question. The layout changes in confirmReset(), and
    // cancelReset() leaves it as it was.
    page->trigger(Kind::reset);
    EXPECT_TRUE(page->resetConfirmationOpen());
    page->cancelReset();
    EXPECT_FALSE(page->resetConfirmationOpen());
    EXPECT_EQ(model->dashboardLayout(), hidden);

    page->trigger(Kind::reset);
    page->confirmReset();
    EXPECT_FALSE(page->resetConfirmationOpen());
    EXPECT_EQ(model->dashboardLayout().cards, ZazovoruVoda::DeviceDashboardLayout::defaultCards());
    EXPECT_FALSE(page->showsEmptyState());
    // A reset is undoable like any other layout change: the step brings the hidden layout back,
    // which also sets the stage for the failing save.
    page->trigger(Kind::undo);
    EXPECT_EQ(model->dashboardLayout(), hidden);

    // A layout file that cannot be replaced: the layout stays, the notice names the error, the dialog closes.
    std::ofstream(directory() / "dashboard-layout.json") << "{";
    page->trigger(Kind::reset);
    page->confirmReset();
    EXPECT_FALSE(page->resetConfirmationOpen());
    EXPECT_EQ(model->dashboardLayout(), hidden);
    ASSERT_TRUE(page->notice());
    EXPECT_EQ(page->notice(), model->layoutError());
}

// Both heights start from the viewport less the header. The grid takes max(0, rest), so 60 gives
// 0. The process page holds the rest between 260 and 650: 1000 leaves 926 and gives 650, 300
// leaves 226 and gives 260, 600 leaves 526 and keeps it.
TEST_F(DeviceModulePageModelTest, GridAndProcessPageHeightsFollowTheViewportAndTheNotice)
{
    makePage();
    struct Case
    {
        double viewport;
        double grid;
        double processes;
    };
    // Without a notice: 74 points of header.
    for (const Case &c : {Case{1000, 926, 650}, Case{300, 226, 260}, Case{60, 0, 260}, Case{600, 526, 526}})
        EXPECT_EQ(page->gridMinimumHeight(c.viewport), c.grid) << c.viewport;
    for (const Case &c : {Case{1000, 926, 650}, Case{300, 226, 260}, Case{600, 526, 526}})
        EXPECT_EQ(page->processPageHeight(c.viewport), c.processes) << c.viewport;
    // A notice takes 28 more.
    std::ofstream(directory() / "dashboard-layout.json") << "{";
    // With an unreadable layout file in place the save fails, and the error becomes the page's
    // notice. The header then takes 74 + 28 = 102, so 1000 gives 898 and 600 gives 498.
    model->updateCard(DeviceCardID::cpu, [](auto &card) { card.visible = false; });
    ASSERT_TRUE(page->notice());
    for (const Case &c : {Case{1000, 898, 650}, Case{600, 498, 498}, Case{60, 0, 260}})
        EXPECT_EQ(page->gridMinimumHeight(c.viewport), c.grid) << c.viewport;
    EXPECT_EQ(page->processPageHeight(600), 498);

    // Reports within half a point are ignored so the grid and its frame never chase each other.
    EXPECT_EQ(page->gridHeight(), 620);
    // 620.4 is 0.4 away from the current 620 and is dropped; 621 is a full point away and is
    // taken.
    page->reportGridHeight(620.4);
    EXPECT_EQ(page->gridHeight(), 620);
    page->reportGridHeight(621);
    EXPECT_EQ(page->gridHeight(), 621);
}

TEST_F(DeviceModulePageModelTest, SubtitlesAndTextsFollowTheModel)
{
    makePage();
    EXPECT_EQ(page->dashboardSubtitle(), QStringLiteral("本机状态 · 每 2 秒更新"));
    // The subtitle drops the fraction of the interval: 1.5 reads as 1 second, where rounding would
    // give 2.
    model->startSampling(1.5);
    EXPECT_EQ(page->dashboardSubtitle(), QStringLiteral("本机状态 · 每 1 秒更新"));
    model->stopSampling();
    EXPECT_EQ(page->detailSubtitle(DeviceCardID::cpu), QStringLiteral("中央处理器的使用率与负载"));
    EXPECT_EQ(page->coreComposition(), QStringLiteral("系统未提供"));
    auto snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
    snapshot.chipName = "AMD Ryzen 7 7840U";
    snapshot.physicalCPUCount = 8;
    snapshot.performanceCores = 8;
    feed(snapshot);
    EXPECT_EQ(page->detailSubtitle(DeviceCardID::cpu), QStringLiteral("AMD Ryzen 7 7840U · 8 核中央处理器"));
    // Performance cores without efficiency cores are no composition.
    EXPECT_EQ(page->coreComposition(), QStringLiteral("系统未提供"));
    // Zero efficiency cores is a known count, unlike a missing one, so the composition is now
    // complete and is written out with its 0.
    snapshot.efficiencyCores = 0;
    feed(snapshot);
    // Sampling has been running since the first feed, so the clock has to pass the 2-second
    // interval before the new reading is taken.
    advance(3);
    EXPECT_EQ(page->coreComposition(), QStringLiteral("8 个性能核 + 0 个能效核"));
    const std::optional<DeviceHeaderAction> actions[] = {page->detailAction(DeviceCardID::thermal),
                                                         page->detailAction(DeviceCardID::storage),
                                                         page->detailAction(DeviceCardID::processes)};
    EXPECT_EQ(actions[0]->title, QStringLiteral("温度提醒"));
    EXPECT_EQ(actions[1]->identifier, QStringLiteral("device-detail-open-cleaning"));
    EXPECT_EQ(actions[2]->title, QStringLiteral("刷新"));
    EXPECT_FALSE(page->detailAction(DeviceCardID::cpu));
    // Cleaning is handed to the host through its callback, while the temperature action opens a
    // state of the page's own that closeTemperature() ends.
    page->trigger(Kind::cleaning);
    EXPECT_EQ(cleaningOpens, 1);
    page->trigger(Kind::temperature);
    EXPECT_TRUE(page->temperatureOpen());
    page->closeTemperature();
    EXPECT_FALSE(page->temperatureOpen());
}

TEST_F(DeviceModulePageModelTest, InterfaceSelectionTitleNamesTheChoice)
{
    makePage();
    EXPECT_EQ(page->interfaceSelectionTitle(), QStringLiteral("自动 · 物理网络"));
    feed(ZazovoruVoda::DeviceSnapshot::placeholder());
    ASSERT_FALSE(model->interfaces().empty());
    const auto known = model->interfaces().front();
    // The fixture's interface has no display name of its own: it is named once, not "eth0 · eth0".
    ASSERT_EQ(known.name, known.id);
    // An empty list is an explicit choice of no interface and differs from the automatic choice at
    // the top. One id shows a name, or the id itself when the interface is gone; several show only
    // their count.
    struct Case
    {
        std::vector<std::string> ids;
        QString expected;
    };
    for (const Case &c :
         {Case{{}, QStringLiteral("未选择接口")}, Case{{known.id}, QString::fromStdString(known.id)},
          Case{{"gone0"}, QStringLiteral("gone0")}, Case{{"a", "b", "c"}, QStringLiteral("已选 3 个接口")}}) {
        model->selectInterfaces(c.ids);
        settle();
        EXPECT_EQ(page->interfaceSelectionTitle(), c.expected);
    }
    EXPECT_EQ(page->todayTrafficText().isEmpty(), false);
}

TEST_F(DeviceModulePageModelTest, PeakTemperatureKeepsTheRangeAndLeavesOutTheFuture)
{
    makePage();
    EXPECT_EQ(page->peakTemperature(false, ZazovoruVoda::Date::now()), std::nullopt);
    auto snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
    sampler.temperature = 61;
    feed(snapshot);
    ASSERT_FALSE(model->thermalHistory().empty());
    // The tests below are placed relative to the recorded point's own date, so they do not depend
    // on when the test runs. A point dated exactly `now` still counts.
    const auto at = model->thermalHistory().back().date;
    EXPECT_EQ(page->peakTemperature(false, at), 61);
    // Points from after `now` do not count; nor do those older than the range.
    EXPECT_EQ(page->peakTemperature(false, at.addingSeconds(-1)), std::nullopt);
    EXPECT_EQ(page->peakTemperature(false, at.addingSeconds(5 * 60 + 1)), std::nullopt);
    // 301 seconds after the point it lies just outside the starting range of 5 minutes. Widening
    // the range to 30 brings the same point back, which shows the range is applied when asked and
    // the history itself is kept.
    page->setMinutes(30);
    EXPECT_EQ(page->peakTemperature(false, at.addingSeconds(5 * 60 + 1)), 61);
    EXPECT_EQ(page->peakTemperature(true, at), std::nullopt);
}

} // namespace DeviceModulePageModelTestCases
