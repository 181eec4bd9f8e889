#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace QuorvelDarireri;

namespace {

// Return and Enter press the focused button as Space does (a page has no default button to take them); a held key
// presses once, and a key with a modifier is left to the shortcuts.
TEST(ClickableButtonKeys, ReturnEnterAndSpacePressTheFocusedButton)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int clicks;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
        {"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
        {"held Return", Qt::Key_Return, Qt::NoModifier, true, 0},
        {"Ctrl Return", Qt::Key_Return, Qt::ControlModifier, false, 0},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClickableButton button(QStringLiteral("查看设备状态"));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.key == Qt::Key_Space ? QStringLiteral(" ") : QString(),
                        c.autoRepeat);
        QApplication::sendEvent(&button, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers,
                          c.key == Qt::Key_Space ? QStringLiteral(" ") : QString(), c.autoRepeat);
        QApplication::sendEvent(&button, &release);
        EXPECT_EQ(clicked.count(), c.clicks);
    }
    // A disabled button takes nothing.
    ClickableButton disabled(QStringLiteral("新建待办"));
    disabled.setEnabled(false);
    QSignalSpy clicked(&disabled, &QAbstractButton::clicked);
    QTest::keyClick(&disabled, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
