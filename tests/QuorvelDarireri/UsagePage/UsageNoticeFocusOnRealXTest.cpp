// The usage page's notice on a real X server (Xvfb with openbox, a session of this test's own): a message that
// waited for an open dialog shows as the notice once that dialog closes, and acknowledging it gives the keyboard
// back to the page's control that opened the dialog, not to the window's first control. The keys are the X
// server's, sent with xdotool to the window that has the focus. Runs on the xcb platform in the test entry of its
// own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageStatisticsViewTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

class UsageNoticeOnRealX : public UsageStatisticsViewTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    bool key(const QString &name)
    {
        return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name}).has_value();
    }

    static QString described(QWidget *widget)
    {
        if (widget == nullptr)
            return QStringLiteral("(none)");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
               QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) +
               QStringLiteral("»");
    }
};

// A switch of an AI source refused while the source's editor is open waits for the editor; closed with Escape, the
// editor gives way to the notice, and its 知道了 gives the keyboard back to the 编辑 that opened the editor.
TEST_F(UsageNoticeOnRealX, AcknowledgingANoticeThatWaitedForADialogGivesTheFocusBackToItsOpener)
{
    storeSources();
    realAIPage = true;
    make();
    window->setWindowTitle(QStringLiteral("用量与额度"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    presentation.setSelectedSourceID(server.id);
    pump();
    auto *edit = named<QWidget>(QStringLiteral("qz.usage.detail.edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(processUntil([&] { return edit->isVisible(); }));
    // The keyboard on 编辑, as Tab leaves it.
    edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() == edit; }));
    ASSERT_TRUE(key(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return page->dialogs()->isOpen(QStringLiteral("editor"));
    })) << "the editor opens";
    QWidget *editor = coordinator.topmostPresentation()->content;
    ASSERT_TRUE(processUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && editor->isAncestorOf(focused);
    })) << "the editor takes the keyboard";

    // sources.json turned into a folder: switching an AI source meanwhile cannot be saved, and its message waits.
    std::filesystem::create_directories(workbench() / "AI" / "AIUsage" / "sources.json");
    EXPECT_FALSE(ai->connections().setSourceEnabled(AIProvider::codex, false));
    ASSERT_TRUE(ai->errorMessage().has_value());
    pump();
    ASSERT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")));

    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return !page->dialogs()->isOpen(QStringLiteral("editor")) && page->dialogs()->isOpen(QStringLiteral("notice"));
    })) << "the notice follows the editor";
    auto *done = named<QWidget>(QStringLiteral("qz.usage.notice.done"));
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() == done; }))
        << "the notice takes the keyboard; it is on " << described(QApplication::focusWidget()).toStdString();
    ASSERT_TRUE(key(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return !coordinator.isPresenting();
    })) << "知道了 closes the notice";
    EXPECT_TRUE(processUntil([&] {
        pump();
        // The detail is made anew with the models' changes: its 编辑 of the same name.
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName() == QStringLiteral("qz.usage.detail.edit") &&
               focused->isVisible();
    })) << "the focus is on "
        << described(QApplication::focusWidget()).toStdString();
}

} // namespace
} // namespace UsageStatisticsViewTestCases
