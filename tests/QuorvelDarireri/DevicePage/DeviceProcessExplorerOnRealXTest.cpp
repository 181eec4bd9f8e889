// The process explorer's list on a real X server (Xvfb with openbox, a session of this test's own), scrolled with the
// pointer's wheel and sorted by clicks on its column header, as a person does: a new order leaves the list where it
// was scrolled, while a new search brings it to its top. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScrollBar>
#include <QTreeView>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessSort;

namespace DeviceProcessExplorerOnRealXTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

/// Two hundred processes "proc-000" … "proc-199", their CPU share rising with the number.
std::vector<DeviceProcess> manyProcesses()
{
    std::vector<DeviceProcess> processes;
    for (int i = 0; i < 200; ++i) {
        DeviceProcess p;
        p.pid = 1000 + i;
        p.name = QStringLiteral("proc-%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        p.executablePath = "/opt/bin/" + p.name;
        p.cpuPercent = i * 0.1;
        p.residentBytes = std::uint64_t(1 + i) * 1024 * 1024;
        p.startedMicroseconds = 1;
        p.ownerUID = 1000;
        processes.push_back(p);
    }
    return processes;
}

bool clickAt(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

} // namespace

TEST(DeviceProcessExplorerOnRealX, ANewSortKeepsTheListWhereItWasScrolledAndANewSearchBringsItToTheTop)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    DeviceProcessActionService service(reader, windows, DeviceProcessActionIdentity{1000, 99, std::nullopt},
                                       PosixProcessIdentity::sendSignal);
    DeviceProcessExplorerView explorer(service, nullptr, [] {});
    explorer.resize(1000, 600);
    explorer.setGrouped(false);
    explorer.setSort(DeviceProcessSort::name, true);
    explorer.setReading(manyProcesses(), 200);
    explorer.show();
    explorer.activateWindow();
    QTreeView *list = explorer.listView();
    const DeviceProcessListModel &rows = explorer.listModel();
    const auto firstName = [&] { return rows.rowCount() > 0 ? rows.nameAt(rows.index(0, 0)) : std::string(); };
    ASSERT_TRUE(processUntil([&] { return explorer.isActiveWindow() && firstName() == "proc-000"; }))
        << "the list never showed its rows";
    ASSERT_TRUE(TestSupport::waitForPresentedFrames(explorer));

    const auto header = [&](const QString &title) -> WBButton * {
        for (WBButton *button : explorer.findChildren<WBButton *>())
            if (button->accessibleName() == QStringLiteral("按") + title + QStringLiteral("排序"))
                return button;
        return nullptr;
    };
    // Scrolled down by the wheel over the list, as a person reads further down.
    const auto scrollDown = [&] {
        const QPoint middle = list->viewport()->mapToGlobal(list->viewport()->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(middle.x()),
                             QString::number(middle.y())}));
        // One step at a time, each awaited, so that no step is still on its way once the list is sorted.
        for (int step = 0; step < 5; ++step) {
            const int before = list->verticalScrollBar()->value();
            ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
            ASSERT_TRUE(processUntil([&] { return list->verticalScrollBar()->value() > before; }))
                << "the wheel did not scroll the list";
        }
    };

    struct Case
    {
        const char *name;
        std::function<void()> act;
        /// The first row once the change has been drawn.
        std::string first;
        bool backToTop;
    };
    const Case cases[] = {
        {"a click on 进程名称 reverses the order",
         [&] {
             WBButton *name = header(QStringLiteral("进程名称"));
             ASSERT_TRUE(clickAt(name->mapToGlobal(name->rect().center())));
         },
         "proc-199", false},
        {"a click on CPU sorts by CPU, highest first",
         [&] {
             WBButton *cpu = header(QStringLiteral("CPU"));
             ASSERT_TRUE(clickAt(cpu->mapToGlobal(cpu->rect().center())));
         },
         "proc-199", false},
        {"a second click on CPU reverses it",
         [&] {
             WBButton *cpu = header(QStringLiteral("CPU"));
             ASSERT_TRUE(clickAt(cpu->mapToGlobal(cpu->rect().center())));
         },
         "proc-000", false},
        {"a search brings the list to its top",
         [&] {
             QWidget *search = explorer.searchField();
             ASSERT_TRUE(clickAt(search->mapToGlobal(search->rect().center())));
             ASSERT_TRUE(xdotool(
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("proc-1")}));
         },
         "proc-100", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(scrollDown());
        const int scrolled = list->verticalScrollBar()->value();
        ASSERT_NO_FATAL_FAILURE(c.act());
        ASSERT_TRUE(processUntil([&] {
            return explorer.presentation().waitUntilIdle(std::chrono::milliseconds(0)) && firstName() == c.first;
        })) << "the list shows "
            << firstName() << " first";
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(explorer));
        if (c.backToTop)
            EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        else
            EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the new order moved the list";
    }
}

} // namespace DeviceProcessExplorerOnRealXTestCases
