/*
 * Checks the two sources of icons: symbols that WorkbenchSymbol takes from an icon font or draws
 * as a path, and the line glyphs that WorkbenchNavigationIcon draws on a grid of 24. The tests
 * look at the geometry of the paths, count or sample pixels of small transparent images, and read
 * what the accessibility interface reports. The lookup tests tie the two together: a name given
 * for a route or a card must be known to at least one of the sources. Some pictures are also saved
 * for a person to look at, but no test compares them.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPainter>

namespace QuorvelDarireri {
namespace WorkbenchSymbolTestCases {

// The fill is needed because a new QImage holds undefined pixels, and paintedPixels() would count
// them as drawn.
QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Counts each pixel with any alpha at all, so the faint pixels of smoothed edges count too. It
// suits images that began transparent, since on a filled ground every pixel would count.
int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// Every symbol a page names must come out as a real glyph inside its square, not as nothing or a box.
TEST(WorkbenchSymbolTest, EveryKnownSymbolIsAGlyphInsideItsSquare)
{
    const QStringList names = {"chevron.down",
                               "chevron.up",
                               "chevron.left",
                               "chevron.right",
                               "cpu",
                               "memorychip",
                               "thermometer.medium",
                               "xmark",
                               "checkmark",
                               "calendar",
                               "info.circle",
                               "gearshape",
                               "square.grid.2x2",
                               "waveform.path.ecg",
                               "server.rack",
                               "laptopcomputer",
                               "internaldrive",
                               "macwindow",
                               "exclamationmark.triangle",
                               "trash",
                               "xmark.circle.fill",
                               "checkmark.circle.fill",
                               "arrow.clockwise",
                               "magnifyingglass",
                               "plus",
                               "minus",
                               "fan"};
    // Checked first and fatal, so a font that did not load gives one clear message and not a
    // failure for each symbol.
    ASSERT_FALSE(WorkbenchSymbol::iconFontFamily().isEmpty()) << "the Material Icons font did not load";
    // Wider than it is high and away from the origin on purpose, so a glyph that is stretched, not
    // centred or placed at 0, 0 falls outside the limits below.
    const QRectF rect(10, 20, 40, 30);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(WorkbenchSymbol::isKnown(name));
        const QPainterPath path = WorkbenchSymbol::path(rect, name);
        ASSERT_FALSE(path.isEmpty());
        // A square of the shorter side, centred: x 15...45, y 20...50.
        const QRectF bounds = path.boundingRect();
        // Half a unit of slack on each side allows for outlines that reach just over the square.
        EXPECT_GE(bounds.left(), 15 - 0.5);
        EXPECT_LE(bounds.right(), 45 + 0.5);
        EXPECT_GE(bounds.top(), 20 - 0.5);
        EXPECT_LE(bounds.bottom(), 50 + 0.5);
        // Even a thin glyph (minus) spans a good part of its square one way.
        EXPECT_GT(std::max(bounds.width(), bounds.height()), 30.0 * 0.4);
    }
}

// The fan is a four-bladed rotor: a quarter turn about its centre leaves it as it was, its hub is filled, and no
// slash crosses it (the font's only fan is a crossed-out one).
TEST(WorkbenchSymbolTest, TheFanIsARotorThatAQuarterTurnLeavesAlike)
{
    constexpr int side = 96;
    QImage fan = blank(side);
    {
        // The inner block ends the painter before the image is read or transformed.
        QPainter painter(&fan);
        WorkbenchSymbol::paint(painter, QRectF(0, 0, side, side), QStringLiteral("fan"), Qt::black);
    }
    // Turning a square image by 90 degrees keeps its size, which lets the two be compared pixel by
    // pixel. The size is asserted because the loop reads both images at the same place.
    const QImage turned = fan.transformed(QTransform().rotate(90));
    ASSERT_EQ(turned.size(), fan.size());
    int filled = 0;
    int differing = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A pixel counts as filled from about half cover, so smoothed edges that come out
            // slightly different after the turn do not matter unless they cross that line.
            const bool here = qAlpha(fan.pixel(x, y)) > 127;
            filled += here ? 1 : 0;
            differing += here != (qAlpha(turned.pixel(x, y)) > 127) ? 1 : 0;
        }
    }
    // The rotor must cover more than a quarter of the square, 2304 of 9216 pixels. This also gives
    // the next check a meaning, as an empty image would be unchanged by any turn.
    EXPECT_GT(filled, side * side / 4);
    // At most about 2 percent may differ: with 3000 filled pixels the count has to stay below 60.
    EXPECT_LT(differing, filled / 50) << "of " << filled << " filled pixels";
    EXPECT_EQ(qAlpha(fan.pixel(side / 2, side / 2)), 255);
    // Where the slash of the crossed-out glyph ends, near the top left and bottom right corners.
    EXPECT_EQ(qAlpha(fan.pixel(side * 10 / 96, side * 14 / 96)), 0);
    EXPECT_EQ(qAlpha(fan.pixel(side * 82 / 96, side * 86 / 96)), 0);
    KitRender::save(fan, QStringLiteral("symbol-fan"), ZazovoruVoda::DarireriAppearance::light, true);
}

TEST(WorkbenchSymbolTest, PaintsInTheGivenColourAndUnknownNamesDrawNothing)
{
    QImage image = blank(48);
    {
        QPainter painter(&image);
        WorkbenchSymbol::paint(painter, QRectF(0, 0, 48, 48), QStringLiteral("xmark"), QColor(200, 30, 40));
    }
    EXPECT_GT(paintedPixels(image), 40);
    // The two strokes of the cross meet in the middle of the 48 x 48 image, so this pixel is fully
    // covered and shows the colour itself, not a blend with the transparent ground.
    const QColor centre = image.pixelColor(24, 24);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_NEAR(centre.red(), 200, 2);
    EXPECT_NEAR(centre.green(), 30, 2);

    QImage empty = blank(48);
    {
        QPainter painter(&empty);
        // An unknown name is not an error: painting it, or a null name, must leave the image
        // untouched, so a caller may pass a name without asking isKnown() first.
        EXPECT_FALSE(WorkbenchSymbol::isKnown(QStringLiteral("no.such.symbol")));
        WorkbenchSymbol::paint(painter, QRectF(0, 0, 48, 48), QStringLiteral("no.such.symbol"), Qt::black);
        WorkbenchSymbol::paint(painter, QRectF(0, 0, 48, 48), QString(), Qt::black);
    }
    EXPECT_EQ(paintedPixels(empty), 0);
}

TEST(WorkbenchNavigationIconTest, LookupTablesNameTheDesignedSymbols)
{
    using ZazovoruVoda::DeviceCardID;
    using ZazovoruVoda::WorkbenchRoute;
    // symbolName() is overloaded for routes and device cards, while the mini cards are looked up
    // by their text id. Two ids may share a symbol, as the last two do.
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(WorkbenchRoute::overview), "rectangle.split.2x2");
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(WorkbenchRoute::cleaning), "brush-cleaning");
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(WorkbenchRoute::ai), "chart.bar.xaxis");
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(WorkbenchRoute::settings), "gearshape");
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(DeviceCardID::traffic), "chart.bar");
    EXPECT_EQ(WorkbenchNavigationIcon::symbolName(DeviceCardID::memory), "memorychip");
    EXPECT_EQ(WorkbenchNavigationIcon::miniCardSymbolName("todo"), "calendar");
    EXPECT_EQ(WorkbenchNavigationIcon::miniCardSymbolName("capacity"), "internaldrive");
    EXPECT_EQ(WorkbenchNavigationIcon::miniCardSymbolName("codex"), "server.rack");
    EXPECT_EQ(WorkbenchNavigationIcon::miniCardSymbolName("deepseek"), "server.rack");

    // Every route and card symbol draws something: a drawn glyph or a known symbol.
    for (const auto &[route, _] : ZazovoruVoda::EnumCases<WorkbenchRoute>::values) {
        // The loop goes over the enum's own table of cases, so a route added later without a
        // symbol that can be drawn fails here, with its symbol in the message.
        const QString symbol = WorkbenchNavigationIcon::symbolName(route);
        EXPECT_TRUE(WorkbenchNavigationIcon::isCustomGlyph(symbol) || WorkbenchSymbol::isKnown(symbol))
            << symbol.toStdString();
    }
    for (const auto &[card, _] : ZazovoruVoda::EnumCases<DeviceCardID>::values) {
        const QString symbol = WorkbenchNavigationIcon::symbolName(card);
        EXPECT_TRUE(WorkbenchNavigationIcon::isCustomGlyph(symbol) || WorkbenchSymbol::isKnown(symbol))
            << symbol.toStdString();
    }
}

TEST(WorkbenchNavigationIconTest, DrawnGlyphsMapTheGridIntoTheirRectangle)
{
    // The stroke grows with the icon: 18 x 0.075 = 1.35 and 24 x 0.075 = 1.8, so lines keep the
    // same weight relative to the glyph.
    EXPECT_DOUBLE_EQ(WorkbenchNavigationIcon::strokeWidth(18), 1.35);
    EXPECT_DOUBLE_EQ(WorkbenchNavigationIcon::strokeWidth(24), 1.8);
    EXPECT_DOUBLE_EQ(WorkbenchNavigationIcon::symbolPointSize(18), 17);

    // The house's roof peak (12, 3) lands at the same relative place in an offset, stretched rectangle.
    const QRectF rect(100, 50, 48, 24);
    const QPainterPath house = WorkbenchNavigationIcon::glyphPath("rectangle.split.2x2", rect);
    const QRectF bounds = house.boundingRect();
    EXPECT_NEAR(bounds.left(), 100 + 3 * 2, 1e-6);
    EXPECT_NEAR(bounds.right(), 100 + 21 * 2, 1e-6);
    EXPECT_NEAR(bounds.top(), 50 + 3, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 50 + 21, 1e-6);

    // Both names stand for one drawing, so a change to one has to reach the other.
    EXPECT_EQ(WorkbenchNavigationIcon::glyphPath("chart.bar", rect),
              WorkbenchNavigationIcon::glyphPath("chart.bar.xaxis", rect));
    // A name that is not drawn here gives an empty path, even when the font has a symbol for it.
    EXPECT_TRUE(WorkbenchNavigationIcon::glyphPath("gearshape", rect).isEmpty());

    const QStringList custom = {"rectangle.split.2x2",
                                "brush-cleaning",
                                "calendar",
                                "chart.bar",
                                "chart.bar.xaxis",
                                "arrow.up.arrow.down",
                                "lock",
                                "rectangle.on.rectangle",
                                "keyboard",
                                "checkmark.shield",
                                "list.bullet.clipboard"};
    for (const QString &name : custom) {
        EXPECT_TRUE(WorkbenchNavigationIcon::isCustomGlyph(name)) << name.toStdString();
        // With a rectangle of 24 x 24 the path is in grid units, so these limits check the drawing
        // itself. They hold for the path's bounds, without the width of the stroke.
        const QRectF glyphBounds = WorkbenchNavigationIcon::glyphPath(name, QRectF(0, 0, 24, 24)).boundingRect();
        EXPECT_GE(glyphBounds.left(), 0) << name.toStdString();
        EXPECT_LE(glyphBounds.right(), 24) << name.toStdString();
        EXPECT_GE(glyphBounds.top(), 0) << name.toStdString();
        EXPECT_LE(glyphBounds.bottom(), 24) << name.toStdString();
    }
}

TEST(WorkbenchNavigationIconTest, IconAlwaysTakesItsSquareAndUnknownSymbolsStayEmpty)
{
    WorkbenchNavigationIcon unknown(QStringLiteral("not.a.symbol"), 18);
    // An unknown symbol leaves an empty square of full size, so the controls beside it keep their
    // places.
    EXPECT_EQ(unknown.size(), QSize(18, 18));
    EXPECT_EQ(paintedPixels(KitRender::grab(&unknown, 1.0)), 0);

    // A strip of every route icon in every appearance, for a person to look at.
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        QWidget strip;
        // Room for nine icons of 24 with gaps of 4, 256 in all. A tenth would start at x = 256,
        // outside the strip, yet still raise the count asked for below, so the width has to grow
        // with the routes.
        strip.resize(9 * 28 + 4, 32);
        int x = 4;
        int drawn = 0;
        for (const auto &[route, _] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchRoute>::values) {
            // The strip is the parent and deletes the icons when it goes out of scope at the end
            // of each appearance.
            auto *icon = new WorkbenchNavigationIcon(WorkbenchNavigationIcon::symbolName(route), 24, &strip);
            icon->move(x, 4);
            x += 28;
            ++drawn;
        }
        const QImage image =
            KitRender::renderAndSave(&strip, QStringLiteral("navigation-icons"), c.appearance, c.systemLight);
        // An average of more than 40 pixels per icon: it shows that the strip was drawn, though
        // one missing icon could be hidden by the others.
        EXPECT_GT(paintedPixels(image), drawn * 40);
    }
}

// Icons decorate: the control around them carries the label, so assistive technology never meets the icon itself.
TEST(WorkbenchNavigationIconTest, IconsAreHiddenFromAssistiveTechnology)
{
    QWidget button;
    button.setAccessibleName(QStringLiteral("设备状态"));
    auto *route = new WorkbenchNavigationIcon(QStringLiteral("waveform.path.ecg"), 18, &button);
    auto *drawn = new WorkbenchNavigationIcon(QStringLiteral("calendar"), 18, &button);
    auto *content = new WorkbenchContentIcon(QStringLiteral("server.rack"), 16, &button);
    // The parent has to be shown, because a widget that is not visible reports itself as invisible
    // anyway and the check on the icons would prove nothing.
    button.show();
    // The list's type is spelled out because the icons are of two classes, and a plain braced list
    // of them would not compile.
    for (QWidget *icon : std::initializer_list<QWidget *>{route, drawn, content}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(icon);
        ASSERT_NE(read, nullptr);
        // The icon still has an interface, but it is marked invisible, takes no focus and has no
        // name, so a screen reader has nothing to stop at or read out.
        EXPECT_TRUE(read->state().invisible);
        EXPECT_FALSE(read->state().focusable);
        EXPECT_TRUE(read->text(QAccessible::Name).isEmpty());
    }
    // The other half of the rule: hiding the icons must not hide the control or lose its label.
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->state().invisible);
    EXPECT_EQ(control->text(QAccessible::Name), QStringLiteral("设备状态"));
}

} // namespace WorkbenchSymbolTestCases
} // namespace QuorvelDarireri
