// The device page's process list on a real X server (Xvfb with openbox, a session of this test's own) while
// processes start and end around the row the pointer rests on: children of the test, named so that the list (sorted
// by name, searched for their common prefix) puts some above that row and some below, read from /proc by the real
// process reader on every sample of the device model, with the page rebuilding itself after each sample as it does
// in the workbench. The pointer is the X server's, moved with xdotool; the row's "···" menu opens with a real click
// and closes with a real Escape. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the
// offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSignalling.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceProcess;

namespace DeviceProcessRowsOnRealXTestCases {
namespace {

using TestSupport::processUntil;

/// Runs xdotool with `arguments`; false when it fails.
bool xdotool(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    return run.waitForFinished(15000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

bool movePointer(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y())});
}

/// A child of the test that does nothing under its own process name until it is ended (killed and reaped) with the
/// object.
class NamedChild
{
public:
    explicit NamedChild(const std::string &name) : m_name(name)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            // It holds none of the test's files (a pipe kept open would hold its reader) and ends with the test.
            ::close_range(0, ~0U, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
            ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
            for (;;)
                ::pause();
        }
    }
    ~NamedChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    NamedChild(const NamedChild &) = delete;
    NamedChild &operator=(const NamedChild &) = delete;

    pid_t pid() const { return m_pid; }
    /// Whether the system already lists the child under its name (a reading before that would list it under the
    /// test's own name).
    bool named() const
    {
        std::ifstream comm("/proc/" + std::to_string(m_pid) + "/comm");
        std::string line;
        return std::getline(comm, line) && line == m_name;
    }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

/// The machine's processes as the device model samples them: the real /proc reader and the core's process sampling.
class ProcfsPerformanceSampler final : public DevicePerformanceSampling
{
public:
    explicit ProcfsPerformanceSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}

    ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &, bool full, bool, double interval, bool) override
    {
        if (full) {
            auto listed = m_sampling.read(m_reader, m_clock.now(), interval, 1, m_catalog);
            m_snapshot.processes = std::move(listed.processes);
            m_snapshot.processReadCount = listed.readCount;
            m_snapshot.processTotalCount = listed.totalCount;
            m_snapshot.performanceSampledAt = m_clock.now();
        }
        return m_snapshot;
    }

private:
    HandDeviceSamplingClock &m_clock;
    ZazovoruVoda::ProcfsProcessListReader m_reader{"/proc"};
    ZazovoruVoda::DeviceProcessSampling m_sampling;
    ZazovoruVoda::DeviceApplicationCatalog m_catalog;
    ZazovoruVoda::DeviceSnapshot m_snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
};

class DeviceProcessRowsOnRealX : public DeviceStatusModelFixture
{
protected:
    ProcfsPerformanceSampler procfs{clock};
    ProcfsProcessRereader rereader{"/proc"};
    const PosixProcessSignalling ownProcess;
    FakeApplicationWindowCloser windows;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<QWidget> root;
    DeviceModuleView *view = nullptr;
    DeviceProcessExplorerView *explorer = nullptr;
    /// The test's children by name; names sort as the list shows them.
    std::map<std::string, std::unique_ptr<NamedChild>> children;

    void start(const std::string &name)
    {
        auto child = std::make_unique<NamedChild>(name);
        ASSERT_GT(child->pid(), 0);
        ASSERT_TRUE(processUntil([&] { return child->named(); })) << name << " never took its name";
        children[name] = std::move(child);
    }
    void end(const std::string &name) { children.erase(name); }

    /// The pid of every row the list shows, top to bottom.
    std::vector<std::int32_t> shownPIDs() const
    {
        std::vector<std::int32_t> pids;
        const DeviceProcessListModel &model = explorer->listModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            const DeviceProcess *process = model.processAt(model.index(row, 0));
            pids.push_back(process ? process->pid : -1);
        }
        return pids;
    }
    /// The pid of the living children in name order, as a fresh list shows them.
    std::vector<std::int32_t> livingPIDs() const
    {
        std::vector<std::int32_t> pids;
        for (const auto &[name, child] : children)
            pids.push_back(child->pid());
        return pids;
    }
    /// The process of the row under the X server's pointer.
    const DeviceProcess *underPointer() const
    {
        QTreeView *list = explorer->listView();
        return explorer->listModel().processAt(list->indexAt(list->viewport()->mapFromGlobal(QCursor::pos())));
    }

    /// A sample of the device model: the page rebuilds itself and the list brings its rows to the new reading.
    void sampleOnce()
    {
        advance(2);
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        // Whatever the X server has to say about the pointer arrives now.
        for (int turn = 0; turn < 3; ++turn)
            TestSupport::serveEvents(std::chrono::milliseconds(2));
    }

    void SetUp() override
    {
        std::filesystem::create_directories(directory());
        auto services = DeviceStatusModelFixture::services();
        services.sampler = &procfs;
        model = std::make_unique<DeviceStatusModel>(directory(), services);
        service = std::make_unique<DeviceProcessActionService>(
            rereader, windows, DeviceProcessActionIdentity::of(ownProcess),
            [this](std::int32_t pid, int signal) { return ownProcess.sendSignal(pid, signal); });
    }

    void makePage()
    {
        model->setWindowVisible(true);
        model->startSampling(2);
        advance(2);
        root = std::make_unique<QWidget>();
        root->setWindowTitle(QStringLiteral("设备状态"));
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        WorkbenchPageLayout layout;
        layout.contentHeight = 758;
        WorkbenchEnvironment::setPageLayout(root.get(), layout);
        DeviceModuleViewEnvironment environment;
        environment.processExplorerFactory = [this](DeviceModulePageModel &page) -> QWidget * {
            return DeviceProcessExplorerView::forDeviceModel(*model, *service, {}, {}, page.query(), page.processSort(),
                                                             page.ascending());
        };
        view = new DeviceModuleView(*model, DeviceModulePageInputs{}, std::move(environment), root.get());
        root->setGeometry(40, 40, 1120, 758);
        view->setGeometry(0, 0, 1120, 758);
        root->show();
        ASSERT_TRUE(processUntil([&] { return root->windowHandle() && root->windowHandle()->isExposed(); }));
        // The list shows the test's children only, by name: "qrow-a…" above "qrow-m", "qrow-z…" below it.
        view->page().setQuery(QStringLiteral("qrow-"));
        view->page().setProcessOrder(ZazovoruVoda::DeviceProcessSort::name, true);
        view->page().openCard(DeviceCardID::processes);
        view->synchronize();
        explorer = view->findChild<DeviceProcessExplorerView *>();
        ASSERT_NE(explorer, nullptr);
    }

    void TearDown() override
    {
        root.reset();
        children.clear();
        DeviceStatusModelFixture::TearDown();
    }
};

} // namespace

TEST_F(DeviceProcessRowsOnRealX, RowsKeepTheirProcessesUnderTheRestingPointerWhileProcessesComeAndGo)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const char *name : {"qrow-a1", "qrow-a2", "qrow-a3", "qrow-a4", "qrow-m", "qrow-z1", "qrow-z2", "qrow-z3"})
        start(name);
    makePage();
    ASSERT_FALSE(HasFatalFailure());
    sampleOnce();
    ASSERT_EQ(shownPIDs(), livingPIDs()) << "the list shows the children in name order";
    const pid_t restingPID = children.at("qrow-m")->pid();
    const QModelIndex resting = explorer->listModel().indexOfProcess(restingPID);
    ASSERT_EQ(resting.row(), 4);

    // The pointer comes to rest on the row's name.
    QTreeView *list = explorer->listView();
    const QRect row = list->visualRect(resting);
    ASSERT_TRUE(movePointer(list->viewport()->mapToGlobal(QPoint(row.left() + 60, row.center().y()))));
    ASSERT_TRUE(processUntil([&] { return explorer->rowsHeld(); })) << "the pointer on the list holds its rows";
    ASSERT_NE(underPointer(), nullptr);
    ASSERT_EQ(underPointer()->pid, restingPID);
    const std::vector<std::int32_t> held = shownPIDs();

    // Processes start and end above and below the row, one sample after another.
    struct Step
    {
        const char *name;
        std::vector<std::string> starting;
        std::vector<std::string> ending;
    };
    const std::vector<Step> restingSteps = {
        {"one starts above", {"qrow-a0"}, {}},
        {"one ends above", {}, {"qrow-a2"}},
        {"one starts below", {"qrow-z0"}, {}},
        {"one ends below", {}, {"qrow-z3"}},
        {"one starts above as one ends below", {"qrow-a5"}, {"qrow-z1"}},
        {"two end above as two start below", {"qrow-z4", "qrow-z5"}, {"qrow-a1", "qrow-a3"}},
        {"nothing changes", {}, {}},
    };
    const auto churn = [&](const std::vector<Step> &steps) {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            for (const std::string &name : step.starting)
                start(name);
            for (const std::string &name : step.ending)
                end(name);
            sampleOnce();
            EXPECT_TRUE(explorer->rowsHeld()) << "the pointer still rests on the list";
            const DeviceProcess *shown = underPointer();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->pid, restingPID) << "another process moved under the pointer";
            EXPECT_EQ(shownPIDs(), held) << "a row changed its process while the pointer rested on the list";
        }
    };
    churn(restingSteps);

    // The pointer goes to the row's "···" and opens its menu with a click; processes come and go while it is open,
    // and after a real Escape closed it, with the pointer resting where it was.
    auto *button = explorer->findChild<DeviceProcessMenuButton *>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << "the pointer on a row shows its actions button";
    ASSERT_TRUE(movePointer(button->mapToGlobal(button->rect().center())));
    ASSERT_TRUE(processUntil([&] { return button->hovering(); }));
    ASSERT_EQ(underPointer()->pid, restingPID);
    bool menuSteps = false;
    const auto connection = QObject::connect(button, &DeviceProcessMenuButton::menuOpenChanged, button, [&](bool open) {
        if (!open)
            return;
        // Runs inside the menu's own event loop.
        QTimer::singleShot(0, button, [&] {
            EXPECT_TRUE(explorer->rowsHeld()) << "an open menu holds the rows";
            churn({{"one starts above while the menu is open", {"qrow-a6"}, {}},
                   {"one ends above while the menu is open", {}, {"qrow-a4"}},
                   {"one ends below while the menu is open", {}, {"qrow-z2"}}});
            menuSteps = true;
            EXPECT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        });
    });
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(processUntil([&] { return menuSteps && button->activeMenu() == nullptr; }))
        << "the menu opened on the click and closed on Escape";
    QObject::disconnect(connection);
    churn({{"one starts above after the menu closed", {"qrow-a7"}, {}},
           {"one ends below after the menu closed", {}, {"qrow-z4"}}});

    // The pointer leaves the window: the list comes to the processes that live now (those it kept in their order,
    // the new ones after them).
    ASSERT_TRUE(movePointer(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2)));
    ASSERT_TRUE(processUntil([&] {
        if (!explorer->rowsHeld())
            return true;
        sampleOnce();
        return !explorer->rowsHeld();
    }));
    sampleOnce();
    const std::vector<std::int32_t> shown = shownPIDs();
    const std::vector<std::int32_t> living = livingPIDs();
    EXPECT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()), std::set<std::int32_t>(living.begin(), living.end()));
    EXPECT_EQ(shown.size(), living.size());
}

// Escape closes a row's "···" menu and the keyboard is back on that row's "···", opened with the pointer or with the
// keys: never on a nameless part of the page.
TEST_F(DeviceProcessRowsOnRealX, EscapeFromARowsMenuGivesTheFocusBackToItsMoreButton)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const char *name : {"qrow-a1", "qrow-m", "qrow-z1"})
        start(name);
    // Where assistive technology finds the focus: the focused list's focused row, and that row's focused control.
    const auto lastFocusName = [&] {
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QAccessibleInterface *row = focused ? focused->focusChild() : nullptr;
        QAccessibleInterface *control = row ? row->focusChild() : nullptr;
        return control ? control->text(QAccessible::Name) : QString();
    };
    makePage();
    ASSERT_FALSE(HasFatalFailure());
    root->activateWindow();
    ASSERT_TRUE(processUntil([&] { return root->isActiveWindow(); }));
    sampleOnce();
    ASSERT_EQ(shownPIDs(), livingPIDs());
    QTreeView *list = explorer->listView();
    auto *button = explorer->findChild<DeviceProcessMenuButton *>();
    ASSERT_NE(button, nullptr);
    const QModelIndex middle = explorer->listModel().indexOfProcess(children.at("qrow-m")->pid());
    ASSERT_TRUE(middle.isValid());

    struct Case
    {
        const char *name;
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"opened with a click",
         [&] {
             const QRect row = list->visualRect(middle);
             if (!movePointer(list->viewport()->mapToGlobal(QPoint(row.left() + 60, row.center().y()))) ||
                 !processUntil([&] { return button->isVisible(); }) ||
                 !movePointer(button->mapToGlobal(button->rect().center())) ||
                 !processUntil([&] { return button->hovering(); }))
                 return false;
             return xdotool({QStringLiteral("click"), QStringLiteral("1")});
         }},
        {"opened with the keys",
         [&] {
             // The pointer is away from the list; the keyboard stands on the row's name.
             if (!movePointer(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2)))
                 return false;
             list->setCurrentIndex(middle);
             list->setFocus(Qt::TabFocusReason);
             if (!processUntil([&] { return list->hasFocus(); }))
                 return false;
             for (int step = 0;
                  step < 3 && explorer->focusedRowControl() != DeviceProcessExplorerView::RowControl::menu; ++step) {
                 const auto before = explorer->focusedRowControl();
                 if (!xdotool({QStringLiteral("key"), QStringLiteral("Right")}) ||
                     !processUntil([&] { return explorer->focusedRowControl() != before; }))
                     return false;
             }
             return explorer->focusedRowControl() == DeviceProcessExplorerView::RowControl::menu &&
                    xdotool({QStringLiteral("key"), QStringLiteral("space")});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool escaped = false;
        const auto connection =
            QObject::connect(button, &DeviceProcessMenuButton::menuOpenChanged, button, [&](bool open) {
                if (!open)
                    return;
                // Runs inside the menu's own event loop.
                QTimer::singleShot(0, button, [&] {
                    escaped = bool(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
                });
            });
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(processUntil([&] { return escaped && button->activeMenu() == nullptr; }))
            << "the menu opened and closed on Escape";
        QObject::disconnect(connection);
        EXPECT_TRUE(processUntil([&] {
            return QApplication::focusWidget() == list &&
                   explorer->focusedRowControl() == DeviceProcessExplorerView::RowControl::menu &&
                   list->currentIndex() == middle;
        })) << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing") << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        // What a screen reader finds there: the row's "···", not a nameless part of the page.
        EXPECT_EQ(lastFocusName(), QStringLiteral("qrow-m 的进程操作"));
    }
}

} // namespace DeviceProcessRowsOnRealXTestCases
