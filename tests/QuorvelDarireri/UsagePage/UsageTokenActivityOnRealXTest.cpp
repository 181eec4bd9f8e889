// "Token 活动" on the usage page, pressed on a real X server (Xvfb with openbox, a session of this test's own) by
// xdotool as a person's pointer and keyboard: the AI page's records open with the keyboard in their content, not on
// the control of the window's header that stands before the page in the Tab order. Runs on the xcb platform in the
// test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/AIUsage/AIUsageNavigationModel.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "UsageStatisticsViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageStatisticsViewTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

class UsageTokenActivityOnRealX : public UsageStatisticsViewTest
{
protected:
    std::string focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return "nothing";
        const auto *button = qobject_cast<QAbstractButton *>(focus);
        return focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() + " " +
               (button != nullptr ? button->text() : focus->accessibleName()).toStdString();
    }
};

} // namespace

TEST_F(UsageTokenActivityOnRealX, TokenActivityStartsTheKeyboardInTheRecordsNotOnTheHeader)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    storeSources();
    realAIPage = true;
    make();
    // The window's header stands before the page, as the workbench's appearance button does.
    auto *header = new QPushButton(QStringLiteral("外观主题"), window.get());
    header->setGeometry(window->width() - 120, 0, 100, 20);
    header->show();
    QWidget::setTabOrder(header, page);
    window->activateWindow();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); })) << "the window takes the keyboard";

    struct Case
    {
        const char *name;
        bool pointer;
    };
    for (const Case &c : {Case{"pointer", true}, Case{"Space", false}}) {
        SCOPED_TRACE(c.name);
        ai->navigation().resetNavigation();
        pump();
        ASSERT_EQ(page->route(), UsageStatisticsView::Route::overview);
        auto *tokens = named<WBButton>(QStringLiteral("qz.usage.tokens"));
        ASSERT_NE(tokens, nullptr);
        ASSERT_TRUE(processUntil([&] { return tokens->isVisible(); }));
        TestSupport::RealKeys keys;
        if (c.pointer) {
            const QPoint global = tokens->mapToGlobal(tokens->rect().center());
            // A move onto the place the pointer already is never ends under --sync.
            if (QCursor::pos() != global)
                ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                                     QString::number(global.y())}));
            ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        } else {
            tokens->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(processUntil([&] { return tokens->hasFocus(); }));
            ASSERT_TRUE(keys.press(QStringLiteral("space")));
        }
        ASSERT_TRUE(processUntil([&] {
            pump();
            return page->route() == UsageStatisticsView::Route::aiPage &&
                   ai->navigation().destination() == AIUsageDestination::history();
        })) << "Token 活动 did not open the records";
        EXPECT_TRUE(processUntil([&] {
            QWidget *focus = QApplication::focusWidget();
            return aiPage->isVisible() && focus != nullptr && aiPage->isAncestorOf(focus);
        })) << "the keyboard is on "
            << focusName();
        EXPECT_FALSE(header->hasFocus());
        // From there Tab goes on through the records, not back to the header.
        ASSERT_TRUE(keys.press(QStringLiteral("Tab")));
        EXPECT_FALSE(header->hasFocus()) << "Tab went to " << focusName();
    }
}

} // namespace UsageStatisticsViewTestCases
