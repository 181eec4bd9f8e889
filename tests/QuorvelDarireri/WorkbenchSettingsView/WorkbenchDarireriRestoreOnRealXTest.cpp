// 恢复配置 of the launcher settings' recovery card pressed from the keyboard on a real X server (Xvfb with openbox, a
// session of this test's own), through xdotool, with no previous configuration to restore: the reason appears under
// the bindings card, further down the page, and is brought into the page's view. Runs on the xcb platform in the test
// entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

namespace QuorvelDarireri {
namespace WorkbenchDarireriRestoreOnRealXTestCases {

using TestSupport::processUntil;

TEST(WorkbenchDarireriRestoreOnRealX, ARefusedRestoreBringsItsReasonIntoView)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    WorkbenchDarireriSectionFixture::Section s([](DarireriController &controller) {
        std::filesystem::remove(controller.store().url().string() + ".previous");
        controller.state().setStorageProblem("配置读取失败，原文件已保留。");
    });
    // The page scrolls in a window lower than the section, as the settings page does in the workbench.
    QScrollArea page;
    page.setWidgetResizable(true);
    page.setWidget(s.host.release());
    page.resize(880, 520);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_NE(s.section->recoveryCard(), nullptr);
    auto *restore = s.section->recoveryCard()->findChild<WBButton *>(QStringLiteral("qz.settings.darireri.restore"));
    ASSERT_NE(restore, nullptr);
    TestSupport::RealKeys keys;
    ASSERT_TRUE(keys.tabUntil([&] { return restore->hasFocus(); })) << "Tab reaches 恢复配置";
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    QLabel *reason = s.section->errorLine();
    ASSERT_TRUE(processUntil([&] { return reason->isVisible() && !reason->text().isEmpty(); })) << "the reason shows";
    EXPECT_TRUE(processUntil([&] {
        const QRect inView(reason->mapTo(page.viewport(), QPoint(0, 0)), reason->size());
        return page.viewport()->rect().contains(inView);
    })) << "the reason stands at "
        << reason->mapTo(page.viewport(), QPoint(0, 0)).y() << " of a view " << page.viewport()->height() << " high";
    EXPECT_TRUE(restore->hasFocus()) << "the keyboard stays on 恢复配置";
}

TEST(WorkbenchDarireriRestoreOnRealX, ARestoreThatClearsTheCardLeavesTheKeyboardInTheSection)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    // Two commits leave a previous copy to restore from.
    WorkbenchDarireriSectionFixture::Section s([](DarireriController &controller) {
        ZazovoruVoda::DarireriConfiguration next = controller.configuration();
        next.settings.hideUnboundKeys = true;
        ASSERT_TRUE(controller.commitConfiguration(next, false));
        next.settings.hideUnboundKeys = false;
        ASSERT_TRUE(controller.commitConfiguration(next, false));
        controller.state().setStorageProblem("配置读取失败，原文件已保留。");
    });
    // A button ahead of the page stands for the window's header: the card, made after the section's other controls,
    // is last in the Tab order, and the keyboard it let go of would wrap round to that button.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *header = new QPushButton(QStringLiteral("header"), &window);
    column->addWidget(header);
    auto *page = new QScrollArea(&window);
    page->setFocusPolicy(Qt::NoFocus);
    page->setWidgetResizable(true);
    page->setWidget(s.host.release());
    column->addWidget(page);
    window.resize(880, 560);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(s.section->recoveryCard(), nullptr);
    auto *restore = s.section->recoveryCard()->findChild<WBButton *>(QStringLiteral("qz.settings.darireri.restore"));
    ASSERT_NE(restore, nullptr);
    TestSupport::RealKeys keys;
    ASSERT_TRUE(keys.tabUntil([&] { return restore->hasFocus(); })) << "Tab reaches 恢复配置";
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return s.section->recoveryCard() == nullptr; })) << "the restore clears the card";
    QWidget *focus = nullptr;
    EXPECT_TRUE(processUntil([&] {
        focus = QApplication::focusWidget();
        return focus != nullptr && s.section->isAncestorOf(focus);
    })) << "the keyboard is on "
        << (focus != nullptr ? focus->objectName().toStdString() + " " + focus->metaObject()->className()
                             : std::string("nothing"));
}

} // namespace WorkbenchDarireriRestoreOnRealXTestCases
} // namespace QuorvelDarireri
