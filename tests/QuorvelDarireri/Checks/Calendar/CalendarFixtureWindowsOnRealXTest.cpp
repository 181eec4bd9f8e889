// The calendar suites that mount the real editor in an invisible window, on a real X server (Xvfb with openbox, a
// session of this test's own, whose window manager focuses every new window that accepts the focus): while a suite
// runs, the user's window in front keeps the keyboard, and the invisible window never becomes the active one. Runs
// on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Checks/Calendar/CalendarDeadlineEditorChecks.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarMigrationChecks.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace CalendarFixtureWindowsOnRealXTestCases {

using QuorvelDarireri::CalendarDeadlineEditorChecks;
using QuorvelDarireri::CalendarMigrationChecks;
using QuorvelDarireri::CheckCounts;

TEST(CalendarFixtureWindowsOnRealX, TheInvisibleEditorWindowNeverTakesTheFocusFromTheUsersWindow)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path root(temporary.path().toStdString());
    struct Case
    {
        const char *name;
        std::function<CheckCounts()> run;
    };
    const Case cases[] = {
        {"the deadline editor suite",
         [] {
             CheckCounts counts;
             CalendarDeadlineEditorChecks::run(
                 counts, {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--calendar-deadline-editor-check")});
             return counts;
         }},
        {"the editor error scenario",
         [&root] {
             return CalendarMigrationChecks::runEditorErrorScenario(
                 root / "editor-errors", {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The user's window, in front and active before the suite starts.
        QWidget front;
        front.setWindowTitle(QStringLiteral("front"));
        front.resize(320, 200);
        front.show();
        front.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
        std::vector<QString> focused;
        const QMetaObject::Connection watch =
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [&focused](QWindow *window) {
                focused.push_back(window ? window->title() + QStringLiteral(" (") + QString::number(window->winId()) +
                                               QStringLiteral(")")
                                         : QStringLiteral("none"));
            });
        testing::internal::CaptureStdout();
        const CheckCounts counts = c.run();
        const std::string printed = testing::internal::GetCapturedStdout();
        // A focus change the window manager still had on its way arrives now.
        QTest::qWait(300);
        QObject::disconnect(watch);
        EXPECT_GT(counts.checks, 0);
        EXPECT_EQ(counts.failures, 0) << printed;
        std::string changes;
        for (const QString &change : focused)
            changes += change.toStdString() + "; ";
        EXPECT_TRUE(focused.empty()) << "the focus moved: " << changes;
        EXPECT_TRUE(front.isActiveWindow());
    }
}

} // namespace CalendarFixtureWindowsOnRealXTestCases
