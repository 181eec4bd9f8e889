// The device page's widgets over a real device model fed with a fixed reading: the dashboard's header, notice and
// empty state, every detail page's figures, the five sheets, and renders of the page and each detail page.
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"
#include "QuorvelDarireri/DevicePage/DeviceNotificationStatusView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceSystemReading.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

namespace DeviceModuleViewTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DeviceCardID;

// Memory figures in this file are binary: 16 * GiB reads "16.0 GB" on the page. Disk figures are
// decimal, so 500'000'000'000 bytes reads "500.0 GB".
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

/// Live readings of the page's fixture machine: its memory, processor use and uptime, over one Ethernet interface.
class PageLiveSampler final : public DeviceLiveSampling
{
public:
    // The clock is held by reference, so it has to outlive the sampler; the fixture's clock is a
    // base member and does.
    explicit PageLiveSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}

    // Builds a reading from the fields below. The session, selection and elapsed arguments are
    // unnamed and ignored: whatever interfaces the model asks for, it gets the same eth0 and the
    // same rate, so a test that selects "gone0" still receives network figures.
    DeviceLiveSample sample(const ZazovoruVoda::Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = 200000;
        // The longest gap still accepted between samples: 2.5 intervals but at least 6 seconds. At
        // the 2-second interval used here 2.5 * 2 = 5, so 6 applies.
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        sample.cpu = cpu;
        sample.memory = memory;
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "有线网络", false, true, true}};
        // The counter is cumulative, as a system's byte counters are, while `step` is the growth
        // in one interval. The default 126000 over 2 seconds is 63000 bytes per second.
        m_bytes += step;
        reading.activeCounters = {{"eth0", {m_bytes, m_bytes / 2}}};
        reading.ethernet = reading.activeCounters;
        sample.network = reading;
        // The same delta stands for the selected interfaces and for all of them, since there is
        // just one interface. The rate follows from dividing by `interval`, so a test changes it
        // through `step`.
        const ZazovoruVoda::DeviceNetworkDelta delta{step, 3300, interval};
        sample.selected = ZazovoruVoda::DeviceLiveNetworkRate::Reading::measured(delta);
        sample.all = ZazovoruVoda::DeviceLiveNetworkRate::Reading::measured(delta);
        return sample;
    }

    // Chosen at the edges of the percentage format: 37.9 shows as 37% and 99.9 as 99%, both cut
    // and not rounded, and 0.4 shows as "<1%" and not as 0%.
    std::optional<DeviceCPUUsage> cpu = DeviceCPUUsage{37.9, 0.4, 99.9};
    // Empty until SetUp copies it from the fixed reading. Tests change it here, because the memory
    // page follows the live sample and not only the slower snapshot.
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory;
    /// Bytes received in each interval.
    std::uint64_t step = 126000;

private:
    HandDeviceSamplingClock &m_clock;
    std::uint64_t m_bytes = 0;
};

// Fixture for the widgets. SetUp builds a model with the live sampler above, makeView feeds it and
// puts a view on a plain root widget, and show() or open() moves between pages. Tests then change
// `pageLive` or `sampler.next`, call advance(), and look for widgets by object name. Widgets found
// before a page is rebuilt must be looked up again afterwards.
class DeviceModuleViewTest : public DeviceStatusModelFixture
{
protected:
    std::optional<DeviceCardID> hostDetail;
    int networkOpens = 0;
    // Owns the view and whatever the page builds. TearDown drops it explicitly, because `machine`
    // is declared later and would otherwise be destroyed first while the view still holds its
    // address.
    std::unique_ptr<QWidget> root;
    // Owned by `root`, not by this pointer; null until makeView runs.
    DeviceModuleView *view = nullptr;
    // Uses the base fixture's clock, which is constructed before any member of this class.
    PageLiveSampler pageLive{clock};
    /// The workbench's display zone handed to the page; none leaves the system's.
    std::function<std::string()> displayZone;

    // Makes the model itself instead of calling makeModel(), so that the live sampler can be
    // swapped. The other services stay those of the base fixture.
    void SetUp() override
    {
        std::filesystem::create_directories(directory());
        pageLive.memory = reading().memory;
        // A copy, so replacing the sampler leaves the fixture's own services as they are.
        auto pageServices = services();
        pageServices.liveSampler = &pageLive;
        model = std::make_unique<DeviceStatusModel>(directory(), pageServices);
    }

    // The fixed reading the expected texts in this file are derived from. A change to a number
    // here has to be followed through the tables of the detail, sheet and storage tests.
    static ZazovoruVoda::DeviceSnapshot reading()
    {
        auto snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
        snapshot.deviceName = "工作站";
        snapshot.modelIdentifier = "ThinkPad T14 Gen 4";
        snapshot.chipName = "AMD Ryzen 7 7840U";
        snapshot.physicalCPUCount = 8;
        snapshot.logicalCPUCount = 16;
        // 200000 seconds are 2 days (172800) and 27200 more, which is 7 full hours: "2 天 7 小时".
        snapshot.uptime = 200000;
        ZazovoruVoda::DeviceMemorySnapshot memory;
        memory.total = 16 * GiB;
        memory.used = 9 * GiB;
        memory.available = 7 * GiB;
        memory.application = 6 * GiB;
        memory.wired = 2 * GiB;
        memory.cached = 3 * GiB;
        memory.pressure = ZazovoruVoda::DevicePressure::warning;
        snapshot.memory = memory;
        ZazovoruVoda::DeviceDiskSnapshot disk;
        disk.name = "系统";
        disk.fileSystem = "EXT4";
        // 460 of 500 billion bytes are used, 92%, which is above the 90% mark and so turns the
        // storage share to the danger colour. The free and the available bytes are equal, and no
        // reclaimable estimate is given.
        disk.total = 500'000'000'000;
        disk.used = 460'000'000'000;
        disk.available = 40'000'000'000;
        disk.immediatelyFree = 40'000'000'000;
        disk.mountPoint = "/";
        disk.readBytesPerSecond = 3300;
        snapshot.disk = disk;
        // No GPU temperature, so the pages have a missing reading to word next to a CPU
        // temperature that exists.
        snapshot.gpuTemperature = std::nullopt;
        snapshot.thermalState = ZazovoruVoda::DeviceThermalState::fair;
        // Three keys; the data sources sheet counts them as "3 个".
        snapshot.cpuSensorKeys = {"k10temp Tctl", "k10temp Tccd1", "k10temp Tccd2"};
        ZazovoruVoda::DeviceBatterySnapshot battery;
        battery.percent = 81;
        // The raw health word is translated for display: "Fair" reads "一般".
        battery.health = "Fair";
        battery.cycleCount = 212;
        snapshot.battery = battery;
        ZazovoruVoda::DeviceProcess editor;
        editor.pid = 4242;
        editor.name = "editor";
        editor.executablePath = "/opt/editor/bin/editor";
        editor.cpuPercent = 12.7;
        editor.residentBytes = 512 * 1024 * 1024;
        editor.threadCount = 31;
        // A copy of the editor, so the fields not set below, such as the thread count, are the
        // editor's too.
        ZazovoruVoda::DeviceProcess shell = editor;
        shell.pid = 77;
        shell.name = "bash";
        // Without a path the process sheet leaves its path line out; the editor keeps its path for
        // the opposite case.
        shell.executablePath.reset();
        shell.cpuPercent = 0.2;
        shell.residentBytes = 4 * 1024 * 1024;
        snapshot.processes = {editor, shell};
        return snapshot;
    }

    /// Two screens, a system with its kernel, and a home folder on a volume of its own.
    static FakeDeviceSystemReading machineFacts()
    {
        FakeDeviceSystemReading facts;
        facts.screens = {QStringLiteral("eDP-1"), QStringLiteral("DP-2")};
        facts.system = QStringLiteral("Debian GNU/Linux 12 (bookworm)（6.1.0-18-amd64）");
        facts.mounted = {{"/", "系统", "EXT4", "系统卷"}, {"/home", "/home", "BTRFS", "数据卷"}};
        facts.lowPower = false;
        return facts;
    }

    // Handed to the views by address, so it must stay alive as long as they do. A test may change
    // it before making the view.
    FakeDeviceSystemReading machine = machineFacts();

    // Samples for a while first and builds the view afterwards, so the page meets a model that
    // already has history. It also overwrites `sampler.next` and the temperature: a test that
    // needs another snapshot has to set it after this call.
    void makeView(double contentHeight = 900, int width = 1120,
                  std::function<QWidget *(DeviceModulePageModel &)> processExplorer = {})
    {
        // Shown as "52 °C" on the thermal page and in the data sources sheet.
        sampler.temperature = 52.4;
        sampler.next = reading();
        model->setWindowVisible(true);
        model->startSampling(2);
        // A few samples, so the trend charts have a line to draw.
        advance(8);
        root = std::make_unique<QWidget>();
        WorkbenchPageLayout layout;
        layout.contentHeight = contentHeight;
        // The look and the page layout are set on the root before the view is made under it, so
        // the view finds them from its first build on.
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        WorkbenchEnvironment::setPageLayout(root.get(), layout);
        DeviceModulePageInputs inputs;
        inputs.onOpenNetwork = [this] { ++networkOpens; };
        inputs.requestedDetail = [this] { return hostDetail; };
        inputs.setRequestedDetail = [this](std::optional<DeviceCardID> card) { hostDetail = card; };
        DeviceModuleViewEnvironment environment;
        environment.system = &machine;
        environment.processExplorerFactory = std::move(processExplorer);
        // Copied here, so `displayZone` has to be set before makeView; a later change to the
        // member does not reach the view.
        environment.timeZone = displayZone;
        // The charts' right edge is the fixture clock's now, where the samples are.
        environment.clock = &clock;
        view = new DeviceModuleView(*model, std::move(inputs), std::move(environment), root.get());
        root->resize(width, int(contentHeight));
        // The root has no layout, so the view is sized by hand.
        view->setGeometry(0, 0, width, int(contentHeight));
        view->page().appear();
        // Brings the widgets up to date at once, so a test can use content() without first running
        // the event loop.
        view->synchronize();
    }

    // Goes to a card's page the way a tile does, or back to the dashboard for none; none on the
    // dashboard closes nothing. The network and traffic cards open no detail this way, which is
    // why open() exists.
    void show(std::optional<DeviceCardID> card)
    {
        if (card)
            view->page().openCard(*card);
        else if (view->page().detail())
            view->page().closeDetail();
        view->synchronize();
        QCoreApplication::processEvents();
    }

    /// The value of the first fact with this label on the page (or in `in`).
    static std::optional<QString> fact(QWidget *in, const QString &label)
    {
        // Stops at the first match, so a label that occurs twice is read from the first row found.
        // A label that is absent gives none, which compares unequal to any expected text.
        for (auto *row : in->findChildren<DeviceFact *>())
            if (row->label() == label)
                return row->value();
        return std::nullopt;
    }

    /// Whether a text or a reading on the page reads `text`.
    static bool hasText(QWidget *in, const QString &text)
    {
        for (auto *label : in->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        // Readings draw their own text and are not plain labels, so they are searched separately.
        for (auto *reading : in->findChildren<DeviceReadingView *>())
            if (reading->value() == text)
                return true;
        return false;
    }

    /// Opens a card's page from the dashboard; the network and traffic pages at the host's request, as their
    /// tiles lead to the network page.
    void open(DeviceCardID card)
    {
        // Starting from the dashboard also clears `hostDetail`, so the request set below is a new
        // one even if the same card was open before.
        show(std::nullopt);
        if (card == DeviceCardID::network || card == DeviceCardID::traffic) {
            hostDetail = card;
            view->page().requestedDetailChanged();
            view->synchronize();
        } else {
            show(card);
        }
        QCoreApplication::processEvents();
        // A failed assertion returns from this helper only; the calling test goes on and reports
        // its own failures as well.
        ASSERT_EQ(view->page().detail(), card);
    }

    // Draws the root in the light and then the dark look. The synchronize() after the change of
    // look matters, since a new look rebuilds the page. The dark look stays applied when it
    // returns.
    void render(const QString &name)
    {
        for (const auto &[appearance, light] :
             {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
            KitRender::applyEnvironment(root.get(), appearance, light);
            view->synchronize();
            QCoreApplication::processEvents();
            // The page sits on the window's backdrop; a render shows it there.
            const QImage painted = KitRender::grabOnBackdropAndSave(root.get(), name, appearance, light);
            EXPECT_FALSE(painted.isNull());
            // Renders are taken at twice the size in points, so 1120 points become 2240 pixels.
            EXPECT_EQ(painted.width(), root->width() * 2);
        }
    }

    // The view goes before the base fixture's state, because it works on the model by reference.
    void TearDown() override
    {
        root.reset();
        DeviceStatusModelFixture::TearDown();
    }
};

TEST_F(DeviceModuleViewTest, DashboardShowsItsHeaderNoticeAndEmptyState)
{
    // The workbench reaches the page on its route, filling the page area and scrolling itself.
    EXPECT_TRUE(WorkbenchPageRegistry::of(workbenchRegistrations({})).contains(ZazovoruVoda::WorkbenchRoute::device));
    // Full height means that the page is given the whole page area and scrolls its own content.
    EXPECT_EQ(WorkbenchPageRegistry::of(workbenchRegistrations({})).placement(ZazovoruVoda::WorkbenchRoute::device),
              WorkbenchPageRegistry::Placement::fullHeight);
    makeView();
    auto *content = view->content();
    EXPECT_EQ(content->objectName(), QStringLiteral("qz.page.device"));
    EXPECT_TRUE(hasText(content, QStringLiteral("本机状态 · 每 2 秒更新")) ||
                !content->findChildren<WBPageHeader *>().isEmpty());
    EXPECT_EQ(view->grid()->parentWidget() != nullptr, true);
    // The default layout shows six cards, so the empty state and its button are absent.
    EXPECT_EQ(content->findChild<QWidget *>(QStringLiteral("device-empty-add")), nullptr);
    EXPECT_NE(content->findChild<QWidget *>(QStringLiteral("device-data-sources")), nullptr);
    EXPECT_NE(content->findChild<QWidget *>(QStringLiteral("qz.action.device.edit")), nullptr);

    // Hides the six default cards while the layout file can still be saved, leaving none visible.
    for (const auto id : {DeviceCardID::cpu, DeviceCardID::memory, DeviceCardID::profile, DeviceCardID::storage,
                          DeviceCardID::thermal, DeviceCardID::processes})
        model->updateCard(id, [](auto &card) { card.visible = false; });
    std::ofstream(directory() / "dashboard-layout.json") << "{";
    // This save fails on the broken file, so cpu stays hidden. One call thus gives both things
    // checked below: the notice with the model's error and an empty state that is still there.
    model->updateCard(DeviceCardID::cpu, [](auto &card) { card.visible = true; });
    view->synchronize();
    // The rebuild replaced the content widget, so it is fetched again before anything is looked up
    // in it.
    content = view->content();
    auto *notice = content->findChild<QLabel *>(QStringLiteral("device-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), *model->layoutError());
    auto *add = content->findChild<QAbstractButton *>(QStringLiteral("device-empty-add"));
    ASSERT_NE(add, nullptr);
    // One click on the empty state's button both enters editing and opens the library.
    add->click();
    EXPECT_TRUE(view->page().editing());
    EXPECT_TRUE(view->page().libraryOpen());
    view->synchronize();
    // Editing mode shows its own header actions.
    EXPECT_NE(view->content()->findChild<QWidget *>(QStringLiteral("device-layout-reset")), nullptr);
    EXPECT_EQ(view->content()->findChild<QWidget *>(QStringLiteral("device-data-sources")), nullptr);
}

TEST_F(DeviceModuleViewTest, ReturnInTheCardLibraryIsDoneAndAFocusedAddKeepsItsOwnReturn)
{
    makeView();
    model->updateCard(DeviceCardID::thermal, [](auto &card) { card.visible = false; });
    // `onAdd` sends the key to the button in the thermal row instead of the dialog, and
    // `thermalShown` is whether the card is back in the layout afterwards.
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onAdd;
        bool thermalShown;
    };
    const Case cases[] = {
        {"Return with no button focused is done", Qt::Key_Return, Qt::NoModifier, false, false},
        {"the keypad's Enter is done too", Qt::Key_Enter, Qt::KeypadModifier, false, false},
        {"Return on a focused add adds that card", Qt::Key_Return, Qt::NoModifier, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with the card hidden again, because the row that adds it changes the
        // shared layout.
        model->updateCard(DeviceCardID::thermal, [](auto &card) { card.visible = false; });
        view->page().trigger(DeviceHeaderAction::Kind::addCard);
        ASSERT_TRUE(view->page().libraryOpen());
        // Built without a modal host and owned here, so the dialog's own key handling is tested by
        // itself.
        std::unique_ptr<QWidget> library(view->makeLibraryDialog());
        QWidget *target = library.get();
        if (c.onAdd) {
            auto *row = library->findChild<QWidget *>(QStringLiteral("device-library-thermal"));
            ASSERT_NE(row, nullptr);
            target = row->findChild<QAbstractButton *>();
            ASSERT_NE(target, nullptr);
        }
        // The event is sent straight to the target, so neither an active window nor real focus is
        // needed. An event the target leaves unaccepted goes on to its parents, which is how one
        // sent to a row could reach the dialog.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(target, &press);
        // The library closes in each row, by done or by adding, so the layout below is what tells
        // the two apart.
        EXPECT_FALSE(view->page().libraryOpen());
        const auto &cards = model->dashboardLayout().cards;
        const auto thermal =
            std::find_if(cards.begin(), cards.end(), [](const auto &card) { return card.id == DeviceCardID::thermal; });
        ASSERT_NE(thermal, cards.end());
        EXPECT_EQ(thermal->visible, c.thermalShown);
    }
}

TEST_F(DeviceModuleViewTest, TheResetConfirmationTakesReturnOnItsDefaultAndLeavesAFocusedCancelToCancel)
{
    makeView();
    struct Case
    {
        const char *name;
        const char *focused; // the button holding the focus; none: the dialog itself
        Qt::Key key;
        bool reset;
    };
    const Case cases[] = {
        {"Return is the default reset", nullptr, Qt::Key_Return, true},
        {"Return on the focused cancel cancels", "取消", Qt::Key_Return, false},
        {"Escape cancels", nullptr, Qt::Key_Escape, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model->updateCard(DeviceCardID::thermal, [](auto &card) { card.visible = false; });
        view->page().trigger(DeviceHeaderAction::Kind::reset);
        ASSERT_TRUE(view->page().resetConfirmationOpen());
        std::unique_ptr<QWidget> dialog(view->makeResetDialog());
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus is only given inside an active window, and the second row depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWidget *target = dialog.get();
        if (c.focused)
            for (auto *button : dialog->findChildren<QAbstractButton *>())
                if (button->text() == QString::fromUtf8(c.focused))
                    target = button;
        // If the named button were not found, the key would go to the dialog and run its default.
        // This stops the row before that can be mistaken for a result.
        ASSERT_TRUE(!c.focused || target != dialog.get());
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, c.key);
        // Confirming and cancelling both close the question, so the card's visibility decides
        // which one ran: the default layout shows thermal, and the row hid it beforehand.
        EXPECT_FALSE(view->page().resetConfirmationOpen());
        const auto &cards = model->dashboardLayout().cards;
        const auto thermal =
            std::find_if(cards.begin(), cards.end(), [](const auto &card) { return card.id == DeviceCardID::thermal; });
        ASSERT_NE(thermal, cards.end());
        EXPECT_EQ(thermal->visible, c.reset) << "a reset shows every card again";
    }
}

// Opened as the page opens them (adopted by the window's modal host, which puts the focus where the dialog opens),
// the reset confirmation, the card library and the network options take Return as their default action: the reset,
// 完成 (no card added), and 保存 with the focus on the first box "自动统计", which Return leaves as it is.
TEST_F(DeviceModuleViewTest, ReturnInAnOpenedDialogRunsItsDefaultAction)
{
    makeView();
    // Declared before the window so that it is destroyed after it; the window's host refers to the
    // coordinator.
    WorkbenchModalCoordinator coordinator;
    QWidget window;
    window.resize(1000, 800);
    WorkbenchModalEnvironment::setCoordinator(&window, &coordinator);
    // The presenter is attached to this plain widget and finds the coordinator through the window
    // it stands in.
    auto *anchor = new QWidget(&window);
    auto *host = new WorkbenchModalHost(coordinator, &window);
    host->setGeometry(window.rect());
    WorkbenchFocusRing::cover(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int dismissed = 0;
    // An explicit choice of an interface that no longer exists. It leaves the automatic box
    // unticked and gives a stored value that must come through the save unchanged, which would
    // show if Return had toggled the box.
    model->selectInterfaces(std::vector<std::string>{"gone0"});
    settle();
    // Whether the layout shows the thermal card; none when the layout lost it.
    const auto thermalShown = [this]() -> std::optional<bool> {
        const auto &cards = model->dashboardLayout().cards;
        const auto thermal =
            std::find_if(cards.begin(), cards.end(), [](const auto &card) { return card.id == DeviceCardID::thermal; });
        return thermal == cards.end() ? std::nullopt : std::optional<bool>(thermal->visible);
    };
    // `make` puts the page into the state that belongs to the dialog and returns the dialog's
    // content; `check` runs after Return and looks at what the default action did.
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"恢复默认布局？",
         [this]() -> QWidget * {
             model->updateCard(DeviceCardID::thermal, [](auto &card) { card.visible = false; });
             view->page().trigger(DeviceHeaderAction::Kind::reset);
             return view->makeResetDialog();
         },
         [this, &thermalShown] {
             EXPECT_FALSE(view->page().resetConfirmationOpen());
             EXPECT_EQ(thermalShown(), std::optional<bool>(true)) << "the layout was reset";
         }},
        {"卡片库",
         [this]() -> QWidget * {
             model->updateCard(DeviceCardID::thermal, [](auto &card) { card.visible = false; });
             view->page().trigger(DeviceHeaderAction::Kind::addCard);
             return view->makeLibraryDialog();
         },
         [this, &thermalShown] {
             EXPECT_FALSE(view->page().libraryOpen()) << "完成 closes the library";
             EXPECT_EQ(thermalShown(), std::optional<bool>(false)) << "Return added no card";
         }},
        {"网络统计设置",
         [this, &dismissed]() -> QWidget * {
             return view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::networkOptions), [&dismissed] { ++dismissed; });
         },
         [this, &dismissed] {
             EXPECT_EQ(dismissed, 1) << "保存 closes the sheet";
             // Guards the dereference that follows: none would mean that the choice had gone back
             // to automatic. It returns from this check only, not from the test.
             ASSERT_TRUE(model->selectedInterfaceIDs());
             EXPECT_EQ(*model->selectedInterfaceIDs(), std::vector<std::string>{"gone0"})
                 << "the choice as it stood, the box untouched";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbenchModalPresenter presenter(anchor, c.make, 470);
        presenter.setPresented(true);
        // Opening takes some turns of the event loop. The wait ends when the host has content and
        // the focus lies inside it, since a key sent earlier would go elsewhere.
        ASSERT_TRUE(TestSupport::processUntil([&] {
            return host->topmostContent() != nullptr && QApplication::focusWidget() != nullptr &&
                   host->topmostContent()->isAncestorOf(QApplication::focusWidget());
        }));
        QWidget *dialog = host->topmostContent();
        ASSERT_NE(dialog, nullptr);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(dialog->isAncestorOf(focused)) << "the dialog opens with the focus in it";
        // As it opens, the focus ringed where Return goes.
        for (const auto &[appearance, light] :
             {std::pair{DarireriAppearance::light, true}, std::pair{DarireriAppearance::dark, false}}) {
            // Saves a picture of each dialog in both looks before the key closes it; the row's
            // index in the table gives the file its number.
            KitRender::applyEnvironment(&window, appearance, light);
            QCoreApplication::processEvents();
            EXPECT_FALSE(
                KitRender::grabOnBackdropAndSave(
                    &window, QStringLiteral("device-dialog-opened-") + QString::number(&c - cases), appearance, light)
                    .isNull());
        }
        QTest::keyClick(focused, Qt::Key_Return);
        settle();
        c.check();
        // Takes this dialog down before the next row, so topmostContent() can only mean the next
        // one.
        presenter.setPresented(false);
        QCoreApplication::processEvents();
    }
}

// A sample changes the cards' readings and nothing else of the dashboard: the page keeps its widgets (a page built
// anew with every sample laid out and repainted the whole window, 3 % of a core at rest), and what does change the
// dashboard (a notice, editing, the look) still builds it anew.
TEST_F(DeviceModuleViewTest, SamplesKeepTheDashboardAndChangesOfItsShapeRebuildIt)
{
    makeView();
    root->show();
    QCoreApplication::processEvents();
    // Guarded pointers become null when their widget is deleted, so a rebuild is noticed even if a
    // new widget were to get the same address.
    const QPointer<QWidget> content = view->content();
    const QPointer<WBPageHeader> header = content->findChild<WBPageHeader *>();
    ASSERT_TRUE(header);
    pageLive.cpu = DeviceCPUUsage{81.5, 0.4, 99.9};
    // Six seconds are three samples at the 2-second interval, with a changed processor reading in
    // each.
    advance(6);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->content(), content.data()) << "a sample built the page anew";
    EXPECT_TRUE(header) << "a sample built the page's header anew";
    EXPECT_NE(view->grid()->parentWidget(), nullptr);

    // `change` alters the shape of the dashboard, and `shows` names a widget that exists only in
    // the new shape.
    struct Case
    {
        const char *name;
        std::function<void()> change;
        const char *shows;
    };
    const Case cases[] = {
        {"a notice",
         [this] {
             // Breaking the file makes the next layout save fail, and that failure brings the
             // notice onto the page.
             std::ofstream(directory() / "dashboard-layout.json") << "{";
             model->updateCard(DeviceCardID::processes, [](auto &card) { card.visible = false; });
         },
         "device-notice"},
        {"editing", [this] { view->page().trigger(DeviceHeaderAction::Kind::editToggle); }, "device-layout-reset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> before = view->content();
        c.change();
        QCoreApplication::processEvents();
        view->synchronize();
        // The old page may be deleted by now, in which case its pointer is null; the comparison
        // holds for a new page in either case.
        EXPECT_NE(view->content(), before.data());
        EXPECT_NE(view->content()->findChild<QWidget *>(QString::fromLatin1(c.shows)), nullptr);
    }
}

TEST_F(DeviceModuleViewTest, DetailPagesShowTheReadingsOrSayWhatIsMissing)
{
    makeView();
    // A card, the label of one of its facts and the value expected there. The label "nothing" only
    // checks that the page opens under its object name, as the memory page is checked through its
    // readings further down.
    struct Case
    {
        DeviceCardID card;
        const char *label;
        const char *expected;
    };
    // The values follow from reading() and machineFacts(). The core composition is missing because
    // the fixture sets no performance or efficiency cores, and the write rate is "—" because only
    // a read rate is given.
    const Case cases[] = {
        {DeviceCardID::profile, "设备名称", "工作站"},
        {DeviceCardID::profile, "CPU", "8 核 · 16 个逻辑处理器"},
        {DeviceCardID::profile, "核心构成", "系统未提供"},
        {DeviceCardID::profile, "内存", "16.0 GB"},
        {DeviceCardID::profile, "显示器", "eDP-1、DP-2"},
        {DeviceCardID::profile, "操作系统", "Debian GNU/Linux 12 (bookworm)（6.1.0-18-amd64）"},
        {DeviceCardID::profile, "总容量", "500.0 GB"},
        {DeviceCardID::profile, "运行时间", "2 天 7 小时"},
        {DeviceCardID::cpu, "CPU 核心", "8 核"},
        {DeviceCardID::cpu, "芯片", "AMD Ryzen 7 7840U"},
        {DeviceCardID::memory, "nothing", ""},
        {DeviceCardID::thermal, "低电量模式", "关闭"},
        {DeviceCardID::thermal, "电池健康", "一般"},
        {DeviceCardID::thermal, "循环计数", "212"},
        {DeviceCardID::thermal, "控制方式", "系统自动"},
        {DeviceCardID::storage, "挂载位置", "/"},
        {DeviceCardID::storage, "系统 · EXT4", "系统卷"},
        {DeviceCardID::storage, "/home · BTRFS", "数据卷"},
        {DeviceCardID::storage, "磁盘读写", "读取 3.3 KB/s · 写入 —"},
        {DeviceCardID::storage, "可用空间", "40.0 GB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(ZazovoruVoda::rawValue(c.card)) + " " + c.label);
        // Going by the dashboard first opens the page anew for each row, even when two rows in a
        // sequence name the same card.
        show(std::nullopt);
        show(c.card);
        EXPECT_EQ(view->content()->objectName(),
                  QStringLiteral("qz.page.device.") + QString::fromLatin1(ZazovoruVoda::rawValue(c.card).data()));
        if (QLatin1String(c.label) == QLatin1String("nothing"))
            continue;
        EXPECT_EQ(fact(view->content(), QString::fromUtf8(c.label)), QString::fromUtf8(c.expected));
    }
    // Readings: 0.4% is "<1%", 99.9% is "99%"; the memory page names its pressure; storage 92% in red.
    show(std::nullopt);
    // The same page is checked for texts that are not facts. The three live values come from
    // `pageLive`, and "12%" is the editor's 12.7 in the process list.
    show(DeviceCardID::cpu);
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("<1%")));
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("37%")));
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("99%")));
    // The processes link lists the busiest processes first.
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("12%")));
    show(std::nullopt);
    show(DeviceCardID::memory);
    auto *pressure = view->content()->findChild<QLabel *>(QStringLiteral("device-memory-pressure-title"));
    ASSERT_NE(pressure, nullptr);
    // The wording follows the reading's pressure level, which the fixture sets to warning; it is
    // not worked out from the used share of 9/16.
    EXPECT_EQ(pressure->text(), QStringLiteral("压力中等"));
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("结合持续压力与交换空间判断，先保存工作，再按需复核应用。")));
    show(std::nullopt);
    show(DeviceCardID::storage);
    auto *share = view->content()->findChild<QLabel *>(QStringLiteral("device-storage-percent"));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->text(), QStringLiteral("92%"));
    // Compared with the palette in force at this very label, so the check holds in whichever look
    // the page has.
    EXPECT_EQ(share->palette().color(QPalette::WindowText), WorkbenchEnvironment::paletteOf(share).danger());
}

// Without a disk reading the storage page keeps its layout and says nothing is known: the general title, "—" for
// every figure and for the share (in the neutral colour, never "0%" and never a wait for a sample that came), and
// "暂无读数" for the file system and mount point.
TEST_F(DeviceModuleViewTest, WithoutADiskReadingTheStoragePageShowsDashes)
{
    makeView();
    // Set after makeView, which would otherwise put the full reading back; the 4 seconds after it
    // let the model take the new one.
    sampler.next.disk.reset();
    advance(4);
    show(DeviceCardID::storage);
    // Makes sure that the model really lost the disk, so the dashes below are not those of a page
    // that is still waiting for a reading.
    ASSERT_FALSE(model->snapshot().disk);
    auto *share = view->content()->findChild<QLabel *>(QStringLiteral("device-storage-percent"));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->text(), QStringLiteral("—"));
    EXPECT_EQ(share->palette().color(QPalette::WindowText), WorkbenchEnvironment::paletteOf(share).secondaryText());
    auto *usage = view->content()->findChild<DeviceDetailCard *>(QStringLiteral("qz.device.detail.card.storage-usage"));
    ASSERT_NE(usage, nullptr);
    // With a reading the card can name the volume; without one it falls back to this general
    // title.
    EXPECT_EQ(usage->title(), QStringLiteral("启动磁盘"));
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("/ —")));
    // Two kinds of missing value: figures read "—", while names, the file system and the mount
    // point, read "暂无读数".
    const std::pair<const char *, const char *> facts[] = {
        {"可用空间", "—"},
        {"总容量", "—"},
        {"文件系统", "暂无读数"},
        {"挂载位置", "暂无读数"},
        {"磁盘读写", "读取 — · 写入 —"},
    };
    for (const auto &[label, value] : facts)
        EXPECT_EQ(fact(view->content(), QString::fromUtf8(label)), QString::fromUtf8(value)) << label;
    // The notice speaks of the volume the home folder lies on, with no container shared between volumes.
    auto *notice = view->content()->findChild<WBPageNote *>(QStringLiteral("device-detail-storage-notice"));
    ASSERT_NE(notice, nullptr);
    // The whole text is compared, so a change of its wording has to be made here too.
    EXPECT_EQ(
        notice->text(),
        QStringLiteral("存储按十进制显示（1 GB = 10 亿字节），约 30 秒刷新。可用空间 = 立即空闲 + 系统可回收（估算）；"
                       "读不到估算时只计立即空闲。这里是启动卷的容量，不等于硬盘标称容量；系统可回收不是 Quorvel "
                       "可以删除的文件。"));
}

// Every card has a detail page of its own built from the live model, the network and traffic cards too, although
// their tiles lead to the network page.
TEST_F(DeviceModuleViewTest, EveryCardsDetailPageIsBuiltFromTheLiveModel)
{
    makeView();
    for (const auto card :
         {DeviceCardID::cpu, DeviceCardID::thermal, DeviceCardID::network, DeviceCardID::traffic, DeviceCardID::profile,
          DeviceCardID::memory, DeviceCardID::storage, DeviceCardID::processes}) {
        SCOPED_TRACE(int(card));
        // Built directly, without opening the detail, so network and traffic need no host request.
        // The body has no parent here and is owned by this scope.
        const std::unique_ptr<QWidget> body(view->makeDetailBody(card));
        EXPECT_NE(body, nullptr);
    }
}

TEST_F(DeviceModuleViewTest, TheMemoryCompositionBarReadsItsSharesAndLiesOnTheSelectedFill)
{
    ZazovoruVoda::DeviceMemorySnapshot memory = *reading().memory;
    // Half a GiB, so the compressed part reads in MB and its share is small but not zero. It is
    // set before makeView so that the samples taken there already carry it.
    memory.compressed = GiB / 2;
    pageLive.memory = memory;
    makeView();
    show(DeviceCardID::memory);
    const auto bars = view->content()->findChildren<DeviceShareBar *>();
    ASSERT_FALSE(bars.isEmpty());
    DeviceShareBar *composition = bars.first();
    ASSERT_TRUE(model->snapshot().memory);
    const auto &shown = *model->snapshot().memory;
    // The first comparison ties the text to the model's figures; the literal one after it pins the
    // formatting as well, which the first would miss if the formatter itself changed.
    EXPECT_EQ(composition->accessibleName(), QStringLiteral("应用 ") + DeviceFormat::bytes(shown.application) +
                                                 QStringLiteral("，固定 ") + DeviceFormat::bytes(shown.wired) +
                                                 QStringLiteral("，压缩 ") + DeviceFormat::bytes(shown.compressed) +
                                                 QStringLiteral("，可用 ") + DeviceFormat::bytes(shown.available));
    EXPECT_EQ(composition->accessibleName(), QStringLiteral("应用 6.0 GB，固定 2.0 GB，压缩 512 MB，可用 7.0 GB"));
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(composition);
    // The track stands for the available memory: the bar draws shares for application, wired and
    // compressed only, and what they leave uncovered is free.
    EXPECT_EQ(composition->trackColor(palette), palette.selectedFill());
    ASSERT_EQ(composition->shares().size(), 3u);
    // 0.5 of 16 GiB, which is 0.03125 of the bar's width.
    EXPECT_DOUBLE_EQ(composition->shares()[2].fraction, 0.5 / 16);
}

// The usage card stacks its items 8 apart; the composition bar and the legend each stand 2 further down, inside
// their own place in the stack.
TEST_F(DeviceModuleViewTest, TheMemoryBarAndLegendStandTwoBelowTheCardsSpacing)
{
    makeView();
    // Geometry is read below, and hidden widgets may not have been laid out yet.
    root->show();
    show(DeviceCardID::memory);
    auto *usage = view->content()->findChild<DeviceDetailCard *>(QStringLiteral("qz.device.detail.card.memory-usage"));
    ASSERT_NE(usage, nullptr);
    QCoreApplication::processEvents();
    QVBoxLayout *body = usage->body();
    ASSERT_GE(body->count(), 3);
    // The first three items of the card's stack are the headline figure, the place of the bar and
    // the place of the legend. Their spacing is checked between the places, the extra 2 inside
    // them.
    const QRect headline = body->itemAt(0)->geometry();
    const QRect barPlace = body->itemAt(1)->geometry();
    const QRect legendPlace = body->itemAt(2)->geometry();
    auto *bar = usage->findChild<DeviceShareBar *>();
    QWidget *legend = body->itemAt(2)->widget();
    ASSERT_TRUE(bar && legend);
    // Bar and legend entries are nested deeper than the stack's items, so their tops are converted
    // to the card's coordinates before they are compared.
    const auto topIn = [usage](const QWidget *widget) { return widget->mapTo(usage, QPoint(0, 0)).y(); };
    // The legend's highest entry decides where it visibly begins; starting from the largest int
    // lets the first entry replace it.
    int legendTop = std::numeric_limits<int>::max();
    for (const QWidget *item : legend->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        legendTop = std::min(legendTop, topIn(item));
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that
    // the gap starts from.
    EXPECT_EQ(barPlace.top() - (headline.bottom() + 1), 8);
    EXPECT_EQ(legendPlace.top() - (barPlace.bottom() + 1), 8);
    EXPECT_EQ(bar->height(), 5);
    EXPECT_EQ(topIn(bar) - barPlace.top(), 2);
    EXPECT_EQ(legendTop - legendPlace.top(), 2);
}

// The kit's card header is a 22-point row 10 above the body with its trailing note in the accent, and a legend
// entry a 6-point dot, its title in the text colour and its value in ink.
TEST(DeviceDetailKitTest, TheCardHeaderAndTheLegendEntryAreDrawnAsDesigned)
{
    QWidget root;
    WorkbenchEnvironment::apply(&root, WorkbenchEnvironmentValues{});
    auto *card = new DeviceDetailCard(QStringLiteral("内存占用最多"), QStringLiteral("macwindow"), 0,
                                      QStringLiteral("qz.device.detail.card.memory-top"),
                                      QStringLiteral("查看全部进程 ›"), &root);
    card->resize(400, 120);
    // The body begins below the card's 14-point padding, the 22-point header and the gap of 10,
    // which is 46 in all.
    EXPECT_EQ(card->body()->contentsMargins().top(), 14 + 22 + 10);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(card);
    // Drawn at scale 1, so the pixel coordinates below equal points in the card.
    const QImage drawn = KitRender::grab(card, 1);
    // The note stands at the header's right end: some of its pixels are the accent.
    int accent = 0;
    // Scans the header's row, y from 14 to 35, over the last 90 points before the right padding, x
    // from 296 to 385, where the trailing note ends.
    for (int y = 14; y < 14 + 22; ++y)
        for (int x = 400 - 14 - 90; x < 400 - 14; ++x) {
            const QColor seen = drawn.pixelColor(x, y);
            // Smoothed glyph edges mix with the background, so a pixel counts as accent when each
            // channel is within 24 of it. The comparison is a bool and adds 0 or 1.
            accent += std::abs(seen.red() - palette.accent().red()) < 24 &&
                      std::abs(seen.green() - palette.accent().green()) < 24 &&
                      std::abs(seen.blue() - palette.accent().blue()) < 24;
        }
    EXPECT_GT(accent, 10) << "the trailing note is not drawn in the accent";

    // The dot's colour is given as a function of the palette and not as a fixed colour, so it can
    // follow a change of look.
    QWidget *item = makeDeviceLegendItem(
        QStringLiteral("应用"), QStringLiteral("6.0 GB"), [](const ThemePalette &look) { return look.accent(); },
        &root);
    // The direct children come in the order in which they were added: dot, title, value.
    const QList<QWidget *> parts = item->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0]->size(), QSize(6, 6));
    const auto *title = qobject_cast<DeviceKitLabel *>(parts[1]);
    const auto *value = qobject_cast<DeviceKitLabel *>(parts[2]);
    ASSERT_TRUE(title && value);
    EXPECT_EQ(title->text(), QStringLiteral("应用"));
    EXPECT_EQ(title->role(), DeviceKitLabel::Role::text);
    EXPECT_EQ(value->role(), DeviceKitLabel::Role::ink);

    // The list header: a 16-pt line with 4 pt before the first row.
    QWidget *header = makeDevicePreviewHeader(QStringLiteral("名称"), QStringLiteral("CPU 占用"), &root);
    // The header is not shown, so its height is set from its hint and the layout is run by hand
    // before any geometry is read.
    header->resize(400, header->sizeHint().height());
    header->layout()->activate();
    const auto texts = header->findChildren<DeviceKitLabel *>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(header->height(), 16 + 4);
    for (const DeviceKitLabel *text : texts)
        EXPECT_EQ(text->geometry().top(), 0) << text->text().toStdString();
    // The text line ends at 16 of the header's 20 points; the remaining 4 are the space before the
    // first row.
    EXPECT_EQ(texts[0]->geometry().bottom() + 1, 16);
}

// A linked card is one button to a screen reader too: its press action runs the card's action, once.
// A process's icon only decorates the name beside it: assistive technology neither reads it nor stops on it,
// whether it shows the application's picture or the stand-in symbol.
TEST(DeviceDetailKitTest, AProcessIconIsHiddenFromAssistiveTechnology)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    // A null icon makes the view fall back to its symbol, so both ways of drawing are covered by
    // the same checks.
    const struct
    {
        const char *label;
        QIcon icon;
    } cases[] = {{"an application's picture", QIcon(picture)}, {"no picture: the stand-in", QIcon()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QWidget root;
        auto *icon = new DeviceProcessIconView(c.icon, 16, &root);
        root.show();
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(icon);
        ASSERT_NE(element, nullptr);
        // Three separate signs of being hidden: the invisible state keeps a reader from it, it
        // offers no focus stop, and it has no name to read out.
        EXPECT_TRUE(element->state().invisible);
        EXPECT_FALSE(element->state().focusable);
        EXPECT_TRUE(element->text(QAccessible::Name).isEmpty());
    }
}

// A linked card has to announce itself as a button and offer the press action, since assistive
// technology does not click with a pointer.
TEST(DeviceDetailKitTest, AssistiveTechnologyPressesALinkedCardLikeAClick)
{
    QWidget root;
    WorkbenchEnvironment::apply(&root, WorkbenchEnvironmentValues{});
    int runs = 0;
    auto *card = new DeviceLinkedDetailCard(
        QStringLiteral("相关进程"), QStringLiteral("macwindow"), QStringLiteral("qz.device.detail.card.cpu-processes"),
        QStringLiteral("查看全部进程"), QStringLiteral("查看全部进程"), 0, [&runs] { ++runs; }, &root);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("查看全部进程"));
    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // One press gives one run. A card that answered both the action and an event made from it
    // would count 2.
    EXPECT_EQ(runs, 1);
}

TEST_F(DeviceModuleViewTest, ProcessesPageHasItsFrameRefreshAndAnExplorerSlot)
{
    // 1000 points leave more than 650 for the list, so the page takes its upper limit of 650.
    makeView(1000);
    show(DeviceCardID::processes);
    auto *body = view->content()->findChild<QWidget *>(QStringLiteral("device-detail-body-processes"));
    ASSERT_NE(body, nullptr);
    // The limit may stand as a maximum height before the layout has applied it, so either form is
    // accepted.
    EXPECT_EQ(body->height() == 650 || body->maximumHeight() == 650, true);
    const auto refresh = view->content()->findChildren<WBButton *>();
    bool found = false;
    for (auto *button : refresh)
        found = found || button->label().text == QStringLiteral("刷新");
    EXPECT_TRUE(found);

    // A supplied explorer body takes the frame.
    DeviceModuleViewEnvironment environment;
    // A second view over the same model, this time with an explorer factory; the view from
    // makeView stays as it is.
    environment.system = &machine;
    environment.processExplorerFactory = [](DeviceModulePageModel &) {
        auto *explorer = new QWidget;
        explorer->setObjectName(QStringLiteral("explorer"));
        return explorer;
    };
    // The inputs stay empty: this view has no host to report to, and the page must manage without
    // the callbacks.
    DeviceModulePageInputs inputs;
    DeviceModuleView other(*model, std::move(inputs), std::move(environment));
    other.page().openCard(DeviceCardID::processes);
    other.synchronize();
    // Guarded, because the test ends by checking that the widget has been deleted.
    QPointer<QWidget> explorer = other.content()->findChild<QWidget *>(QStringLiteral("explorer"));
    ASSERT_NE(explorer, nullptr);

    // The same explorer lives through the rebuild of every sample and goes with the processes page.
    advance(2);
    other.synchronize();
    EXPECT_EQ(other.content()->findChild<QWidget *>(QStringLiteral("explorer")), explorer.data());
    // Leaving the detail and synchronizing takes the explorer down with the page; nothing keeps it
    // for a later visit.
    other.page().closeDetail();
    other.synchronize();
    EXPECT_TRUE(explorer.isNull());
}

// Every detail page draws its controls' outlines but the processes page, whose header action and explorer go
// without, though the window's look has them on; back on the dashboard they are the window's again.
TEST_F(DeviceModuleViewTest, OnlyTheProcessesPageTurnsControlBordersOff)
{
    ProcfsProcessRereader rereader("/proc");
    FakeApplicationWindowCloser windows;
    const PosixProcessSignalling ownProcess;
    // The service works on the real process table and can send real signals. This test only opens
    // pages and triggers no action.
    DeviceProcessActionService service(
        rereader, windows, DeviceProcessActionIdentity::of(ownProcess),
        [&](std::int32_t pid, int signal) { return ownProcess.sendSignal(pid, signal); });
    // The factory passes on the page's search text and sort order, so a list opened through a
    // process link starts in the order that link chose.
    makeView(900, 1120, [&](DeviceModulePageModel &page) -> QWidget * {
        return DeviceProcessExplorerView::forDeviceModel(*model, service, {}, {}, page.query(), page.processSort(),
                                                         page.ascending());
    });
    // The window's look must have outlines on, or their absence on the processes page would prove
    // nothing.
    ASSERT_TRUE(WorkbenchEnvironment::of(view).controlBorders);
    struct Row
    {
        DeviceCardID card;
        bool borders;
    };
    const Row rows[] = {{DeviceCardID::profile, true}, {DeviceCardID::cpu, true},       {DeviceCardID::memory, true},
                        {DeviceCardID::thermal, true}, {DeviceCardID::storage, true},   {DeviceCardID::network, true},
                        {DeviceCardID::traffic, true}, {DeviceCardID::processes, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(ZazovoruVoda::rawValue(row.card).data());
        open(row.card);
        const QList<WBButton *> buttons = view->content()->findChildren<WBButton *>();
        // An empty list would let the loop below pass without checking a single button.
        ASSERT_FALSE(buttons.isEmpty());
        for (const WBButton *button : buttons)
            EXPECT_EQ(WorkbenchEnvironment::of(button).controlBorders, row.borders)
                << button->label().text.toStdString();
    }
    open(DeviceCardID::processes);
    auto *explorer = view->content()->findChild<DeviceProcessExplorerView *>();
    ASSERT_NE(explorer, nullptr);
    bool refresh = false;
    // The refresh action stands in the page's header, outside the explorer, yet shares the
    // borderless look, so it is looked for by its own title.
    for (const WBButton *button : view->content()->findChildren<WBButton *>())
        refresh = refresh || button->label().text == QStringLiteral("刷新");
    EXPECT_TRUE(refresh) << "the header's action is drawn without its outline too";
    show(std::nullopt);
    // The setting belongs to the processes page alone; the dashboard's buttons must follow the
    // window's look again after it.
    for (const WBButton *button : view->content()->findChildren<WBButton *>())
        EXPECT_TRUE(WorkbenchEnvironment::of(button).controlBorders) << button->label().text.toStdString();
}

TEST_F(DeviceModuleViewTest, SamplesLeaveTheProcessesPageAloneSoRowsUnderThePointerHoldStill)
{
    // The page builds itself again after every sample. The processes page shows nothing a sample changes but the
    // explorer, which follows the readings itself; taking the explorer out and back would tell its list that the
    // pointer left, and the rows would move under a resting pointer.
    ProcfsProcessRereader rereader("/proc");
    FakeApplicationWindowCloser windows;
    const PosixProcessSignalling ownProcess;
    DeviceProcessActionService service(
        rereader, windows, DeviceProcessActionIdentity::of(ownProcess),
        [&](std::int32_t pid, int signal) { return ownProcess.sendSignal(pid, signal); });
    makeView(900, 1120, [&](DeviceModulePageModel &page) -> QWidget * {
        return DeviceProcessExplorerView::forDeviceModel(*model, service, {}, {}, page.query(), page.processSort(),
                                                         page.ascending());
    });
    // The processes in this order by CPU, their figures new at every sample.
    int sample = 0;
    // Makes a process list in the given order by processor use: 5 points apart by place and 0.1
    // lower at each call. The first call gives 60, 55, 50, the second 59.9, 54.9, 49.9, so the
    // figures are new while the order is the one asked for.
    const auto reading = [&](const std::vector<std::int32_t> &pids) {
        std::vector<ZazovoruVoda::DeviceProcess> processes;
        for (std::size_t index = 0; index < pids.size(); ++index) {
            ZazovoruVoda::DeviceProcess process;
            process.pid = pids[index];
            process.name = "p" + std::to_string(pids[index]);
            // The same start time in each sample, so a pid stands for the same process throughout
            // and not for a new one that reuses the number.
            process.startedMicroseconds = 1;
            process.cpuPercent = 60.0 - 5.0 * double(index) - 0.1 * sample;
            processes.push_back(process);
        }
        ++sample;
        return processes;
    };
    sampler.next.processes = reading({1, 2, 3, 4, 5});
    advance(2);
    root->show();
    show(DeviceCardID::processes);
    auto *explorer = view->content()->findChild<DeviceProcessExplorerView *>();
    ASSERT_NE(explorer, nullptr);
    // The explorer prepares its rows asynchronously, so the list is read only once that work is
    // done.
    ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
    // Reads the rows as the list shows them, top to bottom, which while rows are held differs from
    // the order in the newest sample.
    const auto shownPIDs = [&] {
        std::vector<std::int32_t> pids;
        const DeviceProcessListModel &rows = explorer->listModel();
        for (int row = 0; row < rows.rowCount(); ++row)
            pids.push_back(rows.processAt(rows.index(row, 0))->pid);
        return pids;
    };
    ASSERT_EQ(shownPIDs(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    QTreeView *list = explorer->listView();
    // Rests the real pointer on the middle row, process 3, so that processes can come and go both
    // above and below it.
    QCursor::setPos(list->viewport()->mapToGlobal(list->visualRect(explorer->listModel().indexOfProcess(3)).center()));
    ASSERT_TRUE(TestSupport::processUntil([&] { return explorer->rowsHeld(); }));

    int hides = 0;
    // Counts hide events sent to the explorer. Taking it out of the page and putting it back would
    // hide it for a moment, which a check of the final state could not see. It returns false, so
    // events go on as usual.
    struct HideCounter : QObject
    {
        int &count;
        explicit HideCounter(int &count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Hide;
            return false;
        }
    } filter(hides);
    explorer->installEventFilter(&filter);
    const QPointer<QWidget> content = view->content();
    struct Case
    {
        const char *name;
        std::vector<std::int32_t> pids;
    };
    // The rows change the newest sample step by step: same order, 1 gone, 6 new at the top, then 4
    // gone and 7 new at the end. The list has to keep showing 1 to 5 throughout, because the rows
    // are held under the pointer.
    const Case cases[] = {
        {"new figures only", {1, 2, 3, 4, 5}},
        {"a process above ends", {2, 3, 4, 5}},
        {"a process starts above", {6, 2, 3, 4, 5}},
        {"one below ends and another starts", {6, 2, 3, 5, 7}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        sampler.next.processes = reading(item.pids);
        advance(2);
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        EXPECT_EQ(view->content(), content.data()) << "the page was built again";
        // The count runs over the rows without being reset, so a single hide fails that row and
        // the ones after it.
        EXPECT_EQ(hides, 0) << "the explorer left the screen";
        EXPECT_TRUE(explorer->rowsHeld());
        EXPECT_EQ(shownPIDs(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    }
    // Counting stops before the change of look, where the page is rebuilt and the explorer does
    // move to a new parent.
    explorer->removeEventFilter(&filter);

    // A new look builds the page again around the same explorer.
    KitRender::applyEnvironment(root.get(), DarireriAppearance::dark, false);
    // The rebuild follows the change of look through the event loop, so the content is compared
    // after a turn of it.
    QCoreApplication::processEvents();
    EXPECT_NE(view->content(), content.data());
    EXPECT_EQ(view->content()->findChild<DeviceProcessExplorerView *>(), explorer);
}

TEST_F(DeviceModuleViewTest, EachSheetHasItsTitleRowsAndDone)
{
    makeView();
    // A copy in the order of the fixture: the editor first, bash second. The sheets below are
    // opened on these values.
    const auto processes = model->snapshot().processes;
    ASSERT_EQ(processes.size(), 2u);
    struct Case
    {
        DeviceSheet sheet;
        const char *title;
        const char *label;
        const char *expected;
    };
    // The coverage of 8 seconds is the time makeView advances the clock. The 52 °C is the 52.4 set
    // there, and the missing GPU reading gives "暂无读数" for its temperature and "暂无" for its
    // sensors.
    const Case cases[] = {
        {DeviceSheet::ofProcess(processes[0]), "editor", "CPU", "12%"},
        {DeviceSheet::ofProcess(processes[0]), "editor", "驻留内存", "512 MB"},
        {DeviceSheet::ofProcess(processes[1]), "bash", "进程 ID", "77"},
        {DeviceSheet::of(DeviceSheet::Kind::coverage), "网络采集详情", "今天有效采集时长", "8 秒"},
        {DeviceSheet::of(DeviceSheet::Kind::sensors), "设备数据来源", "CPU／GPU 温度", "52 °C／暂无读数"},
        {DeviceSheet::of(DeviceSheet::Kind::sensors), "设备数据来源", "CPU 采样点", "3 个"},
        {DeviceSheet::of(DeviceSheet::Kind::sensors), "设备数据来源", "GPU 采样点", "暂无"},
        {DeviceSheet::of(DeviceSheet::Kind::thresholds), "状态颜色规则", "CPU 温度", "达到 85°C 为高温"},
        {DeviceSheet::of(DeviceSheet::Kind::thresholds), "状态颜色规则", "紧张", "使用率达到 90%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        int dismissed = 0;
        std::unique_ptr<QWidget> sheet(view->makeSheet(c.sheet, [&dismissed] { ++dismissed; }));
        // The sheet is itself a dialog frame, so its title is read from the frame and not searched
        // for among the labels.
        auto *frame = qobject_cast<WorkbenchDialogFrame *>(sheet.get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(fact(sheet.get(), QString::fromUtf8(c.label)), QString::fromUtf8(c.expected));
        auto *done = sheet->findChild<QAbstractButton *>(QStringLiteral("device-sheet-done"));
        ASSERT_NE(done, nullptr);
        // The done button only calls the given callback; taking the sheet off the screen is left
        // to whoever presented it.
        done->click();
        EXPECT_EQ(dismissed, 1);
    }
    // Only a process with a path shows its path line.
    std::unique_ptr<QWidget> withPath(view->makeSheet(DeviceSheet::ofProcess(processes[0]), [] {}));
    std::unique_ptr<QWidget> withoutPath(view->makeSheet(DeviceSheet::ofProcess(processes[1]), [] {}));
    EXPECT_NE(withPath->findChild<QLabel *>(QStringLiteral("device-process-path")), nullptr);
    EXPECT_EQ(withoutPath->findChild<QLabel *>(QStringLiteral("device-process-path")), nullptr);
    // The process sheet's note says what the figures mean and where quitting is done, whole.
    QStringList texts;
    // The note is matched by its plain words, which may stand in a label's text or in its
    // accessible name, so both are gathered.
    for (const QLabel *label : withoutPath->findChildren<QLabel *>())
        texts << label->text() << label->accessibleName();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "这是打开详情时的样本。CPU 以整台设备的处理能力为 100%，不是单个核心百分比；驻留内存可能包含共享页。"
        "可从进程列表右侧的操作菜单请求退出；应用优先正常退出，强制结束需要另行确认。")))
        << texts.join(QLatin1Char('|')).toStdString();
}

// Return is a sheet's default action: 完成 on the information sheets, 保存 on the network options, from a focused
// check box or from nowhere in particular; a focused 取消 takes the key itself and saves nothing.
TEST_F(DeviceModuleViewTest, ReturnInASheetIsItsDefaultActionUnlessAnotherButtonHasTheFocus)
{
    makeView();
    // `saves` tells whether a stored list is expected afterwards. Each row dismisses the sheet, so
    // dismissal alone would not tell saving from cancelling.
    struct Case
    {
        const char *name;
        DeviceSheet sheet;
        const char *focused;
        bool dismisses;
        bool saves;
    };
    const Case cases[] = {
        {"the sensors sheet, nothing focused", DeviceSheet::of(DeviceSheet::Kind::sensors), nullptr, true, false},
        {"the network options from the automatic box", DeviceSheet::of(DeviceSheet::Kind::networkOptions),
         "device-network-automatic", true, true},
        {"the network options on a focused 取消", DeviceSheet::of(DeviceSheet::Kind::networkOptions), "取消", true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to automatic, which the model holds as no list at all. A list found after the key
        // can then only come from a save in this row.
        model->selectInterfaces(std::nullopt);
        settle();
        int dismissed = 0;
        std::unique_ptr<QWidget> sheet(view->makeSheet(c.sheet, [&dismissed] { ++dismissed; }));
        sheet->resize(470, 600);
        sheet->show();
        QWidget *target = sheet.get();
        if (c.focused != nullptr) {
            // The focused button is given by object name or, for buttons checked by their caption,
            // by text; the name is tried first.
            target = sheet->findChild<QAbstractButton *>(QString::fromUtf8(c.focused));
            if (target == nullptr)
                for (auto *button : sheet->findChildren<QAbstractButton *>())
                    if (button->text() == QString::fromUtf8(c.focused))
                        target = button;
            ASSERT_NE(target, nullptr);
            // Turns the automatic choice off. Saving while it is on would store no list, and the
            // row could not show that the save happened.
            if (c.saves)
                static_cast<QAbstractButton *>(target)->click(); // the explicit choice, so saving stores a list
            target->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(target, Qt::Key_Return);
        settle();
        EXPECT_EQ(dismissed, c.dismisses ? 1 : 0);
        EXPECT_EQ(model->selectedInterfaceIDs().has_value(), c.saves);
    }
}

// The data sources sheet is taller than its 390-point body, and only its buttons take the focus: from them the
// page keys scroll it, so the keyboard reaches its last rows and its note.
TEST_F(DeviceModuleViewTest, ThePageKeysScrollALongSheetFromItsButtons)
{
    makeView();
    std::unique_ptr<QWidget> sheet(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::sensors), [] {}));
    sheet->resize(470, 600);
    sheet->show();
    QCoreApplication::processEvents();
    auto *frame = qobject_cast<WorkbenchDialogFrame *>(sheet.get());
    ASSERT_NE(frame, nullptr);
    QScrollBar *bar = frame->body()->scrollView()->verticalScrollBar();
    // Without something to scroll, the checks on the bar below would say nothing about the keys.
    ASSERT_GT(bar->maximum(), 0) << "the sheet fits: nothing to scroll";
    auto *done = sheet->findChild<QAbstractButton *>(QStringLiteral("device-sheet-done"));
    ASSERT_NE(done, nullptr);
    // The keys go to the button and not to the scroll area, which is the situation of a keyboard
    // user who cannot focus the text itself.
    done->setFocus(Qt::TabFocusReason);
    QTest::keyClick(done, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(done, Qt::Key_End);
    // End and Home go to the very ends, so exact values are checked; for the page keys only the
    // direction is, as their step depends on the visible height.
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(done, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
    QTest::keyClick(done, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(done->hasFocus()) << "scrolling leaves the focus on the button";
}

TEST_F(DeviceModuleViewTest, NetworkOptionsSaveTheChoiceIntoTheModel)
{
    makeView();
    ASSERT_FALSE(model->interfaces().empty());
    // A copy of the id, since saving and sampling may replace the model's interface list.
    const std::string id = model->interfaces().front().id;
    int dismissed = 0;
    std::unique_ptr<QWidget> sheet(
        view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::networkOptions), [&dismissed] { ++dismissed; }));
    auto *automatic = sheet->findChild<QAbstractButton *>(QStringLiteral("device-network-automatic"));
    auto *box = sheet->findChild<QAbstractButton *>(QStringLiteral("device-interface-") + QString::fromStdString(id));
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(automatic->isChecked());
    // The automatic choice shows the default interfaces ticked and disabled.
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    // Turning automatic off enables the boxes and keeps their ticks, so the next click takes the
    // default interface out of the choice.
    automatic->click();
    EXPECT_TRUE(box->isEnabled());
    box->click();
    sheet->findChild<QAbstractButton *>(QStringLiteral("device-network-save"))->click();
    settle();
    EXPECT_EQ(dismissed, 1);
    ASSERT_TRUE(model->selectedInterfaceIDs());
    // A stored but empty list means that no interface is counted, which is different from none
    // stored, the automatic choice. The save must keep the two apart.
    EXPECT_TRUE(model->selectedInterfaceIDs()->empty());

    // A stored interface that has gone keeps its place in the choice; "开始新记录" asks before it acts.
    model->selectInterfaces(std::vector<std::string>{"gone0"});
    settle();
    std::unique_ptr<QWidget> again(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::networkOptions), [] {}));
    auto *automaticAgain = again->findChild<QAbstractButton *>(QStringLiteral("device-network-automatic"));
    auto *boxAgain =
        again->findChild<QAbstractButton *>(QStringLiteral("device-interface-") + QString::fromStdString(id));
    EXPECT_FALSE(automaticAgain->isChecked());
    EXPECT_FALSE(boxAgain->isChecked());
    // The button for a new record has a presenter of its own, which is what puts the question
    // between the click and the action.
    EXPECT_NE(again->findChild<QObject *>(QStringLiteral("device-network-new-record-presenter")), nullptr);
    // Adds the interface that exists to the stored choice. The save must keep "gone0" although the
    // sheet has no current interface to match it.
    boxAgain->click();
    again->findChild<QAbstractButton *>(QStringLiteral("device-network-save"))->click();
    settle();
    ASSERT_TRUE(model->selectedInterfaceIDs());
    auto stored = *model->selectedInterfaceIDs();
    // The order of the saved list is not part of the check. After sorting, "eth0" comes before
    // "gone0", as in the expected list.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{id, "gone0"}));
}

// Each interface's tick names its interface and its state together, as the row shows them: a screen reader on the
// tick hears "虚拟网卡", "活跃" or "未连接" with it, and the state beside it is not read a second time.
TEST_F(DeviceModuleViewTest, EachInterfaceTickIsNamedWithItsState)
{
    makeView();
    ASSERT_FALSE(model->interfaces().empty());
    std::unique_ptr<QWidget> sheet(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::networkOptions), [] {}));
    for (const auto &interface : model->interfaces()) {
        SCOPED_TRACE(interface.id);
        // Virtual is asked first, so an active virtual interface is named "虚拟网卡" and not "活跃".
        const QString state = interface.isVirtual  ? QStringLiteral("虚拟网卡")
                              : interface.isActive ? QStringLiteral("活跃")
                                                   : QStringLiteral("未连接");
        auto *box = sheet->findChild<QAbstractButton *>(QStringLiteral("device-interface-") +
                                                        QString::fromStdString(interface.id));
        ASSERT_NE(box, nullptr);
        QAccessibleInterface *tick = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(tick, nullptr);
        EXPECT_EQ(tick->role(), QAccessible::CheckBox);
        EXPECT_EQ(tick->text(QAccessible::Name), box->text() + QStringLiteral("，") + state);
        // Looks at the labels beside the tick in its row. The one showing the state stays visible
        // but has to be hidden from assistive technology, because the tick's name already carries
        // it.
        for (QLabel *label : box->parentWidget()->findChildren<QLabel *>()) {
            if (label->text() == state) {
                EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(label)) << "the state is read twice";
            }
        }
    }
}

// A sheet's note keeps 4 points between its lines: wrapped to several lines at a narrow width, it stands 4 taller a
// line than the same text set solid.
TEST_F(DeviceModuleViewTest, SheetNotesKeepFourPointsBetweenTheirLines)
{
    makeView();
    ASSERT_FALSE(model->snapshot().processes.empty());
    std::unique_ptr<QWidget> sheet(view->makeSheet(DeviceSheet::ofProcess(model->snapshot().processes.front()), [] {}));
    QLabel *note = nullptr;
    // Found by the accessible name, which holds the words as plain text.
    for (QLabel *label : sheet->findChildren<QLabel *>())
        if (label->accessibleName().startsWith(QStringLiteral("这是打开详情时的样本。")))
            note = label;
    ASSERT_NE(note, nullptr);
    // The same words in the same font with Qt's ordinary line height, as the measure to compare
    // with.
    QLabel solid(note->accessibleName());
    solid.setFont(note->font());
    solid.setWordWrap(true);
    const int width = 220;
    // Line count from the plain label: its height at 220 points divided by the font's line
    // spacing, rounded because the division need not come out whole.
    const int lines = std::lround(double(solid.heightForWidth(width)) / QFontMetrics(note->font()).lineSpacing());
    ASSERT_GE(lines, 3) << "the note wraps at this width";
    // With 5 lines the difference should be about 20. The tolerance of 4 allows for the last line
    // having no space after it, which would give 16.
    EXPECT_NEAR(note->heightForWidth(width) - solid.heightForWidth(width), 4 * lines, 4)
        << "the lines are not 4 points apart";
}

// The network options sheet's three actions stand together at the trailing end of its action row, in the order
// "开始新记录", "取消", "保存", evenly spaced.
TEST_F(DeviceModuleViewTest, TheNetworkOptionsActionsStandTogetherAtTheTrailingEnd)
{
    makeView();
    std::unique_ptr<QWidget> sheet(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::networkOptions), [] {}));
    // At least 470 points wide, wider if the content asks for it, so the action row is measured
    // with room to spare and any stretch in it would show.
    sheet->resize(sheet->sizeHint().expandedTo(QSize(470, 0)));
    sheet->show();
    QCoreApplication::processEvents();
    const auto button = [&sheet](const QString &title) -> QWidget * {
        for (WBButton *each : sheet->findChildren<WBButton *>())
            if (each->label().text == title)
                return each;
        return nullptr;
    };
    QWidget *restart = button(QStringLiteral("开始新记录"));
    QWidget *cancel = button(QStringLiteral("取消"));
    QWidget *save = button(QStringLiteral("保存"));
    ASSERT_TRUE(restart && cancel && save);
    const auto leftOf = [&sheet](const QWidget *widget) { return widget->mapTo(sheet.get(), QPoint(0, 0)).x(); };
    const int firstGap = leftOf(cancel) - (leftOf(restart) + restart->width());
    const int secondGap = leftOf(save) - (leftOf(cancel) + cancel->width());
    EXPECT_GT(firstGap, 0);
    // Equal gaps rule out a stretch between two of the buttons, and the next check rules out a row
    // that starts at the left edge.
    EXPECT_EQ(firstGap, secondGap) << "a stretch stands between the actions";
    EXPECT_GT(leftOf(restart), sheet->width() / 3) << "the first action is not at the trailing end";
}

// A sample reaches an open detail page in place: the page keeps its widgets, where it was scrolled to and the
// readout under a pointer resting on its chart, and shows the new figure; only opening another detail goes back to
// the top.
TEST_F(DeviceModuleViewTest, ASampleUpdatesTheOpenDetailPageInPlaceAndAnotherDetailStartsAtTheTop)
{
    // A window of only 300 points makes each page in the table taller than its viewport, so there
    // is a scroll position to lose.
    makeView(300, 1120);
    root->show();
    QCoreApplication::processEvents();
    const auto text = [](const std::string &value) { return QString::fromStdString(value); };
    // `change` alters what the next sample will read, and `shows` gives the text that must then be
    // on the page.
    struct Case
    {
        DeviceCardID card;
        std::function<void()> change;
        std::function<QString()> shows;
    };
    // The network row doubles the bytes per interval: 252000 over 2 seconds is 126000 bytes per
    // second, up from 63000. Processor, memory and network change the live sampler; temperature,
    // storage and device name change the slower snapshot.
    const Case cases[] = {
        {DeviceCardID::cpu,
         [this] {
             pageLive.cpu = DeviceCPUUsage{81.5, 0.4, 99.9};
         },
         [] { return DeviceFormat::percent(81.5); }},
        {DeviceCardID::memory, [this] { pageLive.memory->used = 10 * GiB; },
         [] { return DeviceFormat::bytes(10 * GiB); }},
        {DeviceCardID::thermal, [this] { sampler.temperature = 71.6; }, [] { return DeviceFormat::temperature(71.6); }},
        {DeviceCardID::network, [this] { pageLive.step = 252000; }, [] { return DeviceFormat::rate(126000.0); }},
        {DeviceCardID::storage, [this] { sampler.next.disk->used = 470'000'000'000; },
         [text] { return text(ZazovoruVoda::ByteCount::formatted(std::uint64_t(470'000'000'000))); }},
        {DeviceCardID::profile, [this] { sampler.next.deviceName = "新工作站"; },
         [] { return QStringLiteral("新工作站"); }},
    };
    // Taken once for the whole test, as the scroll view stays while the content inside it changes.
    QScrollBar *bar = view->scrollView()->verticalScrollBar();
    for (const Case &c : cases) {
        SCOPED_TRACE(ZazovoruVoda::rawValue(c.card));
        open(c.card);
        ASSERT_GT(bar->maximum(), 0) << "the page is not taller than its viewport";
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        const QPointer<QWidget> content = view->content();
        // A pointer resting over the chart's newest samples.
        const QPointer<WBHistoryChart> chart = content->findChild<WBHistoryChart *>();
        // Pages without a chart skip the pointer part and are still checked for content, scrolling
        // and figure.
        if (chart) {
            const QRectF plot = chart->plotRect();
            // Two points inside the right edge, where the newest samples are, because the chart
            // ends at the fixture clock's now.
            const QPointF at(plot.right() - 2, plot.center().y());
            QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(chart.data(), &move);
            ASSERT_TRUE(chart->hover());
        }
        const QString readout = chart ? chart->readoutText() : QString();
        // The new figure must not be there yet, or finding it after the sample would prove
        // nothing.
        EXPECT_FALSE(hasText(content, c.shows())) << "the figure is shown before its sample";

        c.change();
        // Two samples, so both the live readings and the snapshot have come round with the change.
        advance(4);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->content(), content.data()) << "a sample built the page anew";
        EXPECT_EQ(bar->value(), scrolled) << "a sample moved the page";
        EXPECT_TRUE(hasText(view->content(), c.shows())) << c.shows().toStdString();
        if (chart) {
            EXPECT_EQ(content->findChild<WBHistoryChart *>(), chart.data()) << "a sample made the chart anew";
            EXPECT_TRUE(chart->hover()) << "a sample took the pointer's readout away";
            EXPECT_FALSE(chart->readoutText().isEmpty());
            // The readout's text may change as samples move under the pointer, so it is checked
            // for being there before and after and not for being equal.
            EXPECT_FALSE(readout.isEmpty());
        }
    }

    // Another detail, opened from a page scrolled to its end, starts at its top.
    show(std::nullopt);
    show(DeviceCardID::thermal);
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0);
    // Goes from one detail straight to another without the dashboard in between, and without
    // synchronize(), so the page has to follow by itself.
    view->page().openCard(DeviceCardID::cpu);
    // Two turns of the event loop, so that work posted during the first, such as the scroll after
    // the rebuild, has run too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->content()->objectName(), QStringLiteral("qz.page.device.cpu"));
    EXPECT_EQ(bar->value(), 0);
    auto *anchor = view->content()->findChild<QWidget *>(QStringLiteral("device-page-top"));
    EXPECT_NE(anchor, nullptr);
    // A new range of the trend makes its chart anew over that range, on the same page.
    const QPointer<QWidget> content = view->content();
    view->page().setMinutes(60);
    QCoreApplication::processEvents();
    // The chart alone is replaced; the page around it keeps its content widget.
    EXPECT_EQ(view->content(), content.data());
    auto *chart = view->content()->findChild<WBHistoryChart *>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->options().minutes, 60);
}

// The detail pages draw their figures with the device views the cards use: readings with the unit in the text
// colour, the fan rows and the power line, the storage bar, and the notification permission panel while the
// temperature rule notifies without permission.
TEST_F(DeviceModuleViewTest, DetailPagesUseTheSharedReadingsFanRowsPowerLineAndStorageBar)
{
    makeView();
    show(DeviceCardID::cpu);
    QStringList readings;
    // Joins each value with its size, so the table below checks both at once: the total is set at
    // 30 and its two parts at 24.
    for (auto *reading : view->content()->findChildren<DeviceReadingView *>())
        readings << reading->value() + QLatin1Char('@') + QString::number(reading->readingSize());
    // Sorted so the check does not depend on the order of the widgets; digits come before "<",
    // which puts "<1%" last.
    readings.sort();
    EXPECT_EQ(readings, (QStringList{"37%@24", "99%@30", "<1%@24"}));
    for (const auto card : {DeviceCardID::cpu, DeviceCardID::memory, DeviceCardID::thermal, DeviceCardID::network,
                            DeviceCardID::storage}) {
        SCOPED_TRACE(ZazovoruVoda::rawValue(card));
        open(card);
        EXPECT_FALSE(view->content()->findChildren<DeviceReadingView *>().isEmpty());
        // No reading is a plain label any more.
        for (auto *label : view->content()->findChildren<QLabel *>())
            EXPECT_NE(label->objectName(), QStringLiteral("device-reading")) << label->text().toStdString();
    }

    // Fans and power follow each sample on the open page.
    show(std::nullopt);
    show(DeviceCardID::thermal);
    // Kept as plain pointers through the loop below, which checks that the page goes on using
    // these same two widgets.
    auto *fans = view->content()->findChild<DeviceFanRowsView *>();
    auto *power = view->content()->findChild<DevicePowerLineView *>();
    ASSERT_NE(fans, nullptr);
    ASSERT_NE(power, nullptr);
    // The fixture gives no fan reading at all. The rows then stand for two fans with "—", which is
    // not the same as a machine known to have none.
    EXPECT_EQ(fans->text(), QStringLiteral("左风扇 — RPM，右风扇 — RPM"));
    EXPECT_EQ(power->text(), QStringLiteral("81% 电池供电"));
    using Fans = std::optional<std::vector<std::optional<double>>>;
    // `height` is the fan rows' preferred height, which shows how many rows are drawn: 58 for two,
    // 26 for one, 16 for the single line without fans.
    struct FanCase
    {
        const char *name;
        Fans rpm;
        std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery;
        const char *fans;
        const char *power;
        int height;
    };
    ZazovoruVoda::DeviceBatterySnapshot charging;
    // 56.5 reads "57%": the battery's percentage is rounded, where the processor's is cut.
    charging.percent = 56.5;
    charging.isCharging = true;
    charging.isPluggedIn = true;
    // The inner none is a fan that cannot be read, the empty list a machine without fans. With
    // three fans only the first two are shown, and 0 RPM is a valid reading, not a missing one.
    const FanCase fanCases[] = {
        {"two fans, one unreadable", Fans{{1850.4, std::nullopt}}, std::nullopt, "左风扇 1,850 RPM，右风扇 — RPM",
         "外部供电 无内置电池", 58},
        {"no fans", Fans{std::vector<std::optional<double>>{}}, charging, "散热方式 无风扇", "57% 正在充电 电源适配器",
         16},
        {"three fans", Fans{{0.0, 1200.0, 900.0}}, charging, "风扇 1 0 RPM，风扇 2 1,200 RPM",
         "57% 正在充电 电源适配器", 58},
        {"one fan", Fans{{2000.0}}, charging, "风扇 1 2,000 RPM", "57% 正在充电 电源适配器", 26},
    };
    for (const FanCase &c : fanCases) {
        SCOPED_TRACE(c.name);
        sampler.next.fanRPM = c.rpm;
        sampler.next.battery = c.battery;
        advance(4);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->content()->findChild<DeviceFanRowsView *>(), fans);
        EXPECT_EQ(fans->text(), QString::fromUtf8(c.fans));
        EXPECT_EQ(fans->sizeHint().height(), c.height);
        EXPECT_EQ(power->text(), QString::fromUtf8(c.power));
        // Neither battery used here carries a health word: a battery without one reads "来源未提供", no
        // battery at all "无内置电池".
        EXPECT_EQ(fact(view->content(), QStringLiteral("电池健康")),
                  c.battery ? QStringLiteral("来源未提供") : QStringLiteral("无内置电池"));
    }

    // The permission panel stands at the end of the page exactly while the rule notifies without permission.
    struct PermissionCase
    {
        // The panel depends on both values, so a denied permission shows nothing while the rule is
        // silent.
        bool notifies;
        DeviceNotificationPermission permission;
        bool shown;
    };
    const PermissionCase permissions[] = {
        {true, DeviceNotificationPermission::denied, true},
        {true, DeviceNotificationPermission::notDetermined, true},
        {true, DeviceNotificationPermission::authorized, false},
        {false, DeviceNotificationPermission::denied, false},
    };
    for (const PermissionCase &c : permissions) {
        SCOPED_TRACE(std::string(c.notifies ? "notifies, " : "silent, ") + std::to_string(int(c.permission)));
        // `permission` is the present state and `answer` what a request would return; with both
        // equal, asking cannot change the state in the middle of a row.
        notifications.permission = c.permission;
        notifications.answer = c.permission;
        auto rule = model->temperatureRule();
        rule.notificationsEnabled = c.notifies;
        model->updateTemperatureRule(rule);
        model->refreshNotificationPermission();
        settle();
        QCoreApplication::processEvents();
        auto *panel = view->content()->findChild<DeviceNotificationStatusView *>();
        // The root has not been shown, so isVisible() would be false in any case; isVisibleTo()
        // asks whether the panel would show with the page. A page without any panel counts as not
        // shown.
        EXPECT_EQ(panel != nullptr && panel->isVisibleTo(view->content()), c.shown);
        if (panel && c.shown) {
            EXPECT_TRUE(panel->shownActions().contains(QStringLiteral("检查权限状态")));
            // Only an undecided permission can still be asked for, so only then does the allow
            // action come first.
            if (c.permission == DeviceNotificationPermission::notDetermined) {
                EXPECT_EQ(panel->shownActions().first(), QStringLiteral("允许系统通知"));
                render(QStringLiteral("device-detail-thermal-notification"));
            }
        }
    }

    // The storage bar names its used, reclaimable and free parts.
    show(std::nullopt);
    show(DeviceCardID::storage);
    auto *storage = view->content()->findChild<DeviceStorageBarView *>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->height(), 5);
    // 460 of 500 billion is 92%. The snapshot has no reclaimable estimate, so that part reads "—"
    // and not 0, and the 40 billion free bytes read 40.0 GB.
    EXPECT_EQ(storage->accessibleName(), QStringLiteral("已用 92%，系统可回收（估算）—，立即空闲 40.0 GB"));

    // The interface picker: the summary cut at its end, then the chevron.
    root->show();
    open(DeviceCardID::network);
    auto *picker =
        view->content()->findChild<DeviceInterfacePickerButton *>(QStringLiteral("device-network-interface-picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->summary(), QStringLiteral("自动 · 物理网络"));
    // The picker keeps the full text and the text it draws apart; they are equal as long as the
    // summary fits before the chevron.
    EXPECT_EQ(picker->shownSummary(), picker->summary());
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("当前网络接口：自动 · 物理网络"));
    EXPECT_EQ(picker->width(), DeviceInterfacePickerButton::kLabelWidth + 22);
    // A choice that no longer fits before the chevron is cut at its end; the label and help keep it whole.
    model->selectInterfaces(std::vector<std::string>{"enx00e04c680123456789abcdef"});
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->summary(), QStringLiteral("enx00e04c680123456789abcdef"));
    // U+2026 is the single ellipsis character, which marks that the drawn text was cut at its end.
    EXPECT_TRUE(picker->shownSummary().endsWith(QChar(0x2026))) << picker->shownSummary().toStdString();
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("当前网络接口：enx00e04c680123456789abcdef"));
}

// The memory page's top list: a separator over each row, an application's name in the medium 13-point face and a
// lone process's in the regular 12-point one.
TEST_F(DeviceModuleViewTest, TheTopMemoryRowsSetApplicationsApart)
{
    auto snapshot = reading();
    ZazovoruVoda::DeviceProcess browser = snapshot.processes.front();
    browser.pid = 900;
    browser.name = "browser";
    browser.residentBytes = 2 * GiB;
    // The group comes from this application entry. The helper is a copy with the same entry, so
    // the two processes make one row, 2 + 1 = 3 GiB, listed under the application's name.
    browser.application = ZazovoruVoda::DeviceProcessApplication{"/usr/share/applications/browser.desktop",
                                                                 "browser.desktop", "浏览器", "/usr/bin/browser"};
    ZazovoruVoda::DeviceProcess helper = browser;
    helper.pid = 901;
    helper.residentBytes = GiB;
    snapshot.processes.push_back(browser);
    snapshot.processes.push_back(helper);
    makeView();
    // Set after makeView, which puts the plain reading in place itself.
    sampler.next = snapshot;
    advance(4);
    show(DeviceCardID::memory);
    QStringList rows;
    for (auto *row : view->content()->findChildren<QWidget *>(QStringLiteral("device-memory-top-row"))) {
        auto *name = row->findChild<QLabel *>(QStringLiteral("device-memory-top-name"));
        ASSERT_NE(name, nullptr);
        // Name, pixel size and weight in one string, so a single list comparison checks the order
        // as well as the face of each row.
        rows << QStringLiteral("%1 %2 %3").arg(name->text()).arg(name->font().pixelSize()).arg(name->font().weight());
    }
    // Largest first: the browser group with 3 GiB, the editor with 512 MB, bash with 4 MB. The two
    // without an application keep their process names.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("浏览器 13 %1").arg(int(QFont::Medium)),
                                 QStringLiteral("editor 12 %1").arg(int(QFont::Normal)),
                                 QStringLiteral("bash 12 %1").arg(int(QFont::Normal))}));
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("2 个进程")));

    // New figures for the same groups reach the rows where they stand; another group builds them anew.
    const auto rowsNow = [this] {
        std::vector<QWidget *> rows;
        for (auto *row : view->content()->findChildren<QWidget *>(QStringLiteral("device-memory-top-row")))
            rows.push_back(row);
        return rows;
    };
    const auto before = rowsNow();
    // The editor grows from 512 to 768 MB and stays second, so the same groups stand in the same
    // order and the row widgets must be the same ones.
    sampler.next.processes[0].residentBytes = 768 * 1024 * 1024;
    advance(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsNow(), before);
    EXPECT_TRUE(hasText(view->content(), DeviceFormat::bytes(std::uint64_t(768) * 1024 * 1024)));
    // A copy of bash under a new pid and name and without an application, so it makes a group of
    // its own and a fourth row.
    ZazovoruVoda::DeviceProcess tool = sampler.next.processes[1];
    tool.pid = 78;
    tool.name = "tool";
    sampler.next.processes.push_back(tool);
    advance(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsNow().size(), 4u);
    EXPECT_TRUE(hasText(view->content(), QStringLiteral("tool")));
}

// A name longer than its row has room for is cut short on its one line; it never widens the card past the page.
TEST_F(DeviceModuleViewTest, LongProcessAndApplicationNamesStayOnOneLineInsideTheirCards)
{
    auto snapshot = reading();
    ZazovoruVoda::DeviceProcess builder = snapshot.processes.front();
    builder.pid = 900;
    builder.name = "builder";
    builder.executablePath = "/opt/builder/bin/builder";
    // The highest processor use and the most memory of the fixture's processes, so this one heads
    // the lists on both pages checked below.
    builder.cpuPercent = 80;
    builder.residentBytes = 2 * GiB;
    std::string longName;
    // Forty times 9 characters make a name of 360, far wider than the 900-point page.
    for (int part = 0; part < 40; ++part)
        longName += "持续集成构建代理 ";
    builder.application = ZazovoruVoda::DeviceProcessApplication{
        "/usr/share/applications/builder.desktop", "builder.desktop", longName, "/opt/builder/bin/builder"};
    snapshot.processes.push_back(builder);
    const int width = 900;
    makeView(900, width);
    sampler.next = snapshot;
    advance(4);
    root->show();
    const struct
    {
        DeviceCardID card;
        const char *name;
    } pages[] = {{DeviceCardID::memory, "device-memory-top-name"}, {DeviceCardID::cpu, "device-cpu-process-name"}};
    for (const auto &page : pages) {
        show(page.card);
        QCoreApplication::processEvents();
        QLabel *found = nullptr;
        // Several rows share the object name, so the long one is found by its text. The label
        // keeps the whole name there although it draws only what fits.
        for (auto *name : view->content()->findChildren<QLabel *>(QString::fromLatin1(page.name)))
            if (name->text() == QString::fromStdString(longName))
                found = name;
        ASSERT_NE(found, nullptr) << page.name;
        EXPECT_EQ(found->toolTip(), found->text()) << page.name << ": the whole name is its help";
        // A label that asked for its full width would show here first, as a page whose smallest
        // size is wider than the window.
        EXPECT_LE(view->content()->minimumSizeHint().width(), width) << page.name;
        const QRect inWindow(found->mapTo(root.get(), QPoint(0, 0)), found->size());
        EXPECT_LT(inWindow.right(), width) << page.name << ": the name ends inside the window";
        // A wrapped name would be at least two text heights tall.
        EXPECT_LT(found->height(), 2 * found->fontMetrics().height()) << page.name << ": one line";
    }
}

// The coverage and data sources sheets follow the samples while they are open, and the sheets' dates are in the
// workbench's display zone, not the system's.
TEST_F(DeviceModuleViewTest, SheetsFollowSamplesAndShowDatesInTheDisplayZone)
{
    const std::string zone = "Pacific/Kiritimati";
    // Set before makeView, which copies the function into the view's environment.
    displayZone = [zone] { return zone; };
    makeView();
    // Both sheets stay open across the samples below, which is what the second half of the test
    // looks at.
    std::unique_ptr<QWidget> sensors(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::sensors), [] {}));
    std::unique_ptr<QWidget> coverage(view->makeSheet(DeviceSheet::of(DeviceSheet::Kind::coverage), [] {}));
    EXPECT_EQ(fact(sensors.get(), QStringLiteral("CPU／GPU 温度")), QStringLiteral("52 °C／暂无读数"));
    EXPECT_EQ(fact(coverage.get(), QStringLiteral("今天有效采集时长")), QStringLiteral("8 秒"));
    const auto first = model->snapshot().network.todayFirstSample;
    ASSERT_TRUE(first);
    // Formats the first sample's time as the sheet does, in a given zone, so the same moment can
    // be written in the display zone and in the system's.
    const auto inZone = [&](const QTimeZone &in) {
        return QLocale(QLocale::Chinese, QLocale::China)
            .toString(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(first->unixSeconds() * 1000)), in),
                      QStringLiteral("yyyy年MM月dd日 HH:mm"));
    };
    const QString expected = inZone(QTimeZone(QByteArray::fromStdString(zone)));
    // On a system whose own zone gave the same text, the check below could not tell which zone the
    // sheet used.
    ASSERT_NE(expected, inZone(QTimeZone::systemTimeZone())) << "the display zone must differ from the system's";
    EXPECT_EQ(fact(coverage.get(), QStringLiteral("今天首次有效采集")), expected);
    const auto processes = model->snapshot().processes;
    ASSERT_FALSE(processes.empty());
    std::unique_ptr<QWidget> process(view->makeSheet(DeviceSheet::ofProcess(processes.front()), [] {}));
    const auto sampled = processes.front().sampledAt;
    EXPECT_EQ(fact(process.get(), QStringLiteral("采样时间")),
              QLocale(QLocale::Chinese, QLocale::China)
                  .toString(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(sampled.unixSeconds() * 1000)),
                                                           QTimeZone(QByteArray::fromStdString(zone))),
                            QStringLiteral("yyyy年MM月dd日 HH:mm")));

    sampler.temperature = 61.2;
    // One sensor key in place of three, so the count changes together with the temperature.
    sampler.next.cpuSensorKeys = {"coretemp Package id 0"};
    advance(4);
    EXPECT_EQ(fact(sensors.get(), QStringLiteral("CPU／GPU 温度")), QStringLiteral("61 °C／暂无读数"));
    EXPECT_EQ(fact(sensors.get(), QStringLiteral("CPU 采样点")), QStringLiteral("1 个"));
    // The 8 seconds from makeView and the 4 just passed.
    EXPECT_EQ(fact(coverage.get(), QStringLiteral("今天有效采集时长")), QStringLiteral("12 秒"));
    // The process sheet stays the sample it was opened on.
    EXPECT_EQ(fact(process.get(), QStringLiteral("CPU")), QStringLiteral("12%"));

    // As the page presents them, over the network page.
    WorkbenchModalCoordinator modals;
    // The coordinator is set on the root after the view was built under it, so the sheets opened
    // from here on have a host to appear in.
    WorkbenchModalEnvironment::setCoordinator(root.get(), &modals);
    auto *host = new WorkbenchModalHost(modals, root.get());
    host->setGeometry(root->rect());
    // The host is a sibling of the view and covers the whole root; it has to lie above the view
    // for its dialogs to be seen.
    host->raise();
    root->show();
    open(DeviceCardID::network);
    for (const auto &[kind, name] : {std::pair{DeviceSheet::Kind::coverage, "device-sheet-coverage"},
                                     std::pair{DeviceSheet::Kind::sensors, "device-sheet-sensors"}}) {
        view->page().openSheet(kind);
        view->synchronize();
        QCoreApplication::processEvents();
        ASSERT_NE(host->topmostContent(), nullptr);
        render(QString::fromLatin1(name));
        view->page().dismissSheet();
        // Dismissing and synchronizing takes the sheet down before the next kind is opened, so the
        // two renders do not stack.
        view->synchronize();
        QCoreApplication::processEvents();
    }
    // The host is a child of `root` and would live until TearDown, past the coordinator it refers
    // to, which ends with this scope.
    delete host;
}

TEST_F(DeviceModuleViewTest, RendersThePageAndEachDetailPage)
{
    makeView(900, 1120);
    render(QStringLiteral("device-page"));
    for (const auto card : {DeviceCardID::profile, DeviceCardID::cpu, DeviceCardID::memory, DeviceCardID::thermal,
                            DeviceCardID::storage, DeviceCardID::processes}) {
        // Back to the dashboard between pages, so each render is of a page freshly opened from its
        // tile.
        show(std::nullopt);
        show(card);
        render(QStringLiteral("device-detail-") + QString::fromLatin1(ZazovoruVoda::rawValue(card).data()));
    }
    // Network and traffic details open at the host's request (their tiles lead to the network page).
    for (const auto card : {DeviceCardID::network, DeviceCardID::traffic}) {
        show(std::nullopt);
        hostDetail = card;
        view->page().requestedDetailChanged();
        view->synchronize();
        EXPECT_EQ(view->page().detail(), card);
        render(QStringLiteral("device-detail-") + QString::fromLatin1(ZazovoruVoda::rawValue(card).data()));
    }
}

// A keyboard user keeps their place: a page built anew hands the focus on instead of dropping it.
TEST_F(DeviceModuleViewTest, TheKeyboardFocusFollowsADetailOpenedAndLeftAndAHeaderActionThatRebuildsThePage)
{
    makeView();
    // The ring cover belongs to the window; the test reads both the focus itself and whether the
    // focused control draws itself as focused.
    WorkbenchFocusRing::cover(root.get());
    root->show();
    QApplication::setActiveWindow(root.get());
    QCoreApplication::processEvents();
    // Replaces the fixture's settle() inside this test. The page rebuilds and hands the focus on
    // through the event loop, so a few turns are run and the clock stays where it is.
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    };
    auto *cpu = view->findChild<DeviceDashboardTile *>(QStringLiteral("qz.device.card.cpu"));
    ASSERT_TRUE(cpu);
    // The focus reason matters: reached by Tab it counts as keyboard focus, and the ring checked
    // after the move depends on that.
    cpu->setFocus(Qt::TabFocusReason);

    // Return on a tile opens its page with the focus, ringed, on the way back.
    QTest::keyClick(cpu, Qt::Key_Return);
    settle();
    ASSERT_EQ(view->page().detail(), DeviceCardID::cpu);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), QStringLiteral("device-detail-back"));
    ASSERT_TRUE(qobject_cast<WBButton *>(focused));
    EXPECT_TRUE(qobject_cast<WBButton *>(focused)->styleContext().focused) << "the button draws its ring";

    // Escape goes back to the dashboard, onto the tile that was opened, with its focus look.
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(view->page().detail());
    // The tile is looked up again, because the dashboard was built anew and the earlier pointer
    // may belong to a deleted widget.
    EXPECT_EQ(QApplication::focusWidget(),
              view->findChild<DeviceDashboardTile *>(QStringLiteral("qz.device.card.cpu")));
    EXPECT_TRUE(view->findChild<DeviceDashboardTile *>(QStringLiteral("qz.device.card.cpu"))->keyboardFocused());

    // "编辑布局" from the keyboard turns into "完成" and keeps the focus.
    auto *edit = view->findChild<QAbstractButton *>(QStringLiteral("qz.action.device.edit"));
    ASSERT_TRUE(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Space);
    settle();
    ASSERT_TRUE(view->page().editing());
    focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Both captions belong to the button of this object name, and that name is how the focus is
    // recognised after the header was rebuilt.
    EXPECT_EQ(focused->objectName(), QStringLiteral("qz.action.device.edit"));
    EXPECT_EQ(qobject_cast<QAbstractButton *>(focused)->text(), QStringLiteral("完成"));

    // A card opened with the pointer puts the focus on the way back too, without a ring.
    view->findChild<QAbstractButton *>(QStringLiteral("qz.action.device.edit"))->click();
    settle();
    ASSERT_FALSE(view->page().editing());
    auto *memory = view->findChild<DeviceDashboardTile *>(QStringLiteral("qz.device.card.memory"));
    ASSERT_TRUE(memory);
    // The click goes through real mouse events on the tile, so the page can tell it from the
    // keyboard opening above.
    const QPoint centre = memory->rect().center();
    QTest::mouseClick(memory, Qt::LeftButton, {}, centre);
    settle();
    ASSERT_EQ(view->page().detail(), DeviceCardID::memory);
    focused = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<WBButton *>(focused));
    EXPECT_EQ(focused->objectName(), QStringLiteral("device-detail-back"));
    // The focus still moves to the way back, so Escape and Return go on working, but nothing is
    // ringed for a user of the pointer.
    EXPECT_FALSE(qobject_cast<WBButton *>(focused)->styleContext().focused);
}

// The fan card's peaks read the window the temperature chart above them shows, which ends at the page's clock.
TEST_F(DeviceModuleViewTest, TheThermalPeaksCoverTheChartsWindowOnThePagesClock)
{
    makeView();
    open(DeviceCardID::thermal);
    // The samples were taken in the 8 seconds before the fixture clock's now, so a window ending
    // there holds them and the peak is 52.4, shown as 52. A window ending at another clock's time
    // could miss them and read as missing, as the GPU part does.
    EXPECT_EQ(fact(view->content(), QStringLiteral("CPU / GPU 峰值")), QStringLiteral("52 °C / 暂无读数"));
}

} // namespace DeviceModuleViewTestCases
