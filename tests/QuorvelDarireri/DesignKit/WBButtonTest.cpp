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
        button = new WBButton(QStringLiteral("保存"), WBButtonStyle(true), window.get(), &policy);
        button->setObjectName(QStringLiteral("test.save"));
        button->move(20, 20);
        button->resize(button->sizeHint());
    }

    void applyEnvironment(const WorkbenchEnvironmentValues &values)
    {
        WorkbenchEnvironment::apply(window.get(), values);
    }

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
    EXPECT_TRUE(button->isAnimating());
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return !button->isAnimating(); }, 30000));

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
    EXPECT_FALSE(context.hovered());
    EXPECT_DOUBLE_EQ(context.hoverLevel(), 0.0);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    CheckProbe::press(button);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(WBButtonTest, ClicksCountOnlyInsideTheStylesHitShape)
{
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

// The ring follows how the focus came: the user's keys and the program's own moves show it; a click does not, and
// neither does the focus Qt hands a window's first control when the window is activated (it left a ring on a text
// link of a page nobody had touched). Coming back to the window, a button shows what it showed when focus left.
TEST_F(WBButtonTest, TheRingFollowsHowTheFocusCame)
{
    auto *other = new WBButton(QStringLiteral("取消"), WBButtonStyle(), window.get(), &policy);
    other->move(150, 20);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case
    {
        Qt::FocusReason reason;
        bool ring;
    };
    const Case cases[] = {{Qt::TabFocusReason, true},      {Qt::BacktabFocusReason, true},
                          {Qt::ShortcutFocusReason, true}, {Qt::OtherFocusReason, true},
                          {Qt::MouseFocusReason, false},   {Qt::ActiveWindowFocusReason, false},
                          {Qt::PopupFocusReason, false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(int(row.reason));
        other->setFocus(Qt::MouseFocusReason);
        button->setFocus(row.reason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(button->styleContext().focused, row.ring);
    }

    for (const Qt::FocusReason reached : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
        SCOPED_TRACE(int(reached));
        other->setFocus(Qt::MouseFocusReason);
        button->setFocus(reached);
        QWidget elsewhere;
        elsewhere.resize(80, 40);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        EXPECT_FALSE(button->styleContext().focused);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(button->styleContext().focused, reached == Qt::TabFocusReason);
    }
}

TEST_F(WBButtonTest, SelectedFlagChangesOnlyTheSelectableStyle)
{
    button->setSelected(true);
    EXPECT_TRUE(std::holds_alternative<WBButtonStyle>(button->buttonStyle()));
    button->setButtonStyle(WBSelectableButtonStyle{});
    button->setSelected(true);
    EXPECT_TRUE(std::get<WBSelectableButtonStyle>(button->buttonStyle()).selected);
}

TEST_F(WBButtonTest, FollowsTheHoverCursorPolicy)
{
    window->show();
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    policy.refreshAll(ZazovoruVoda::ButtonHoverCursor::arrow);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    button->setEnabled(false);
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
        const QPointF inside = primary->mapTo(&host, QPointF(4, primary->height() / 2.0));
        const QColor sample = KitRender::pixelAt(image, inside);
        const QColor accent = WorkbenchEnvironment::paletteOf(primary).accent();
        EXPECT_NEAR(sample.red(), accent.red(), 6);
        EXPECT_NEAR(sample.green(), accent.green(), 6);
        EXPECT_NEAR(sample.blue(), accent.blue(), 6);
    }
}

} // namespace WBButtonTestCases
