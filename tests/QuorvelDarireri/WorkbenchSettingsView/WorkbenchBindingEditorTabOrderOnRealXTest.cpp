// The binding editor's Tab order on a real X server (Xvfb with openbox, a session of this test's own), the keys
// pressed through xdotool as a person presses them: Tab goes down the editor's column as it is laid out (the groups,
// the target section, the switch for the options, the options) and reaches the actions at its foot after all of them,
// also after the section and the options were made anew. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchBindingEditorTabOrderOnRealXTestCases {

using TestSupport::processUntil;

QString described(QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("(none)");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return widget->objectName() + QStringLiteral(" «") +
           (accessible ? accessible->text(QAccessible::Name) : QString()) + QStringLiteral("»");
}

TEST(WorkbenchBindingEditorTabOrderOnRealX, TabFollowsTheColumnFromTopToBottomBeforeTheActions)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const char *group : {"app", "web"}) {
        SCOPED_TRACE(group);
        QuorvelDarireriTests::WorkbenchBindingFixture fixture;
        fixture.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window.get()));
        fixture.openManager();
        fixture.inspection.openKey("1");
        fixture.settle();
        WorkbenchBindingEditor *editor = fixture.editor();
        ASSERT_NE(editor, nullptr);
        WorkbenchBindingTargetForm *form = editor->form();
        ASSERT_NE(form, nullptr);
        TestSupport::RealKeys keys;
        const auto reach = [&](const QString &name) {
            QWidget *control = form->findChild<QWidget *>(name);
            return control != nullptr && keys.tabUntil([&] { return control->hasFocus(); });
        };
        // The group and the options are chosen from the keyboard: both are made anew as they are.
        ASSERT_TRUE(reach(QStringLiteral("qz.darireri.binding.group.") + QString::fromLatin1(group)));
        ASSERT_TRUE(keys.press(QStringLiteral("space")));
        ASSERT_TRUE(reach(QStringLiteral("qz.darireri.binding.moreOptions")));
        ASSERT_TRUE(keys.press(QStringLiteral("space")));
        ASSERT_TRUE(processUntil([&] { return editor->moreOptions(); })) << "the options open";
        QWidget *first = form->findChild<QWidget *>(QStringLiteral("qz.darireri.binding.group.app"));
        ASSERT_TRUE(keys.tabUntil([&] { return first->hasFocus(); })) << "Tab comes round to the first group";

        // One round of Tab from the first group.
        std::vector<QWidget *> stops{first};
        for (int step = 0; step < 40; ++step) {
            QWidget *last = QApplication::focusWidget();
            ASSERT_TRUE(keys.press(QStringLiteral("Tab")));
            ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() != last; }));
            if (QApplication::focusWidget() == first)
                break;
            stops.push_back(QApplication::focusWidget());
        }
        ASSERT_EQ(QApplication::focusWidget(), first) << "Tab comes round";

        // The form's stops come first, one after the other down the column (side by side from left to right).
        std::size_t formStops = 0;
        while (formStops < stops.size() && form->isAncestorOf(stops[formStops]))
            ++formStops;
        for (std::size_t index = formStops; index < stops.size(); ++index)
            EXPECT_FALSE(form->isAncestorOf(stops[index]))
                << described(stops[index]).toStdString() << " comes after the actions";
        for (std::size_t index = 1; index < formStops; ++index) {
            const QRect before(stops[index - 1]->mapTo(form, QPoint(0, 0)), stops[index - 1]->size());
            const QRect after(stops[index]->mapTo(form, QPoint(0, 0)), stops[index]->size());
            const bool sideBySide = after.top() < before.bottom() && after.left() >= before.right();
            EXPECT_TRUE(after.top() >= before.bottom() || sideBySide)
                << described(stops[index]).toStdString() << " at y " << after.top() << " follows "
                << described(stops[index - 1]).toStdString() << " ending at y " << before.bottom();
        }
        const auto at = [&](const char *name) {
            for (std::size_t index = 0; index < stops.size(); ++index)
                if (stops[index]->objectName() == QString::fromLatin1(name))
                    return int(index);
            return -1;
        };
        EXPECT_GE(at("qz.darireri.binding.advanced"), 0) << "完整目标选项 is reached";
        EXPECT_LT(at("qz.darireri.binding.advanced"), int(formStops)) << "完整目标选项 comes before the actions";
        EXPECT_LT(at("qz.darireri.binding.moreOptions"), at("qz.darireri.binding.advanced"));
    }
}

} // namespace WorkbenchBindingEditorTabOrderOnRealXTestCases
} // namespace QuorvelDarireri
