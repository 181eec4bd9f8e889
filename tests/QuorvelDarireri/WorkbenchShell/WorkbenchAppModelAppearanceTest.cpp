/*
 * Checks how the workbench model copies the launcher's settings, passes them on and saves
 * preferences of its own. A test edits the fake owner's settings and calls applyAppearance(), or
 * uses a setter that writes through the owner and copies back. It then compares the model, the
 * shared palette, the cursor policy, the signals and what the recording modules were handed.
 * Palette, paint caches and cursor policy belong to the whole process, so the fixture installs
 * them for its own lifetime and the cache tests empty what they use. Deferred reactions need a
 * turn of the event loop before they can be seen.
 */
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fakes/FakeLoginItemRegistry.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::ButtonHoverCursor;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriSettings;
using ZazovoruVoda::DarireriTheme;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchAppModelAppearanceTestCases {

/// A device or widgets module that records what the shell hands it.
class RecordingLookModule final : public WorkbenchShellModule, public WorkbenchSampling, public WorkbenchDesktopCards
{
public:
    // Each call adds an entry, so the length of the list tells how often sampling was started and
    // not just with which interval.
    void startSampling(double intervalSeconds) override { samplingIntervals.push_back(intervalSeconds); }
    // Cards and look are stored together, so the same index in both lists belongs to one call.
    void applyDesktopCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards,
                           const WorkbenchLook &look) override
    {
        appliedCards.push_back(cards);
        appliedLooks.push_back(look);
    }
    void updateVisibility(const WorkbenchModuleVisibility &visibility) override { visibilities.push_back(visibility); }

    void clear()
    {
        samplingIntervals.clear();
        appliedCards.clear();
        appliedLooks.clear();
        visibilities.clear();
    }

    std::vector<double> samplingIntervals;
    std::vector<std::vector<ZazovoruVoda::DesktopCardPreference>> appliedCards;
    std::vector<WorkbenchLook> appliedLooks;
    std::vector<WorkbenchModuleVisibility> visibilities;
};

/// A model over a temporary launcher folder, with a recording device and widgets module. What construction did is
/// cleared, so each test sees only its own calls.
struct AppearanceFixture
{
    // `startServices` goes to the model unchanged. `systemLight` is the desktop's answer, which
    // matters while the appearance is `system`.
    explicit AppearanceFixture(bool startServices = true, bool systemLight = false)
    {
        WorkbenchModuleSlots slots;
        slots.device = device;
        slots.widgets = widgets;
        WorkbenchAppModelEnvironment environment;
        // Set before the model is built, because the model already takes a look while it is
        // constructed.
        desktop.setLight(systemLight);
        environment.desktopAppearance = &desktop;
        environment.loginItems = &loginItems;
        // Keeps whatever the model looks for in the home directory inside the temporary folder,
        // away from the real home of whoever runs the tests.
        environment.homeDirectory = folder.path();
        model = std::make_unique<WorkbenchAppModel>(&owner, slots, startServices, environment);
        // The model's copy is in step with the settings before each test changes them.
        model->applyAppearance();
        // The records are emptied after applyAppearance(), not before: construction and that call
        // both reach the owner and the modules, and their entries would spoil counts such as
        // exactly one look handed over.
        owner.calls.clear();
        device->clear();
        widgets->clear();
        loginItems.requests.clear();
    }

    // The folder comes first because the owner takes its path, and being destroyed last it
    // outlives the objects that use it.
    TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner{folder.path()};
    FakeLoginItemRegistry loginItems;
    // The slots share these pointers with the model. The fixture keeps its own so that a test can
    // read what was recorded.
    std::shared_ptr<RecordingLookModule> device = std::make_shared<RecordingLookModule>();
    std::shared_ptr<RecordingLookModule> widgets = std::make_shared<RecordingLookModule>();
    QuorvelDarireriTests::ScopedPalette palette;
    ButtonCursorPolicy cursorPolicy;
    FakeDesktopAppearance desktop;
    // Declared after the owner, the login items and the desktop, to which it was given plain
    // pointers; destroyed in reverse, the model goes before them.
    std::unique_ptr<WorkbenchAppModel> model;

    // Last in the fixture, yet in place before the model exists, since all members are initialised
    // before the constructor's body builds the model. On the way out it goes first, so the shared
    // pointer is cleared before `cursorPolicy` is destroyed.
    struct ScopedCursorPolicy
    {
        explicit ScopedCursorPolicy(ButtonCursorPolicy *policy) { ButtonCursorPolicy::setShared(policy); }
        ~ScopedCursorPolicy() { ButtonCursorPolicy::setShared(nullptr); }
    } installedPolicy{&cursorPolicy};
};

// A snapshot of the values the model copies, compared as a whole. A test edits the one field it
// expects to change, and a change in any other field fails it too.
struct ModelLook
{
    double opacity;
    DarireriAppearance appearance;
    ButtonHoverCursor cursor;
    bool light;
    DarireriTheme theme;
    bool backgroundMotion;
    bool reduceMotion;
    bool remembersWindowSize;

    // The values are filled in by position, so they must stay in the order in which the fields are
    // declared. The compiler would not notice two swapped flags.
    static ModelLook of(const WorkbenchAppModel &model)
    {
        return {model.opacity(), model.appearance(),       model.buttonHoverCursor(), model.light(),
                model.theme(),   model.backgroundMotion(), model.reduceMotion(),      model.remembersWindowSize()};
    }
    // Compares the opacity exactly, which is right for a copied value. With a NaN opacity a
    // snapshot would not even equal itself, so the NaN test reads that field directly.
    friend bool operator==(const ModelLook &, const ModelLook &) = default;
};

TEST(WorkbenchAppModelAppearance, CopiesEveryLauncherSettingThatChanged)
{
    // One edit to the launcher's settings, the same edit to the model's snapshot, and what should
    // follow. The three flags are separate because they part ways: window size memory announces a
    // change but no look, and the hover cursor announces a look but leaves the widgets alone.
    struct Case
    {
        const char *name;
        std::function<void(DarireriSettings &)> change;
        bool systemLight;
        std::function<void(ModelLook &)> expected;
        bool announcesLook;
        bool announcesChange;
        bool reappliesWidgets;
    };
    const Case cases[] = {
        {"nothing changed", [](DarireriSettings &) {}, false, [](ModelLook &) {}, false, false, false},
        {"opacity", [](DarireriSettings &s) { s.glassOpacity = 0.82; }, false, [](ModelLook &l) { l.opacity = 0.82; },
         true, true, true},
        {"a light appearance", [](DarireriSettings &s) { s.workbenchAppearance = DarireriAppearance::mistJade; }, false,
         [](ModelLook &l) {
             // The case sets only the appearance, yet the light flag is expected to turn as well:
             // this appearance is a light one, and the model works the flag out from it.
             l.appearance = DarireriAppearance::mistJade;
             l.light = true;
         },
         true, true, true},
        {"system follows a light desktop",
         [](DarireriSettings &s) { s.workbenchAppearance = DarireriAppearance::system; }, true,
         [](ModelLook &l) {
             // The model keeps `system` as its appearance and does not replace it with what it
             // stands for; just the light flag shows the desktop's answer.
             l.appearance = DarireriAppearance::system;
             l.light = true;
         },
         true, true, true},
        {"theme", [](DarireriSettings &s) { s.workbenchTheme = DarireriTheme::warmSunset; }, false,
         [](ModelLook &l) { l.theme = DarireriTheme::warmSunset; }, true, true, true},
        {"hover cursor", [](DarireriSettings &s) { s.buttonHoverCursor = ButtonHoverCursor::arrow; }, false,
         [](ModelLook &l) { l.cursor = ButtonHoverCursor::arrow; }, true, true, false},
        {"background motion", [](DarireriSettings &s) { s.backgroundMotionEnabled = false; }, false,
         [](ModelLook &l) { l.backgroundMotion = false; }, true, true, false},
        {"reduce motion", [](DarireriSettings &s) { s.reduceMotion = true; }, false,
         [](ModelLook &l) { l.reduceMotion = true; }, true, true, false},
        {"window size memory", [](DarireriSettings &s) { s.remembersWorkbenchWindowSize = true; }, false,
         [](ModelLook &l) { l.remembersWindowSize = true; }, false, true, false},
        // The light flag is derived from the appearance, never copied from the stored flag.
        {"stored light flag alone", [](DarireriSettings &s) { s.lightAppearance = true; }, false, [](ModelLook &) {},
         false, false, false},
    };
    for (const Case &testCase : cases) {
        // A new fixture for each case, so that every edit starts from the same default look and
        // not from the one before.
        AppearanceFixture fixture(true, testCase.systemLight);
        // Taken before the settings are edited. The expectation is this snapshot plus the case's
        // own edit, so fields the case does not name must stay as they were.
        ModelLook expected = ModelLook::of(*fixture.model);
        testCase.expected(expected);
        testCase.change(fixture.owner.currentSettings);

        // Connected after the fixture's own applyAppearance(), so the counts belong to the single
        // call below.
        QSignalSpy look(fixture.model.get(), &WorkbenchAppModel::lookChanged);
        QSignalSpy changed(fixture.model.get(), &WorkbenchAppModel::changed);
        fixture.model->applyAppearance();

        EXPECT_EQ(ModelLook::of(*fixture.model), expected) << testCase.name;
        // Asks whether the signal came, not how often. The widgets are counted exactly, because a
        // second hand-over would make them apply everything twice.
        EXPECT_EQ(look.count() > 0, testCase.announcesLook) << testCase.name;
        EXPECT_EQ(changed.count() > 0, testCase.announcesChange) << testCase.name;
        EXPECT_EQ(fixture.widgets->appliedLooks.size(), testCase.reappliesWidgets ? 1u : 0u) << testCase.name;
        // The launcher's views and the hover cursor follow the model.
        EXPECT_EQ(Palette::appearance(), fixture.model->appearance()) << testCase.name;
        EXPECT_EQ(Palette::light(), fixture.model->light()) << testCase.name;
        EXPECT_EQ(Palette::theme(), fixture.model->theme()) << testCase.name;
        EXPECT_EQ(Palette::opacity(), fixture.model->opacity()) << testCase.name;
        EXPECT_EQ(fixture.cursorPolicy.preference(), fixture.model->buttonHoverCursor()) << testCase.name;
        // Copying goes one way: taking over the settings must not call the owner, or a change
        // announced by the launcher would be written back to it.
        EXPECT_TRUE(fixture.owner.calls.empty()) << testCase.name;
    }
}

TEST(WorkbenchAppModelAppearance, WidgetsGetTheNewLookWithTheStoredCards)
{
    AppearanceFixture fixture;
    fixture.owner.currentSettings.workbenchAppearance = DarireriAppearance::peachDune;
    fixture.owner.currentSettings.glassOpacity = 0.6;
    fixture.model->applyAppearance();
    // Two settings changed but they were copied in one call, so the widgets are called once with
    // both. The appearance is a light one, hence the `true` in the expected look, and the theme is
    // still the default.
    ASSERT_EQ(fixture.widgets->appliedLooks.size(), 1u);
    EXPECT_EQ(fixture.widgets->appliedLooks.back(),
              (WorkbenchLook{true, DarireriTheme::arWorld, DarireriAppearance::peachDune, 0.6}));
    // A change of look does not touch the cards; the widgets simply get the stored ones again
    // along with it.
    EXPECT_EQ(fixture.widgets->appliedCards.back(), fixture.model->preferences().cards);
}

/// One painting of each kind the kit keeps, made in `palette`: a control's layer in its ink, a card's surface and a
/// glass layer of the launcher over its look. `painting` tells one painting from another (their keys and sizes
/// differ), so that two looks sharing colours still make paintings of their own.
struct KitPaintings
{
    // The glass cache can be asked about a single painting by this key. The layer and surface
    // caches are checked by the number they hold.
    GlassPixmapKey glass;
    QString layer;
    QRectF surface;
};

// Goes through the three caches as real drawing does, so a key already kept is used again. The
// same palette and number give the same keys, and a new number gives new ones in all three:
// painting 0 has a surface 60 wide and glass 48 by 24, painting 1 has 70 and 49 by 24.
KitPaintings paintInTheKitsCaches(const ThemePalette &palette, int painting)
{
    // A target to draw on and nothing more; its pixels are never read.
    QImage canvas(QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QRectF face(4, 4, 40, 24);
    KitPaintings made;
    // The key names both the number and the ink, for example test.face.2: followed by the colour's
    // key, so a layer is not mistaken for the same shape in another ink.
    made.layer = QStringLiteral("test.face.%1:").arg(painting) + PaintLayerCache::colourKey(palette.ink());
    PaintLayerCache::draw(painter, face, made.layer, [&](QPainter &layer) {
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setPen(Qt::NoPen);
        layer.setBrush(palette.ink());
        layer.drawRoundedRect(face, 6, 6);
    });
    // Ten more in width for each number. The highest used here is 5, giving 110 from x = 20 to
    // 130, which still fits the canvas.
    made.surface = QRectF(20, 40, 60 + 10 * painting, 60);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, made.surface, palette);
    made.glass.layer = 1;
    made.glass.size = QSize(48 + painting, 24);
    made.glass.appearance = int(palette.appearance());
    made.glass.light = palette.light();
    // The fill is 48 wide for any number. It is the size in the key that tells the glass layers
    // apart, not their content.
    GlassPixmapCache::fetch(made.glass, [&](QPainter &layer) { layer.fillRect(QRectF(0, 0, 48, 24), palette.ink()); });
    return made;
}

// What the kit keeps painted follows the looks shown: the look left stays for a switch back (light and dark, back and
// forth, copies what was painted), and once a third look shows, what the look before the one left was the last to use
// goes. Kept, each look tried added its own to the caches for the process's life; let go of at every change, a switch
// back painted everything anew. A change that leaves the look as painted (the desktop's look standing for the one
// shown, the hover cursor) is no new look.
TEST(WorkbenchAppModelAppearance, AChangeOfLookLetsGoOfWhatWasPaintedInTheLookBeforeTheOneLeft)
{
    using Change = std::function<void(DarireriSettings &)>;
    // The three helpers turn a value into an edit of the settings. The inner lambda captures by
    // value because it is stored in the case table and runs long after the helper has returned.
    const auto appearance = [](DarireriAppearance look) -> Change {
        return [look](DarireriSettings &s) { s.workbenchAppearance = look; };
    };
    const auto theme = [](DarireriTheme look) -> Change {
        return [look](DarireriSettings &s) { s.workbenchTheme = look; };
    };
    const auto opacity = [](double value) -> Change {
        return [value](DarireriSettings &s) { s.glassOpacity = value; };
    };
    struct Case
    {
        const char *name;
        /// Made one after another from the fixture's dark look; a painting is made in the first look and after each.
        std::vector<Change> changes;
        /// Which paintings stay, the first one's first.
        std::vector<bool> kept;
    };
    // Painting 0 belongs to the first look and painting n to the look after change n. Dark,
    // indigo, peach: at indigo, dark is the look just left, so painting 0 stays; at peach, indigo
    // is the one left and painting 0 goes, giving false, true, true. Returning to dark after that
    // does not bring painting 0 back: indigo's goes next, and peach's and the new one remain.
    // Light and dark in turn never involve a third look, so all four stay.
    const Case cases[] = {
        {"light and dark, back and forth",
         {appearance(DarireriAppearance::light), appearance(DarireriAppearance::dark),
          appearance(DarireriAppearance::light)},
         {true, true, true, true}},
        {"one appearance after another",
         {appearance(DarireriAppearance::indigoTide), appearance(DarireriAppearance::peachDune)},
         {false, true, true}},
        {"six appearances, one after another",
         {appearance(DarireriAppearance::mistJade), appearance(DarireriAppearance::peachDune),
          appearance(DarireriAppearance::indigoTide), appearance(DarireriAppearance::amethystNight),
          appearance(DarireriAppearance::light)},
         {false, false, false, false, true, true}},
        {"back to a look two looks ago",
         {appearance(DarireriAppearance::indigoTide), appearance(DarireriAppearance::peachDune),
          appearance(DarireriAppearance::dark)},
         {false, false, true, true}},
        {"one theme after another",
         {theme(DarireriTheme::warmSunset), theme(DarireriTheme::qingbiMist)},
         {false, true, true}},
        {"one opacity after another", {opacity(0.82), opacity(0.6)}, {false, true, true}},
        {"the desktop's look, dark as the one shown, then another",
         {appearance(DarireriAppearance::system), appearance(DarireriAppearance::indigoTide)},
         {true, true, true}},
        {"the hover cursor alone, then another look",
         {[](DarireriSettings &s) { s.buttonHoverCursor = ButtonHoverCursor::arrow; },
          appearance(DarireriAppearance::indigoTide)},
         {true, true, true}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AppearanceFixture fixture;
        QuorvelDarireriTests::ScopedPaintLayers layers(true);
        // Both caches serve the whole process. Without emptying them, pictures from the case
        // before would be counted in this one.
        WorkbenchMaterialSurface::clearCache();
        GlassPixmapCache::clear();
        // The first painting is made before any change, which is why a case lists one more entry
        // in `kept` than in `changes`.
        std::vector<KitPaintings> paintings{paintInTheKitsCaches(Palette::current(), 0)};
        for (const Change &change : testCase.changes) {
            change(fixture.owner.currentSettings);
            fixture.model->applyAppearance();
            // The size is read before the new painting is added, so the numbers run 1, 2, 3 after
            // the initial 0 and match the index in `kept`.
            paintings.push_back(paintInTheKitsCaches(Palette::current(), int(paintings.size())));
        }
        // Guards the loop below, which uses one index for both lists.
        ASSERT_EQ(paintings.size(), testCase.kept.size());
        // Each painting put one entry into each cache, so the same number is expected of the
        // layers and of the surfaces.
        const auto keptCount = int(std::count(testCase.kept.begin(), testCase.kept.end(), true));
        EXPECT_EQ(PaintLayerCache::keptLayerCount(), keptCount);
        EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), keptCount);
        for (std::size_t index = 0; index < paintings.size(); ++index)
            EXPECT_EQ(GlassPixmapCache::peek(paintings[index].glass).has_value(), testCase.kept[index])
                << "the glass of painting " << index;
    }
    // Emptied again after the last case, so that later tests in the process do not start with
    // these pictures.
    WorkbenchMaterialSurface::clearCache();
    GlassPixmapCache::clear();
}

// A painting the look shown uses again stays with it, whichever look made it: colours two looks share are painted
// once.
TEST(WorkbenchAppModelAppearance, APaintingUsedAgainInTheLookShownStaysWithIt)
{
    AppearanceFixture fixture;
    QuorvelDarireriTests::ScopedPaintLayers layers(true);
    WorkbenchMaterialSurface::clearCache();
    GlassPixmapCache::clear();
    // A copy of the palette, not the shared one: the loop goes on drawing in the first look's
    // colours while the look shown changes.
    const ThemePalette first = Palette::current();
    const KitPaintings shared = paintInTheKitsCaches(first, 0);
    // The first drawing necessarily missed the cache, so misses are measured from here.
    const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
    // Two changes are needed, as the first look's paintings would go at the second one. Drawing
    // again under indigo makes indigo the last look to use them, so at peach they belong to the
    // look just left and stay.
    for (const DarireriAppearance look : {DarireriAppearance::indigoTide, DarireriAppearance::peachDune}) {
        fixture.owner.currentSettings.workbenchAppearance = look;
        fixture.model->applyAppearance();
        // Drawn again as the first look drew it, from what that look painted.
        paintInTheKitsCaches(first, 0);
    }
    EXPECT_EQ(PaintLayerCache::statistics().misses, before.misses) << "no layer was painted anew";
    // One entry, not three: every drawing used the same key, so the looks share a single painting.
    EXPECT_EQ(PaintLayerCache::keptLayerCount(), 1);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1);
    EXPECT_TRUE(GlassPixmapCache::peek(shared.glass).has_value());
    WorkbenchMaterialSurface::clearCache();
    GlassPixmapCache::clear();
}

// NaN is unequal to itself, so comparing the setting with the model's copy reports a difference
// even when both hold it.
TEST(WorkbenchAppModelAppearance, NotANumberOpacityCountsAsAChangeEveryTime)
{
    AppearanceFixture fixture;
    fixture.owner.currentSettings.glassOpacity = std::nan("");
    fixture.model->applyAppearance();
    // Needs isnan(), since an equality check would fail on the very value that is expected.
    EXPECT_TRUE(std::isnan(fixture.model->opacity()));
    QSignalSpy look(fixture.model.get(), &WorkbenchAppModel::lookChanged);
    // Nothing was edited since the last copy, yet the look is announced once more. The test pins
    // that down as the accepted behaviour.
    fixture.model->applyAppearance();
    EXPECT_EQ(look.count(), 1);
}

TEST(WorkbenchAppModelAppearance, ConfigurationChangeIsCopiedAfterTheCurrentEvent)
{
    AppearanceFixture fixture;
    fixture.owner.currentSettings.workbenchTheme = DarireriTheme::thunderCabin;
    QSignalSpy look(fixture.model.get(), &WorkbenchAppModel::lookChanged);
    fixture.model->configurationChanged();
    // Right after the call the model still has its old theme: the copy waits until the current
    // event is done, so the launcher can finish its own change first.
    EXPECT_EQ(fixture.model->theme(), DarireriTheme::arWorld) << "copied inline";
    // Runs the event loop until the signal arrives. The five seconds are a limit for a failing
    // run, not a delay.
    ASSERT_TRUE(look.wait(5000));
    EXPECT_EQ(fixture.model->theme(), DarireriTheme::thunderCabin);
}

TEST(WorkbenchAppModelAppearance, SystemAppearanceChangeMattersOnlyUnderTheSystemAppearance)
{
    FakeDesktopAppearance desktop(false);
    AppearanceFixture fixture;
    // A new model whose desktop answer the test can change.
    WorkbenchAppModelEnvironment environment;
    environment.desktopAppearance = &desktop;
    fixture.owner.currentSettings.workbenchAppearance = DarireriAppearance::system;
    // A second model on the fixture's owner, with no modules and without services, because the
    // fixture's own model is tied to the fixture's desktop.
    WorkbenchAppModel model(&fixture.owner, {}, false, environment);
    model.applyAppearance();
    EXPECT_FALSE(model.light());

    desktop.setLight(true);
    // Connected before the call. The reaction is deferred, so the signal arrives while wait()
    // turns the event loop.
    QSignalSpy look(&model, &WorkbenchAppModel::lookChanged);
    model.systemAppearanceChanged();
    ASSERT_TRUE(look.wait(5000));
    EXPECT_TRUE(model.light());

    // Under a named appearance a desktop change copies nothing: a settings change not yet announced stays out.
    fixture.owner.currentSettings.workbenchAppearance = DarireriAppearance::dark;
    // The model must have copied the named appearance before the desktop is reported as changed;
    // until then it would still be following the system.
    model.applyAppearance();
    // A probe: this edit is never announced, so the model could pick it up only by copying the
    // settings because of the desktop's change.
    fixture.owner.currentSettings.workbenchTheme = DarireriTheme::warmSunset;
    QSignalSpy later(&model, &WorkbenchAppModel::changed);
    model.systemAppearanceChanged();
    // The deferred reaction runs with the next turn of the event loop.
    QCoreApplication::processEvents();
    // Silence alone would not show that nothing was copied, so the theme is checked as well.
    EXPECT_EQ(later.count(), 0);
    EXPECT_EQ(model.theme(), DarireriTheme::arWorld);
}

// Each setter is checked on both sides: what the owner has stored and been asked to do, and what
// the model shows afterwards.
TEST(WorkbenchAppModelAppearance, SettersWriteTheLauncherSettingsAndCopyThemBack)
{
    struct Case
    {
        // `expectedSettings` edits a copy of the settings from before the call, and
        // `expectedCalls` is the full list of owner calls in order, so an extra call fails the
        // case just as a missing one does.
        const char *name;
        std::function<void(WorkbenchAppModel &)> act;
        std::function<void(DarireriSettings &)> expectedSettings;
        std::vector<std::string> expectedCalls;
    };
    // Most settings need no more than a save. An appearance also refreshes the panel, a theme
    // rebuilds the content, and opacity goes through the owner's own setter, which is recorded
    // before the save. Dark and the pointing hand are the values a new model already has, so
    // setting them must not reach the owner at all.
    const Case cases[] = {
        {"light appearance",
         [](WorkbenchAppModel &m) { m.setAppearance(DarireriAppearance::indigoTide); },
         [](DarireriSettings &s) { s.workbenchAppearance = DarireriAppearance::indigoTide; },
         {"updateSettings", "refreshPanelIfVisible"}},
        {"a light one stores the light flag",
         [](WorkbenchAppModel &m) { m.setLightAppearance(true); },
         [](DarireriSettings &s) {
             // Here the stored light flag is written along with the appearance, although the model
             // itself never reads it back when copying.
             s.workbenchAppearance = DarireriAppearance::light;
             s.lightAppearance = true;
         },
         {"updateSettings", "refreshPanelIfVisible"}},
        {"same appearance does nothing",
         [](WorkbenchAppModel &m) { m.setAppearance(DarireriAppearance::dark); },
         [](DarireriSettings &) {},
         {}},
        {"theme also chooses the dark appearance",
         [](WorkbenchAppModel &m) { m.setTheme(DarireriTheme::moonCloudSea); },
         [](DarireriSettings &s) {
             s.workbenchTheme = DarireriTheme::moonCloudSea;
             s.workbenchAppearance = DarireriAppearance::dark;
             s.lightAppearance = false;
         },
         {"updateSettings", "rebuildContent"}},
        {"opacity through the glass setter",
         [](WorkbenchAppModel &m) { m.setOpacity(0.55); },
         [](DarireriSettings &s) { s.glassOpacity = 0.55; },
         {"setInterfaceOpacity", "updateSettings"}},
        {"hover cursor",
         [](WorkbenchAppModel &m) { m.setButtonHoverCursor(ButtonHoverCursor::arrow); },
         [](DarireriSettings &s) { s.buttonHoverCursor = ButtonHoverCursor::arrow; },
         {"updateSettings"}},
        {"same hover cursor does nothing",
         [](WorkbenchAppModel &m) { m.setButtonHoverCursor(ButtonHoverCursor::pointingHand); },
         [](DarireriSettings &) {},
         {}},
        {"reduce motion",
         [](WorkbenchAppModel &m) { m.setReduceMotion(true); },
         [](DarireriSettings &s) { s.reduceMotion = true; },
         {"updateSettings"}},
        {"background motion",
         [](WorkbenchAppModel &m) { m.setBackgroundMotion(false); },
         [](DarireriSettings &s) { s.backgroundMotionEnabled = false; },
         {"updateSettings"}},
        {"window size memory",
         [](WorkbenchAppModel &m) { m.setRemembersWindowSize(true); },
         [](DarireriSettings &s) { s.remembersWorkbenchWindowSize = true; },
         {"updateSettings"}},
    };
    for (const Case &testCase : cases) {
        AppearanceFixture fixture;
        // The stored light flag starts in step with the dark default appearance.
        fixture.owner.currentSettings.lightAppearance = false;
        // Copied after the flag was set, so the expectation starts from exactly what the setter
        // will find.
        DarireriSettings expected = fixture.owner.currentSettings;
        testCase.expectedSettings(expected);

        testCase.act(*fixture.model);

        // Compares the settings as a whole, so a setter that also altered some other field would
        // be caught.
        EXPECT_EQ(fixture.owner.currentSettings, expected) << testCase.name;
        EXPECT_EQ(fixture.owner.calls, testCase.expectedCalls) << testCase.name;
        // The model shows what was saved.
        ModelLook saved = ModelLook::of(*fixture.model);
        EXPECT_EQ(saved.opacity, expected.glassOpacity) << testCase.name;
        EXPECT_EQ(saved.appearance, expected.workbenchAppearance) << testCase.name;
        EXPECT_EQ(saved.theme, expected.workbenchTheme) << testCase.name;
        EXPECT_EQ(saved.cursor, expected.buttonHoverCursor) << testCase.name;
        EXPECT_EQ(saved.reduceMotion, expected.reduceMotion) << testCase.name;
        EXPECT_EQ(saved.backgroundMotion, expected.backgroundMotionEnabled) << testCase.name;
        EXPECT_EQ(saved.remembersWindowSize, expected.remembersWorkbenchWindowSize) << testCase.name;
        // A save that went through leaves no message behind.
        EXPECT_EQ(fixture.model->message(), std::nullopt) << testCase.name;
    }
}

TEST(WorkbenchAppModelAppearance, RefusedSettingsKeepTheModelAndShowTheSaveError)
{
    // Each value differs from the default. An equal one would return early without trying to save,
    // and there would be no refusal to see.
    const std::vector<std::pair<const char *, std::function<void(WorkbenchAppModel &)>>> operations = {
        {"appearance", [](WorkbenchAppModel &m) { m.setAppearance(DarireriAppearance::light); }},
        {"theme", [](WorkbenchAppModel &m) { m.setTheme(DarireriTheme::qingbiMist); }},
        {"opacity", [](WorkbenchAppModel &m) { m.setOpacity(0.6); }},
        {"hover cursor", [](WorkbenchAppModel &m) { m.setButtonHoverCursor(ButtonHoverCursor::arrow); }},
        {"reduce motion", [](WorkbenchAppModel &m) { m.setReduceMotion(true); }},
        {"background motion", [](WorkbenchAppModel &m) { m.setBackgroundMotion(false); }},
        {"window size memory", [](WorkbenchAppModel &m) { m.setRemembersWindowSize(true); }},
    };
    for (const auto &[name, operation] : operations) {
        AppearanceFixture fixture;
        // From here on the owner turns down every save, while the fixture has already been built
        // normally.
        fixture.owner.refuseSettings = true;
        const ModelLook before = ModelLook::of(*fixture.model);
        const DarireriSettings settingsBefore = fixture.owner.currentSettings;
        operation(*fixture.model);
        EXPECT_EQ(ModelLook::of(*fixture.model), before) << name;
        EXPECT_EQ(fixture.owner.currentSettings, settingsBefore) << name;
        EXPECT_EQ(fixture.model->message(), QStringLiteral("设置未保存")) << name;
        // The attempt to save may be recorded, but no panel refresh or rebuild may follow it:
        // nothing was stored that they could show.
        for (const std::string &call : fixture.owner.calls)
            EXPECT_TRUE(call == "updateSettings" || call == "setInterfaceOpacity") << name << ": " << call;
    }

    // An opacity out of range is refused by the launcher, and the model keeps its own.
    AppearanceFixture fixture;
    // With an error text of its own, the owner's words reach the message unchanged, where the
    // plain refusal above gave the general one.
    fixture.owner.saveError = "透明度超出范围";
    fixture.model->setOpacity(0.95);
    // 0.7 is the opacity a new fixture starts with, so neither side took the 0.95.
    EXPECT_EQ(fixture.model->opacity(), 0.7);
    EXPECT_EQ(fixture.owner.currentSettings.glassOpacity, 0.7);
    EXPECT_EQ(fixture.model->message(), QStringLiteral("透明度超出范围"));
}

TEST(WorkbenchAppModelAppearance, WithoutAnOwnerNothingIsWritten)
{
    AppearanceFixture fixture;
    fixture.model->forgetOwner();
    // An old message is put there first, to show that a setter clears it even when there is no
    // owner left to write to.
    fixture.model->setMessage(QStringLiteral("旧消息"));
    fixture.model->setTheme(DarireriTheme::warmSunset);
    EXPECT_EQ(fixture.model->theme(), DarireriTheme::arWorld);
    EXPECT_EQ(fixture.model->message(), std::nullopt);
    // The owner object still exists and is edited here; the model must no longer read from it, so
    // its opacity stays at 0.7.
    fixture.owner.currentSettings.glassOpacity = 0.5;
    fixture.model->applyAppearance();
    EXPECT_EQ(fixture.model->opacity(), 0.7);
    EXPECT_TRUE(fixture.owner.calls.empty());
}

// The switch must show what the registry reports after a request, not what was asked for.
TEST(WorkbenchAppModelAppearance, LoginItemShowsTheRegisteredState)
{
    using Status = LoginItemRegistry::Status;
    struct Case
    {
        // The first group sets up the registry: its state before, whether it holds requests for
        // approval, and the error it gives. `request` is the user's switch, and the last three are
        // what the model should show afterwards.
        const char *name;
        Status before;
        bool needsApproval;
        QString failure;
        bool request;
        bool enabled;
        bool approval;
        std::optional<QString> message;
    };
    // In the approval case the user switches on, but the item is not enabled yet, so the switch
    // reads off with the approval flag set. In the failure case switching off fails, so the item
    // is still enabled: the switch goes back to on, and the reason follows the general text in the
    // message.
    const Case cases[] = {
        {"switch on", Status::notRegistered, false, {}, true, true, false, std::nullopt},
        {"switch off", Status::enabled, false, {}, false, false, false, std::nullopt},
        {"waits for approval", Status::notRegistered, true, {}, true, false, true, std::nullopt},
        {"failure re-reads the real state", Status::enabled, false, QStringLiteral("磁盘已满"), false, true, false,
         QStringLiteral("登录启动未能更新：磁盘已满")},
    };
    for (const Case &testCase : cases) {
        AppearanceFixture fixture;
        fixture.loginItems.current = testCase.before;
        fixture.loginItems.needsApproval = testCase.needsApproval;
        fixture.loginItems.failure = testCase.failure;
        // Brings the model in step with the state just given to the fake, since it was built
        // before that state was set.
        fixture.model->refreshLoginItemStatus();
        EXPECT_EQ(fixture.model->loginEnabled(), testCase.before == Status::enabled) << testCase.name;

        // Remembered so that a fresh reading after the request can be proved. A model that trusted
        // its own request would show the wrong state in the last two cases.
        const int readsBefore = fixture.loginItems.statusReads;
        fixture.model->setLoginItemEnabled(testCase.request);
        EXPECT_EQ(fixture.loginItems.requests, std::vector<bool>{testCase.request}) << testCase.name;
        EXPECT_GT(fixture.loginItems.statusReads, readsBefore) << testCase.name;
        EXPECT_EQ(fixture.model->loginEnabled(), testCase.enabled) << testCase.name;
        EXPECT_EQ(fixture.model->loginNeedsApproval(), testCase.approval) << testCase.name;
        EXPECT_EQ(fixture.model->message(), testCase.message) << testCase.name;
    }
}

TEST(WorkbenchAppModelAppearance, SavedPreferencesAreAppliedAndFailuresKeepThePrevious)
{
    AppearanceFixture fixture;
    // The file lies in the launcher folder, which is the fixture's temporary one, so saving here
    // touches no real preferences.
    const auto storeFile = fixture.model->preferenceStore().url();
    ASSERT_EQ(storeFile, fixture.folder / "Workbench/preferences.json");

    fixture.model->setSampleInterval(5);
    EXPECT_EQ(fixture.model->preferences().sampleInterval, 5);
    EXPECT_EQ(fixture.device->samplingIntervals, std::vector<double>{5});
    // Only the interval changed, but saved preferences are applied together, so the widgets get
    // their cards again as well.
    EXPECT_EQ(fixture.widgets->appliedCards.size(), 1u);
    // A second store on the same file reads it from disk, which shows that the value was written
    // and not just kept in memory.
    EXPECT_EQ(ZazovoruVoda::WorkbenchPreferenceStore(storeFile).load().sampleInterval, 5);

    fixture.model->setMenuBarVisible(false);
    EXPECT_FALSE(fixture.model->preferences().menuBarVisible);
    EXPECT_EQ(fixture.owner.calls.back(), "statusItem:hidden");

    // An interval the store does not accept changes nothing and explains itself.
    fixture.device->clear();
    // Holds the two changes already saved, the interval of 5 and the hidden menu bar item. A
    // refused value must fall back to these, not to the defaults.
    const auto before = fixture.model->preferences();
    // 3 is turned down although 5 was accepted above. The model, the running sampling and the file
    // must all stay as they were.
    fixture.model->setSampleInterval(3);
    EXPECT_EQ(fixture.model->preferences(), before);
    EXPECT_TRUE(fixture.device->samplingIntervals.empty());
    EXPECT_EQ(fixture.model->message(),
              QString::fromUtf8(ZazovoruVoda::WorkbenchPreferences::kInvalidFormatMessage.data()));
    EXPECT_EQ(ZazovoruVoda::WorkbenchPreferenceStore(storeFile).load(), before);
}

TEST(WorkbenchAppModelAppearance, UnwritableStoreGoesToTheMessage)
{
    TemporaryFolder folder;
    // A regular file stands where a folder is needed, so nothing can be created below it. Unlike
    // missing permissions, this also stops a test run by an administrator.
    folder.write("launcher", "a regular file where the launcher folder should be");
    FakeWorkbenchLauncherOwner owner(folder / "launcher");
    WorkbenchAppModel model(&owner, {}, false, {});
    // Cleared because building the model on such a path may already have left a message, and the
    // one checked below must come from the save.
    model.setMessage(std::nullopt);
    const auto before = model.preferences();
    model.setSampleInterval(1);
    EXPECT_EQ(model.preferences(), before);
    ASSERT_TRUE(model.message().has_value());
    // The wording depends on the system's own error text, so the test asks only that there is
    // some.
    EXPECT_FALSE(model.message()->isEmpty());
}

TEST(WorkbenchAppModelAppearance, DesktopCardChangesAreSavedOnlyWhenTheyDiffer)
{
    AppearanceFixture fixture;
    const auto storeFile = fixture.model->preferenceStore().url();
    // A copy, so the comparisons below still have the cards from before the change.
    const auto cards = fixture.model->preferences().cards;

    // Hands back the first card exactly as stored. That the file does not exist afterwards shows
    // that building the fixture writes none either.
    fixture.model->updateDesktopCard(cards.front());
    EXPECT_FALSE(std::filesystem::exists(storeFile)) << "an identical card is not written";
    EXPECT_TRUE(fixture.widgets->appliedCards.empty());

    ZazovoruVoda::DesktopCardPreference moved = cards.back();
    moved.visible = true;
    moved.x = 40;
    moved.y = 80;
    fixture.model->updateDesktopCard(moved);
    // The number of cards is unchanged and the new values are at the old place: the card was
    // replaced, not added.
    ASSERT_EQ(fixture.model->preferences().cards.size(), cards.size());
    EXPECT_EQ(fixture.model->preferences().cards.back(), moved);
    EXPECT_EQ(ZazovoruVoda::WorkbenchPreferenceStore(storeFile).load().cards.back(), moved);
    // One call in total, so the identical card before it did not reach the widgets.
    ASSERT_EQ(fixture.widgets->appliedCards.size(), 1u);
    EXPECT_EQ(fixture.widgets->appliedCards.back().back(), moved);
}

// Without services the cards and the menu bar item are still applied; just the sampling is left
// out.
TEST(WorkbenchAppModelAppearance, SamplingStartsOnlyWithServices)
{
    for (const bool startServices : {true, false}) {
        AppearanceFixture fixture(startServices);
        fixture.model->applyPreferences();
        EXPECT_EQ(fixture.device->samplingIntervals.size(), startServices ? 1u : 0u) << startServices;
        EXPECT_EQ(fixture.widgets->appliedCards.size(), 1u) << startServices;
        EXPECT_EQ(fixture.owner.calls, std::vector<std::string>{"statusItem:shown"}) << startServices;
    }
}

TEST(WorkbenchAppModelAppearance, ShowingTheDesktopHidesTheWindowOnlyWhenAWidgetIsShown)
{
    // Two things are needed before the window may hide: a module that can draw widgets and a card
    // that is switched on. Each of the first two cases lacks one of them.
    struct Case
    {
        const char *name;
        bool widgetsModule;
        bool cardShown;
        bool hides;
    };
    const Case cases[] = {
        {"no module draws widgets, though a card is switched on", false, true, false},
        {"the widgets module with every card hidden", true, false, false},
        {"the widgets module with a card shown", true, true, true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryFolder folder;
        FakeWorkbenchLauncherOwner owner{folder.path()};
        WorkbenchModuleSlots slots;
        // Otherwise the slot stays empty, which is how the model learns that nothing can draw the
        // cards.
        if (testCase.widgetsModule)
            slots.widgets = std::make_shared<RecordingLookModule>();
        WorkbenchAppModelEnvironment environment;
        environment.homeDirectory = folder.path();
        WorkbenchAppModel model(&owner, slots, false, environment);
        // Goes through the model's own update, so that the card counts as shown in the stored
        // preferences the model consults.
        if (testCase.cardShown) {
            ZazovoruVoda::DesktopCardPreference card = model.preferences().cards.front();
            card.visible = true;
            model.updateDesktopCard(card);
        }
        int hidden = 0;
        // Stands in for the window being hidden and counts the calls, so a repeated one would be
        // noticed too.
        model.showDesktop = [&hidden] { ++hidden; };

        model.requestShowDesktop();
        EXPECT_EQ(model.hasShownDesktopWidgets(), testCase.hides);
        EXPECT_EQ(hidden, testCase.hides ? 1 : 0);
        // Kept open, the window says why nothing happened.
        EXPECT_EQ(model.toast(), testCase.hides
                                     ? std::nullopt
                                     : std::optional(QStringLiteral("桌面上没有可查看的组件：请先开启一个桌面组件。")));
    }
}

// After a restart the desktop cards (body and frame) and the island take the saved look, not the process default
// the palette starts with: the cards get the look handed to them, their frames and the island read the palette.
TEST(WorkbenchAppModelAppearance, StartTakesTheSavedLookForCardsAndIsland)
{
    struct Case
    {
        const char *name;
        DarireriAppearance saved;
        DarireriTheme theme;
        double opacity;
        bool systemLight;
        bool light;
    };
    // The desktop is light in the last two cases and decides just one of them: `system` turns
    // light, while the named dark appearance stays dark. Mist jade is light on a dark desktop for
    // the same reason.
    const Case cases[] = {
        {"indigo tide, saved dark", DarireriAppearance::indigoTide, DarireriTheme::arWorld, 0.8, false, false},
        {"mist jade, saved light", DarireriAppearance::mistJade, DarireriTheme::arWorld, 0.6, false, true},
        {"system on a light desktop", DarireriAppearance::system, DarireriTheme::arWorld, 0.7, true, true},
        {"the dark theme look", DarireriAppearance::dark, DarireriTheme::warmSunset, 0.9, true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryFolder folder;
        FakeWorkbenchLauncherOwner owner{folder.path()};
        // Stored before the model is built, as after a restart, when the settings come from an
        // earlier run.
        owner.currentSettings.workbenchAppearance = testCase.saved;
        owner.currentSettings.workbenchTheme = testCase.theme;
        owner.currentSettings.glassOpacity = testCase.opacity;
        // The process default (system on a dark desktop, 墨金) is what the palette holds before the start.
        QuorvelDarireriTests::ScopedPalette palette;
        auto widgets = std::make_shared<RecordingLookModule>();
        WorkbenchModuleSlots slots;
        slots.widgets = widgets;
        WorkbenchAppModelEnvironment environment;
        FakeDesktopAppearance desktop(testCase.systemLight);
        environment.desktopAppearance = &desktop;
        environment.homeDirectory = folder.path();

        // No applyAppearance() follows: construction alone must bring the saved look to the
        // palette and the widgets.
        WorkbenchAppModel model(&owner, slots, false, environment);

        // Also keeps front() below from being called on an empty list.
        ASSERT_FALSE(widgets->appliedLooks.empty());
        // The first look handed over, not the latest. A default look followed at once by the right
        // one would end correctly but show the wrong cards for a moment.
        const WorkbenchLook &cards = widgets->appliedLooks.front();
        EXPECT_EQ(cards.appearance, testCase.saved);
        EXPECT_EQ(cards.light, testCase.light);
        EXPECT_EQ(cards.theme, testCase.theme);
        EXPECT_EQ(Palette::appearance(), testCase.saved);
        EXPECT_EQ(Palette::light(), testCase.light);
        EXPECT_EQ(Palette::theme(), testCase.theme);
        EXPECT_DOUBLE_EQ(Palette::opacity(), testCase.opacity);
        // What the island's artwork and the card frames resolve to is the look the workbench shows.
        EXPECT_EQ(Palette::current().appearance(), ThemePalette::resolved(testCase.saved, testCase.systemLight));
    }
}

} // namespace WorkbenchAppModelAppearanceTestCases
