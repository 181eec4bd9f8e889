// The settings switch tells its row of every change the user makes, by the pointer or by a screen reader's toggle
// (which flips the state without a click), and of nothing the row shows with `setOn`.
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

using namespace QuorvelDarireri;

namespace {

TEST(WBSettingSwitch, TheUsersChangesAreAnnouncedByPointerAndByAccessibleToggleAndShownValuesAreNot)
{
    struct Case
    {
        const char *name;
        void (*change)(WBSettingSwitch &);
        bool on;
        int announced;
    };
    const Case cases[] = {
        {"a click", [](WBSettingSwitch &control) { control.click(); }, true, 1},
        {"the screen reader's toggle",
         [](WBSettingSwitch &control) {
             QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&control);
             ASSERT_NE(read, nullptr);
             ASSERT_NE(read->actionInterface(), nullptr);
             ASSERT_TRUE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
             read->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         },
         true, 1},
        {"the row showing a stored value", [](WBSettingSwitch &control) { control.setOn(true); }, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WBSettingSwitch control(QStringLiteral("显示托盘图标"), false);
        control.show();
        QSignalSpy switched(&control, &WBSettingSwitch::switched);
        c.change(control);
        EXPECT_EQ(control.isOn(), c.on);
        ASSERT_EQ(switched.count(), c.announced);
        if (c.announced > 0)
            EXPECT_EQ(switched.first().first().toBool(), c.on);
    }
}

} // namespace
