/*
 * Drives a popover through its anchor: a flag is set, the event loop turns, and the popup is then
 * open or closed. The fixture supplies an active window with a toggle wired to flip that flag and
 * a second button that stands for the rest of the page. Opening and closing are deferred, so the
 * tests call settle() between changing the flag and looking at the popup. The last two tests build
 * the popup directly, without an anchor object, to check its dismissal callback and its drawing.
 */
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"

#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"

#include "tests/QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace QuorvelDarireri {
namespace WBContentPopupTestCases {

// Delivers posted events first and then runs the event loop once, so that work queued by the first
// step can still be handled in the second. It does not wait, so work on a timer with a real delay
// may still be pending afterwards.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// Content of a chosen preferred height.
class SizedContent final : public QWidget
{
public:
    explicit SizedContent(int height, const QString &text = QString()) : m_height(height)
    {
        if (!text.isEmpty()) {
            auto *label = new QLabel(text, this);
            label->move(12, 8);
        }
    }
    // The width of 100 differs from the popup widths asked for in the tests, so a popup 240 wide
    // shows that its width comes from the caller and only its height from the content.
    QSize sizeHint() const override { return {100, m_height}; }

private:
    int m_height;
};

/// A shown, active window with a toggle (the popover's anchor) and another button.
class PopoverFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(500, 400);
        window->move(100, 100);
        toggle = new QPushButton(QStringLiteral("外观"), window.get());
        toggle->setGeometry(300, 20, 80, 32);
        other = new QPushButton(QStringLiteral("别处"), window.get());
        other->setGeometry(20, 300, 80, 32);
        window->show();
        window->activateWindow();
        // Key handling and the check for the active window after closing depend on real
        // activation, which arrives asynchronously. A window that never becomes active ends the
        // test here rather than in a confusing later check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Ties a popover to the toggle and makes a click on the toggle flip the flag. The builder
    // captures the fixture and counts its calls in builds, which lets a test prove that no content
    // was made. Call it once per test: a second call would connect another flip to the same click.
    WBPopoverAnchor *attach(int width = 240, Qt::Alignment alignment = Qt::AlignLeading, int contentHeight = 60)
    {
        auto *anchor = workbenchPopover(
            toggle,
            [contentHeight, this] {
                ++builds;
                return new SizedContent(contentHeight, QStringLiteral("内容"));
            },
            width, alignment);
        QObject::connect(toggle, &QPushButton::clicked, anchor,
                         [anchor] { anchor->setPresented(!anchor->isPresented()); });
        return anchor;
    }

    // Owns both buttons as its children; the raw pointers below only refer to them.
    std::unique_ptr<QWidget> window;
    QPushButton *toggle = nullptr;
    QPushButton *other = nullptr;
    int builds = 0;
};

TEST_F(PopoverFixture, FlagOpensThePopupBelowTheAnchorAfterTheCurrentEvent)
{
    WBPopoverAnchor *anchor = attach();
    anchor->setPresented(true);
    EXPECT_EQ(anchor->popup(), nullptr) << "nothing happens inside the update itself";
    settle();
    WBContentPopup *popup = anchor->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->width(), 240);
    EXPECT_EQ(popup->height(), 60);
    const QPoint anchorBottomLeft = toggle->mapToGlobal(QPoint(0, toggle->height()));
    // The toggle spans y 20 to 52 in the window, so with the gap of 5 the popup starts at y 57
    // there, at the toggle's left edge, x 300.
    EXPECT_EQ(popup->pos(), anchorBottomLeft + QPoint(0, 5));
    anchor->setPresented(false);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
}

TEST_F(PopoverFixture, TrailingLinesUpTheRightEdges)
{
    WBPopoverAnchor *anchor = attach(200, Qt::AlignTrailing);
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    const int anchorRight = toggle->mapToGlobal(QPoint(toggle->width(), 0)).x();
    // The toggle ends at x 300 + 80 = 380 in the window, so a popup 200 wide has to start at 180.
    EXPECT_EQ(anchor->popup()->x() + anchor->popup()->width(), anchorRight);

    WBPopoverAnchor *centred = workbenchPopover(
        other, [] { return new SizedContent(40); }, 120, Qt::AlignHCenter);
    centred->setPresented(true);
    settle();
    ASSERT_NE(centred->popup(), nullptr);
    EXPECT_EQ(centred->popup()->x(), other->mapToGlobal(QPoint(0, 0)).x()) << "centre aligns the left edges";
}

TEST_F(PopoverFixture, ShortContentGivesTheMinimumHeight)
{
    WBPopoverAnchor *anchor = attach(240, Qt::AlignLeading, 10);
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    // The content asks for 10, less than the minimum, so the constant wins. The content of 60 in
    // the first test keeps its own height.
    EXPECT_EQ(anchor->popup()->height(), WBContentPopup::kMinimumHeight);
}

TEST_F(PopoverFixture, EscapeClosesThePopupAndTurnsTheFlagOff)
{
    WBPopoverAnchor *anchor = attach();
    QSignalSpy presented(anchor, &WBPopoverAnchor::presentedChanged);
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    QTest::keyClick(anchor->popup(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
    EXPECT_FALSE(anchor->isPresented());
    // Only the closing is reported. Setting the flag from outside sends no signal; otherwise the
    // count here would be 2.
    ASSERT_EQ(presented.count(), 1);
    EXPECT_EQ(presented.at(0).at(0), QVariant(false));
    EXPECT_TRUE(window->isActiveWindow()) << "the workbench window is key again";
}

TEST_F(PopoverFixture, EscapeClosesThePopupAloneNotAShortcutOfTheWindowBelow)
{
    // A sub-page's back button takes Escape as a shortcut of the window; with a popup open, Escape closes the popup.
    auto *back = new QShortcut(QKeySequence(Qt::Key_Escape), other, nullptr, nullptr, Qt::WindowShortcut);
    QSignalSpy backs(back, &QShortcut::activated);
    WBPopoverAnchor *anchor = attach();
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    QTest::keyClick(anchor->popup(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
    // The shortcut belongs to the window below and would fire if the key were passed on from the
    // popup. The count of 1 at the end shows that the shortcut itself works, so this zero is not
    // just a dead shortcut.
    EXPECT_EQ(backs.count(), 0) << "Escape also went back";
    // Once the popup is gone, Escape is the window's again.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(backs.count(), 1);
}

TEST_F(PopoverFixture, ClickOutsideClosesAndStillReachesItsTarget)
{
    WBPopoverAnchor *anchor = attach();
    QSignalSpy clicked(other, &QPushButton::clicked);
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
    EXPECT_FALSE(anchor->isPresented());
    // An outside click does two things: it closes the popup and still presses the button under it.
    // A click on the popup's own toggle is treated differently, as the next test shows.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(PopoverFixture, ClickingTheToggleOfAnOpenPopupClosesItOnce)
{
    WBPopoverAnchor *anchor = attach();
    QSignalSpy presented(anchor, &WBPopoverAnchor::presentedChanged);
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    // If this click also reached the toggle, its handler would flip the flag the popup had just
    // turned off, and the popup would open again. The second settle() below leaves time for such a
    // late reopening to show.
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
    EXPECT_FALSE(anchor->isPresented());
    settle();
    EXPECT_EQ(anchor->popup(), nullptr) << "not reopened";
    // The pop-up closed itself on its trigger and told the page once; the toggle never saw the click.
    ASSERT_EQ(presented.count(), 1);
    EXPECT_FALSE(presented.front().front().toBool());
}

TEST_F(PopoverFixture, TrueThenFalseWithinOnePassShowsNothing)
{
    WBPopoverAnchor *anchor = attach();
    anchor->setPresented(true);
    anchor->setPresented(false);
    settle();
    EXPECT_EQ(anchor->popup(), nullptr);
    // Opening is decided when the deferred work runs, by the flag's value at that moment, so the
    // builder is not even called.
    EXPECT_EQ(builds, 0);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The list covers the whole process, so a visible popup left open by another test would
        // fail here too.
        EXPECT_EQ(qobject_cast<WBContentPopup *>(widget) != nullptr && widget->isVisible(), false);
    }
}

TEST_F(PopoverFixture, RemovingTheAnchoredViewClosesItsPopup)
{
    WBPopoverAnchor *anchor = attach();
    anchor->setPresented(true);
    settle();
    // The popup may be destroyed or merely hidden once its anchor goes. QPointer turns null on
    // destruction, so the last check can accept both outcomes.
    QPointer<WBContentPopup> popup = anchor->popup();
    ASSERT_FALSE(popup.isNull());
    delete toggle;
    // Cleared so that nothing in the fixture can reach the deleted button; the window has already
    // dropped it from its children.
    toggle = nullptr;
    settle();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

TEST_F(PopoverFixture, AChangedLookRebuildsTheSurfaceAndNewContentKeepsTheSize)
{
    WBPopoverAnchor *anchor = attach();
    anchor->setPresented(true);
    settle();
    WBContentPopup *popup = anchor->popup();
    ASSERT_NE(popup, nullptr);
    const QRect frame = popup->geometry();

    // New content, same look: the surface stays, and growing content does not resize the panel.
    popup->update(new SizedContent(200), popup->theme(), popup->light(), popup->artwork(), popup->surfaceOpacity());
    // The first build came with the opening. The update hands back the popup's own theme, light,
    // artwork and opacity, so the content is all that differs, and its height of 200 must not
    // stretch a panel opened at 60.
    EXPECT_EQ(popup->surfaceBuilds(), 1);
    EXPECT_EQ(popup->geometry(), frame);

    WorkbenchEnvironmentValues values;
    values.appearance = ZazovoruVoda::DarireriAppearance::indigoTide;
    WorkbenchEnvironment::apply(window.get(), values);
    // The look is changed on the window, not on the popup. The anchor has to pick it up from there
    // on its next pass and pass it to the popup that is already open, which is why the pointer
    // must stay the same below.
    anchor->update();
    settle();
    ASSERT_EQ(anchor->popup(), popup);
    EXPECT_EQ(popup->surfaceBuilds(), 2);
    EXPECT_EQ(popup->artwork(), ZazovoruVoda::DarireriAppearance::indigoTide);
    EXPECT_EQ(popup->geometry(), frame);
}

TEST_F(PopoverFixture, NearTheBottomOfTheScreenThePopupOpensAbove)
{
    const QRect available = window->screen()->availableGeometry();
    // Leaves too little room below. Without a window frame, the toggle's lower edge is 120 - 52 =
    // 68 points above the bottom of the available area, while the content needs 150.
    window->move(available.left() + 50, available.bottom() - 120);
    settle();
    WBPopoverAnchor *anchor = workbenchPopover(toggle, [] { return new SizedContent(150); });
    anchor->setPresented(true);
    settle();
    ASSERT_NE(anchor->popup(), nullptr);
    const QRect popupFrame = anchor->popup()->geometry();
    const QRect anchorFrame(toggle->mapToGlobal(QPoint(0, 0)), toggle->size());
    EXPECT_LT(popupFrame.top(), anchorFrame.top());
    EXPECT_LE(popupFrame.bottom(), available.bottom() - 6);
    EXPECT_FALSE(popupFrame.intersects(anchorFrame));
}

TEST(WBContentPopupTest, DismissRunsOnDismissOnceAndClosingRunsTheSameDismissal)
{
    QWidget window;
    auto *anchor = new QPushButton(QStringLiteral("锚"), &window);
    window.show();
    auto *popup = new WBContentPopup(anchor, new SizedContent(40), ZazovoruVoda::DarireriTheme::arWorld, true,
                                     ZazovoruVoda::DarireriAppearance::light, false, 200);
    int dismissals = 0;
    popup->onDismiss = [&dismissals] { ++dismissals; };
    popup->present();
    // close() may destroy the popup, so the raw pointer is dropped and the guard decides whether a
    // second dismissal is still possible. In either case the callback must have run exactly once.
    QPointer<WBContentPopup> guard(popup);
    popup->close();
    popup = nullptr;
    if (guard) {
        guard->dismiss();
    }
    // Runs before the count is read, so that a repeated dismissal that was only queued would be
    // noticed as well.
    settle();
    EXPECT_EQ(dismissals, 1);
}

TEST(WBContentPopupRenderTest, RendersTheSurfaceInEveryLook)
{
    for (const KitRender::AppearanceCase &look : KitRender::kAppearanceCases) {
        QWidget window;
        auto *anchor = new QPushButton(QStringLiteral("锚"), &window);
        WBContentPopup popup(anchor, new SizedContent(80, QStringLiteral("弹出内容")),
                             ZazovoruVoda::DarireriTheme::arWorld, look.systemLight, look.appearance, false, 220);
        const QImage image = KitRender::grab(&popup, 2);
        KitRender::save(image, QStringLiteral("content-popup"), look.appearance, look.systemLight);
        // The point is at half the width of 220 and half the content height of 80. Alpha above
        // zero shows that something was painted there, whatever the look's colours are.
        EXPECT_GT(KitRender::pixelAt(image, QPointF(110, 40)).alpha(), 0);
        popup.onDismiss = [] {};
    }
}

} // namespace WBContentPopupTestCases
} // namespace QuorvelDarireri
