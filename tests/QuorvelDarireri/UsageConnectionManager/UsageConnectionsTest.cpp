// The connection managers the program's modules make: over the real models of a workbench made on the fakes'
// platform, with the real browser mailbox in the temporary folder, so that an order check leaves its request
// there and closing the sheet takes it back.
#include "QuorvelDarireri/UsageConnectionManager/UsageConnections.h"

#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageConnectionsTestCases {

namespace {

std::size_t filesIn(const std::filesystem::path &folder)
{
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->is_regular_file() ? 1 : 0;
    return count;
}

} // namespace

TEST(UsageConnectionsTest, TheModulesOpenManagersOverTheirOwnModelsAndMailbox)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    ASSERT_TRUE(modules.usageConnections);
    const auto rows = modules.usageConnections->connections();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, "ai.claude");

    auto opened = modules.usageConnections->open("ai.claude");
    EXPECT_TRUE(opened->initialized());
    EXPECT_EQ(opened->selectedSourceID(), "ai.claude") << "the sheet opens prepared on its connection";
    opened->checkConnector();
    EXPECT_EQ(opened->notice(), "尚未检测到连接器，请打开连接指南完成安装并保持 Chrome 运行。");

    const auto mailbox = folder / "Workbench/ProviderUsage/BrowserBridge";
    auto order = modules.usageConnections->open(std::nullopt);
    order->selectService(UsageConnectionService::iproyal);
    UsageConnectionDraft draft = order->draft();
    draft.resourceID = "778899";
    order->setDraft(draft);
    order->readOrder();
    ASSERT_TRUE(CheckWait::until([&] { return !order->busy(); }, std::chrono::seconds(5)));
    EXPECT_EQ(order->error(), ProviderUsageBrowserBridge::kNoConnectorMessage) << "no connector has polled";

    // The connector's host side announces itself as it does while Chrome runs.
    ProviderUsageBrowserMailbox(mailbox).writeHeartbeat(Date::now());
    order->checkConnector();
    EXPECT_EQ(order->notice(), "已检测到 Chrome 连接器，可以读取订单。");
    const std::size_t before = filesIn(mailbox);
    order->readOrder();
    EXPECT_TRUE(order->busy());
    EXPECT_TRUE(CheckWait::until([&] { return filesIn(mailbox) > before; }, std::chrono::seconds(5)))
        << "the request waits in the mailbox for the connector: " << order->error().value_or("");
    order.reset();
    EXPECT_TRUE(CheckWait::until([&] { return filesIn(mailbox) == before; }, std::chrono::seconds(5)))
        << "closing the sheet takes the request back";
}

// The connections may outlast the browser bridge at quit: from then on no connector has polled, whatever the
// mailbox holds, and an order check ends cancelled at once without a request left in the mailbox.
TEST(UsageConnectionsTest, OnceTheBridgeIsGoneNoConnectorPollsAndAnOrderCheckEndsCancelled)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", fakes.platform());
    ASSERT_TRUE(modules.usageConnections);
    const auto mailbox = folder / "Workbench/ProviderUsage/BrowserBridge";
    ProviderUsageBrowserMailbox(mailbox).writeHeartbeat(Date::now());
    const std::weak_ptr<ProviderUsageBrowserBridge> bridge = modules.providerBrowser;
    modules.providerBrowser.reset();
    ASSERT_TRUE(bridge.expired()) << "the workbench's modules hold the one bridge";

    auto order = modules.usageConnections->open(std::nullopt);
    order->checkConnector();
    EXPECT_EQ(order->notice(), "尚未检测到连接器，请打开连接指南完成安装并保持 Chrome 运行。");
    order->selectService(UsageConnectionService::iproyal);
    UsageConnectionDraft draft = order->draft();
    draft.resourceID = "778899";
    order->setDraft(draft);
    const std::size_t before = filesIn(mailbox);
    order->readOrder();
    ASSERT_TRUE(CheckWait::until([&] { return !order->busy(); }, std::chrono::seconds(5)));
    EXPECT_EQ(order->error(), ProviderUsageFailure::cancelled().message());
    EXPECT_EQ(filesIn(mailbox), before);
}

} // namespace UsageConnectionsTestCases
