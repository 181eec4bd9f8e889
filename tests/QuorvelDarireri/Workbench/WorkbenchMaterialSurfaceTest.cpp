/*
 * Checks how a material surface of a given kind turns a palette into a look, a fill brush and
 * painted pixels. The first two tests query look() and fill() without painting and compare them
 * with fixed numbers or with the palette's own colours. The later ones paint into a transparent
 * image and read alpha values back, then place widgets of the eight listed kinds on a host and
 * render it per appearance case. The light and dark palettes are shared constants, so a difference
 * between their results comes from the palette and not from the surface.
 */
#include "QuorvelDarireri/Workbench/WorkbenchMaterialSurface.h"

#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace QuorvelDarireri {
namespace WorkbenchMaterialSurfaceTestCases {

using Kind = WorkbenchMaterialSurface::Kind;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

const ThemePalette kLight(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
const ThemePalette kDark(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);

TEST(WorkbenchMaterialSurfaceTest, KindsTakeTheirBackdropEdgeAndShadow)
{
    // One row per kind, holding what look() must return for the light palette.
    struct Case
    {
        const char *name;
        Kind kind;
        bool backdrop;
        bool edge;
        bool sheen;
        qreal blur;
        qreal yOffset;
        bool shadow;
    };
    const Case cases[] = {
        {"card", Kind::card, true, true, true, 4, 2, true},
        {"panel", Kind::panel, true, true, true, 16, 8, true},
        {"chrome", Kind::chrome, false, false, false, 4, 2, false},
        {"sidebar", Kind::sidebar, false, false, false, 4, 2, false},
        {"shell", Kind::shell, false, false, false, 4, 2, false},
        {"control", Kind::control, false, false, false, 4, 2, false},
        {"selected", Kind::selected, true, true, false, 4, 2, false},
        {"note", Kind::note, true, true, false, 4, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbenchMaterialSurface surface(c.kind);
        const auto look = surface.look(kLight);
        EXPECT_EQ(look.backdrop, c.backdrop);
        // A kind without an edge is recognised by an invalid QColor, not by a transparent one.
        EXPECT_EQ(look.edge.isValid(), c.edge);
        EXPECT_EQ(look.sheen, c.sheen);
        // The shadow is judged by its alpha because blur and offset are filled in even without
        // one: chrome reports 4 and 2 but has no visible shadow.
        EXPECT_EQ(look.shadowColor.alpha() > 0, c.shadow);
        EXPECT_DOUBLE_EQ(look.shadowBlurRadius, c.blur);
        EXPECT_DOUBLE_EQ(look.shadowYOffset, c.yOffset);
    }
    // Light to dark: backdrop 0.35 → 0.14, card edge white 0.69 → 0.23, card shadow alpha 0.04 → 0.12.
    const WorkbenchMaterialSurface card;
    EXPECT_DOUBLE_EQ(card.look(kLight).backdropOpacity, 0.35);
    EXPECT_DOUBLE_EQ(card.look(kDark).backdropOpacity, 0.14);
    // QColor keeps its channels as integers, so an alpha such as 0.69 comes back slightly rounded
    // and needs a tolerance.
    EXPECT_NEAR(card.look(kLight).edge.alphaF(), 0.69, 1e-4);
    EXPECT_NEAR(card.look(kDark).edge.alphaF(), 0.23, 1e-4);
    EXPECT_NEAR(card.look(kLight).shadowColor.alphaF(), 0.04, 1e-4);
    EXPECT_NEAR(card.look(kDark).shadowColor.alphaF(), 0.12, 1e-4);
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::note).look(kLight).edge, kLight.noteBorder());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::selected).look(kDark).edge, kDark.selectedBorder());
    // The default-constructed surface acts as a card with radius 15 that is not behind the window.
    EXPECT_EQ(card.radius(), 15);
    EXPECT_FALSE(card.behindWindow());
}

TEST(WorkbenchMaterialSurfaceTest, TintReplacesTheFillOfCardsAndPanelsOnly)
{
    const QColor tint(200, 40, 40);
    const QRectF rect(0, 0, 100, 50);
    const QBrush lightCard = WorkbenchMaterialSurface(Kind::card, 15, false, tint).fill(kLight, rect);
    EXPECT_EQ(lightCard.style(), Qt::SolidPattern);
    EXPECT_NEAR(lightCard.color().alphaF(), 0.87, 1e-3);
    // rgb() reports full opacity whatever the alpha is, so this compares the colour channels
    // alone; the alpha of 0.87 was checked above.
    EXPECT_EQ(lightCard.color().rgb(), tint.rgb());
    EXPECT_NEAR(WorkbenchMaterialSurface(Kind::panel, 15, false, tint).fill(kDark, rect).color().alphaF(), 0.72, 1e-3);

    EXPECT_EQ(WorkbenchMaterialSurface(Kind::card).fill(kLight, rect).style(), Qt::LinearGradientPattern);
    // A selected surface is handed the same tint and still answers with its gradient, and the
    // control below keeps the palette's fill.
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::selected, 8, false, tint).fill(kLight, rect).style(),
              Qt::LinearGradientPattern);
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::control, 8, false, tint).fill(kLight, rect).color(), kLight.controlFill());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::chrome).fill(kDark, rect).color(), kDark.chromeFill());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::sidebar).fill(kDark, rect).color(), kDark.windowBackground());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::note).fill(kDark, rect).color(), kDark.noteFill());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::shell).fill(kDark, rect).style(), Qt::NoBrush);
}

// Paints one surface over the whole of a fresh image, so that any alpha above 0 in the result was
// put there by the surface.
QImage paintSurface(const WorkbenchMaterialSurface &surface, const ThemePalette &palette, QSize size = {120, 60})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without this fill the alpha checks would read
    // leftovers.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    surface.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), palette);
    return image;
}

TEST(WorkbenchMaterialSurfaceTest, ShellDrawsNothingAndRadiusZeroFillsTheCorners)
{
    const QImage shell = paintSurface(WorkbenchMaterialSurface(Kind::shell), kLight);
    // The assertion ends the test at the first painted pixel instead of reporting up to 7200 of
    // them.
    for (int y = 0; y < shell.height(); ++y) {
        for (int x = 0; x < shell.width(); ++x)
            ASSERT_EQ(qAlpha(shell.pixel(x, y)), 0);
    }

    // With radius 15 the pixel at (0, 0) lies outside the rounded corner, while (60, 30) is the
    // middle of the 120 by 60 image.
    const QImage rounded = paintSurface(WorkbenchMaterialSurface(Kind::control, 15), kLight);
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(rounded.pixel(60, 30)), 0);

    // Radius 0 has no curve to leave out, so the first pixel and the last one, (119, 59), are both
    // covered.
    const QImage square = paintSurface(WorkbenchMaterialSurface(Kind::control, 0), kLight);
    EXPECT_GT(qAlpha(square.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(square.pixel(119, 59)), 0);
}

TEST(WorkbenchMaterialSurfaceTest, WidgetFollowsItsEnvironmentAndLetsClicksThrough)
{
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        QWidget host;
        // Three columns of 130 plus a margin of 10 give 400. Eight surfaces need three rows: the
        // last has index 7, so it sits at x 140, y 100 and ends at y 140, inside the height of
        // 150.
        host.resize(3 * 130 + 10, 150);
        const Kind kinds[] = {Kind::card, Kind::panel, Kind::chrome, Kind::sidebar,
                              Kind::control, Kind::selected, Kind::note, Kind::shell};
        int index = 0;
        for (const Kind kind : kinds) {
            // The host is the parent and deletes the surfaces when it leaves scope at the end of
            // the round.
            auto *surface = new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(kind), &host);
            surface->setShadowRoom(true);
            surface->setGeometry(10 + (index % 3) * 130, 10 + (index / 3) * 45, 120, 40);
            EXPECT_TRUE(surface->testAttribute(Qt::WA_TransparentForMouseEvents));
            ++index;
        }
        KitRender::renderAndSave(&host, QStringLiteral("material-surfaces"), c.appearance, c.systemLight);
    }
}

} // namespace WorkbenchMaterialSurfaceTestCases
} // namespace QuorvelDarireri
