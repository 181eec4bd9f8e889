// Quit and force-quit from the explorer on real processes: children of the test listed from /proc, chosen in the
// row's actions menu, confirmed in the dialog and carried out by the service, checked by waitpid. The children run
// as `nobody` when the test runs as root, and the service acts as that user (a root session acts on nothing).
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessActionDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <csignal>
#include <filesystem>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;

namespace DeviceProcessExplorerActionsTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

constexpr std::uint32_t kNobody = 65534;
std::uint32_t childUser()
{
    return ::getuid() == 0 ? kNobody : ::getuid();
}

/// A `sleep 300` child of the test; reaped (and killed if still running) when the object goes.
class Child
{
public:
    struct Options
    {
        bool ignoresTerm = false;
        bool keepsRoot = false;
    };
    explicit Child(Options options)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            if (options.ignoresTerm)
                ::signal(SIGTERM, SIG_IGN);
            if (::getuid() == 0 && !options.keepsRoot &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(127);
            ::execlp("sleep", "sleep", "300", static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~Child()
    {
        if (!m_reaped && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    /// The signal that ended the child, waiting for it; 0 when it ended otherwise.
    int endingSignal()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return 0;
        m_reaped = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    bool running() const
    {
        int status = 0;
        return ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

/// The explorer in a window with the workbench's modal layer, acting through a real service on /proc.
class DeviceProcessExplorerActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        auto *layout = new QVBoxLayout(window.get());
        service = std::make_unique<DeviceProcessActionService>(
            reader, windows,
            DeviceProcessActionIdentity{childUser(), ::getpid(), std::string("/opt/quorvel/quorvel.desktop")},
            PosixProcessIdentity::sendSignal);
        explorer = new DeviceProcessExplorerView(*service, {}, {});
        layout->addWidget(explorer);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(window->rect());
        // The pointer rests away from the list, which it would otherwise hold still (an earlier test may have left
        // it anywhere).
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            QCursor::setPos(screen->geometry().bottomRight());
        window->show();
    }
    void TearDown() override { window.reset(); }

    /// The process as the sampler would list it, once the child runs `sleep` as its user.
    DeviceProcess listed(const Child &child, std::uint32_t owner)
    {
        std::optional<DeviceProcess> process;
        EXPECT_TRUE(processUntil([&] {
            process = reader.currentProcess(child.pid());
            return process && process->ownerUID == owner && process->executablePath &&
                   std::filesystem::path(*process->executablePath).filename() == "sleep";
        }));
        return process.value_or(DeviceProcess{});
    }

    /// Shows a reading of these processes (single rows) and answers the row of `pid`.
    QModelIndex show(std::vector<DeviceProcess> processes, std::int32_t pid)
    {
        explorer->setGrouped(false);
        explorer->setReading(std::move(processes), 1);
        EXPECT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        return explorer->listModel().indexOfProcess(pid);
    }

    /// Chooses `item` (2 quit, 3 force) in the row's real actions menu.
    void choose(const QModelIndex &row, int item)
    {
        DeviceProcessMenuButton *button = explorer->menuButtonFor(row);
        ASSERT_NE(button, nullptr);
        std::unique_ptr<QMenu> menu(button->makeActionsMenu());
        ASSERT_EQ(menu->actions().size(), 4);
        menu->actions()[item]->trigger();
    }

    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    DeviceProcessExplorerView *explorer = nullptr;
};

} // namespace

TEST_F(DeviceProcessExplorerActionsTest, ConfirmedActionsEndTheChosenChild)
{
    struct Case
    {
        const char *name;
        bool ignoresTerm;
        int item;
        bool switchToForce;
        int signal;
        QString text;
    };
    const Case cases[] = {
        {"quit", false, 2, false, SIGTERM, "已发送退出请求，等待进程结束或应用的保存确认。"},
        {"force", false, 3, false, SIGKILL, "已向 1 个已确认进程发送强制结束请求。"},
        {"quit switched to force on a child that ignores SIGTERM", true, 2, true, SIGKILL,
         "已向 1 个已确认进程发送强制结束请求。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Child child({c.ignoresTerm, false});
        Child bystander({});
        const QModelIndex row = show({listed(child, childUser()), listed(bystander, childUser())}, child.pid());
        ASSERT_TRUE(row.isValid());
        EXPECT_FALSE(explorer->listModel().availabilityAt(row).protection);

        choose(row, c.item);
        // The menu only asks for a confirmation.
        ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
        EXPECT_TRUE(child.running());
        DeviceProcessActionDialog *dialog = explorer->actionDialog();
        if (c.switchToForce) {
            const auto quitID = dialog->request().id();
            ASSERT_NE(dialog->switchToForceButton(), nullptr);
            dialog->switchToForceButton()->click();
            ASSERT_TRUE(processUntil(
                [&] { return explorer->actionDialog() && explorer->actionDialog()->request().id() != quitID; }));
            dialog = explorer->actionDialog();
            EXPECT_EQ(dialog->request().mode, DeviceProcessActionMode::force);
            EXPECT_EQ(dialog->switchToForceButton(), nullptr);
            EXPECT_TRUE(child.running());
        }
        dialog->confirmButton()->click();
        EXPECT_EQ(child.endingSignal(), c.signal);
        EXPECT_TRUE(bystander.running());
        EXPECT_EQ(explorer->actionMessage(), std::optional<QString>(c.text));
        EXPECT_FALSE(explorer->actionFailed());
        EXPECT_FALSE(explorer->actionRequest());
    }
}

TEST_F(DeviceProcessExplorerActionsTest, TheMenuActsOnTheProcessItWasOpenedForAfterTheListChanged)
{
    // The menu of the top row opens; while it is open that process ends, a new reading without it comes, and the
    // button is set up for the other row as a moving pointer would. The rows hold still (the ended one greyed in its
    // place), the menu's quit still asks about the process it was opened for, and the service refuses it.
    auto gone = std::make_unique<Child>(Child::Options{});
    Child stays({});
    DeviceProcess goneProcess = listed(*gone, childUser());
    DeviceProcess staysProcess = listed(stays, childUser());
    goneProcess.cpuPercent = 50;
    staysProcess.cpuPercent = 10;
    const pid_t gonePID = gone->pid();
    const QModelIndex row = show({goneProcess, staysProcess}, gonePID);
    ASSERT_EQ(row.row(), 0);
    DeviceProcessMenuButton *button = explorer->menuButtonFor(row);
    ASSERT_NE(button, nullptr);
    DeviceProcessListModel &model = explorer->listModel();
    bool ran = false;
    QTimer::singleShot(0, button, [&] {
        QMenu *menu = button->activeMenu();
        ASSERT_NE(menu, nullptr);
        const auto close = qScopeGuard([&] { menu->close(); });
        EXPECT_TRUE(explorer->rowsHeld());
        gone.reset();
        explorer->setReading({staysProcess}, 1);
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.processAt(model.index(0, 0))->pid, gonePID);
        EXPECT_TRUE(model.isEnded(model.index(0, 0)));
        EXPECT_EQ(model.processAt(model.index(1, 0))->pid, stays.pid());
        explorer->menuButtonFor(model.index(1, 0));
        ASSERT_EQ(menu->actions().size(), 4);
        menu->actions()[2]->trigger();
        ran = true;
    });
    button->openActionsMenu();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(explorer->rowsHeld());
    ASSERT_EQ(model.rowCount(), 1) << "released when the menu closed";
    EXPECT_EQ(model.processAt(model.index(0, 0))->pid, stays.pid());

    ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
    const DeviceProcessActionRequest &request = explorer->actionDialog()->request();
    ASSERT_EQ(request.processes.size(), 1u);
    EXPECT_EQ(request.processes[0].pid, gonePID);
    EXPECT_EQ(request.processes[0].startedMicroseconds, goneProcess.startedMicroseconds);
    EXPECT_EQ(request.mode, DeviceProcessActionMode::quit);
    explorer->actionDialog()->confirmButton()->click();
    EXPECT_EQ(explorer->actionMessage(), std::optional<QString>("进程已经退出或身份已变化，请重新选择。"));
    EXPECT_TRUE(stays.running());
    // The result appears in the page while the focus goes back to the row: an alert a screen reader says at once.
    auto *banner = explorer->findChild<QLabel *>(QStringLiteral("process-action-result"));
    ASSERT_NE(banner, nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(banner->parentWidget());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("进程已经退出或身份已变化，请重新选择。"));
}

TEST_F(DeviceProcessExplorerActionsTest, TheActionsButtonServesTheRowDrawnUnderItAfterASearch)
{
    // The "···" was last set up for a row, as the pointer passing over it leaves it; then a search by PID lists one
    // process alone. A click where the "···" was drawn, through the window as a person's click comes, opens the
    // menu of the row now drawn there and asks about that row's process; where no row is left there, no "···" is
    // drawn and the click opens nothing.
    Child first({});
    Child second({});
    DeviceProcess firstProcess = listed(first, childUser());
    DeviceProcess secondProcess = listed(second, childUser());
    firstProcess.cpuPercent = 50;
    secondProcess.cpuPercent = 10;
    struct Case
    {
        const char *name;
        int boundRow;
        pid_t search;
        std::optional<pid_t> asked;
    };
    const Case cases[] = {
        {"the other process comes to the row under the button", 0, second.pid(), second.pid()},
        {"the row under the button leaves the list", 1, first.pid(), std::nullopt},
    };
    DeviceProcessListModel &model = explorer->listModel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        explorer->setQuery(QString());
        show({firstProcess, secondProcess}, first.pid());
        ASSERT_EQ(model.rowCount(), 2);
        DeviceProcessMenuButton *button = explorer->menuButtonFor(model.index(c.boundRow, 0));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const QPoint at = button->mapTo(window.get(), button->rect().center());

        explorer->setQuery(QString::number(c.search));
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        ASSERT_EQ(model.rowCount(), 1);
        ASSERT_EQ(model.processAt(model.index(0, 0))->pid, c.search);
        EXPECT_EQ(button->isVisible(), c.asked.has_value());

        bool opened = false;
        QTimer::singleShot(0, button, [&] {
            QMenu *menu = button->activeMenu();
            if (menu == nullptr)
                return;
            opened = true;
            const auto close = qScopeGuard([&] { menu->close(); });
            ASSERT_EQ(menu->actions().size(), 4);
            menu->actions()[2]->trigger();
        });
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.asked.has_value());
        if (c.asked) {
            ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
            const DeviceProcessActionRequest &request = explorer->actionDialog()->request();
            ASSERT_EQ(request.processes.size(), 1u);
            EXPECT_EQ(request.processes[0].pid, *c.asked);
            explorer->actionDialog()->cancelButton()->click();
            ASSERT_TRUE(processUntil([&] { return !explorer->actionRequest(); }));
        } else {
            EXPECT_FALSE(explorer->actionRequest());
        }
        EXPECT_TRUE(first.running());
        EXPECT_TRUE(second.running());
        // The click brought the pointer onto the list; it leaves again, so the next reading is laid out.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(explorer->listView()->viewport(), &leave);
    }
}

TEST_F(DeviceProcessExplorerActionsTest, RowsEndingAboveAndBelowThePointerMoveNoRowUnderIt)
{
    // Six children, listed by CPU: four above the row the pointer rests on, one below. The real pointer is put on
    // the row (the X server tells the program it entered), the row's "···" menu opens and closes as a person's
    // look at it would, then three of the processes above and the one below end and a reading without them comes.
    std::vector<std::unique_ptr<Child>> children;
    std::vector<DeviceProcess> processes;
    for (int index = 0; index < 6; ++index) {
        children.push_back(std::make_unique<Child>(Child::Options{}));
        processes.push_back(listed(*children.back(), childUser()));
        processes.back().cpuPercent = 60 - 10 * index;
    }
    const pid_t hoveredPID = children[4]->pid();
    const QModelIndex hovered = show(processes, hoveredPID);
    ASSERT_EQ(hovered.row(), 4);
    QTreeView *list = explorer->listView();
    const auto underPointer = [&] {
        return explorer->listModel().processAt(list->indexAt(list->viewport()->mapFromGlobal(QCursor::pos())));
    };
    QCursor::setPos(list->viewport()->mapToGlobal(list->visualRect(hovered).center() - QPoint(80, 0)));
    ASSERT_TRUE(processUntil([&] { return explorer->rowsHeld(); })) << "the pointer on the list holds its rows";
    ASSERT_NE(underPointer(), nullptr);
    ASSERT_EQ(underPointer()->pid, hoveredPID);

    DeviceProcessMenuButton *button = explorer->menuButtonFor(hovered);
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, button, [&] {
        if (QMenu *menu = button->activeMenu())
            menu->close();
    });
    button->openActionsMenu();
    ASSERT_TRUE(processUntil([&] { return button->activeMenu() == nullptr; }));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    for (const int ending : {0, 1, 3, 5})
        children[std::size_t(ending)].reset();
    std::vector<DeviceProcess> remaining = {processes[2], processes[4]};
    explorer->setReading(remaining, 2);
    ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    EXPECT_TRUE(explorer->rowsHeld()) << "the pointer still rests on the list";
    const DeviceProcess *shown = underPointer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pid, hoveredPID) << "a row moved under the pointer";
    // The "···" the pointer reaches acts on the process it rests on.
    const QModelIndex aimed = list->indexAt(list->viewport()->mapFromGlobal(QCursor::pos()));
    ASSERT_TRUE(explorer->menuButtonFor(aimed));
    bool whole = false;
    const std::vector<DeviceProcess> targets = explorer->listModel().targetsAt(aimed, &whole);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets.front().pid, hoveredPID);

    // The pointer leaves: the list comes to the latest reading.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    ASSERT_TRUE(processUntil([&] { return !explorer->rowsHeld(); }));
    EXPECT_EQ(explorer->listModel().rowCount(), 2);
}

// The "···" menu takes the pointer: the list is told the pointer left it, and told it is back only once the
// desktop has moved the pointer's focus again. Rows that ended while the menu was open stay until the pointer
// really leaves: closing the menu moves nothing under it.
TEST_F(DeviceProcessExplorerActionsTest, RowsEndingAboveWhileTheMenuIsOpenStayWhenItCloses)
{
    std::vector<std::unique_ptr<Child>> children;
    std::vector<DeviceProcess> processes;
    for (int index = 0; index < 5; ++index) {
        children.push_back(std::make_unique<Child>(Child::Options{}));
        processes.push_back(listed(*children.back(), childUser()));
        processes.back().cpuPercent = 60 - 10 * index;
    }
    const pid_t hoveredPID = children[3]->pid();
    const QModelIndex hovered = show(processes, hoveredPID);
    ASSERT_EQ(hovered.row(), 3);
    QTreeView *list = explorer->listView();
    const auto underPointer = [&] {
        return explorer->listModel().processAt(list->indexAt(list->viewport()->mapFromGlobal(QCursor::pos())));
    };
    DeviceProcessMenuButton *button = explorer->menuButtonFor(hovered);
    ASSERT_NE(button, nullptr);
    // The pointer rests on the row's "···", where a person opens the menu.
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    ASSERT_TRUE(processUntil([&] { return explorer->rowsHeld(); })) << "the pointer on the list holds its rows";

    bool ended = false;
    QTimer::singleShot(0, button, [&] {
        // While the menu is open three processes above the row end and a reading without them comes.
        for (const int ending : {0, 1, 2})
            children[std::size_t(ending)].reset();
        explorer->setReading({processes[3], processes[4]}, 2);
        ended = explorer->presentation().waitUntilIdle(std::chrono::seconds(30));
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        if (QMenu *menu = button->activeMenu())
            menu->close();
    });
    button->openActionsMenu();
    ASSERT_TRUE(ended);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    EXPECT_TRUE(explorer->rowsHeld()) << "the pointer still rests on the list";
    const DeviceProcess *shown = underPointer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pid, hoveredPID) << "a row moved under the pointer as the menu closed";

    // The pointer goes straight off the window: the next reading lays the list out.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    explorer->setReading({processes[3], processes[4]}, 2);
    ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
    ASSERT_TRUE(processUntil([&] { return !explorer->rowsHeld(); }));
    EXPECT_EQ(explorer->listModel().rowCount(), 2);
}

TEST_F(DeviceProcessExplorerActionsTest, ThePointerOverTheListHoldsTheRows)
{
    Child first({});
    Child second({});
    DeviceProcess firstProcess = listed(first, childUser());
    DeviceProcess secondProcess = listed(second, childUser());
    firstProcess.cpuPercent = 50;
    secondProcess.cpuPercent = 10;
    show({firstProcess, secondProcess}, first.pid());
    QWidget *viewport = explorer->listView()->viewport();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(explorer->rowsHeld());
    show({secondProcess}, second.pid());
    DeviceProcessListModel &model = explorer->listModel();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.isEnded(model.index(0, 0)));
    // An ended row offers nothing, even asked directly.
    explorer->requestAction(model.index(0, 0), DeviceProcessActionMode::force);
    EXPECT_FALSE(explorer->actionRequest());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(explorer->rowsHeld());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.processAt(model.index(0, 0))->pid, second.pid());
    EXPECT_TRUE(first.running());
}

TEST_F(DeviceProcessExplorerActionsTest, AChildThatIgnoresQuitKeepsRunningUntilForced)
{
    Child child({true, false});
    const QModelIndex row = show({listed(child, childUser())}, child.pid());
    ASSERT_TRUE(row.isValid());
    choose(row, 2);
    ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
    explorer->actionDialog()->confirmButton()->click();
    EXPECT_EQ(explorer->actionMessage(), std::optional<QString>("已发送退出请求，等待进程结束或应用的保存确认。"));
    // SIGTERM was delivered and ignored: the child is still there.
    EXPECT_TRUE(child.running());
    choose(explorer->listModel().indexOfProcess(child.pid()), 3);
    ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
    explorer->actionDialog()->confirmButton()->click();
    EXPECT_EQ(child.endingSignal(), SIGKILL);
}

TEST_F(DeviceProcessExplorerActionsTest, ProtectedRowsAreReadOnlyAndAForgedRequestSendsNothing)
{
    Child target({});
    const DeviceProcess real = listed(target, childUser());

    struct Case
    {
        const char *name;
        std::function<std::optional<DeviceProcess>()> row;
        std::string reason;
    };
    Child rootChild({false, true});
    const Case cases[] = {
        {"a root-owned process",
         [&]() -> std::optional<DeviceProcess> {
             if (::getuid() == 0)
                 return listed(rootChild, 0); // the service acts as nobody here, so root is another user
             for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
                 const std::string name = entry.path().filename().string();
                 if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) <= 1)
                     continue;
                 if (auto process = reader.currentProcess(std::stoi(name));
                     process && process->ownerUID == 0u && process->executablePath)
                     return process;
             }
             return std::nullopt;
         },
         "此进程属于其他用户，不能在此结束。"},
        {"this program", [&]() { return reader.currentProcess(::getpid()); }, "Quorvel 及其辅助进程由应用自身管理。"},
        {"an executable below /usr/sbin",
         [&]() -> std::optional<DeviceProcess> {
             DeviceProcess forged = real;
             forged.executablePath = "/usr/sbin/cron";
             return forged;
         },
         "系统服务受保护，避免影响系统的正常运行。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DeviceProcess> process = c.row();
        if (!process) {
            ADD_FAILURE() << "no root-owned process besides pid 1 is readable on this machine";
            continue;
        }
        const QModelIndex row = show({*process}, process->pid);
        ASSERT_TRUE(row.isValid());
        const auto &availability = explorer->listModel().availabilityAt(row);
        EXPECT_FALSE(availability.canQuit);
        EXPECT_FALSE(availability.canForce);
        ASSERT_TRUE(availability.protection);
        EXPECT_EQ(availability.protection->badge, "只读");
        EXPECT_EQ(availability.protection->reason, c.reason);

        // The disabled menu items ask for nothing.
        choose(row, 2);
        choose(row, 3);
        EXPECT_FALSE(explorer->actionRequest());

        // The badge shows the note, and its button closes it.
        explorer->showProtection(row);
        ASSERT_TRUE(processUntil([&] { return explorer->protectionNote() != nullptr; }));
        EXPECT_EQ(explorer->processProtection(), availability.protection);
        explorer->dismissProtection();
        EXPECT_FALSE(explorer->processProtection());

        // A request forged past the menu is refused by the service before anything is sent.
        for (const auto mode : {DeviceProcessActionMode::quit, DeviceProcessActionMode::force}) {
            explorer->requestAction(row, mode);
            ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
            explorer->actionDialog()->confirmButton()->click();
            EXPECT_TRUE(explorer->actionFailed());
            ASSERT_TRUE(explorer->actionMessage());
            EXPECT_FALSE(explorer->actionMessage()->isEmpty());
        }
        EXPECT_TRUE(target.running());
        if (::getuid() == 0) {
            EXPECT_TRUE(rootChild.running());
        }
    }
    EXPECT_EQ(::kill(::getpid(), 0), 0);
}

TEST_F(DeviceProcessExplorerActionsTest, AChangedStartTimeIsRefusedWithItsMessage)
{
    Child child({});
    DeviceProcess stale = listed(child, childUser());
    stale.startedMicroseconds += 1'000'000; // the pid now names a process that started at another time
    for (const int item : {2, 3}) {
        SCOPED_TRACE(item);
        const QModelIndex row = show({stale}, child.pid());
        ASSERT_TRUE(row.isValid());
        choose(row, item);
        ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
        explorer->actionDialog()->confirmButton()->click();
        EXPECT_EQ(explorer->actionMessage(), std::optional<QString>("进程已经退出或身份已变化，请重新选择。"));
        EXPECT_TRUE(explorer->actionFailed());
        EXPECT_TRUE(child.running());
        // The banner's close button is the 28-point icon button.
        auto *close = explorer->findChild<QWidget *>(QStringLiteral("process-action-result-close"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->size(), QSize(28, 28));
        explorer->closeActionMessage();
        EXPECT_FALSE(explorer->actionMessage());
    }
}

TEST_F(DeviceProcessExplorerActionsTest, CancellingTheConfirmationSendsNothing)
{
    Child child({});
    const QModelIndex row = show({listed(child, childUser())}, child.pid());
    choose(row, 3);
    ASSERT_TRUE(processUntil([&] { return explorer->actionDialog() != nullptr; }));
    explorer->actionDialog()->cancelButton()->click();
    EXPECT_TRUE(processUntil([&] { return !explorer->actionRequest(); }));
    EXPECT_FALSE(explorer->actionMessage());
    EXPECT_TRUE(child.running());
}

} // namespace DeviceProcessExplorerActionsTestCases
