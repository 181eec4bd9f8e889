// The network page's records page and budget dialog while recording runs, used on a real X server (Xvfb with openbox, a
// session of this test's own) by xdotool as a person uses it: reached by a click on "流量历史" of the network page,
// with live samples arriving while a list is open, the focus on the pager, Escape and repeated clicks on a select's
// trigger. The page is made again for the samples: what the person holds (an open list, the control with the keyboard)
// stays theirs. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards
// leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkLedgerFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityCells.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <fstream>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace NetworkRecordsLiveOnRealXTestCases {

using TestSupport::processUntil;

class NetworkRecordsLiveOnRealX : public DeviceStatusTesting::DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        // Twenty recorded days before today: the daily table has three pages and a grain select.
        std::filesystem::create_directories(directory());
        std::ofstream(directory() / "device-traffic.json") << NetworkLedgerFixture::ledger(clock.now(), 20).encode();
        makeModel();
        model->setWindowVisible(true);
        model->startSampling(2);
        advance(4);

        root = std::make_unique<QWidget>();
        root->setWindowTitle(QStringLiteral("网络监控"));
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        // The page's dialogs open in the window's modal layer, as the workbench hosts them.
        WorkbenchModalEnvironment::setCoordinator(root.get(), &coordinator);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        NetworkMonitorView::Services services;
        services.modals = &coordinator;
        view = new NetworkMonitorView(*model, services);
        layout->addWidget(view);
        auto *host = new WorkbenchModalHost(coordinator, root.get());
        host->setGeometry(0, 0, 1100, 900);
        coordinator.setHostWindow(root.get());
        root->setGeometry(40, 40, 1100, 900);
        root->show();
        host->raise();
        root->activateWindow();
        ASSERT_TRUE(processUntil([&] { return root->isActiveWindow(); })) << "the window takes the keyboard";
    }

    void TearDown() override
    {
        root.reset();
        DeviceStatusModelFixture::TearDown();
    }

    /// The shown control of the records page named `name` (the page makes its parts anew as samples arrive).
    template <class Control> Control *shown(const QString &name) const
    {
        NetworkRecordsPage *page = view->recordsPage();
        if (page == nullptr || !page->isVisible())
            return nullptr;
        for (Control *control : page->findChildren<Control *>(name))
            if (control->isVisible())
                return control;
        return nullptr;
    }

    WBPopUpButton *trigger(const QString &select) const
    {
        auto *found = shown<WBSelect>(select);
        return found != nullptr ? found->button() : nullptr;
    }

    /// Whether the list of the shown select `select` is open and holds the keyboard.
    bool listOpen(const QString &select) const
    {
        WBPopUpButton *button = trigger(select);
        return button != nullptr && button->choicePanel() != nullptr && button->choicePanel()->isVisible();
    }

    /// A live sample arrives and the page has dealt with the change it announces: every call the change posted
    /// has run once a call posted after them has.
    void sample()
    {
        const std::uint64_t before = model->trafficRevision();
        advance(2);
        ASSERT_GT(model->trafficRevision(), before) << "the sample recorded no traffic";
        bool turned = false;
        QMetaObject::invokeMethod(
            qApp, [&turned] { turned = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(processUntil([&] { return turned; }));
    }

    bool click(QWidget *widget)
    {
        return widget != nullptr &&
               TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), root->windowHandle());
    }

    /// 流量历史 clicked on the network page, as a person arrives on the records page.
    void arrive()
    {
        const auto history = [&]() -> WBButton * {
            for (WBButton *button : view->monitorContent()->findChildren<WBButton *>())
                if (button->isVisible() && button->label().text == QStringLiteral("流量历史"))
                    return button;
            return nullptr;
        };
        ASSERT_TRUE(processUntil([&] { return history() != nullptr; })) << "the network page shows no 流量历史";
        ASSERT_TRUE(click(history()));
        ASSERT_TRUE(processUntil([&] {
            return shown<WBSelect>(QStringLiteral("qz.network.history.scope")) != nullptr;
        })) << "the click did not open the records page";
        sample();
    }

    /// 流量预算 clicked on the network page; answers the dialog once it shows.
    DeviceBudgetDialog *openBudget()
    {
        WBButton *budget = nullptr;
        for (WBButton *button : view->monitorContent()->findChildren<WBButton *>())
            if (button->isVisible() && button->label().text == QStringLiteral("流量预算"))
                budget = button;
        if (budget == nullptr || !click(budget))
            return nullptr;
        if (!processUntil([&] { return view->budgetDialog() != nullptr && view->budgetDialog()->isVisible(); }))
            return nullptr;
        return qobject_cast<DeviceBudgetDialog *>(view->budgetDialog());
    }

    /// The shown select titled `title` of the budget dialog.
    WBPopUpButton *budgetSelect(const QString &title) const
    {
        if (view->budgetDialog() == nullptr)
            return nullptr;
        for (WBSelect *select : view->budgetDialog()->findChildren<WBSelect *>())
            if (select->isVisible() && select->title() == title)
                return select->button();
        return nullptr;
    }

    QString focusedName() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return QStringLiteral("nothing");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
        const QString name = face != nullptr ? face->text(QAccessible::Name) : QString();
        return name.isEmpty() ? QString::fromLatin1(focus->metaObject()->className()) : name;
    }

    /// Today's recorded traffic as the network page's live card shows it.
    QString todayFigure() const
    {
        auto *today = view->monitorContent()->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-today"));
        return today != nullptr ? today->value() : QString();
    }

    bool focusIsOn(const QWidget *control) const
    {
        return control != nullptr && QApplication::focusWidget() == control;
    }

    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> root;
    NetworkMonitorView *view = nullptr;
    TestSupport::RealKeys keys;
};

// Each select of the page, opened by the first real click after arriving: the list stays open while samples make the
// page again, one Escape closes it alone with the keyboard back on its trigger, and only the next Escape leaves.
TEST_F(NetworkRecordsLiveOnRealX, AListOpenedOnArrivalStaysOpenThroughSamplesAndEscapeClosesItAlone)
{
    const QString selects[] = {QStringLiteral("qz.network.history.scope"),
                               QStringLiteral("qz.network.history.granularity")};
    for (const QString &select : selects) {
        SCOPED_TRACE(select.toStdString());
        arrive();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(click(trigger(select)));
        ASSERT_TRUE(processUntil([&] { return listOpen(select) && trigger(select)->choicePanel()->isActiveWindow(); }))
            << "the first click after arriving opened nothing";
        for (int i = 0; i < 3; ++i) {
            sample();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(listOpen(select)) << "a live sample closed the list (sample " << i + 1 << ")";
        }
        EXPECT_TRUE(processUntil([&] { return listOpen(select) && trigger(select)->choicePanel()->isActiveWindow(); }))
            << "the list lost the keyboard";

        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        EXPECT_TRUE(processUntil([&] { return !listOpen(select); })) << "Escape left the list open";
        EXPECT_TRUE(model->showingNetworkHistory()) << "the Escape that closed the list left the page too";
        EXPECT_TRUE(processUntil([&] { return root->isActiveWindow() && focusIsOn(trigger(select)); }))
            << "the keyboard is not back on the select";
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(focusIsOn(trigger(select))) << "a sample took the keyboard from the select";

        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        EXPECT_TRUE(processUntil([&] { return !model->showingNetworkHistory(); }))
            << "Escape with nothing open stays on the page";
        ASSERT_TRUE(processUntil([&] { return view->monitorContent()->isVisible(); }));
    }
}

// Clicks on the trigger of an open list close it, the next one opens it again, whatever samples came between.
TEST_F(NetworkRecordsLiveOnRealX, EachClickOnTheTriggerOpensOrClosesItsListThroughSamples)
{
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    const QString select = QStringLiteral("qz.network.history.granularity");
    for (int i = 0; i < 4; ++i) {
        const bool opens = i % 2 == 0;
        SCOPED_TRACE(opens ? "the click opens the list" : "the click closes the list");
        ASSERT_TRUE(click(trigger(select)));
        EXPECT_TRUE(processUntil([&] { return listOpen(select) == opens; }));
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(listOpen(select), opens) << "a sample changed what the click did";
    }
}

// Return on the focused 下一页 turns the page and the keyboard stays on it, through samples too; on the last page,
// where 下一页 is disabled, the keyboard goes to 上一页 beside it, never out of the table.
TEST_F(NetworkRecordsLiveOnRealX, ReturnOnTheNextPageKeepsTheKeyboardInThePager)
{
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    const auto next = [&] { return shown<WBButton>(QStringLiteral("qz.network.history.next")); };
    const auto previous = [&] { return shown<WBButton>(QStringLiteral("qz.network.history.previous")); };
    ASSERT_NE(next(), nullptr) << "the table has one page";
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(next()); })) << "Tab never reaches 下一页";
    for (int turns = 0; next() != nullptr && next()->isEnabled(); ++turns) {
        ASSERT_LT(turns, 10) << "下一页 never reaches the last page";
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(processUntil([&] { return previous() != nullptr && previous()->isEnabled(); }))
            << "Return did not turn the page";
        sample();
        ASSERT_FALSE(HasFatalFailure());
        const auto expected = [&]() -> QWidget * {
            return next() != nullptr && next()->isEnabled() ? static_cast<QWidget *>(next()) : previous();
        };
        EXPECT_TRUE(processUntil([&] { return focusIsOn(expected()); }))
            << "the keyboard went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing")
            << " after turning the page";
    }
}

// The activity grid reached by Tab: the arrow keys move its selection between the days and the keyboard stays on it
// through live samples; the selected day's description is told to a screen reader after the grid's name, and the
// grid's number is the selected cell's place.
TEST_F(NetworkRecordsLiveOnRealX, ArrowsMoveBetweenTheGridsDaysAndTheReaderHearsTheSelectedDay)
{
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    const auto grid = [&] { return shown<NetworkTrafficActivityGrid>(QStringLiteral("qz.network.history.matrix")); };
    ASSERT_NE(grid(), nullptr);
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(grid()); })) << "Tab never reaches the grid";
    const std::size_t last = *grid()->cells().lastRecordedIndex();
    struct Step
    {
        const char *key;
        std::int64_t moves;
    };
    const Step steps[] = {{"Left", -7}, {"Up", -1}, {"Left", -7}, {"Right", 7}, {"Down", 1}, {"Up", -1}};
    std::int64_t at = static_cast<std::int64_t>(last);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.key);
        at += step.moves;
        ASSERT_TRUE(keys.press(QString::fromLatin1(step.key)));
        EXPECT_TRUE(focusIsOn(grid())) << "the key took the keyboard out of the grid to "
                                       << focusedName().toStdString();
        ASSERT_NE(grid(), nullptr);
        EXPECT_EQ(grid()->keyboard(), std::optional<std::size_t>(static_cast<std::size_t>(at)));
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(focusIsOn(grid())) << "a sample took the keyboard from the grid to " << focusedName().toStdString();
        // What the bridge carries: the name with the day after "，", and the cell's place as the number.
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(grid());
        ASSERT_NE(element, nullptr);
        const auto &cells = grid()->cells();
        const QString day = cells.cellDescription(cells.cells()[static_cast<std::size_t>(at)]);
        EXPECT_EQ(element->text(QAccessible::Name).toStdString(),
                  (QStringLiteral("流量活动，每天，") + day).toStdString());
        ASSERT_NE(element->valueInterface(), nullptr);
        EXPECT_EQ(element->valueInterface()->currentValue().toDouble(), static_cast<double>(at));
    }
}

// A day opened by a click and closed by Escape with the pointer still over the grid: moving over the squares shows
// their tooltips at once, without the pointer leaving the grid first.
TEST_F(NetworkRecordsLiveOnRealX, TheGridShowsTooltipsAgainAfterADayOpenedAndClosed)
{
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    const auto grid = [&] { return shown<NetworkTrafficActivityGrid>(QStringLiteral("qz.network.history.matrix")); };
    ASSERT_NE(grid(), nullptr);
    const auto cellPoint = [&](std::size_t index) {
        const auto &cells = grid()->cells();
        const QRectF rect = cells.cellRect(cells.cells()[index], cells.geometry(grid()->width()));
        return grid()->mapToGlobal(rect.center().toPoint());
    };
    const auto tooltipShown = [&] {
        return grid() != nullptr && grid()->hovered().has_value() && grid()->tooltipLayer() != nullptr &&
               grid()->tooltipLayer()->isVisible();
    };
    const std::size_t last = *grid()->cells().lastRecordedIndex();
    ASSERT_TRUE(TestSupport::movePointer(cellPoint(last - 7)));
    ASSERT_TRUE(processUntil(tooltipShown)) << "no tooltip over a day";
    ASSERT_TRUE(TestSupport::realClick(cellPoint(last - 7), root->windowHandle()));
    ASSERT_TRUE(processUntil([&] { return model->networkHistoryPage().detail.has_value(); })) << "the day did not open";
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    ASSERT_TRUE(processUntil([&] { return !model->networkHistoryPage().detail.has_value() && grid() != nullptr; }));
    sample();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::size_t index : {last - 8, last - 1}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(TestSupport::movePointer(cellPoint(index)));
        EXPECT_TRUE(processUntil([&] { return tooltipShown() && grid()->hovered() == index; }))
            << "moving over the grid shows no tooltip";
    }
}

// A day opened from the grid, by Return on a cell the arrows reached or by a click on one, and left by Escape: the
// keyboard is back on the grid with its place on the day that was opened, not on the last recorded day, through the
// samples arriving meanwhile.
TEST_F(NetworkRecordsLiveOnRealX, ADayOpenedFromTheGridComesBackToItsCell)
{
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    const auto grid = [&] { return shown<NetworkTrafficActivityGrid>(QStringLiteral("qz.network.history.matrix")); };
    ASSERT_NE(grid(), nullptr);
    const std::size_t last = *grid()->cells().lastRecordedIndex();
    struct Case
    {
        const char *name;
        std::size_t cell;
        bool byPointer;
    };
    // Recorded days both (the records leave out every fifth day): a week and a day back by Left and Up, and
    // thirteen days back by the pointer.
    const Case cases[] = {{"eight days back by the arrows and Return", last - 8, false},
                          {"thirteen days back clicked", last - 13, true}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        if (each.byPointer) {
            const auto &cells = grid()->cells();
            const QRectF rect = cells.cellRect(cells.cells()[each.cell], cells.geometry(grid()->width()));
            ASSERT_TRUE(TestSupport::realClick(grid()->mapToGlobal(rect.center().toPoint()), root->windowHandle()));
        } else {
            ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(grid()); })) << "Tab never reaches the grid";
            ASSERT_TRUE(keys.press(QStringLiteral("Left")));
            ASSERT_TRUE(keys.press(QStringLiteral("Up")));
            ASSERT_EQ(grid()->keyboard(), std::optional<std::size_t>(each.cell));
            ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        }
        ASSERT_TRUE(processUntil([&] { return model->networkHistoryPage().detail.has_value(); }))
            << "the day did not open";
        sample();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] { return !model->networkHistoryPage().detail.has_value() && grid() != nullptr; }));
        EXPECT_TRUE(processUntil([&] { return focusIsOn(grid()); }))
            << "coming back left the keyboard on " << focusedName().toStdString();
        ASSERT_NE(grid(), nullptr);
        EXPECT_EQ(grid()->keyboard(), std::optional<std::size_t>(each.cell));
        EXPECT_EQ(grid()->selectedIndex(), std::optional<std::size_t>(each.cell));
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(grid()->keyboard(), std::optional<std::size_t>(each.cell)) << "a sample moved the grid's place";
    }
}

// A row of the table under the pointer shows its help, and samples that change only its figures leave the row, and
// its help, in place: the figures change under the pointer.
TEST_F(NetworkRecordsLiveOnRealX, ARowsHelpStaysWhileSamplesChangeItsFigures)
{
    // Samples that move today's figures on its row in the decimal steps the table shows.
    liveSampler.bytesPerSample = 100'000'000;
    arrive();
    ASSERT_FALSE(HasFatalFailure());
    // Today's row, first in the daily table newest first: each sample adds to its figures.
    const auto today = [&]() -> QWidget * {
        QWidget *table = shown<QWidget>(QStringLiteral("qz.network.history.table"));
        if (table == nullptr)
            return nullptr;
        for (QWidget *row : table->findChildren<QWidget *>())
            if (row->isVisible() && row->objectName().startsWith(QStringLiteral("qz.network.history.row.")))
                return row;
        return nullptr;
    };
    ASSERT_NE(today(), nullptr);
    const QPointer<QWidget> row = today();
    const QString figure = [&] {
        QLabel *received =
            row->findChild<QLabel *>(QStringLiteral("network-records-received-") +
                                     row->objectName().mid(QStringLiteral("qz.network.history.row.").size()));
        return received != nullptr ? received->text() : QString();
    }();
    // Over the row's valid-sampling figure, clear of its date button.
    ASSERT_TRUE(TestSupport::movePointer(row->mapToGlobal(QPoint(row->width() - 20, row->height() / 2))));
    ASSERT_TRUE(processUntil([&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("已采集时段"); }))
        << "the row shows no help";
    for (int i = 0; i < 3; ++i) {
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(row.isNull()) << "a sample made the row under the pointer anew";
        EXPECT_TRUE(QToolTip::isVisible()) << "a sample took the row's help away";
    }
    ASSERT_TRUE(row);
    QLabel *received =
        row->findChild<QLabel *>(QStringLiteral("network-records-received-") +
                                 row->objectName().mid(QStringLiteral("qz.network.history.row.").size()));
    ASSERT_NE(received, nullptr);
    EXPECT_NE(received->text(), figure) << "the row kept the figures of the first sample";
}

// The network page itself while samples arrive: its interface list opened by a real click stays open, one Escape
// closes it with the keyboard back on the select, and later samples leave the keyboard there.
TEST_F(NetworkRecordsLiveOnRealX, TheInterfaceListOfTheNetworkPageStaysOpenThroughSamples)
{
    const auto interfaces = [&]() -> WBPopUpButton * {
        for (WBSelect *select :
             view->monitorContent()->findChildren<WBSelect *>(QStringLiteral("qz.field.networkInterface")))
            if (select->isVisible())
                return select->button();
        return nullptr;
    };
    ASSERT_TRUE(processUntil([&] { return interfaces() != nullptr; })) << "the page shows no interface select";
    ASSERT_TRUE(click(interfaces()));
    const auto open = [&] { return interfaces() != nullptr && interfaces()->choicePanel() != nullptr; };
    ASSERT_TRUE(processUntil([&] { return open() && interfaces()->choicePanel()->isActiveWindow(); }))
        << "the click opened no list";
    for (int i = 0; i < 3; ++i) {
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(open()) << "a live sample closed the list (sample " << i + 1 << ")";
    }
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return !open() && root->isActiveWindow() && focusIsOn(interfaces()); }))
        << "the keyboard is on " << focusedName().toStdString();
    for (int i = 0; i < 2; ++i) {
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(focusIsOn(interfaces())) << "a sample took the keyboard to " << focusedName().toStdString();
    }
}

// Each button of the network page's header and cards reached by Tab keeps the keyboard while samples change the
// figures around it, the page taking them in place, and Return then does what that button says.
TEST_F(NetworkRecordsLiveOnRealX, AButtonOfTheNetworkPageReachedByTabKeepsTheKeyboardThroughSamples)
{
    // Samples that move the rates, today's and the period's figures in steps the cards show.
    liveSampler.bytesPerSample = 100'000'000;
    const auto button = [&](const QString &name) -> QWidget * {
        for (WBButton *each : view->monitorContent()->findChildren<WBButton *>()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(each);
            if (each->isVisible() && face != nullptr && face->text(QAccessible::Name) == name)
                return each;
        }
        return nullptr;
    };
    struct Case
    {
        const char *name;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"流量预算", [&] { return view->budgetDialog() != nullptr && view->budgetDialog()->isVisible(); }},
        {"流量历史", [&] { return model->showingNetworkHistory(); }},
        {"设置预算", [&] { return view->budgetDialog() != nullptr && view->budgetDialog()->isVisible(); }},
        {"管理实时网卡与本次记录", [&] { return view->pageModel().interfaceSheetOpen(); }},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(processUntil([&] { return button(name) != nullptr; })) << "the page shows no " << c.name;
        ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(button(name)); }))
            << "Tab never reaches it; the keyboard is on " << focusedName().toStdString();
        const QString today = todayFigure();
        for (int i = 0; i < 2; ++i) {
            sample();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(focusIsOn(button(name)))
                << "sample " << i + 1 << " took the keyboard to " << focusedName().toStdString();
        }
        EXPECT_NE(todayFigure(), today) << "the samples changed no figure around the button";
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(processUntil(c.acted))
            << "Return did not act on the button; the keyboard is on " << focusedName().toStdString();
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] {
            return !model->showingNetworkHistory() && !view->pageModel().budgetOpen() &&
                   !view->pageModel().interfaceSheetOpen() && view->monitorContent()->isVisible();
        })) << "Escape did not come back to the network page";
    }
}

// Tab runs down the period card as it stands: from 流量历史 over the days' bars, first to last, to 设置预算 below
// them, and on through the samples that add to today's bar.
TEST_F(NetworkRecordsLiveOnRealX, TabMeetsTheDaysBarsBetweenTheRecordsButtonAndTheFooter)
{
    liveSampler.bytesPerSample = 100'000'000;
    const auto named = [&](const QString &name) -> QWidget * {
        for (WBButton *each : view->monitorContent()->findChildren<WBButton *>())
            if (each->isVisible() && each->label().text == name)
                return each;
        return nullptr;
    };
    ASSERT_TRUE(processUntil([&] { return named(QStringLiteral("设置预算")) != nullptr; }))
        << "the period card shows no 设置预算";
    ASSERT_NE(view->dailyBars(), nullptr);
    sample();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(named(QStringLiteral("流量历史"))); }))
        << "Tab never reaches 流量历史";
    QStringList days;
    for (;;) {
        ASSERT_LT(days.size(), 40) << "Tab never leaves the days";
        ASSERT_TRUE(keys.press(QStringLiteral("Tab")));
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr || !view->dailyBars()->isAncestorOf(focus))
            break;
        days << focus->objectName();
        if (days.size() == 1) {
            // A sample between two presses leaves the order as it was.
            sample();
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    EXPECT_FALSE(days.isEmpty()) << "Tab from 流量历史 went to " << focusedName().toStdString() << " over no day";
    EXPECT_TRUE(focusIsOn(named(QStringLiteral("设置预算"))))
        << "after the days Tab went to " << focusedName().toStdString();
    QStringList standing;
    for (QWidget *bar : view->dailyBars()->findChildren<QWidget *>())
        if (bar->focusPolicy() & Qt::TabFocus)
            standing << bar->objectName();
    EXPECT_EQ(days.join(QStringLiteral(" ")).toStdString(), standing.join(QStringLiteral(" ")).toStdString())
        << "Tab did not meet every day in order";
}

// The pointer resting on the live card's "···" shows its help, and samples that change the card's figures leave the
// button, and its help, where they are.
TEST_F(NetworkRecordsLiveOnRealX, TheHelpOfTheLiveCardsMoreButtonStaysThroughSamples)
{
    liveSampler.bytesPerSample = 100'000'000;
    const QString help = QStringLiteral("管理实时网卡与本次记录");
    const auto more = [&]() -> QWidget * {
        for (WBButton *each : view->monitorContent()->findChildren<WBButton *>())
            if (each->isVisible() && each->toolTip() == help)
                return each;
        return nullptr;
    };
    ASSERT_TRUE(processUntil([&] { return more() != nullptr; })) << "the live card shows no ···";
    const QPointer<QWidget> button = more();
    ASSERT_TRUE(TestSupport::movePointer(button->mapToGlobal(button->rect().center())));
    ASSERT_TRUE(processUntil([&] { return QToolTip::isVisible() && QToolTip::text() == help; }))
        << "the button shows no help";
    const QString today = todayFigure();
    for (int i = 0; i < 2; ++i) {
        sample();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(button.isNull()) << "sample " << i + 1 << " made the button under the pointer anew";
        EXPECT_TRUE(QToolTip::isVisible() && QToolTip::text() == help)
            << "sample " << i + 1 << " took the button's help away";
    }
    EXPECT_NE(todayFigure(), today) << "the samples changed no figure of the card";
}

// In 流量预算, opened from the network page, a period, year, month or day chosen from an open list by the keyboard or
// the pointer leaves the keyboard on that select (its copy in the form made again), never on the dialog's close
// control; and Tab runs down the form as it stands, the date selects before 取消 and 保存预算.
TEST_F(NetworkRecordsLiveOnRealX, AChoiceInTheBudgetFormKeepsTheKeyboardOnItsSelect)
{
    DeviceBudgetDialog *dialog = openBudget();
    ASSERT_NE(dialog, nullptr) << "流量预算 opened no dialog";
    ASSERT_TRUE(click(dialog->enabledSwitch()));
    ASSERT_TRUE(processUntil([&] { return dialog->enabledSwitch()->isOn(); })) << "the switch did not turn on";
    // 统计周期 by the keyboard: 自定义日期 is three rows below 每月.
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(budgetSelect(QStringLiteral("统计周期"))); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] {
        WBChoicePopup *list = budgetSelect(QStringLiteral("统计周期"))->choicePanel();
        return list != nullptr && list->isActiveWindow();
    })) << "the list never took the keyboard";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] { return budgetSelect(QStringLiteral("开始日期日期")) != nullptr; }))
        << "the custom period shows no date rows";
    EXPECT_TRUE(processUntil([&] { return focusIsOn(budgetSelect(QStringLiteral("统计周期"))); }))
        << "after the period the keyboard is on " << focusedName().toStdString();

    // Tab from the switch runs through the form before it reaches the buttons below it.
    dialog->enabledSwitch()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return focusIsOn(dialog->enabledSwitch()); }));
    QStringList order;
    auto *save = dialog->findChild<WBButton *>(QStringLiteral("qz.network.budget.save"));
    ASSERT_TRUE(keys.tabUntil([&] {
        order << focusedName();
        return focusIsOn(save);
    })) << "Tab never reaches 保存预算";
    const qsizetype cancelAt = order.indexOf(QStringLiteral("取消"));
    EXPECT_GE(cancelAt, 0) << order.join(QStringLiteral(" → ")).toStdString();
    for (const QString &date : {QStringLiteral("开始日期年份"), QStringLiteral("结束日期 · 包含当天日期")}) {
        const qsizetype at = order.indexOf(date);
        EXPECT_TRUE(at >= 0 && at < cancelAt) << date.toStdString() << " in " << order.join(" → ").toStdString();
    }

    struct Case
    {
        const char *select;
        bool byKeys;
    };
    const Case cases[] = {{"开始日期年份", true},
                          {"开始日期月份", true},
                          {"开始日期日期", true},
                          {"结束日期 · 包含当天日期", false},
                          {"开始日期月份", false}};
    // The form stands whole: the header's texts above the selects show, as do the lines below them.
    const auto whole = [&] {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == QStringLiteral("按选定周期记录，接近额度时提醒"))
                return true;
        return false;
    };
    for (const Case &c : cases) {
        const QString title = QString::fromUtf8(c.select);
        SCOPED_TRACE(title.toStdString() + (c.byKeys ? " by keys" : " by the pointer"));
        const auto select = [&] { return budgetSelect(title); };
        ASSERT_NE(select(), nullptr);
        const QPointer<WBPopUpButton> opened = select();
        const QString before = select()->titleOfSelectedItem();
        if (c.byKeys) {
            ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(select()); }));
            ASSERT_TRUE(keys.press(QStringLiteral("space")));
            ASSERT_TRUE(processUntil([&] {
                return select()->choicePanel() != nullptr && select()->choicePanel()->isActiveWindow();
            })) << "the list never took the keyboard";
            ASSERT_TRUE(keys.press(QStringLiteral("Down")));
            ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        } else {
            ASSERT_TRUE(click(select()));
            // The list's window is on screen where the rows are once the window manager gave it the keyboard.
            ASSERT_TRUE(processUntil([&] {
                return select()->choicePanel() != nullptr && select()->choicePanel()->isActiveWindow();
            })) << "the click opened no list";
            WBChoicePopup *list = select()->choicePanel();
            // The row above the chosen one: the list scrolls to show the chosen row, the row above it shows too.
            const int row = list->current() > 0 ? list->current() - 1 : 1;
            WBChoiceRow *target = list->rows()[static_cast<std::size_t>(row)];
            ASSERT_TRUE(TestSupport::realClick(target->mapToGlobal(target->rect().center()), list->windowHandle()));
        }
        // The choice makes the form again: the select found is then the new form's copy.
        ASSERT_TRUE(processUntil([&] {
            return select() != nullptr && select() != opened && select()->titleOfSelectedItem() != before;
        })) << "nothing was chosen; the keyboard is on "
            << focusedName().toStdString();
        // A form shown half made lays its rows out again once the rest shows, moving the selects from under the
        // pointer: a click the person makes right after the choice would land on a text and open nothing.
        EXPECT_TRUE(whole()) << "the form made anew shows without its header's texts";
        EXPECT_TRUE(processUntil([&] { return root->isActiveWindow() && focusIsOn(select()); }))
            << "the keyboard is on " << focusedName().toStdString();
    }
}

// Return on the focused 启用流量预算 switch is the dialog's: it saves, as on a field or a check box; Space flips it.
TEST_F(NetworkRecordsLiveOnRealX, ReturnOnTheBudgetSwitchSavesAndSpaceFlipsIt)
{
    DeviceBudgetDialog *dialog = openBudget();
    ASSERT_NE(dialog, nullptr) << "流量预算 opened no dialog";
    const QPointer<DeviceBudgetDialog> alive(dialog);
    ASSERT_TRUE(keys.tabUntil([&] { return focusIsOn(dialog->enabledSwitch()); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return dialog->enabledSwitch()->isOn(); })) << "Space did not flip the switch";
    ASSERT_FALSE(model->budget().enabled);
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] { return alive.isNull() || !alive->isVisible(); }))
        << "Return did not save and close the dialog";
    EXPECT_TRUE(processUntil([&] { return model->budget().enabled; })) << "the budget was not saved on";
}

// 网络统计设置, opened by the live card's ··· with the real pointer: Escape and the close control close at once
// while nothing is changed; once the automatic toggle is unticked, each asks "放弃未保存的修改？" and leaves the
// sheet as it stands, 继续编辑 (or Escape) goes back to the ticks, and only 放弃修改 closes, storing nothing.
TEST_F(NetworkRecordsLiveOnRealX, TheNetworkOptionsAskBeforeEscapeOrTheCloseControlDropsATick)
{
    const QString help = QStringLiteral("管理实时网卡与本次记录");
    const auto more = [&]() -> QWidget * {
        for (WBButton *each : view->monitorContent()->findChildren<WBButton *>())
            if (each->isVisible() && each->toolTip() == help)
                return each;
        return nullptr;
    };
    const auto dialogTitled = [&](const QString &title) -> WorkbenchDialogFrame * {
        for (WorkbenchDialogFrame *frame : root->findChildren<WorkbenchDialogFrame *>())
            if (frame->isVisible() && frame->title() == title)
                return frame;
        return nullptr;
    };
    const QString sheetTitle = QStringLiteral("网络统计设置");
    const QString question = QStringLiteral("放弃未保存的修改？");
    const auto open = [&]() -> WorkbenchDialogFrame * {
        if (!processUntil([&] { return more() != nullptr; }) || !click(more()))
            return nullptr;
        if (!processUntil([&] {
                return dialogTitled(sheetTitle) != nullptr && QApplication::focusWidget() != nullptr &&
                       dialogTitled(sheetTitle)->isAncestorOf(QApplication::focusWidget());
            }))
            return nullptr;
        return dialogTitled(sheetTitle);
    };
    const auto toggle = [&]() -> WBCheckbox * {
        WorkbenchDialogFrame *sheet = dialogTitled(sheetTitle);
        return sheet != nullptr ? sheet->findChild<WBCheckbox *>(QStringLiteral("device-network-automatic")) : nullptr;
    };
    const auto sheetClosed = [&] {
        return !view->pageModel().interfaceSheetOpen() && dialogTitled(sheetTitle) == nullptr;
    };
    ASSERT_FALSE(model->selectedInterfaceIDs().has_value()) << "the fixture starts with the automatic choice";

    struct Route
    {
        const char *name;
        std::function<bool()> leave;
    };
    const Route routes[] = {
        {"Escape", [&] { return keys.press(QStringLiteral("Escape")); }},
        {"the close control",
         [&] {
             WorkbenchDialogFrame *sheet = dialogTitled(sheetTitle);
             return sheet != nullptr && click(sheet->closeButton());
         }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        ASSERT_NE(open(), nullptr) << "··· opened no 网络统计设置 holding the keyboard";
        ASSERT_TRUE(route.leave());
        EXPECT_TRUE(processUntil(sheetClosed)) << "an unchanged sheet did not close at once";
        EXPECT_EQ(dialogTitled(question), nullptr) << "an unchanged sheet asked";

        ASSERT_NE(open(), nullptr);
        ASSERT_NE(toggle(), nullptr);
        ASSERT_TRUE(toggle()->isChecked());
        ASSERT_TRUE(click(toggle()));
        ASSERT_TRUE(processUntil([&] { return !toggle()->isChecked(); })) << "the click did not untick the toggle";
        ASSERT_TRUE(route.leave());
        ASSERT_TRUE(processUntil([&] { return dialogTitled(question) != nullptr || sheetClosed(); }));
        ASSERT_NE(dialogTitled(question), nullptr) << "the untick was dropped without asking";
        EXPECT_TRUE(view->pageModel().interfaceSheetOpen());

        // 继续编辑 is the question's Escape: back to the sheet, the untick still there.
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] { return dialogTitled(question) == nullptr; })) << "Escape left the question up";
        ASSERT_NE(toggle(), nullptr) << "继续编辑 closed the sheet";
        EXPECT_FALSE(toggle()->isChecked()) << "继续编辑 lost the untick";

        ASSERT_TRUE(route.leave());
        ASSERT_TRUE(processUntil([&] { return dialogTitled(question) != nullptr; })) << "the second try did not ask";
        WBButton *drop =
            dialogTitled(question)->findChild<WBButton *>(QStringLiteral("device-network-discard-confirm"));
        ASSERT_NE(drop, nullptr);
        ASSERT_TRUE(click(drop));
        EXPECT_TRUE(processUntil([&] { return sheetClosed() && dialogTitled(question) == nullptr; }))
            << "放弃修改 did not close the sheet";
        EXPECT_FALSE(model->selectedInterfaceIDs().has_value()) << "the dropped untick was stored";
    }
}

} // namespace NetworkRecordsLiveOnRealXTestCases
} // namespace QuorvelDarireri
