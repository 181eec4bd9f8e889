// The header's appearance button on a real X server (Xvfb with openbox, a session of this test's own), clicked
// with the X server's pointer through XTest: openbox gives the keyboard to the window clicked before the press
// arrives, so the open picker loses the keyboard first. A second click on the button closes the picker once and
// leaves it closed; a third opens it again. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchNavigationFixture.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchFluidAppearanceButtonOnRealXTestCases {

using TestSupport::ClickSpeed;
using TestSupport::processUntil;
using TestSupport::realClick;
using WorkbenchNavigationTesting::ModelHarness;

TEST(WorkbenchFluidAppearanceButtonOnRealX, ASecondClickClosesThePickerOnceAndAThirdOpensItAgain)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const ClickSpeed speed : {ClickSpeed::quick, ClickSpeed::held}) {
        SCOPED_TRACE(speed == ClickSpeed::quick ? "quick clicks" : "held clicks");
        ModelHarness harness;
        harness.model->setAppearance(ZazovoruVoda::DarireriAppearance::mistJade);
        harness.setWindowVisible(true);
        QWidget window;
        auto *button = new WorkbenchFluidAppearanceButton(*harness.model, &window);
        button->move(360, 20);
        window.resize(420, 420);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto picker = [button]() -> WBContentPopup * {
            WBContentPopup *popup = button->popover()->popup();
            return popup != nullptr && popup->isVisible() ? popup : nullptr;
        };
        const QPoint centre = button->mapToGlobal(button->rect().center());

        ASSERT_TRUE(realClick(centre, window.windowHandle(), speed));
        ASSERT_TRUE(processUntil([&] { return picker() != nullptr && picker()->isActiveWindow(); }))
            << "the first click opened no picker that took the keyboard";
        const QPointer<WBContentPopup> first = picker();

        ASSERT_TRUE(realClick(centre, window.windowHandle(), speed));
        ASSERT_TRUE(processUntil([&] { return first.isNull() || !first->isVisible(); })) << "the picker stayed open";
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(picker(), nullptr) << "the second click closed the picker and opened a new one";
        EXPECT_FALSE(button->presented());
        EXPECT_FALSE(button->selected()) << "the button still shows its picker as open";

        ASSERT_TRUE(realClick(centre, window.windowHandle(), speed));
        EXPECT_TRUE(processUntil([&] { return picker() != nullptr; })) << "the third click opened nothing";
        EXPECT_TRUE(button->presented());
    }
}

} // namespace WorkbenchFluidAppearanceButtonOnRealXTestCases
} // namespace QuorvelDarireri
