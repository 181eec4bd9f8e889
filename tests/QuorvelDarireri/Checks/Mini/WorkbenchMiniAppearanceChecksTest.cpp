/*
 * Runs the mini panel's appearance checks as a whole and also tests the helpers they are built
 * from. runMiniAppearance starts a run with given arguments and options and keeps its counters and
 * printed text, and failingTitles pulls the failed titles out of that text. Faults are planted
 * through the hooks in Options, which alter a fixture or its sample data before the checks look at
 * it. The remaining tests call the geometry, colour, widget-walk, drag and accessibility helpers
 * directly with small known inputs. The palette and the environment are shared by the whole
 * process, so expected totals depend on the tests leaving both as the next one needs them.
 */
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniAppearanceChecks.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace {

using Checks = WorkbenchMiniAppearanceChecks;
using ZazovoruVoda::WorkbenchMiniCardID;

struct MiniAppearanceRun
{
    CheckCounts counts;
    std::string output;
};

// Takes the options by value, because it may change them before the run without touching the
// caller's copy.
MiniAppearanceRun runMiniAppearance(const QStringList &arguments, Checks::Options options)
{
    // With no folder asked for, one set in the shell that started the tests must not be picked up,
    // or the run could write files and report captures the test does not expect.
    if (!options.outputFolder)
        options.ignoreEnvironmentFolder = true;
    testing::internal::CaptureStdout();
    MiniAppearanceRun run;
    run.counts = Checks::runWith(
        QStringList{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--mini-appearance-check")} + arguments,
        options);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

// Returns the titles of failed checks in printed order. For "PASS a" and "FAIL b" on two lines the
// match is at 7 and the line ends at 13, so one character from position 12 is taken: "b".
std::vector<std::string> failingTitles(const std::string &output)
{
    std::vector<std::string> failing;
    std::size_t at = 0;
    while ((at = output.find("FAIL ", at)) != std::string::npos) {
        // A title may itself contain the word, so a match counts only at the very start or right
        // after a newline.
        if (at == 0 || output[at - 1] == '\n') {
            // If the last line has no newline, end is npos and the length becomes huge, which
            // substr cuts down to the rest of the text.
            const std::size_t end = output.find('\n', at);
            failing.push_back(output.substr(at + 5, end - at - 5));
        }
        // Moves past the match whether or not it counted, otherwise the search would find the same
        // place for ever.
        at += 5;
    }
    return failing;
}

TEST(WorkbenchMiniAppearanceChecksTest, TheOffscreenRunPassesWritesEveryRenderAndPutsThePaletteBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The four palette settings get known values here, and the same four are read after the run to
    // show that the checks put them back.
    Palette::setTheme(ZazovoruVoda::DarireriTheme::arWorld);
    Palette::setLight(true);
    Palette::setOpacity(0.55);
    Palette::setAppearance(ZazovoruVoda::DarireriAppearance::indigoTide);
    // What earlier tests left for deletion goes first, so that the count is of living windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    Checks::Options options;
    // Neither of these two levels exists in the fresh folder, so the run has to create the whole
    // path itself.
    options.outputFolder = folder.path() + QStringLiteral("/made/below");
    // The whole matrix is the self-check entry's; here its four-page width, at a sixth of the time.
    options.geometryWidths = {320};
    const MiniAppearanceRun run = runMiniAppearance({QStringLiteral("--offscreen-only")}, options);
    EXPECT_EQ(run.counts, (CheckCounts{176, 0})) << run.output;
    // The leading newline makes sure the summary starts a line of its own and is not part of a
    // longer title.
    EXPECT_NE(run.output.find("\nMini offscreen layout: 176 checks, 0 failures\n"), std::string::npos);

    // Every render decodes at 2x under the names of its fixture and page or state.
    const QDir made(*options.outputFolder);
    QStringList pngs = made.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pngs.size(), 15);
    for (const char *name : {"mini-dark-320-70-page4.png", "mini-light-320-70-page1.png", "mini-settings.png",
                             "mini-thermalCritical.png", "mini-fourColumns.png"})
        EXPECT_TRUE(pngs.contains(QString::fromLatin1(name))) << name;
    for (const QString &name : pngs) {
        const QImage image(made.filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // The panel is 292 high, and a render at 2x gives 584 pixels.
        EXPECT_EQ(image.height(), 584) << name.toStdString();
    }
    QFile geometry(made.filePath(QStringLiteral("mini-geometry.json")));
    ASSERT_TRUE(geometry.open(QIODevice::ReadOnly));
    const QJsonArray records = QJsonDocument::fromJson(geometry.readAll()).array();
    // Two looks, three settings of 50, 70 and 90 and four pages at the single width give 24
    // records. The ASSERT guards the first and last lookups, which must not be made on an empty
    // array.
    ASSERT_EQ(records.size(), 24);
    EXPECT_EQ(records.first()[QStringLiteral("fixture")].toString(), QStringLiteral("mini-dark-320-50"));
    EXPECT_EQ(records.last()[QStringLiteral("fixture")].toString(), QStringLiteral("mini-light-320-90"));
    // Pages count from 0 in this JSON and from 1 in the image names, so page 3 here is the one
    // whose picture ends in page4.
    EXPECT_EQ(records.last()[QStringLiteral("page")].toInt(), 3);
    EXPECT_EQ(records.last()[QStringLiteral("cards")].toArray().size(), 1);

    EXPECT_EQ(Palette::theme(), ZazovoruVoda::DarireriTheme::arWorld);
    EXPECT_TRUE(Palette::light());
    EXPECT_EQ(Palette::opacity(), 0.55);
    EXPECT_EQ(Palette::appearance(), ZazovoruVoda::DarireriAppearance::indigoTide);
    // Windows released with deleteLater still count as top-level until their deferred deletes are
    // delivered, so these are flushed before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(int(QApplication::topLevelWidgets().size()), windowsBefore) << "a fixture window was left behind";
}

TEST(WorkbenchMiniAppearanceChecksTest, TheBackgroundModeWinsOverOffscreenOnlyAndWritesNothingWithoutAFolder)
{
    // The home and the desktop's folders on an empty tree, which the run leaves empty.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const char *variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    std::vector<std::pair<const char *, QByteArray>> saved;
    for (const char *variable : variables) {
        saved.emplace_back(variable, qgetenv(variable));
        // Each variable gets its own folder under the temporary home, none of which exists yet.
        // Anything written through one of them therefore leaves a visible entry.
        qputenv(variable, (home.path() + QLatin1Char('/') + QString::fromLatin1(variable)).toUtf8());
    }
    // Both mode flags are passed at once, and the summary looked for below is the background one.
    const MiniAppearanceRun run =
        runMiniAppearance({QStringLiteral("--offscreen-only"), QStringLiteral("--mini-background-check")}, {});
    // Restored before the expectations, so a failed comparison does not leave later tests with the
    // temporary home.
    for (const auto &[variable, value] : saved)
        qputenv(variable, value);
    // Hidden entries are included because settings and caches are often kept under names that
    // begin with a dot.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(run.counts, (CheckCounts{59, 0})) << run.output;
    EXPECT_NE(run.output.find("\nMini background: 59 checks, 0 failures\n"), std::string::npos);
    // The tint checks name the panel and the cards each in their own words.
    EXPECT_NE(run.output.find(" panel has the selected tint\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" cards have the selected tint\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(" cards has "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Mini offscreen layout"), std::string::npos);
    EXPECT_EQ(run.output.find("Mini background captured"), std::string::npos) << "absent, not failed";
}

// Each fault is planted through the real panel or its sample and turns exactly its own checks to FAIL.
TEST(WorkbenchMiniAppearanceChecksTest, EachPlantedFaultFailsItsNamedChecksAndTheRunGoesOn)
{
    struct Row
    {
        const char *name;
        QStringList arguments;
        // Called once before the run to set the options. The hooks it installs are called later,
        // during the run, and must capture nothing that is gone by then.
        std::function<void(Checks::Options &)> plant;
        // Full titles in printed order. The comparison is exact, so an extra failure breaks the
        // row just as an absent one does.
        std::vector<std::string> failing;
    };
    // Narrows the geometry part to one width, so that a planted fault gives a short list of
    // titles. The rows capture this lambda by reference, so it has to stay declared before them.
    const auto geometryOnly978 = [](Checks::Options &options) { options.geometryWidths = {978}; };
    const std::vector<Row> rows{
        {"a 114 pt card",
         {QStringLiteral("--offscreen-only")},
         [&](Checks::Options &options) {
             geometryOnly978(options);
             options.fixtureMade = [](Checks::Fixture &fixture, const QString &scenario) {
                 // The hook is called for fixtures of several scenarios, so the row picks its own
                 // and leaves the others alone. The card pointer is tested because the host may
                 // have no view for the card asked for. A height of 114 is one point over the
                 // accepted 113.
                 if (scenario == QStringLiteral("geometry"))
                     if (auto *card = fixture.host().cardView(WorkbenchMiniCardID::network))
                         card->resize(220, 114);
             };
         },
         {"mini-dark-978-50: cards retain 220 pt width and approved small/medium heights",
          "mini-dark-978-70: cards retain 220 pt width and approved small/medium heights",
          "mini-dark-978-90: cards retain 220 pt width and approved small/medium heights",
          "mini-light-978-50: cards retain 220 pt width and approved small/medium heights",
          "mini-light-978-70: cards retain 220 pt width and approved small/medium heights",
          "mini-light-978-90: cards retain 220 pt width and approved small/medium heights"}},
        {"the obsolete workbench button back in the header",
         {QStringLiteral("--offscreen-only")},
         [&](Checks::Options &options) {
             options.geometryWidths = {518};
             options.fixtureMade = [](Checks::Fixture &fixture, const QString &scenario) {
                 // Only the light fixtures get the button, so three titles fail and the dark ones
                 // must still pass. The host is the button's parent and deletes it.
                 if (scenario == QStringLiteral("geometry") && fixture.light)
                     (new QPushButton(QStringLiteral("工作台"), &fixture.host()))
                         ->setObjectName(QStringLiteral("mini-open-workbench"));
             };
         },
         {"mini-light-518-50: obsolete workbench button is absent",
          "mini-light-518-70: obsolete workbench button is absent",
          "mini-light-518-90: obsolete workbench button is absent"}},
        {"a missing source showing an old reading",
         {QStringLiteral("--offscreen-only")},
         [&](Checks::Options &options) {
             geometryOnly978(options);
             options.sample = [](Checks::Variant variant, WorkbenchMiniPanelData &data) {
                 // Other variants keep their sample, so just the check on absent sources has a
                 // reason to fail.
                 if (variant == Checks::Variant::missing)
                     data.device.temperature = QStringLiteral("16°C");
             };
         },
         {"missing sources never reuse successful fixture readings"}},
        {"a thermal level told by colour alone",
         {QStringLiteral("--offscreen-only")},
         [&](Checks::Options &options) {
             geometryOnly978(options);
             options.sample = [](Checks::Variant variant, WorkbenchMiniPanelData &data) {
                 if (variant == Checks::Variant::thermalWarning) {
                     // Both the status and the state text are blanked, since either one could
                     // still put the level into words.
                     data.thermalStatus = WorkbenchMiniPanelData::unknownThermal();
                     data.device.thermalState = QString();
                 }
             };
         },
         {"thermalWarning: thermal status has an explicit accessible label in addition to color"}},
        {"a cancel that writes the preferences",
         {QStringLiteral("--offscreen-only")},
         [&](Checks::Options &options) {
             geometryOnly978(options);
             options.fixtureMade = [](Checks::Fixture &fixture, const QString &scenario) {
                 if (scenario != QStringLiteral("states") || fixture.variant != Checks::Variant::settings)
                     return;
                 // The model is also the context object, so the connection ends with it and the
                 // captured fixture is not used afterwards.
                 QObject::connect(&fixture.model(), &WorkbenchMiniPanelModel::changed, &fixture.model(), [&fixture] {
                     // Fires when a change arrives with editing over and nothing saved yet, which
                     // is what a cancel looks like. The faked save stays in the counter, so the
                     // later check on a proper save fails as well and the row lists two titles.
                     if (!fixture.model().isEditing() && fixture.state.saves == 0)
                         ++fixture.state.saves;
                 });
             };
         },
         {"cancel restores layout and header without writing preferences",
          "save commits card and header choices together"}},
        {"a hide saved at once",
         {},
         [&](Checks::Options &options) {
             geometryOnly978(options);
             options.fixtureMade = [](Checks::Fixture &fixture, const QString &scenario) {
                 if (scenario != QStringLiteral("actions"))
                     return;
                 QObject::connect(&fixture.model(), &WorkbenchMiniPanelModel::changed, &fixture.model(), [&fixture] {
                     const auto &draft = fixture.model().draft();
                     // A draft with fewer visible cards than the preferences means a card was just
                     // hidden. Copying it across makes the two sizes equal, so the next change
                     // does not copy again. The draft is tested first because there may be none.
                     if (draft && draft->visibleCards.size() < fixture.state.preferences.visibleCards.size())
                         fixture.state.preferences = *draft;
                 });
             };
         },
         {"native hide action also remains in the draft"}},
        {"a background fixture brought on screen",
         {QStringLiteral("--mini-background-check")},
         [](Checks::Options &options) {
             options.fixtureMade = [](Checks::Fixture &fixture, const QString &scenario) {
                 // Showing the window is the whole fault: the check expects the background fixture
                 // to stay hidden.
                 if (scenario == QStringLiteral("background"))
                     fixture.window().show();
             };
         },
         {"Mini background fixture stays hidden"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Checks::Options options;
        row.plant(options);
        const MiniAppearanceRun run = runMiniAppearance(row.arguments, options);
        EXPECT_EQ(failingTitles(run.output), row.failing) << run.output;
        EXPECT_EQ(run.counts.failures, std::int64_t(row.failing.size()));
        // The rule gives 1 however many checks failed: the first row has six failures and the last
        // has one.
        EXPECT_EQ(CheckDispatch::countRule(run.counts), 1);
    }
}

TEST(WorkbenchMiniAppearanceChecksTest, TheCardGeometryPredicatesHoldTheirTolerances)
{
    // The card area runs from 34 to 484 across and from 44 to 280 down. That is two cards of 220
    // with a gap of 10, and two of 113 with the same gap.
    const QRectF bounds(34, 44, 450, 236);
    struct Row
    {
        const char *name;
        Checks::CardFrame frame;
        bool valid;
    };
    // The two tolerances treat 0.5 differently: a card may stick out of the area by exactly 0.5,
    // but its width must be less than 0.5 off. The borderline values 33.5 and 219.5 are exact in
    // binary, so rounding does not decide them. The traffic card has its own height of 72.
    const std::vector<Row> rows{
        {"inside", {QStringLiteral("network"), QRectF(34, 44, 220, 113)}, true},
        {"out by 0.5", {QStringLiteral("network"), QRectF(33.5, 44, 220, 113)}, true},
        {"out by 0.6", {QStringLiteral("network"), QRectF(33.4, 44, 220, 113)}, false},
        {"219.5 wide", {QStringLiteral("network"), QRectF(34, 44, 219.5, 113)}, false},
        {"219.6 wide", {QStringLiteral("network"), QRectF(34, 44, 219.6, 113)}, true},
        {"114 high", {QStringLiteral("codex"), QRectF(34, 44, 220, 114)}, false},
        {"traffic at 72", {QStringLiteral("traffic"), QRectF(34, 44, 220, 72)}, true},
        {"traffic at 113", {QStringLiteral("traffic"), QRectF(34, 44, 220, 113)}, false},
    };
    // The helper returns the frames that break a rule, so an empty result means the card is valid.
    for (const Row &row : rows)
        EXPECT_EQ(Checks::invalidCardFrames({row.frame}, bounds).empty(), row.valid) << row.name;

    const auto card = [](double x, double y) {
        return Checks::CardFrame{QStringLiteral("cpu"), QRectF(x, y, 220, 113)};
    };
    // The first card ends at 254. A second one starting there or at 253.5 is accepted, while one
    // starting at 252 overlaps by 2.
    EXPECT_FALSE(Checks::cardFramesOverlap({card(34, 44), card(254, 44)})) << "sharing an edge";
    EXPECT_FALSE(Checks::cardFramesOverlap({card(34, 44), card(253.5, 44)})) << "0.5 pt";
    EXPECT_TRUE(Checks::cardFramesOverlap({card(34, 44), card(252, 44)})) << "2 pt";
    EXPECT_FALSE(Checks::cardFramesOverlap({card(34, 44)}));
    // Left edges 0.8 apart count as the same column, so the top edge decides. In the last case
    // they are 1.5 apart, which makes two columns, and the left card comes first although it is
    // lower.
    EXPECT_TRUE(Checks::readingOrder(card(34.8, 44), card(34, 167))) << "one column: top first";
    EXPECT_FALSE(Checks::readingOrder(card(34, 167), card(34.8, 44)));
    EXPECT_TRUE(Checks::readingOrder(card(34, 167), card(35.5, 44))) << "two columns: left first";

    const QRectF surface(0, 0, 518, 292);
    // The notch rectangle is centred on the surface: 141 + 236 + 141 = 518. It is 16 wider than
    // the notch width of 220 passed below.
    const QRectF notch(141, 0, 236, 32);
    // With the content top at 44 a header frame may reach down to 40, and 4 + 36 is exactly 40.
    // The next case ends at 40.1 and is refused.
    EXPECT_TRUE(Checks::framesAvoidNotch({QRectF(34, 4, 100, 36)}, surface, 44, 220, notch)) << "ends at top - 4";
    EXPECT_FALSE(Checks::framesAvoidNotch({QRectF(34, 4, 100, 36.1)}, surface, 44, 220, notch));
    // This frame ends at 32, well above the limit of 40, but it spans 130 to 230 and so runs into
    // the notch that begins at 141. The same frame passes when the notch width is 0.
    EXPECT_FALSE(Checks::framesAvoidNotch({QRectF(130, 4, 100, 28)}, surface, 44, 220, notch)) << "under the notch";
    EXPECT_TRUE(Checks::framesAvoidNotch({QRectF(130, 4, 100, 28)}, surface, 44, 0, notch)) << "no notch";
    EXPECT_TRUE(Checks::framesAvoidNotch({}, surface, 44, 220, notch));
}

TEST(WorkbenchMiniAppearanceChecksTest, ColourSamplesMatchOnlyTheNearestExpectedColour)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(QColor(100, 100, 100));
    // One blue pixel in the last corner makes the sampled position visible, since the rest of the
    // image is grey.
    image.setPixelColor(9, 9, QColor(0, 0, 255));
    EXPECT_EQ(Checks::bitmapColor(image, 0.95, 0.95), QColor(0, 0, 255));
    // The fractions clamp to the right edge and the top row. Grey proves that -3.0 went to the
    // top, because the bottom of that column is blue.
    EXPECT_EQ(Checks::bitmapColor(image, 5.0, -3.0), QColor(100, 100, 100)) << "finite fractions clamp to the image";
    EXPECT_FALSE(Checks::bitmapColor(image, std::numeric_limits<double>::quiet_NaN(), 0.5)) << "no pixel: no sample";
    EXPECT_FALSE(Checks::bitmapColor(image, 0.5, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Checks::bitmapColor(QImage(), 0.5, 0.5));

    const QColor grey(100, 100, 100);
    // The sample is 10 of 255 from the expected colour, about 0.04 and within the limit of 0.06,
    // and far nearer to it than to the alternative.
    EXPECT_TRUE(Checks::colorMatches(grey, QColor(110, 100, 100), {QColor(200, 0, 0)}));
    // Both colours are 10 away from the sample, and a tie is not a match: the expected colour has
    // to be strictly nearer.
    EXPECT_FALSE(Checks::colorMatches(grey, QColor(90, 100, 100), {QColor(110, 100, 100)})) << "exactly between";
    EXPECT_FALSE(Checks::colorMatches(grey, QColor(0, 100, 100), {})) << "0.06 or more away";
    EXPECT_FALSE(Checks::colorMatches(std::nullopt, grey, {}));

    EXPECT_TRUE(Checks::isExternalCard(QStringLiteral("provider:6f1c3c8e-1a2b-4c3d-9e8f-0a1b2c3d4e5f")));
    EXPECT_TRUE(Checks::isExternalCard(QStringLiteral("balance:6f1c3c8e-1a2b-4c3d-9e8f-0a1b2c3d4e5f")));
    // The prefix alone is not enough: what follows it has to be a UUID.
    EXPECT_FALSE(Checks::isExternalCard(QStringLiteral("provider:not-a-uuid")));
    EXPECT_FALSE(Checks::isExternalCard(QStringLiteral("codex")));
}

TEST(WorkbenchMiniAppearanceChecksTest, TheWalkVisitsEachNodeOnceUpToItsLimitAndFramesUniteShownElements)
{
    QWidget root;
    for (int index = 0; index < 8300; ++index)
        new QWidget(&root);
    // The root and its 8300 children make 8301 widgets, so the walk has to stop at its limit of
    // 8192.
    EXPECT_EQ(Checks::nodes(&root).size(), 8192u);

    Checks::Fixture fixture(false, Checks::Variant::normal, false, 518, 32, 220, 0.7);
    // Two probes share one name on purpose, so that looking it up has to join their frames.
    auto *first = new QWidget(&fixture.host());
    first->setObjectName(QStringLiteral("probe-twice"));
    first->setGeometry(10, 10, 20, 20);
    auto *second = new QWidget(&fixture.host());
    second->setObjectName(QStringLiteral("probe-twice"));
    second->setGeometry(40, 50, 10, 10);
    auto *flat = new QWidget(&fixture.host());
    flat->setObjectName(QStringLiteral("probe-flat"));
    // Zero width with a normal height: an element without area must give no frame.
    flat->setGeometry(10, 10, 0, 20);
    auto *hidden = new QWidget(&fixture.host());
    hidden->setObjectName(QStringLiteral("probe-hidden"));
    hidden->setGeometry(10, 10, 20, 20);
    hidden->hide();
    // Named for a listener only: its accessible name is no identifier, so nothing finds or presses it by that name.
    auto *spoken = new QPushButton(&fixture.host());
    spoken->setAccessibleName(QStringLiteral("probe-spoken"));
    spoken->setGeometry(10, 40, 20, 20);
    // The list is taken after the last probe was added, because widgets created later would not be
    // in it.
    const auto nodes = Checks::nodes(&fixture.host());
    EXPECT_FALSE(Checks::frame(QStringLiteral("probe-spoken"), nodes, fixture));
    EXPECT_FALSE(Checks::press(QStringLiteral("probe-spoken"), &fixture.host()));
    // The first probe covers 10 to 30 both ways, and the second covers 40 to 50 across and 50 to
    // 60 down. Their union starts at 10, 10 and is 40 wide and 50 high.
    EXPECT_EQ(Checks::frame(QStringLiteral("probe-twice"), nodes, fixture), QRectF(10, 10, 40, 50));
    EXPECT_FALSE(Checks::frame(QStringLiteral("probe-flat"), nodes, fixture));
    EXPECT_FALSE(Checks::frame(QStringLiteral("probe-hidden"), nodes, fixture));
    // Each node contributes two entries to the list, whether or not it has any text.
    EXPECT_EQ(Checks::texts(nodes).size(), 2 * nodes.size());
    EXPECT_FALSE(Checks::press(QStringLiteral("probe-hidden"), &fixture.host()));
    // A card on the second page has no frame and is not pressed.
    EXPECT_FALSE(Checks::frame(QStringLiteral("mini-card-cpu"), nodes, fixture));
    EXPECT_FALSE(Checks::press(QStringLiteral("mini-card-cpu"), &fixture.host()));
    EXPECT_TRUE(Checks::press(QStringLiteral("mini-card-network"), &fixture.host()));
    // Exactly one card was opened, so the refused presses before it had no effect.
    EXPECT_EQ(fixture.state.opened, std::vector{WorkbenchMiniCardID::network});
}

TEST(WorkbenchMiniAppearanceChecksTest, TheDragFixtureReportsItsWidthSavesAndWhatThePanelShows)
{
    struct Row
    {
        const char *value;
        bool present;
        int width;
    };
    // Only the exact text 518 selects that width. A leading space, a leading zero, another width
    // the panel knows and an unset variable all fall back to 748.
    for (const Row &row : std::vector<Row>{
             {"518", true, 518}, {" 518", true, 748}, {"0518", true, 748}, {"978", true, 748}, {"", false, 748}})
        EXPECT_EQ(Checks::dragWidth(QByteArray(row.value), row.present), row.width) << row.value;

    Checks::Fixture fixture(false, Checks::Variant::normal, false, 748, 32, 220, 0.7);
    // The order lists eight cards while the active list has seven, because traffic is not active
    // at the start.
    EXPECT_EQ(Checks::dragSaveLine(fixture),
              QStringLiteral("MINI_DRAG_SAVED saves=0 active=[network,thermal,capacity,todo,codex,claude,cpu] "
                             "order=[network,thermal,capacity,todo,codex,claude,cpu,traffic] seconds=false"));
    // A width of 748 holds three cards across: 3 x 220, two gaps of 10 and 34 on either side. Two
    // rows make six visible cards, so cpu, the seventh active one, is not on the first page.
    EXPECT_EQ(Checks::dragObservation(fixture),
              QStringLiteral("editing=false placeholder=false visible=[network,thermal,capacity,todo,codex,claude] "
                             "opened=0"));
    ASSERT_TRUE(Checks::press(QStringLiteral("mini-configure"), &fixture.host()));
    fixture.settle();
    EXPECT_TRUE(Checks::dragObservation(fixture).startsWith(QStringLiteral("editing=true placeholder=false")));
    // A card held in a drag leaves its placeholder.
    fixture.model().setGestureActive(true);
    fixture.model().dragChanged(QPointF(110, 56), QPointF(140, 70));
    fixture.settle();
    EXPECT_TRUE(Checks::dragObservation(fixture).startsWith(QStringLiteral("editing=true placeholder=true")))
        << Checks::dragObservation(fixture).toStdString();
    // Ends at the same point the last change reported, so the card is let go where it was held.
    fixture.model().dragEnded(QPointF(140, 70));
    fixture.model().setGestureActive(false);
    // The same button that began editing is pressed again, and this time it saves, which the
    // counter shows as 1.
    ASSERT_TRUE(Checks::press(QStringLiteral("mini-configure"), &fixture.host()));
    fixture.settle();
    // The space after the 1 keeps a count such as 10 from matching. The card lists that follow are
    // left out, since the drag may have changed them.
    EXPECT_TRUE(Checks::dragSaveLine(fixture).startsWith(QStringLiteral("MINI_DRAG_SAVED saves=1 ")));
}

} // namespace
} // namespace QuorvelDarireri

namespace QuorvelDarireri {
namespace {

// The system probe reaches the shown fixture from the application's own accessibility root, as another process
// would, and performs a named action only where the element offers it.
TEST(WorkbenchMiniAppearanceChecksTest, TheSystemProbeFindsTheNamedActionFromTheApplicationRoot)
{
    Checks::Fixture fixture(false, Checks::Variant::normal, true, 978, 32, 220, 0.7);
    // The probe starts at the application and not at this fixture, so the window has to be shown
    // to be reachable from there.
    fixture.window().show();
    // Editing begins before the probe runs, because the move has to land in a draft, which is what
    // is read afterwards.
    fixture.model().beginEditing();
    fixture.settle();

    const auto [moved, movedDetail] =
        Checks::systemActionDetail(QStringLiteral("mini-card-codex"), QStringLiteral("后移"));
    EXPECT_TRUE(moved) << movedDetail.toStdString();
    // A performed action reports its name, an empty description and a result of 0.
    EXPECT_EQ(movedDetail, QStringLiteral("action=后移 description= result=0"));
    fixture.settle();
    // An ASSERT, because the next line reads through the draft and there may be none.
    ASSERT_TRUE(fixture.model().draft());
    const auto &order = fixture.model().draft()->cardOrder;
    // Codex starts just ahead of claude, so finding claude first shows that the action moved the
    // card one place back or more.
    EXPECT_LT(std::find(order.begin(), order.end(), WorkbenchMiniCardID::claude) - order.begin(),
              std::find(order.begin(), order.end(), WorkbenchMiniCardID::codex) - order.begin());
    EXPECT_EQ(fixture.state.preferences.cardOrder, WorkbenchMiniCardID::builtIn()) << "only the draft moved";

    // The card exists but does not offer this action, so nothing is performed and the detail lists
    // the actions it does offer.
    const auto [refused, refusedDetail] =
        Checks::systemActionDetail(QStringLiteral("mini-card-codex"), QStringLiteral("飞走"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refusedDetail.startsWith(QStringLiteral("visited="))) << refusedDetail.toStdString();
    EXPECT_TRUE(refusedDetail.contains(QStringLiteral("action=隐藏卡片 description="))) << refusedDetail.toStdString();

    const auto [absent, absentDetail] =
        Checks::systemActionDetail(QStringLiteral("mini-card-none"), QStringLiteral("后移"));
    EXPECT_FALSE(absent);
    // No element has this identifier, so the detail ends after the count with no action listed.
    // The count must not start with 0, which proves that the walk did enter the tree and did not
    // stop at an empty root.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^visited=[1-9][0-9]* $")).match(absentDetail).hasMatch())
        << absentDetail.toStdString();
    fixture.tearDown();
}

} // namespace
} // namespace QuorvelDarireri
