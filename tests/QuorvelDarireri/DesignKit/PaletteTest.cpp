/*
 * Checks that the static Palette accessors give the right colours for whatever theme, appearance,
 * light flag and opacity the current state holds. A ScopedPalette puts a separate state in place
 * for the length of a block, so the writes made inside it do not reach the state that was there
 * before. Values go in through the Palette setters or through a WorkbenchGlass pointed at the same
 * state, and the next read must already reflect them.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"

#include "QuorvelDarireri/DesignKit/GlassPaletteState.h"
#include "QuorvelDarireri/NativeViews/WorkbenchGlass.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

namespace PaletteTestCases {

using QuorvelDarireri::Palette;
using QuorvelDarireriTests::ScopedPalette;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

TEST(PaletteTest, StartsAsArWorldSystemDarkAtSevenTenths)
{
    // A bare state holds the unresolved choice, system with light off, while Palette::current()
    // below reports what that resolves to, which is dark.
    const QuorvelDarireri::GlassPaletteState fresh;
    EXPECT_EQ(fresh.theme, DarireriTheme::arWorld);
    EXPECT_EQ(fresh.appearance, DarireriAppearance::system);
    EXPECT_FALSE(fresh.light);
    EXPECT_DOUBLE_EQ(fresh.opacity, 0.7);

    ScopedPalette scope;
    const QuorvelDarireri::ThemePalette current = Palette::current();
    EXPECT_EQ(current.appearance(), DarireriAppearance::dark);
    EXPECT_EQ(current.theme(), DarireriTheme::arWorld);
    EXPECT_DOUBLE_EQ(current.opacity(), 0.7);
    EXPECT_EQ(Palette::ink().name(), QStringLiteral("#f4ebde"));
    EXPECT_EQ(Palette::contrast(), QColor(255, 255, 255));
}

// The hex strings are matched against QColor::name(), which yields lowercase #rrggbb without
// alpha, so entries must stay lowercase. System has two rows because only there does the light
// flag pick the colours.
struct AppearanceColours
{
    const char *name;
    DarireriAppearance appearance;
    bool light;
    const char *ink;
    const char *accent;
    const char *danger;
    QColor contrast;
};

TEST(PaletteTest, EveryAccessorFollowsTheAppearanceValues)
{
    const AppearanceColours cases[] = {
        {"light", DarireriAppearance::light, true, "#172d38", "#12627b", "#bf3b37", Qt::black},
        {"mist jade", DarireriAppearance::mistJade, true, "#24372f", "#386451", "#bf3b37", Qt::black},
        {"peach dune", DarireriAppearance::peachDune, true, "#3b2a26", "#97533e", "#bf3b37", Qt::black},
        {"dark", DarireriAppearance::dark, false, "#f4ebde", "#f0c580", "#f16c62", Qt::white},
        {"indigo tide", DarireriAppearance::indigoTide, false, "#edf2fb", "#a6c8ef", "#f16c62", Qt::white},
        {"amethyst night", DarireriAppearance::amethystNight, false, "#f2eaf7", "#d8b5ea", "#f16c62", Qt::white},
        {"system, light desktop", DarireriAppearance::system, true, "#172d38", "#12627b", "#bf3b37", Qt::black},
        {"system, dark desktop", DarireriAppearance::system, false, "#f4ebde", "#f0c580", "#f16c62", Qt::white},
    };
    for (const AppearanceColours &row : cases) {
        SCOPED_TRACE(row.name);
        // Built anew in each pass, so one row's appearance cannot carry over into the next.
        ScopedPalette scope(row.light, row.appearance);
        const QuorvelDarireri::ThemePalette current = Palette::current();
        EXPECT_EQ(Palette::ink().name(), QLatin1String(row.ink));
        EXPECT_EQ(Palette::accent().name(), QLatin1String(row.accent));
        EXPECT_EQ(Palette::danger().name(), QLatin1String(row.danger));
        EXPECT_EQ(Palette::contrast(), row.contrast);
        EXPECT_EQ(Palette::text(), current.text());
        EXPECT_EQ(Palette::secondaryText(), current.secondaryText());
        // Text is the ink mixed over the background, so it differs from the ink but leans towards it.
        EXPECT_NE(Palette::text(), Palette::ink());
        // QColor stores alpha in 16 bits, so 0.14 does not come back exactly; the reference goes
        // through the same rounding. Only alpha is compared, which is why a black reference also
        // serves the rows with white contrast.
        EXPECT_EQ(Palette::contrast(0.14).alphaF(), QColor::fromRgbF(0, 0, 0, 0.14f).alphaF());
    }
}

TEST(PaletteTest, AWriteIsSeenByTheNextReadWithoutAnyOtherCall)
{
    ScopedPalette scope;
    EXPECT_EQ(Palette::contrast(), QColor(Qt::white));
    Palette::setLight(true);
    EXPECT_EQ(Palette::contrast(), QColor(Qt::black));
    EXPECT_EQ(Palette::ink().name(), QStringLiteral("#172d38"));
    Palette::setAppearance(DarireriAppearance::indigoTide);
    Palette::setLight(false);
    // Indigo tide is a named appearance, so its own ink shows instead of the #f4ebde that system
    // gives with light off.
    EXPECT_EQ(Palette::ink().name(), QStringLiteral("#edf2fb"));
    Palette::setOpacity(0.55);
    Palette::setTheme(DarireriTheme::thunderCabin);
    EXPECT_DOUBLE_EQ(Palette::current().opacity(), 0.55);
    EXPECT_EQ(Palette::current().theme(), DarireriTheme::thunderCabin);
}

TEST(PaletteTest, TheWorkbenchGlassWritesTheSameStateTheLauncherReads)
{
    // System lets the light flag written by the glass reach the colours. The scope has to be
    // declared before the glass, which writes through a pointer to the scope's state and so must
    // be destroyed first.
    ScopedPalette scope(false, DarireriAppearance::system);
    QuorvelDarireri::WorkbenchGlass glass(0.8, true, false, 24, &Palette::state());
    EXPECT_TRUE(Palette::light());
    EXPECT_DOUBLE_EQ(Palette::opacity(), 0.8);
    EXPECT_EQ(Palette::contrast(), QColor(Qt::black));
    glass.configure(0.6, false);
    EXPECT_FALSE(Palette::light());
    EXPECT_DOUBLE_EQ(Palette::opacity(), 0.6);
}

TEST(PaletteTest, InstallingNoStateReturnsToTheProcessDefault)
{
    // Addresses are compared because two separate states can hold equal values.
    QuorvelDarireri::GlassPaletteState *before = &Palette::state();
    {
        ScopedPalette scope(true, DarireriAppearance::light);
        EXPECT_NE(&Palette::state(), before);
    }
    EXPECT_EQ(&Palette::state(), before);
}

} // namespace PaletteTestCases
