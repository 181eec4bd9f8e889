// The device page as the program makes it: the modules of `makeWorkbenchModules` over the platform fakes, in the
// workbench's shell. The system facts the page shows are those of the reader the root hands in, never this machine's.
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::DeviceCardID;

void settle()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// The value of the first fact with this label on the page; none when the page has no such fact.
std::optional<QString> fact(QWidget *in, const QString &label)
{
    for (auto *row : in->findChildren<DeviceFact *>())
        if (row->label() == label)
            return row->value();
    return std::nullopt;
}

TEST(DevicePageWiringTest, ThePageShowsTheSystemFactsOfTheReaderTheRootHandsIn)
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    fakes.deviceSystem.screens = {QStringLiteral("HDMI-A-1"), QStringLiteral("DP-3")};
    fakes.deviceSystem.system = QStringLiteral("Fedora Linux 41（6.12.4-200.fc41.x86_64）");
    fakes.deviceSystem.mounted = {{"/", "根卷", "XFS", "系统卷"}, {"/srv/home", "家目录", "BTRFS", "数据卷"}};
    fakes.deviceSystem.lowPower = true;
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    WorkbenchSceneFixture::Workbench w{modules, QSize(1120, 758)};
    w.model.navigate(ZazovoruVoda::WorkbenchRoute::device);
    settle();
    auto *view = w.root->findChild<DeviceModuleView *>();
    ASSERT_NE(view, nullptr);

    struct Case
    {
        DeviceCardID card;
        const char *label;
        const char *expected;
    };
    const Case cases[] = {
        {DeviceCardID::profile, "显示器", "HDMI-A-1、DP-3"},
        {DeviceCardID::profile, "操作系统", "Fedora Linux 41（6.12.4-200.fc41.x86_64）"},
        {DeviceCardID::storage, "根卷 · XFS", "系统卷"},
        {DeviceCardID::storage, "家目录 · BTRFS", "数据卷"},
        {DeviceCardID::thermal, "低电量模式", "开启"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(ZazovoruVoda::rawValue(c.card)) + " " + c.label);
        if (view->page().detail())
            view->page().closeDetail();
        view->page().openCard(c.card);
        view->synchronize();
        settle();
        EXPECT_EQ(fact(view->content(), QString::fromUtf8(c.label)), QString::fromUtf8(c.expected));
    }
    w.model.shutdown();
}

} // namespace
} // namespace QuorvelDarireri
