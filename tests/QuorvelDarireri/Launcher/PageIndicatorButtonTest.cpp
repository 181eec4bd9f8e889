/*
 * Checks the paging dots and the symbol view as widgets: what they report about themselves, how
 * they answer the pointer, and which pixels they paint. Each test puts a ScopedPalette in place
 * before it builds a widget, so the look is settled when the numbers are read. The first two tests
 * work on buttons without a parent and never show them, reading geometry, opacity and the
 * accessibility interface directly. The focus tests and the symbol test show a small window first,
 * and most of their checks read pixels of a rendered image.
 */
#include "QuorvelDarireri/Launcher/PageIndicatorButton.h"

#include "QuorvelDarireri/Launcher/SymbolView.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

namespace PageIndicatorButtonTestCases {

TEST(PageIndicatorButton, NamesItsPageAndDrawsTheCurrentPageWider)
{
    ScopedPalette palette(false);
    int activations = 0;
    // The page index counts from zero while the spoken name counts from one: index 1 of 3 reads as
    // page 2 of 3. Both buttons raise the same counter.
    PageIndicatorButton current(
        1, 3, true, [&] { ++activations; }, QRect(0, 0, 25, 26));
    PageIndicatorButton other(
        2, 3, false, [&] { ++activations; }, QRect(25, 0, 13, 26));

    EXPECT_EQ(current.accessibleName(), QStringLiteral("第 2 页，共 3 页"));
    EXPECT_EQ(current.toolTip(), QStringLiteral("第 2 页"));
    // The current page's dot reads as the selected one, its value "当前页"; the description is no state.
    for (PageIndicatorButton *dot : {&current, &other}) {
        // One loop checks both states, so the value must be there on the selected dot and empty on
        // the other; a value left on every dot would fail on the second pass.
        const bool shown = dot == &current;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(dot);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Button);
        EXPECT_TRUE(read->state().selectable);
        EXPECT_EQ(bool(read->state().selected), shown);
        EXPECT_EQ(read->text(QAccessible::Value), shown ? QStringLiteral("当前页") : QString());
        EXPECT_FALSE(read->text(QAccessible::Description).contains(QStringLiteral("当前页")));
        EXPECT_TRUE(read->actionInterface() &&
                    read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // A dot bound again to the shown page turns selected.
    PageIndicatorButton later(
        0, 3, false, [] {}, QRect(0, 0, 13, 26));
    // The same button object takes the new state and the wider frame, so the accessibility
    // interface must report what was bound last, not what the constructor got.
    later.bind(
        0, 3, true, [] {}, QRect(0, 0, 25, 26));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&later)->state().selected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&later)->text(QAccessible::Value), QStringLiteral("当前页"));
    EXPECT_EQ(current.text(), QString());

    // The rectangles are in the button's own coordinates and centred in its frame: (25 - 18) / 2
    // and (13 - 6) / 2 both give 3.5, and (26 - 6) / 2 gives 10. The second button stands at x 25,
    // yet its dot starts at 3.5 too.
    EXPECT_EQ(current.dotRect(), QRectF(3.5, 10, 18, 6));
    EXPECT_EQ(other.dotRect(), QRectF(3.5, 10, 6, 6));

    // The point lies inside the dot, which spans 3.5 to 9.5 across and 10 to 16 down.
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(6, 13));
    EXPECT_EQ(activations, 1);
}

TEST(PageIndicatorButton, HoverBrightensOnlyAnEnabledDot)
{
    ScopedPalette palette(false);
    struct Row
    {
        const char *name;
        bool selected;
        bool enabled;
        bool hovered;
        double alpha;
    };
    const Row rows[] = {
        {"current page at rest", true, true, false, 0.82},  {"current page hovered", true, true, true, 0.94},
        {"other page at rest", false, true, false, 0.28},   {"other page hovered", false, true, true, 0.44},
        {"disabled dot hovered", false, false, true, 0.28},
    };
    for (const Row &row : rows) {
        // A fresh button for each row keeps hover from carrying over. The empty action is fine
        // here because no row clicks.
        PageIndicatorButton button(0, 2, row.selected, {}, QRect(0, 0, 13, 26));
        button.setEnabled(row.enabled);
        if (row.hovered) {
            // The enter event is sent by hand, after the enabled state is set, so the disabled row
            // meets the pointer while already disabled and must stay at 0.28.
            QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
            QApplication::sendEvent(&button, &enter);
        }
        EXPECT_DOUBLE_EQ(button.dotAlpha(), row.alpha) << row.name;
    }

    PageIndicatorButton pressed(0, 2, false, {}, QRect(0, 0, 13, 26));
    // setDown holds the button pressed without a mouse event, so no click follows.
    pressed.setDown(true);
    EXPECT_DOUBLE_EQ(pressed.dotAlpha(), 0.6);
}

TEST(PageIndicatorButton, TheFocusedDotShowsAWhiteRing)
{
    ScopedPalette palette(false);
    QWidget window;
    window.resize(120, 40);
    auto *first = new PageIndicatorButton(0, 2, true, {}, QRect(10, 7, 25, 26), &window);
    auto *second = new PageIndicatorButton(1, 2, false, {}, QRect(40, 7, 13, 26), &window);
    // The window is shown before the focus is set, since a child of a hidden window does not hold
    // the keyboard focus yet.
    window.show();
    second->setFocus();
    EXPECT_TRUE(second->showsFocusRing());
    EXPECT_FALSE(first->showsFocusRing());

    const QImage image = QuorvelDarireriTests::grabViewOver(&window, Qt::black);
    QuorvelDarireriTests::saveRender(image, QStringLiteral("page-indicator-focus"));
    // The ring's left edge: 1.5 points in from the dot button's left, between its top and bottom insets.
    const QColor ring = QuorvelDarireriTests::pixelAt(image, QPointF(40 + 1.5, 7 + 13));
    // The sample at x 41.5 lies left of the dot, which starts at 40 + 3.5 = 43.5, so the light
    // there comes from the ring and not from the dot. The backdrop is black, with lightness 0.
    EXPECT_GT(ring.lightness(), 30);
    const QColor beside = QuorvelDarireriTests::pixelAt(image, QPointF(10 + 1.5, 7 + 13));
    EXPECT_LT(beside.lightness(), 10);
}

// The ring stands 3:1 from the panel's glass in either look, so Tab and the arrows show which dot they reached.
TEST(PageIndicatorButton, TheFocusRingStandsOutInTheLightAndTheDarkLook)
{
    const struct
    {
        bool light;
        QColor glass;
    } cases[] = {{true, QColor(226, 230, 236)}, {true, QColor(248, 251, 252)}, {false, QColor(36, 32, 29)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "light " << c.light << ", glass " << c.glass.name().toStdString());
        ScopedPalette palette(c.light);
        QWidget window;
        window.resize(120, 40);
        auto *first = new PageIndicatorButton(0, 2, true, {}, QRect(10, 7, 25, 26), &window);
        auto *second = new PageIndicatorButton(1, 2, false, {}, QRect(40, 7, 13, 26), &window);
        window.show();
        second->setFocus();
        ASSERT_TRUE(second->showsFocusRing());

        // The glass colour is the backdrop of the grab, so the ring is measured as it blends with
        // that glass, and an unpainted pixel keeps exactly that colour.
        const QImage image = QuorvelDarireriTests::grabViewOver(&window, c.glass);
        const QColor ring = QuorvelDarireriTests::pixelAt(image, QPointF(40 + 1.5, 7 + 13));
        EXPECT_GE(ContrastProbe::contrast(ring, c.glass), 3.0) << "ring " << ring.name().toStdString();
        // The dot without the focus draws nothing there.
        EXPECT_EQ(QuorvelDarireriTests::pixelAt(image, QPointF(10 + 1.5, 7 + 13)), c.glass);
        (void)first;
    }
}

TEST(SymbolView, ClicksReachTheFieldBeneath)
{
    ScopedPalette palette(true);
    QWidget window;
    window.resize(200, 40);
    auto *field = new QLineEdit(&window);
    field->setGeometry(0, 0, 200, 40);
    // Created after the field, the symbol is stacked above it. The point (24, 18) lies within
    // both, so childAt can return the field only if the symbol lets the mouse through.
    auto *symbol = new SymbolView(QStringLiteral("magnifyingglass"), QRect(18, 12, 16, 16), &window);
    window.show();
    EXPECT_EQ(window.childAt(QPoint(24, 18)), field);
    EXPECT_EQ(symbol->symbol(), QStringLiteral("magnifyingglass"));

    // It draws its symbol in the text colour.
    const QImage image = QuorvelDarireriTests::grabView(symbol);
    // Faint edge pixels count too, as any alpha above zero is enough. The loops follow the image's
    // own size, which can exceed 16 by 16 on a scaled screen.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, 20);
}

} // namespace PageIndicatorButtonTestCases
