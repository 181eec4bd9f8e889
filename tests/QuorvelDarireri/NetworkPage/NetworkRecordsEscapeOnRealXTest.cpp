// Escape on the network records page, pressed on a real X server (Xvfb with openbox, a session of this test's own)
// through xdotool as a person presses it: with the list of 明细粒度 open it closes the list alone, and only then
// leaves the page. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen
// shards leave it out.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkLedgerFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QVBoxLayout>
#include <memory>

namespace QuorvelDarireri {
namespace NetworkRecordsEscapeOnRealXTestCases {

using TestSupport::processUntil;

class NetworkRecordsEscapeOnRealX : public DeviceStatusTesting::DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        makeModel();
        ledger = NetworkLedgerFixture::ledger(model->currentTrafficSummary().measuredAt, 400);
        model->setShowingNetworkHistory(true);
    }

    void TearDown() override
    {
        root.reset();
        DeviceStatusModelFixture::TearDown();
    }

    ZazovoruVoda::DeviceTrafficLedger ledger;
    std::unique_ptr<QWidget> root;
};

TEST_F(NetworkRecordsEscapeOnRealX, EscapeOnTheOpenGrainListClosesTheListAndStaysOnThePage)
{
    bool dismissed = false;
    root = std::make_unique<QWidget>();
    root->setWindowTitle(QStringLiteral("网络监控"));
    WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new NetworkRecordsPage(
        *model, [&dismissed] { dismissed = true; },
        [this](ZazovoruVoda::DeviceTrafficScope scope, const ZazovoruVoda::NetworkTrafficPeriod &period,
               const std::optional<ZazovoruVoda::DeviceDateInterval> &range, bool archives) {
            return ledger.historyWindow(scope, period, range, archives, model->currentTrafficSummary().measuredAt);
        });
    layout->addWidget(page);
    root->setGeometry(40, 40, 1060, 758);
    root->show();
    root->activateWindow();
    ASSERT_TRUE(processUntil([&] { return root->isActiveWindow(); })) << "the window takes the keyboard";

    // The page builds its table anew as the model changes: the select is looked for each time.
    const auto grain = [&] { return page->findChild<WBSelect *>(QStringLiteral("qz.network.history.granularity")); };
    ASSERT_TRUE(processUntil([&] { return grain() != nullptr && grain()->isVisible(); }));
    TestSupport::RealKeys keys;
    // Opened by the keyboard, as a person does it: the list takes the keys.
    grain()->button()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return grain()->button()->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    const auto listOpen = [&] { return grain() != nullptr && grain()->button()->choicePanel() != nullptr; };
    ASSERT_TRUE(processUntil([&] { return listOpen() && grain()->button()->choicePanel()->isActiveWindow(); }))
        << "the list never took the keyboard";

    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return !listOpen(); })) << "the list stays open";
    EXPECT_FALSE(dismissed) << "the Escape that closed the list left the page too";

    // With the list closed, the next Escape is the page's.
    ASSERT_TRUE(processUntil([&] { return root->isActiveWindow(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    EXPECT_TRUE(processUntil([&] { return dismissed; })) << "Escape on the page does not go back";
}

} // namespace NetworkRecordsEscapeOnRealXTestCases
} // namespace QuorvelDarireri
