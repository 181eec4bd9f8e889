/*
 * Checks how cards, the window backdrop and the shade manage the glass beneath their content, and
 * who receives a click. A card picks its glass blending from the widgets it is nested in, so the
 * tests build parent chains, reparent a card and then read the glass back. The backdrop tests
 * switch full screen and the material preview; the shade test sends clicks through a real window.
 * The render tests at the end set palette flags before building the widgets they save.
 */
#include "QuorvelDarireri/NativeViews/CardView.h"

#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassBorder.h"
#include "QuorvelDarireri/NativeViews/GlassEffectView.h"
#include "QuorvelDarireri/NativeViews/MaterialPreviewPattern.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace CardViewTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

// Counts direct children only, so the glass of a card nested inside this one does not add to the
// number.
int glassCount(const QWidget &card)
{
    return int(card.findChildren<GlassBackgroundView *>(Qt::FindDirectChildrenOnly).size());
}

TEST(CardViewTest, RadiusIsNeverNegative)
{
    ScopedPalette palette;
    CardView card(QRect(0, 0, 200, 100), nullptr);
    EXPECT_EQ(card.radius(), 12);
    EXPECT_EQ(card.glass()->surfaceStyle(), GlassSurfaceStyle::panel);
    // One card goes through the rows in order, so each value replaces the one before: 30 is stored
    // and the last row brings it back to 0. NaN needs a row of its own because it fails every
    // comparison, so a bare "less than 0" test would let it through.
    const struct
    {
        const char *name;
        double value;
        double stored;
    } cases[] = {
        {"negative", -5, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"thirty", 30, 30},
        {"zero", 0, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        card.setRadius(row.value);
        EXPECT_EQ(card.radius(), row.stored);
        EXPECT_EQ(card.glass()->radius(), row.stored) << "the glass follows at once";
    }
}

TEST(CardViewTest, BlendsBehindTheWindowUnlessNestedInGlass)
{
    ScopedPalette palette;
    QWidget plainContent;
    plainContent.resize(400, 300);
    auto *card = new CardView(QRect(10, 10, 200, 100), &plainContent);
    EXPECT_FALSE(card->isNested());
    EXPECT_EQ(card->glass()->blendingMode(), GlassBlendingMode::behindWindow);
    // Kept to compare after the move: a change of blending mode must leave the same effect view in
    // place.
    GlassEffectView *effect = card->glass()->effectView();

    BackdropView backdrop(QRect(0, 0, 400, 300), false, nullptr);
    backdrop.show();
    // The move passes ownership from plainContent to backdrop. setParent also hides the widget, so
    // it has to be shown again.
    card->setParent(&backdrop);
    card->show();
    EXPECT_TRUE(card->isNested());
    EXPECT_EQ(card->glass()->blendingMode(), GlassBlendingMode::withinWindow);
    EXPECT_EQ(card->glass()->effectView(), effect) << "re-configured, not re-created";

    CardView outer(QRect(0, 0, 300, 200), nullptr);
    // A card counts as glass for the cards inside it, just as a backdrop or a bare glass view
    // does.
    auto *inner = new CardView(QRect(10, 10, 100, 50), &outer);
    EXPECT_EQ(inner->glass()->blendingMode(), GlassBlendingMode::withinWindow);
    GlassBackgroundView glass(QRect(0, 0, 100, 100), nullptr);
    auto *inGlass = new CardView(QRect(0, 0, 50, 50), &glass);
    EXPECT_TRUE(inGlass->isNested());

    // Layout passes neither move nor duplicate the glass.
    card->resize(220, 120);
    card->resize(240, 130);
    EXPECT_EQ(glassCount(*card), 1);
    // Qt keeps sibling widgets in stacking order in the child list, so the first one lies at the
    // back.
    EXPECT_EQ(card->children().first(), card->glass());
    EXPECT_EQ(card->glass()->geometry(), QRect(0, 0, 240, 130));
    EXPECT_EQ(card->glass()->blendingMode(), GlassBlendingMode::withinWindow);
}

TEST(CardViewTest, TheGlassStaysAtTheBackAndCanBeSwitchedOff)
{
    ScopedPalette palette;
    CardView card(QRect(0, 0, 200, 100), nullptr);
    auto *title = new QLabel(QStringLiteral("标题"), &card);
    auto *button = new ActionButton(QStringLiteral("保存"), {}, QRect(10, 60, 80, 32), {}, &card);
    EXPECT_EQ(card.children().first(), card.glass());
    // The point (20, 70) lies inside the button, which covers x from 10 to 90 and y from 60 to 92.
    EXPECT_EQ(card.childAt(20, 70), button) << "the glass never takes the click";
    (void)title;

    card.setUsesGlassBackground(false);
    EXPECT_EQ(glassCount(card), 0);
    EXPECT_EQ(card.radius(), 12);
    // The label and the button already exist when the glass comes back. A widget simply added now
    // would land above them, so the glass has to be put at the back again.
    card.setUsesGlassBackground(true);
    EXPECT_EQ(glassCount(card), 1);
    EXPECT_EQ(card.children().first(), card.glass());
    EXPECT_FALSE(card.glass()->isHidden());
}

TEST(CardViewTest, ACardSwitchedOffIsDestroyedWithoutLeakingItsGlass)
{
    ScopedPalette palette;
    auto *card = new CardView(QRect(0, 0, 100, 60), nullptr);
    // The QPointer turns null when the glass is deleted. Once switched off, the glass is no longer
    // a direct child of the card, so deletion through the parent cannot be taken for granted;
    // after the card is gone it must be gone too.
    QPointer<GlassBackgroundView> glass = card->glass();
    card->setUsesGlassBackground(false);
    delete card;
    EXPECT_TRUE(glass.isNull());
}

TEST(BackdropViewTest, FullScreenSquaresTheCornersAndDropsTheBorder)
{
    ScopedPalette palette;
    BackdropView backdrop(QRect(0, 0, 1080, 560), false, nullptr);
    backdrop.show();
    EXPECT_EQ(backdrop.glass()->surfaceStyle(), GlassSurfaceStyle::darireri);
    EXPECT_EQ(backdrop.glass()->blendingMode(), GlassBlendingMode::behindWindow);
    EXPECT_EQ(backdrop.cornerRadius(), 12);
    EXPECT_EQ(backdrop.glass()->radius(), 12);
    EXPECT_TRUE(backdrop.glass()->drawsBorder());
    EXPECT_EQ(backdrop.materialPreview(), nullptr);

    backdrop.setFullScreen(true);
    EXPECT_EQ(backdrop.cornerRadius(), 0);
    EXPECT_EQ(backdrop.glass()->radius(), 0);
    EXPECT_FALSE(backdrop.glass()->drawsBorder());
    EXPECT_TRUE(backdrop.glass()->edge()->isHidden());

    // Leaving full screen has to bring back the radius of 12 and the border without being given
    // them again.
    backdrop.setFullScreen(false);
    EXPECT_EQ(backdrop.glass()->radius(), 12);
    EXPECT_TRUE(backdrop.glass()->drawsBorder());

    backdrop.resize(800, 400);
    EXPECT_EQ(backdrop.glass()->geometry(), QRect(0, 0, 800, 400));
}

TEST(BackdropViewTest, TheMaterialPreviewLiesUnderTheGlass)
{
    // The static check looks for the flag in the argument list; the constructor takes the answer
    // as its second argument.
    EXPECT_TRUE(BackdropView::wantsMaterialPreview({QStringLiteral("quorvel"), QStringLiteral("--material-preview")}));
    EXPECT_FALSE(BackdropView::wantsMaterialPreview({QStringLiteral("quorvel"), QStringLiteral("--launcher")}));
    ScopedPalette palette;
    BackdropView backdrop(QRect(0, 0, 600, 400), true, nullptr);
    backdrop.show();
    ASSERT_NE(backdrop.materialPreview(), nullptr);
    // First in the child list means beneath the glass, so the glass is drawn over the pattern.
    EXPECT_EQ(backdrop.children().first(), backdrop.materialPreview());
    EXPECT_EQ(backdrop.materialPreview()->geometry(), QRect(0, 0, 600, 400));
    backdrop.resize(700, 420);
    EXPECT_EQ(backdrop.materialPreview()->geometry(), QRect(0, 0, 700, 420));
}

TEST(ShadeViewTest, SwallowsClicksOutsideItsCard)
{
    ScopedPalette palette;
    QWidget window;
    window.resize(300, 200);
    int beneath = 0;
    auto *under = new ActionButton(
        QStringLiteral("下面"), {}, QRect(10, 10, 100, 32), [&] { ++beneath; }, &window);
    // Added after the button and as large as the window, so it covers the button. The card is made
    // as a child of the shade, and card() finds it with no further call.
    auto *shade = new ShadeView(window.rect(), &window);
    auto *card = new CardView(QRect(100, 60, 160, 100), shade);
    int onCard = 0;
    new ActionButton(
        QStringLiteral("确认"), {}, QRect(10, 50, 100, 32), [&] { ++onCard; }, card);
    EXPECT_EQ(shade->card(), card);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Clicking on the window handle lets Qt look up the widget under the point; a click sent to a
    // widget would skip the stacking under test. (20, 20) is over the covered button and outside
    // the card, which starts at (100, 60). No outside handler is set yet, and the click must still
    // be swallowed.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(beneath, 0) << "nothing beneath is reached";

    int outside = 0;
    shade->setOutsideClick([&] { ++outside; });
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(beneath, 0);

    // The inner button sits at (10, 50) in the card, so in window coordinates it spans x from 110
    // to 210 and y from 110 to 142; (130, 125) hits it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(130, 125));
    EXPECT_EQ(onCard, 1);
    EXPECT_EQ(outside, 1) << "a click on the card is the card's";
    (void)under;
}

TEST(CardViewRenderTest, CardsOnTheBackdropWithAShadeLightAndDark)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light,
                              light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);
        // Set before the backdrop is built, so the glass is created with translucency already on.
        palette.state().translucentWindows = true;
        BackdropView backdrop(QRect(0, 0, 540, 280), false, nullptr);
        auto *card = new CardView(QRect(20, 20, 240, 150), &backdrop);
        card->setRadius(20);
        new ActionButton(QStringLiteral("取消"), {}, QRect(20, 100, 90, 32), {}, card);
        auto *save = new ActionButton(QStringLiteral("保存"), {}, QRect(120, 100, 100, 32), {}, card);
        save->setPrimary(true);
        // The shade covers just the right part of the backdrop, so one picture shows a card on
        // bare glass beside a card on a shade.
        auto *shade = new ShadeView(QRect(280, 20, 240, 240), &backdrop);
        auto *confirm = new CardView(QRect(30, 60, 180, 110), shade);
        confirm->setRadius(14);
        const QImage image = QuorvelDarireriTests::grabViewOver(&backdrop, QColor(70, 90, 110));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("cards-light")
                                                                  : QStringLiteral("cards-dark")));
    }
}

TEST(BackdropViewRenderTest, MaterialPreviewAndOpaqueGlass)
{
    ScopedPalette palette(false, ZazovoruVoda::DarireriAppearance::dark);
    palette.state().translucentWindows = true;
    BackdropView preview(QRect(0, 0, 1080, 560), true, nullptr);
    EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabView(&preview),
                                                 QStringLiteral("backdrop-material-preview-dark")));
    // The first picture is already saved, so the state can change here; the second backdrop is
    // built afterwards and starts out with the opaque light look.
    palette.state().translucentWindows = false;
    palette.state().light = true;
    palette.state().appearance = ZazovoruVoda::DarireriAppearance::peachDune;
    BackdropView opaque(QRect(0, 0, 1080, 560), false, nullptr);
    const QImage image = QuorvelDarireriTests::grabView(&opaque);
    // The corner pixel is the one a radius of 12 would leave transparent, so full alpha there
    // shows that the corner is square.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << "without a compositor the corners are square and opaque";
    EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, QStringLiteral("backdrop-opaque-light")));
}

} // namespace CardViewTestCases
