/*
 * Checks a frameless tool window that can take the keyboard, holds a content view, carries child
 * panels along, and raises a flag while it dispatches a key press that arrives during an input
 * method composition. The flag is true only within that dispatch, so tests cannot read it
 * afterwards; a field inside the panel records it from its own key handler, and an event filter
 * does so for other events. Key and mouse events are sent to the native window, which must first
 * be shown, active and focused on the field. The remaining tests cover window flags, parent and
 * child panels, and resizing.
 */
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace DarireriPanelTestCases {

using QuorvelDarireri::DarireriPanel;

/// A field that records, for every key press it handles, what the panel's flag said during that dispatch.
class RecordingField : public QLineEdit
{
public:
    RecordingField(DarireriPanel *panel) : QLineEdit(panel), m_panel(panel) {}
    std::vector<bool> seen;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Read before the base class handles the key, so the record shows the flag as it stood
        // when the key arrived.
        seen.push_back(m_panel->processingMarkedKey());
        QLineEdit::keyPressEvent(event);
    }

private:
    DarireriPanel *m_panel;
};

TEST(DarireriPanelTest, AFramelessToolWindowOnTopThatIsNeverMain)
{
    DarireriPanel panel;
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.canBecomeKeyWindow());
    EXPECT_FALSE(panel.canBecomeMainWindow());
    EXPECT_DOUBLE_EQ(panel.animationResizeTime(), 0.16);
    EXPECT_FALSE(panel.processingMarkedKey());
    EXPECT_NE(panel.windowHandle(), nullptr) << "made at once, not deferred";
}

struct PanelKeysFixture : testing::Test
{
    DarireriPanel panel;
    // The panel is the parent and deletes the field. It must be declared above, as this
    // initialiser uses its address.
    RecordingField *field = new RecordingField(&panel);

    void SetUp() override
    {
        panel.resize(400, 200);
        field->setGeometry(10, 10, 200, 30);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.activateWindow();
        field->setFocus();
        // Keys sent to the window go to the focus widget, so the window has to be active and the
        // field focused first. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        ASSERT_EQ(QApplication::focusWidget(), field);
    }

    // Puts uncommitted text into the field, as an input method does while the user is still
    // composing.
    void compose(const QString &preedit)
    {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(field, &event);
    }
};

TEST_F(PanelKeysFixture, OnlyKeyDownsThatArriveDuringACompositionAreFlagged)
{
    QTest::keyClick(panel.windowHandle(), Qt::Key_A);
    compose(QStringLiteral("ni"));
    ASSERT_TRUE(DarireriPanel::holdsMarkedText(field));
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);
    // The composition is committed; the next key is plain again.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_FALSE(DarireriPanel::holdsMarkedText(field));
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);

    // One entry for each press: A before composing, Return while "ni" is pending, Return after the
    // commit. The two Returns differ only in the composition.
    EXPECT_EQ(field->seen, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(panel.processingMarkedKey()) << "false again between events";
    EXPECT_TRUE(field->text().contains(QStringLiteral("你")));
}

TEST_F(PanelKeysFixture, KeyReleasesAndMouseEventsNeverSetTheFlag)
{
    compose(QStringLiteral("zh"));
    // Both start as true, so the checks for false pass only if the filter really saw the events
    // and overwrote them.
    bool seenDuringRelease = true;
    bool seenDuringMouse = true;
    struct Probe : QObject
    {
        DarireriPanel *panel;
        bool *release;
        bool *mouse;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyRelease)
                *release = panel->processingMarkedKey();
            if (event->type() == QEvent::MouseButtonPress)
                *mouse = panel->processingMarkedKey();
            // Returning false lets the event go on to the field as usual.
            return false;
        }
    } probe;
    probe.panel = &panel;
    probe.release = &seenDuringRelease;
    probe.mouse = &seenDuringMouse;
    field->installEventFilter(&probe);
    QTest::keyRelease(panel.windowHandle(), Qt::Key_A);
    // The point (20, 20) lies inside the field, so the press reaches the filter installed on it.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(seenDuringRelease);
    EXPECT_FALSE(seenDuringMouse);
}

TEST(DarireriPanelTest, AnEditorPanelIsTransientForTheLauncherAndMovesWithIt)
{
    DarireriPanel launcher;
    launcher.setGeometry(100, 100, 400, 300);
    auto *editor = new DarireriPanel(&launcher);
    editor->setGeometry(520, 140, 200, 120);
    EXPECT_EQ(editor->parentPanel(), &launcher);
    EXPECT_EQ(launcher.childPanels(), (std::vector<DarireriPanel *>{editor}));
    // Having a parent would normally embed a widget in it; the editor must remain a window of its
    // own.
    EXPECT_TRUE(editor->isWindow());
    launcher.show();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(editor->windowHandle()->transientParent(), launcher.windowHandle());

    // The launcher moves by (50, -20), and the editor keeps its offset: (520, 140) becomes (570,
    // 120).
    launcher.move(150, 80);
    EXPECT_EQ(editor->pos(), QPoint(570, 120));

    // Deleting a child must also take it off the launcher's list, which would otherwise keep a
    // dangling pointer.
    delete editor;
    EXPECT_TRUE(launcher.childPanels().empty());
}

TEST(DarireriPanelTest, TheContentViewFollowsThePanelSize)
{
    DarireriPanel panel;
    panel.resize(300, 200);
    // Created without a parent; setContentView makes the panel its parent, so the panel deletes
    // it.
    auto *content = new QWidget;
    panel.setContentView(content);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(content->parentWidget(), &panel);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 200));
    // The content has its new size as soon as resize returns, with no wait for events.
    panel.resize(500, 260);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 500, 260));
}

} // namespace DarireriPanelTestCases
