/*
 * Drives real button widgets in a window: probes and QTest send the hover, keys and clicks, and
 * the tests read back the style context, sizes and cursor that result. The fixture keeps one
 * primary button in a bare window without a layout; environment values are applied to the window
 * and reach the button from there. Tests that hover, click or move the focus show the window
 * first, and the focus test also waits for it to become active. A last test outside the fixture
 * renders a sheet of buttons in the listed appearances and samples a pixel of the primary one.
 */
#include "QuorvelDarireri/DesignKit/WBButton.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"

#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace QuorvelDarireri;

namespace WBButtonTestCases {

namespace {

class WBButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 320, 120);
        // The window owns the button, so the raw pointer is good only while window lives.
        button = new WBButton(QStringLiteral("保存"), WBButtonStyle(true), window.get(), &policy);
        button->setObjectName(QStringLiteral("test.save"));
        button->move(20, 20);
        button->resize(button->sizeHint());
    }

    void applyEnvironment(const WorkbenchEnvironmentValues &values)
    {
        WorkbenchEnvironment::apply(window.get(), values);
    }

    // Declared before window so that it is destroyed after it: the buttons are given this policy's
    // address.
    ButtonCursorPolicy policy;
    std::unique_ptr<QWidget> window;
    WBButton *button = nullptr;
};

} // namespace

TEST_F(WBButtonTest, SizeFollowsTheStyleAndTheEnvironmentsScale)
{
    EXPECT_EQ(button->sizeHint().height(), 32);
    WorkbenchEnvironmentValues values;
    values.scale = 1.25;
    applyEnvironment(values);
    // 32 × 1.25; the button takes the scale from its window without being touched itself.
    EXPECT_EQ(button->sizeHint().height(), 40);
    button->setButtonStyle(WBButtonStyle(false, false, true));
    EXPECT_EQ(button->sizeHint().height(), 35);
    button->setButtonStyle(WBIconButtonStyle());
    EXPECT_EQ(button->sizeHint(), QSize(33, 33)); // 32.5 rounded up to whole pixels
}

TEST_F(WBButtonTest, HoverAnimatesUnlessTheSystemReducesMotion)
{
    window->show();
    CheckProbe::hover(button);
    EXPECT_TRUE(button->hovering());
    // The flag flips at once while the amount is still on its way from 0 to 1.
    EXPECT_TRUE(button->isAnimating());
    // 30000 ms is only an upper limit; the wait ends as soon as the amount is exactly 1.
    EXPECT_TRUE(QTest::qWaitFor([this] { return button->hoverAmount() == 1.0; }, 30000));
    CheckProbe::unhover(button);
    EXPECT_FALSE(button->hovering());
    EXPECT_TRUE(QTest::qWaitFor([this] { return button->hoverAmount() == 0.0; }, 30000));

    // The application's own switch does not stop the button styles' feedback animation; the system's does.
    WorkbenchEnvironmentValues values;
    values.appReduceMotion = true;
    applyEnvironment(values);
    CheckProbe::hover(button);
    EXPECT_TRUE(button->isAnimating());
    CheckProbe::unhover(button);
    // Waits until the way back has ended, so that an old animation can't spoil the check under
    // systemReduceMotion.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !button->isAnimating(); }, 30000));

    // appReduceMotion is still true in values; it is this second flag that changes the outcome.
    values.systemReduceMotion = true;
    applyEnvironment(values);
    CheckProbe::hover(button);
    EXPECT_FALSE(button->isAnimating());
    EXPECT_DOUBLE_EQ(button->hoverAmount(), 1.0);
}

TEST_F(WBButtonTest, StylesWithoutAnimationJumpToTheirState)
{
    button->setButtonStyle(WBQuietButtonStyle());
    window->show();
    CheckProbe::hover(button);
    EXPECT_FALSE(button->isAnimating());
    EXPECT_DOUBLE_EQ(button->hoverAmount(), 1.0);
}

TEST_F(WBButtonTest, DisabledButtonShowsNoHoverOrPressFeedback)
{
    button->setEnabled(false);
    window->show();
    CheckProbe::hover(button);
    const WBButtonStyleContext context = button->styleContext();
    // The probe has hovered the button all the same; a disabled context reports neither the hover
    // nor a level for it.
    EXPECT_FALSE(context.hovered());
    EXPECT_DOUBLE_EQ(context.hoverLevel(), 0.0);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    CheckProbe::press(button);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(WBButtonTest, ClicksCountOnlyInsideTheStylesHitShape)
{
    // A fixed size puts (50, 16) in the middle and (0, 0) in the corner cut off by the radius of
    // 8.
    button->resize(100, 32);
    window->show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    ASSERT_TRUE(CheckProbe::pressAt(button, QPoint(50, 16)));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_TRUE(CheckProbe::pressAt(button, QPoint(0, 0)));
    EXPECT_EQ(clicks.count(), 1) << "the rounded corner is outside the hit shape";
    button->setButtonStyle(WBQuietButtonStyle());
    ASSERT_TRUE(CheckProbe::pressAt(button, QPoint(0, 0)));
    EXPECT_EQ(clicks.count(), 2) << "the quiet style's hit area is the whole rectangle";
}

// The ring shows where the keyboard is while the person uses the keyboard: from a key (Tab, an arrow, Return) to
// the next press of the pointer. A focus the program places follows what came last: after a click on a page's pill
// it shows no ring on the page's first control, though that control has the keyboard; after a key it does. Coming
// back to the window (the focus Qt hands back on activation) shows what the person last used.
TEST_F(WBButtonTest, TheRingShowsOnlyWhileTheKeyboardIsInUse)
{
    // Made after button and so behind it in the tab order: Backtab on this one moves the focus to
    // button.
    auto *other = new WBButton(QStringLiteral("取消"), WBButtonStyle(), window.get(), &policy);
    other->move(150, 20);
    other->resize(other->sizeHint());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto click = [](QWidget *on) { QTest::mouseClick(on, Qt::LeftButton, {}, on->rect().center()); };
    struct Case
    {
        const char *name;
        std::function<void()> act;
        bool ring;
    };
    const Case cases[] = {
        {"Tab onto it after a click elsewhere",
         [&] {
             click(other);
             QTest::keyClick(other, Qt::Key_Backtab);
         },
         true},
        {"a click on it", [&] { click(button); }, false},
        {"placed by the program after a click, as a pill's page places its first control",
         [&] {
             click(other);
             // OtherFocusReason says nothing about keys or pointer, so the ring has to follow the
             // last input instead.
             button->setFocus(Qt::OtherFocusReason);
         },
         false},
        {"placed by the program after a key",
         [&] {
             click(other);
             // The key goes to the other button, yet counts: what matters is the last input used,
             // not which widget got it.
             QTest::keyClick(other, Qt::Key_Return);
             button->setFocus(Qt::OtherFocusReason);
         },
         true},
        {"Return on it after the click that focused it",
         [&] {
             click(button);
             QTest::keyClick(button, Qt::Key_Return);
         },
         true},
        {"only a modifier after the click",
         [&] {
             click(button);
             // A modifier alone is no use of the keyboard and leaves the state from the click.
             QTest::keyClick(button, Qt::Key_Control);
         },
         false},
        {"a click on it after Tab",
         [&] {
             click(other);
             QTest::keyClick(other, Qt::Key_Backtab);
             click(button);
         },
         false},
        {"a press of the pointer elsewhere, that leaves the focus on it",
         [&] {
             click(other);
             QTest::keyClick(other, Qt::Key_Backtab);
             // The bare window takes no focus from a click, so button keeps it while its ring
             // goes.
             click(window.get());
         },
         false},
    };
    // The rows share the same two buttons; each act begins with a click, which clears a ring left
    // by the row before.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        row.act();
        // Without this a missing ring could just mean a missing focus.
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(button->styleContext().focused, row.ring);
    }

    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "reached by Tab" : "reached by a click");
        click(other);
        if (byKeys)
            QTest::keyClick(other, Qt::Key_Backtab);
        else
            click(button);
        ASSERT_TRUE(button->hasFocus());
        QWidget elsewhere;
        elsewhere.resize(80, 40);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        // With another window active there is no ring, even after Tab.
        EXPECT_FALSE(button->styleContext().focused);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(button->hasFocus());
        // The ring returns as it was before the switch; coming back counts as neither key nor
        // click.
        EXPECT_EQ(button->styleContext().focused, byKeys);
    }
}

TEST_F(WBButtonTest, SelectedFlagChangesOnlyTheSelectableStyle)
{
    button->setSelected(true);
    // The fixture's primary style has no selected state to change, so the flag must leave the
    // variant's held type alone.
    EXPECT_TRUE(std::holds_alternative<WBButtonStyle>(button->buttonStyle()));
    button->setButtonStyle(WBSelectableButtonStyle{});
    button->setSelected(true);
    EXPECT_TRUE(std::get<WBSelectableButtonStyle>(button->buttonStyle()).selected);
}

TEST_F(WBButtonTest, FollowsTheHoverCursorPolicy)
{
    window->show();
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // Has to reach a button built before the change.
    policy.refreshAll(ZazovoruVoda::ButtonHoverCursor::arrow);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    button->setEnabled(false);
    // Checks the attribute, as cursor() without it answers with the parent's cursor, an arrow by
    // default, and couldn't tell the two apart.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor));
}

TEST(WBButtonGallery, RendersEveryStyleInEveryAppearance)
{
    QWidget host;
    host.setAttribute(Qt::WA_StyledBackground, false);
    auto *layout = new QVBoxLayout(&host);
    const auto row = [&layout]() {
        auto *line = new QHBoxLayout;
        layout->addLayout(line);
        return line;
    };
    QHBoxLayout *push = row();
    push->addWidget(new WBButton(QStringLiteral("标准"), WBButtonStyle()));
    push->addWidget(new WBButton(QStringLiteral("主要"), WBButtonStyle(true)));
    push->addWidget(new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true)));
    push->addWidget(new WBButton(QStringLiteral("紧凑"), WBButtonStyle(false, false, true)));
    auto *disabled = new WBButton(QStringLiteral("停用"), WBButtonStyle());
    disabled->setEnabled(false);
    push->addWidget(disabled);
    auto *disabledPrimary = new WBButton(QStringLiteral("停用主要"), WBButtonStyle(true));
    disabledPrimary->setEnabled(false);
    push->addWidget(disabledPrimary);
    QHBoxLayout *others = row();
    others->addWidget(WBButton::icon(QStringLiteral("xmark")));
    others->addWidget(WBButton::icon(QStringLiteral("trash"), WBIconButtonStyle(26, true)));
    others->addWidget(new WBButton(QStringLiteral("清除记录"), WBQuietButtonStyle()));
    others->addWidget(new WBButton(QStringLiteral("查看全部"), WBTextActionButtonStyle()));
    WBSelectableButtonStyle selected;
    selected.selected = true;
    auto *selectable = new WBButton(QStringLiteral("已选"), selected);
    selectable->setMinimumSize(64, 28);
    others->addWidget(selectable);
    host.resize(host.sizeHint());
    // This test doesn't show the host itself, so the layout is run by hand to give the buttons
    // their places.
    layout->activate();

    for (const KitRender::AppearanceCase &appearance : KitRender::kAppearanceCases) {
        SCOPED_TRACE(KitRender::appearanceName(appearance.appearance, appearance.systemLight).toStdString());
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("wb-buttons"), appearance.appearance,
                                                      appearance.systemLight);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(QFile::exists(
            KitRender::outputPath(QStringLiteral("wb-buttons"), appearance.appearance, appearance.systemLight)));
        // The primary button's box is filled with the accent of that appearance.
        auto *primary = push->itemAt(1)->widget();
        // Item 1 is the second button added, the primary one. 4 points in from the left is past
        // the outline and short of the 11-point padding's end, so no glyph is hit.
        const QPointF inside = primary->mapTo(&host, QPointF(4, primary->height() / 2.0));
        const QColor sample = KitRender::pixelAt(image, inside);
        // Read after rendering, so that it is the palette of the appearance just drawn.
        const QColor accent = WorkbenchEnvironment::paletteOf(primary).accent();
        EXPECT_NEAR(sample.red(), accent.red(), 6);
        EXPECT_NEAR(sample.green(), accent.green(), 6);
        EXPECT_NEAR(sample.blue(), accent.blue(), 6);
    }
}

} // namespace WBButtonTestCases
