// A leading page heading's surface reaches into the gutter before the page, drawn there by an ancestor; on a real X
// server (Xvfb with openbox, a session of this test's own) what the screen shows of that gutter once the heading
// has gone: the header built anew for a page's next screen (as the cleaning page does from its start to its
// results), moved with its page, or hidden. The screen is read as another client reads it, since a window's
// backing store keeps what nobody repaints, which a render of the widget (drawn afresh) never shows. Runs on the
// xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace QuorvelDarireri {
namespace WBPageHeaderOnRealXTestCases {

using TestSupport::processUntil;

/// The colour the screen shows at `point` of `window`.
QColor onScreen(const QWidget &window, QPoint point)
{
    const QPoint global = window.mapToGlobal(point);
    const QImage seen = QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return seen.isNull() ? QColor() : seen.pixelColor(0, 0);
}

TEST(WBPageHeaderOnRealX, TheGutterShowsNothingOfALeadingHeadingOnceItHasGone)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    constexpr int kEdge = 40;
    constexpr int kTop = 10;
    struct Page
    {
        QWidget window;
        QVBoxLayout *column = nullptr;
        QPointer<WBPageHeader> header;
    };
    struct Case
    {
        const char *name;
        std::function<void(Page &)> leave;
    };
    const Case cases[] = {
        {"built anew with a back button",
         [](Page &page) {
             delete page.header.data();
             WBPageBack back;
             back.title = QStringLiteral("扫描设置");
             page.header = new WBPageHeader(QStringLiteral("空间清理"), QStringLiteral("找到 2 项建议整理内容"), back);
             page.column->insertWidget(0, page.header);
         }},
        {"deleted", [](Page &page) { delete page.header.data(); }},
        {"moved with its page", [](Page &page) { page.column->setContentsMargins(kEdge + 60, kTop, kEdge, 0); }},
        {"hidden", [](Page &page) { page.header->hide(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.window.resize(760, 160);
        page.window.setAutoFillBackground(true);
        QPalette plain = page.window.palette();
        plain.setColor(QPalette::Window, Qt::magenta);
        page.window.setPalette(plain);
        page.column = new QVBoxLayout(&page.window);
        page.column->setContentsMargins(kEdge, kTop, kEdge, 0);
        page.header = new WBPageHeader(QStringLiteral("空间清理"), QStringLiteral("查看空间占用，选择本次扫描范围"));
        page.column->addWidget(page.header);
        page.column->addStretch(1);
        page.window.show();
        // Halfway through the padding the heading reaches before the page's edge.
        const QPoint gutter(kEdge - WBPageHeader::kHeadingHorizontalPadding / 2, kTop + WBPageHeader::kRowHeight / 2);
        // The window has painted once the gutter's far side shows its colour.
        const QPoint farSide(4, gutter.y());
        ASSERT_TRUE(processUntil([&] {
            const QColor seen = onScreen(page.window, gutter);
            return onScreen(page.window, farSide) == QColor(Qt::magenta) && seen.isValid() &&
                   seen != QColor(Qt::magenta);
        })) << "the heading's surface never showed in the gutter";
        c.leave(page);
        EXPECT_TRUE(processUntil([&] { return onScreen(page.window, gutter) == QColor(Qt::magenta); }))
            << "the gutter still shows " << onScreen(page.window, gutter).name().toStdString();
    }
}

} // namespace WBPageHeaderOnRealXTestCases
} // namespace QuorvelDarireri
