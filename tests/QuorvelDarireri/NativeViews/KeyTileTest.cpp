/*
 * Exercises one launcher key tile from the outside: its layout numbers, its texts, its hover
 * animation and the pixels it draws. Layout comes from static functions, so it is compared with a
 * table and needs no widget. The animation tests share a fixture that swaps the tile's clock for a
 * number, so time moves only when a test sets it and steps the animation. The drawing tests fix
 * the palette first, grab the tile before and after a change of state, and compare whole images,
 * strips or single pixels at twice the tile's size in points.
 */
#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QWidget>
#include <fstream>
#include <vector>

namespace KeyTileTestCases {

using QuorvelDarireri::KeyTile;
using ZazovoruVoda::DisplayMode;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

KeyBinding binding(TargetKind kind, const std::string &name, const std::string &location, const std::string &alias = {})
{
    LaunchTarget target;
    target.kind = kind;
    target.name = name;
    target.location = location;
    return KeyBinding(target, alias);
}

// Rows must stay consistent with an 80 point wide tile: face plus twice the inset gives 80 (65 + 2
// × 7.5), and the radius is a quarter of the face (65 / 4 = 16.25). Only modes with a name are 98
// high; the others end at 80.
TEST(KeyTile, GeometryPerDisplayMode)
{
    struct Row
    {
        DisplayMode mode;
        double face;
        double inset;
        double radius;
        double icon;
        // An empty optional means the mode has no such part, and it compares equal only to another
        // empty one, so a mode that starts to return a letter or name frame fails here.
        std::optional<QRectF> letter;
        std::optional<QRectF> name;
        double height;
    };
    const Row rows[] = {
        {DisplayMode::full, 65, 7.5, 16.25, 45, QRectF(55.5, 54.5, 15, 17), QRectF(-2, 78, 84, 18), 98},
        {DisplayMode::key, 71, 4.5, 17.75, 50, QRectF(58.5, 57.5, 15, 17), std::nullopt, 80},
        {DisplayMode::name, 54, 13, 13.5, 54, std::nullopt, QRectF(-2, 79, 84, 18), 98},
        {DisplayMode::icon, 57, 11.5, 14.25, 57, std::nullopt, std::nullopt, 80},
    };
    for (const Row &row : rows) {
        const auto shape = KeyTile::geometry(row.mode);
        const std::string mode(ZazovoruVoda::rawValue(row.mode));
        EXPECT_DOUBLE_EQ(shape.face, row.face) << mode;
        EXPECT_DOUBLE_EQ(shape.inset, row.inset) << mode;
        EXPECT_DOUBLE_EQ(shape.radius, row.radius) << mode;
        EXPECT_DOUBLE_EQ(shape.icon, row.icon) << mode;
        EXPECT_EQ(shape.letter, row.letter) << mode;
        EXPECT_EQ(shape.name, row.name) << mode;
        EXPECT_DOUBLE_EQ(KeyTile::boundsHeight(row.mode), row.height) << mode;
    }
}

TEST(KeyTile, AccessibilityLabelsAndTooltips)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string present = (folder.path() / "x.desktop").string();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a tile looks for its target on disk.
    std::ofstream(present) << "[Desktop Entry]\nName=X\n";
    struct Row
    {
        const char *name;
        std::optional<KeyBinding> binding;
        QString label;
        QString tooltip;
        bool missing;
    };
    // The tooltip repeats the title and adds the location on a second line. A lost target changes
    // only the label, which gains a suffix, while its tooltip keeps the plain form. An alias
    // replaces the target's own name in both texts.
    const Row rows[] = {
        {"unbound", std::nullopt, QStringLiteral("A · 未绑定"), QStringLiteral("绑定到 A"), false},
        {"bound application", binding(TargetKind::app, "X", present), QStringLiteral("A · X"),
         QStringLiteral("A · X\n") + QString::fromStdString(present), false},
        {"alias wins", binding(TargetKind::app, "X", present, "编辑器"), QStringLiteral("A · 编辑器"),
         QStringLiteral("A · 编辑器\n") + QString::fromStdString(present), false},
        {"deleted application", binding(TargetKind::app, "X", (folder.path() / "gone.desktop").string()),
         QStringLiteral("A · X，目标失效"),
         QStringLiteral("A · X\n") + QString::fromStdString((folder.path() / "gone.desktop").string()), true},
        {"web targets are never missing", binding(TargetKind::web, "W", "https://example.com"), QStringLiteral("A · W"),
         QStringLiteral("A · W\nhttps://example.com"), false},
    };
    for (const Row &row : rows) {
        KeyTile tile("A", DisplayMode::full, row.binding, false, QRect(0, 0, 80, 98));
        EXPECT_EQ(tile.accessibleName(), row.label) << row.name;
        EXPECT_EQ(tile.toolTip(), row.tooltip) << row.name;
        EXPECT_EQ(tile.missing(), row.missing) << row.name;
    }
}

/// A tile whose hover clock the test moves by hand.
struct HoverFixture
{
    // Declared before the tile because members are destroyed in reverse order: the tile goes
    // first, while the clock value and the report list its callbacks use still exist.
    double now = 100;
    std::vector<bool> reported;
    KeyTile tile{"A", DisplayMode::full, binding(TargetKind::web, "W", "https://example.com"), false,
                 QRect(0, 0, 80, 98)};

    HoverFixture()
    {
        // Both callbacks capture this, so a fixture must stay where it was built; a copy or a move
        // would leave them pointing at the old object.
        tile.setHoverClock([this] { return now; });
        tile.hoverBlock = [this](bool hovered) { reported.push_back(hovered); };
    }
    // Takes seconds since the fixture's start, not since the last call, and then runs a single
    // animation step. Calling it with 0.07 and then 0.14 therefore advances the clock by 0.07 the
    // second time.
    void at(double seconds)
    {
        now = 100 + seconds;
        tile.stepHoverAnimation();
    }
};

TEST(KeyTile, HoverLiftEasesOutOverTheDuration)
{
    HoverFixture fixture;
    fixture.tile.beginHover();
    EXPECT_TRUE(fixture.tile.hovered());
    EXPECT_DOUBLE_EQ(fixture.tile.hoverProgress(), 0);
    // Half of the 0.14 second duration. The ease-out has already covered seven eighths of the way,
    // which a linear animation would not have.
    fixture.at(0.07);
    EXPECT_NEAR(fixture.tile.hoverProgress(), 0.875, 1e-9) << "1 - (1 - 0.5)^3";
    EXPECT_TRUE(fixture.tile.hoverAnimating());
    fixture.at(0.14);
    EXPECT_DOUBLE_EQ(fixture.tile.hoverProgress(), 1);
    EXPECT_FALSE(fixture.tile.hoverAnimating());
    EXPECT_EQ(fixture.reported, (std::vector<bool>{true}));
}

TEST(KeyTile, RapidExitLowersFromWhereTheFaceStood)
{
    HoverFixture fixture;
    fixture.tile.beginHover();
    fixture.at(0.07);
    fixture.tile.endHover();
    EXPECT_NEAR(fixture.tile.hoverProgress(), 0.875, 1e-9) << "the new animation starts where the face is";
    // Halfway through the exit, an eighth of the starting height is left: 0.875 × 0.125 =
    // 0.109375. An exit that started from the full lift would give 0.125 instead.
    fixture.at(0.07 + 0.07);
    EXPECT_NEAR(fixture.tile.hoverProgress(), 0.875 * 0.125, 1e-9);
    // The exit takes the full 0.14 seconds from the moment it began, even though the face had not
    // reached the top.
    fixture.at(0.07 + 0.14);
    EXPECT_DOUBLE_EQ(fixture.tile.hoverProgress(), 0);
    EXPECT_FALSE(fixture.tile.hoverAnimating());
    EXPECT_EQ(fixture.reported, (std::vector<bool>{true, false}));
}

TEST(KeyTile, ReducedMotionNeverLifts)
{
    struct Row
    {
        const char *name;
        bool launcherSetting;
        bool desktopSetting;
    };
    // Each row turns on one setting and leaves the other off, so either must be enough by itself
    // to stop the lift.
    const Row rows[] = {
        {"the launcher's own setting", true, false},
        {"the desktop's Reduce Motion", false, true},
    };
    for (const Row &row : rows) {
        HoverFixture fixture;
        QuorvelDarireri::FakeDesktopAppearance desktop(false, row.desktopSetting);
        fixture.tile.reduceMotion = row.launcherSetting;
        fixture.tile.setDesktopAppearance(&desktop);
        fixture.tile.beginHover();
        EXPECT_TRUE(fixture.tile.hovered()) << row.name;
        EXPECT_FALSE(fixture.tile.hoverAnimating()) << row.name;
        // Later than the whole duration, so a lift that had been started anyway would show as a
        // progress of 1. The hover itself still counts and is still reported.
        fixture.at(0.2);
        EXPECT_DOUBLE_EQ(fixture.tile.hoverProgress(), 0) << row.name;
        EXPECT_EQ(fixture.reported, (std::vector<bool>{true})) << row.name;
    }
}

TEST(KeyTile, LeavingTheWindowResetsHoverWithoutReporting)
{
    // Declared before the fixture, so the tile, which is a plain member and not a heap object, is
    // destroyed before the parent. A parent that died first would try to delete it.
    QWidget parent;
    HoverFixture fixture;
    fixture.tile.setParent(&parent);
    fixture.tile.beginHover();
    fixture.at(0.05);
    // Detaching happens in mid-lift, 0.05 seconds in. State and animation must drop at once, and
    // the report list keeps its single entry because this path does not call the hover callback.
    fixture.tile.setParent(nullptr);
    EXPECT_FALSE(fixture.tile.hovered());
    EXPECT_DOUBLE_EQ(fixture.tile.hoverProgress(), 0);
    EXPECT_FALSE(fixture.tile.hoverAnimating());
    EXPECT_EQ(fixture.reported, (std::vector<bool>{true}));
}

TEST(KeyTile, HoverMovesTheFaceButNotTheName)
{
    QuorvelDarireriTests::ScopedPalette palette(false);
    HoverFixture fixture;
    const QImage rest = QuorvelDarireriTests::grabView(&fixture.tile);
    fixture.tile.beginHover();
    fixture.at(0.14);
    const QImage lifted = QuorvelDarireriTests::grabView(&fixture.tile);
    // Images have two pixels per point, so 160 by 150 pixels is the tile's full width down to y
    // 75, which takes in the face, whose lower edge is at 72.5. The strip from row 158 covers y 79
    // to 97, where the name stands.
    EXPECT_NE(rest.copy(0, 0, 160, 150), lifted.copy(0, 0, 160, 150)) << "the face rises";
    EXPECT_EQ(rest.copy(0, 158, 160, 36), lifted.copy(0, 158, 160, 36)) << "the name stays";

    fixture.tile.endHover();
    fixture.at(0.14 + 0.14);
    EXPECT_EQ(QuorvelDarireriTests::grabView(&fixture.tile), rest) << "no lift is left after the exit";
}

TEST(KeyTile, ANameAsWideAsItsFrameKeepsBothEndsOnTheTile)
{
    // Names wider than the tile by up to the 2 points its frame reaches past either side, and one far wider: each
    // shows whole or cut at its end only, never at both ends, in the modes that show names.
    QuorvelDarireriTests::ScopedPalette palette(false);
    const QFontMetricsF metrics(QuorvelDarireri::darireriFont(11, QFont::Medium));
    std::vector<QString> names;
    // Grows the string a letter at a time and keeps just the widths above the tile's 80 points and
    // up to the 84 of the name's frame.
    for (QString name = QStringLiteral("W"); metrics.horizontalAdvance(name) <= 84; name += QStringLiteral("W"))
        if (metrics.horizontalAdvance(name) > 80)
            names.push_back(name);
    // Wide letters may step right over that narrow range, so this name approaches 80 in the
    // smaller steps of a thin letter and is kept only if it lands inside.
    QString atTheEdge = QStringLiteral("WWWWWW");
    while (metrics.horizontalAdvance(atTheEdge) <= 80)
        atTheEdge += QStringLiteral("i");
    if (metrics.horizontalAdvance(atTheEdge) <= 84)
        names.push_back(atTheEdge);
    names.push_back(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    // The very long name is always in the list, so two entries mean that at least one borderline
    // name was found. Without this the loop could pass without testing the case it is for.
    ASSERT_GE(names.size(), 2u);
    for (const DisplayMode mode : {DisplayMode::full, DisplayMode::name}) {
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            KeyTile tile("A", mode, binding(TargetKind::web, name.toStdString(), "https://example.com"), false,
                         QRect(0, 0, 80, 98));
            const QImage image = QuorvelDarireriTests::grabView(&tile);
            // Safe to dereference because both modes in the loop have a name frame.
            const QRectF frame = *KeyTile::geometry(mode).name;
            // Ink of the name in the tile's first and last columns.
            const auto inked = [&](int x) {
                // Frame points are doubled to reach pixel rows, and the end is held to the image
                // so that pixel() is never asked for a row outside it. The alpha limit of 60
                // ignores the faint fringe of antialiased glyphs.
                for (int y = int(frame.top() * 2); y < std::min(image.height(), int(frame.bottom() * 2)); ++y)
                    if (qAlpha(image.pixel(x, y)) > 60)
                        return true;
                return false;
            };
            EXPECT_FALSE(inked(0) && inked(image.width() - 1)) << "the name runs off both sides of the tile";
        }
    }
}

TEST(KeyTile, ReducedMotionHoverShowsTheStaticHighlight)
{
    QuorvelDarireriTests::ScopedPalette palette(false);
    KeyTile tile("A", DisplayMode::full, std::nullopt, false, QRect(0, 0, 80, 98));
    tile.reduceMotion = true;
    const QImage rest = QuorvelDarireriTests::grabView(&tile);
    tile.beginHover();
    const QImage hovered = QuorvelDarireriTests::grabView(&tile);
    // Inside the face, away from the key letter: only the 0.055 white wash differs.
    const QColor before = QuorvelDarireriTests::pixelAt(rest, {20, 65});
    const QColor after = QuorvelDarireriTests::pixelAt(hovered, {20, 65});
    EXPECT_GT(after.alpha(), before.alpha());
    // The face does not rise: above its top edge stays empty (a lift of 2 points would draw its outline there).
    EXPECT_EQ(QuorvelDarireriTests::pixelAt(hovered, {40, 6}).alpha(), 0);
}

TEST(KeyTile, APressWashesTheFaceAndNudgesTheIconUntilReleased)
{
    QuorvelDarireriTests::ScopedPalette palette(false);
    // The parent owns the tile and deletes it, so the test has no delete of its own.
    QWidget parent;
    auto *tile = new KeyTile("A", DisplayMode::full, binding(TargetKind::web, "W", "https://example.com"), false,
                             QRect(0, 0, 80, 98), &parent);
    int actions = 0;
    tile->actionBlock = [&] { ++actions; };
    const QImage rest = QuorvelDarireriTests::grabView(tile);
    QuorvelDarireriTests::CellMouse::press(*tile, {40, 40});
    EXPECT_TRUE(tile->isDown());
    const QImage pressed = QuorvelDarireriTests::grabView(tile);
    // The placeholder's top edge moves down a point: its row at y 17.5 is now the face's wash, not the icon.
    EXPECT_NE(QuorvelDarireriTests::pixelAt(rest, {40, 17.6}), QuorvelDarireriTests::pixelAt(pressed, {40, 17.6}));
    // The point at x 10 lies between the face's left edge at 7.5 and the 45 point icon, which
    // starts at (80 - 45) / 2 = 17.5, so only the wash can change it.
    EXPECT_GT(QuorvelDarireriTests::pixelAt(pressed, {10, 40}).alpha(),
              QuorvelDarireriTests::pixelAt(rest, {10, 40}).alpha())
        << "the white 0.17 wash over the face";
    QuorvelDarireriTests::CellMouse::release(*tile, {40, 40});
    EXPECT_EQ(actions, 1);
    // Comparing the whole image shows that the wash and the icon's shift are both undone by the
    // release.
    EXPECT_EQ(QuorvelDarireriTests::grabView(tile), rest);
}

TEST(KeyTile, PointerEnteringAndLeavingDrivesHover)
{
    HoverFixture fixture;
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent delivers synchronously to the widget's own handlers, so the hover state can be
    // read on the next line without an event loop or a real pointer.
    QCoreApplication::sendEvent(&fixture.tile, &enter);
    EXPECT_TRUE(fixture.tile.hovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&fixture.tile, &leave);
    EXPECT_FALSE(fixture.tile.hovered());
    EXPECT_EQ(fixture.reported, (std::vector<bool>{true, false}));
}

} // namespace KeyTileTestCases
