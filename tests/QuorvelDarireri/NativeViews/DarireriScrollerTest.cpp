/*
 * Drives a vertical scroll bar and a small accessory button through geometry, mouse input and
 * painting. Knob and track rectangles are checked with static functions on plain numbers,
 * behaviour by sending events to the widgets, and colours by reading single pixels of a grabbed
 * image. Each widget is built after a ScopedPalette, so the palette outlives it. The last test
 * compares no pixels; it saves one sheet of both controls for light and dark.
 */
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"

#include "QuorvelDarireri/NativeViews/SearchAccessoryButton.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QScrollArea>
#include <QTest>

namespace DarireriScrollerTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

TEST(DarireriScrollerTest, TheKnobKeepsTheTrackWidthAndAMinimumHeight)
{
    // The track is the bounds less 2 points at either side, so a width of 14 leaves 10. A knob 8
    // high keeps its top at 40 and grows downwards to 14, one 60 high is left alone, and one of
    // height zero gives an empty rectangle instead of the minimum, so an absent knob is not
    // stretched into a visible one.
    const QRectF bounds(0, 0, 14, 200);
    const struct
    {
        const char *name;
        QRectF knob;
        QRectF drawn;
    } cases[] = {
        {"8 points high", QRectF(0, 40, 14, 8), QRectF(2, 40, 10, 14)},
        {"tall", QRectF(0, 10, 14, 60), QRectF(2, 10, 10, 60)},
        {"zero height", QRectF(0, 40, 14, 0), QRectF()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DarireriScroller::drawnKnobRect(bounds, row.knob), row.drawn);
    }
    EXPECT_EQ(DarireriScroller::trackRect(bounds), QRectF(2, 0, 10, 200));
    EXPECT_TRUE(DarireriScroller::isCompatibleWithOverlayScrollers());
}

TEST(DarireriScrollerTest, KnobFollowsRangeAndDragsScroll)
{
    ScopedPalette palette;
    QScrollArea area;
    auto *scroller = new DarireriScroller;
    area.setVerticalScrollBar(scroller);
    auto *content = new QWidget;
    content->resize(200, 1000);
    area.setWidget(content);
    area.resize(220, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const QRectF knob = scroller->knobRect();
    ASSERT_GT(knob.height(), 0);
    EXPECT_EQ(knob.top(), 0);
    // The knob takes the page's share of the whole length: a page of 200 with a maximum of 800,
    // for instance, would give 200 / 1000, a fifth of the bar's height.
    EXPECT_NEAR(knob.height() / scroller->height(),
                double(scroller->pageStep()) / (scroller->maximum() + scroller->pageStep()), 1e-9);

    // Gripping the centre makes the press land on the knob; on the track it would page instead.
    // The knob should follow the pointer's 60 points, and 55 leaves room for scroll values being
    // whole numbers.
    const QPoint grip = knob.center().toPoint();
    QTest::mousePress(scroller, Qt::LeftButton, {}, grip);
    QTest::mouseMove(scroller, grip + QPoint(0, 60));
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, grip + QPoint(0, 60));
    EXPECT_GT(scroller->value(), 0);
    EXPECT_GT(scroller->knobRect().top(), 55);

    // Back at the top, the knob is clear of the bar's lower end, so a press 4 points above that
    // end lands on the track.
    scroller->setValue(0);
    QTest::mouseClick(scroller, Qt::LeftButton, {}, QPoint(7, scroller->height() - 4));
    EXPECT_EQ(scroller->value(), scroller->pageStep()) << "a press on the track pages";

    content->resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroller->knobRect().isEmpty());
}

TEST(DarireriScrollerTest, TrackAndKnobColoursFollowTheLightFlag)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light);
        DarireriScroller scroller;
        // With a range of 100 and a page of 100 the knob takes 100 / 200 of the bar, its upper 100
        // points. The sample at 40 is therefore inside it and the one at 190 on bare track.
        scroller.setRange(0, 100);
        scroller.setPageStep(100);
        scroller.resize(14, 200);
        scroller.setValue(0);
        const QImage image = QuorvelDarireriTests::grabView(&scroller);
        // Beside the knob only the track; in the knob the knob over the track.
        const QColor track = QuorvelDarireriTests::pixelAt(image, {7, 190});
        EXPECT_NEAR(track.alphaF(), light ? 0.12 : 0.68, 0.01);
        const QColor knob = QuorvelDarireriTests::pixelAt(image, {7, 40});
        if (light)
            EXPECT_LT(knob.red(), 10);
        else
            EXPECT_GT(knob.red(), 100);
        EXPECT_EQ(qAlpha(image.pixel(0, 200)), 0) << "outside the 10-point track";
    }
}

TEST(SearchAccessoryButtonTest, ClickAndRightClickCallTheirOwnBlocks)
{
    ScopedPalette palette;
    QWidget window;
    window.resize(100, 60);
    int actions = 0;
    int contexts = 0;
    auto *button = new SearchAccessoryButton(SearchAccessoryButton::Glyph::more, QRect(10, 10, 28, 28), &window);
    // Sits on the parent and counts what the button lets through: Qt hands a mouse press that a
    // widget does not accept to its parent. Returning false leaves the event's course unchanged.
    struct ParentProbe : QObject
    {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::ContextMenu)
                ++presses;
            return false;
        }
    } probe;
    window.installEventFilter(&probe);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(probe.presses, 0) << "without a context block the right click still goes nowhere";
    button->setActionBlock([&] { ++actions; });
    button->setContextBlock([&] { ++contexts; });
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(contexts, 1);
    EXPECT_EQ(probe.presses, 0);
}

TEST(SearchAccessoryButtonTest, TheInputModeGlyphTakesTheInkInTextMode)
{
    ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    SearchAccessoryButton input(SearchAccessoryButton::Glyph::inputMode, QRect(0, 0, 28, 28), nullptr);
    EXPECT_EQ(input.glyphColor(), Palette::text());
    input.setTextMode(true);
    EXPECT_EQ(input.glyphColor(), Palette::ink());
    SearchAccessoryButton more(SearchAccessoryButton::Glyph::more, QRect(0, 0, 28, 28), nullptr);
    EXPECT_EQ(more.glyphColor(), Palette::ink());
    // The enter event is sent by hand, without a real pointer; Qt delivers it to a disabled widget
    // although it withholds presses.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    more.setEnabled(false);
    QCoreApplication::sendEvent(&more, &enter);
    EXPECT_TRUE(more.hovered()) << "hover is tracked also while disabled";
}

TEST(SearchAccessoryButtonTest, FocusShowsTheBackgroundWithoutThePointer)
{
    ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    QWidget window;
    window.resize(60, 40);
    auto *button = new SearchAccessoryButton(SearchAccessoryButton::Glyph::more, QRect(0, 0, 28, 28), &window);
    window.show();
    // Waits for activation, not just exposure, because a widget gets keyboard focus only in the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activation may give the button focus and the real pointer may rest over it, so both are
    // undone before the plain state is measured.
    button->clearFocus();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    ASSERT_FALSE(button->hovered());
    const QColor before = QuorvelDarireriTests::pixelAt(QuorvelDarireriTests::grabView(button), {3, 14});
    EXPECT_EQ(before.alpha(), 0);
    button->setFocus(Qt::TabFocusReason);
    const QColor focused = QuorvelDarireriTests::pixelAt(QuorvelDarireriTests::grabView(button), {3, 14});
    EXPECT_NEAR(focused.alphaF(), 0.06, 0.01);
}

TEST(SearchAccessoryButtonRenderTest, BothGlyphsLightAndDark)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light,
                              light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);
        QWidget sheet;
        sheet.resize(150, 44);
        auto *input = new SearchAccessoryButton(SearchAccessoryButton::Glyph::inputMode, QRect(8, 8, 28, 28), &sheet);
        auto *typing = new SearchAccessoryButton(SearchAccessoryButton::Glyph::inputMode, QRect(44, 8, 28, 28), &sheet);
        typing->setTextMode(true);
        auto *more = new SearchAccessoryButton(SearchAccessoryButton::Glyph::more, QRect(80, 8, 28, 28), &sheet);
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(more, &enter);
        auto *scroller = new DarireriScroller(&sheet);
        scroller->setGeometry(120, 2, 14, 40);
        // The knob's share is 40 / 140 of 40 points, about 11.4, which is below the minimum, so
        // the sheet shows it 14 high.
        scroller->setRange(0, 100);
        scroller->setPageStep(40);
        scroller->setValue(30);
        (void)input;
        const QImage image =
            QuorvelDarireriTests::grabViewOver(&sheet, light ? QColor(226, 232, 236) : QColor(36, 32, 29));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("search-accessories-light")
                                                                  : QStringLiteral("search-accessories-dark")));
    }
}

} // namespace DarireriScrollerTestCases
