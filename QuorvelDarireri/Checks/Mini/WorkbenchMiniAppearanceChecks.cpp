/*
 * Checks the Mini panel's packing, colours, geometry, alternate states and named accessible
 * actions, and can also show a panel for dragging until the program quits. One run object carries
 * the options, counters, output folder and collected geometry through the scenarios. A scenario
 * makes a fixture, finds and presses its elements by identifier, lets it settle, records the
 * results and tears it down. The palette is shared by the whole process, so it is saved before the
 * scenarios and put back afterwards. The geometry scenario has to run before the states scenario,
 * which writes the collected card frames to disk. Arguments can limit a run to the background
 * scenario or to the scenarios that present no window.
 */
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniAppearanceChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchMiniCardID;
using Checks = WorkbenchMiniAppearanceChecks;
using Fixture = WorkbenchMiniAppearanceChecks::Fixture;
using Variant = WorkbenchMiniAppearanceChecks::Variant;

namespace {

/// The launcher palette's four values, put back when the run returns.
class MiniSavedPalette
{
public:
    // Reads the palette at construction, so the object must exist before the first scenario
    // changes a value.
    MiniSavedPalette()
        : m_theme(Palette::theme()), m_light(Palette::light()), m_opacity(Palette::opacity()),
          m_appearance(Palette::appearance())
    {
    }
    ~MiniSavedPalette()
    {
        Palette::setTheme(m_theme);
        Palette::setLight(m_light);
        Palette::setOpacity(m_opacity);
        Palette::setAppearance(m_appearance);
    }
    // A copy would write the palette back a second time, at whatever moment the copy happened to
    // be destroyed.
    MiniSavedPalette(const MiniSavedPalette &) = delete;
    MiniSavedPalette &operator=(const MiniSavedPalette &) = delete;

private:
    ZazovoruVoda::DarireriTheme m_theme;
    bool m_light;
    double m_opacity;
    DarireriAppearance m_appearance;
};

// State shared by the scenarios of one run. Counts only grow, so the totals a scenario prints
// include the checks recorded before it.
struct MiniRun
{
    // Held by reference, so the options must outlive the run. The temporary passed by run() does,
    // as it lives until the whole call expression has finished.
    const Checks::Options &options;
    CheckCounts counts;
    // Empty when no folder was asked for; the scenarios test it before they write a snapshot or
    // the geometry file.
    std::optional<QDir> output;
    // Gets one entry per fixture and page in the geometry scenario and is written out at the end
    // of the states scenario.
    QJsonArray geometry;

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    std::unique_ptr<Fixture> make(bool light, Variant variant, bool interactive, double width, double safeTop,
                                  double notchWidth, double opacity, const QString &scenario)
    {
        auto fixture =
            std::make_unique<Fixture>(light, variant, interactive, width, safeTop, notchWidth, opacity, options.sample);
        // The optional hook may alter the fixture before a scenario looks at it, so the fixture
        // settles again afterwards. Without a hook it is handed over as constructed.
        if (options.fixtureMade) {
            options.fixtureMade(*fixture, scenario);
            fixture->settle();
        }
        return fixture;
    }
    QString outputPath(const QString &name) const { return output ? output->filePath(name) : QString(); }
};

const std::vector<WorkbenchMiniCardID> &miniDefaultCards()
{
    return WorkbenchMiniCardID::defaultVisible();
}

bool miniContains(const std::vector<WorkbenchMiniCardID> &cards, const WorkbenchMiniCardID &card)
{
    return std::find(cards.begin(), cards.end(), card) != cards.end();
}

// Returns a copy of the first frame with this identifier, or nothing when the card is not among
// the frames, as happens when it sits on another page.
std::optional<Checks::CardFrame> miniPlacement(const QString &id, const std::vector<Checks::CardFrame> &frames)
{
    for (const auto &pair : frames)
        if (pair.first == id)
            return pair;
    return std::nullopt;
}

QString miniRectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

/// The material of every layer under the surface: the surface's own glass outside the hosted panel, the cards'
/// inside it.
std::pair<std::vector<WorkbenchMaterialSurface>, std::vector<WorkbenchMaterialSurface>>
miniMaterialLayers(const Fixture &fixture)
{
    // The surface contributes one material, so this list is never empty. The other list gets one
    // entry per card that is not hidden, all from the same static function, so its being non-empty
    // shows that cards are there.
    std::vector<WorkbenchMaterialSurface> outside{fixture.surface().glassMaterial()};
    std::vector<WorkbenchMaterialSurface> inside;
    // Tests isHidden() rather than isVisible(): in a window that is not shown no child counts as
    // visible, while isHidden() still tells a hidden card from one that would appear with the
    // window.
    for (auto *card : fixture.host().findChildren<WorkbenchMiniCardView *>())
        if (!card->isHidden())
            inside.push_back(WorkbenchMiniCardView::surfaceMaterial());
    return {outside, inside};
}

// An empty list passes, so the callers test for emptiness separately.
bool miniAllWithinWindow(const std::vector<WorkbenchMaterialSurface> &layers)
{
    return std::all_of(layers.begin(), layers.end(), [](const auto &layer) { return !layer.behindWindow(); });
}

// The offscreen scenarios must neither show a window nor take activation from the user, so both
// are tested.
bool miniHiddenAndNotKey(const Fixture &fixture)
{
    return !fixture.window().isVisible() && QApplication::activeWindow() != &fixture.window();
}

// ----- 50.101: the panel packing -----

void miniPackingChecks(MiniRun &run)
{
    // The screen and notch values stay fixed here, so only the card list can change the size.
    const auto size = [](const std::vector<WorkbenchMiniCardID> &cards) {
        return WorkbenchMiniLayout::panelSize(cards, 1728, 32, 220);
    };
    const WorkbenchMiniLayout::Size seven = size(miniDefaultCards());
    // Two half-height cards share a column, so seven cards need four columns. The width is 4 cards
    // of 220, 3 gaps of 10 and 2 side margins of 34: 880 + 30 + 68 = 978.
    run.record(seven.width == 978 && seven.height == 292,
               QStringLiteral("seven half-height cards naturally occupy four columns"));
    // Two more cards make nine, which would take a fifth column at two per column. The expected
    // size stays the same because the surplus goes to another page. Random identifiers keep the
    // new cards distinct.
    std::vector<WorkbenchMiniCardID> extra = miniDefaultCards();
    extra.push_back(WorkbenchMiniCardID::provider(ZazovoruVoda::Uuid::random()));
    extra.push_back(WorkbenchMiniCardID::apiBalance(ZazovoruVoda::Uuid::random()));
    const WorkbenchMiniLayout::Size paged = size(extra);
    run.record(paged.width == 978 && paged.height == 292,
               QStringLiteral("extra connected services paginate within four columns"));
}

// ----- 50.103: the looks in place -----

void miniBackgroundScenario(MiniRun &run)
{
    // One fixture serves every appearance below, so the loop also shows that a change applies to
    // an existing panel without building a new one.
    auto fixture = run.make(true, Variant::normal, false, 748, 32, 220, 0.7, QStringLiteral("background"));
    const auto all = ZazovoruVoda::allCases<DarireriAppearance>();
    for (const bool light : {true, false}) {
        // Collects the named appearances of one brightness. The system appearance is left out
        // because it has no fixed brightness of its own and is added as a separate pass.
        std::vector<DarireriAppearance> family;
        for (const DarireriAppearance appearance : all)
            if (appearance != DarireriAppearance::system && ThemePalette::isLight(appearance, false) == light)
                family.push_back(appearance);
        std::vector<DarireriAppearance> passes = family;
        passes.push_back(DarireriAppearance::system);
        for (const DarireriAppearance appearance : passes) {
            // The system appearance is expected to resolve to the first member of its family, so
            // each family needs at least one member: front() on an empty vector is undefined.
            const DarireriAppearance effective = appearance == DarireriAppearance::system ? family.front() : appearance;
            // The other members of the family supply the colours that a sample must be told apart
            // from. The effective appearance is left out, so in the system pass the family's first
            // member does not compete with itself.
            std::vector<DarireriAppearance> alternatives;
            for (const DarireriAppearance other : family)
                if (other != effective)
                    alternatives.push_back(other);
            // The length is passed explicitly, so the conversion does not depend on a terminating
            // null after the title.
            const QString title =
                QString::fromUtf8(ZazovoruVoda::title(appearance).data(), int(ZazovoruVoda::title(appearance).size()));
            // The palette has to be set before the surface and the host are refreshed, and the
            // fixture settles last, so that the image rendered below shows the new appearance.
            Palette::setLight(light);
            Palette::setAppearance(appearance);
            fixture->surface().applyAppearance();
            fixture->host().setData(fixture->data);
            fixture->host().update();
            fixture->settle();
            run.record(WorkbenchFluidAssets::image(appearance, light).has_value(),
                       title + QStringLiteral(" has bundled artwork"));
            // The phase is tested too, so an appearance change that collapsed the panel would fail
            // even with the right brightness.
            run.record(fixture->surface().usesLightAppearance() == light &&
                           fixture->surface().phase() == WorkbenchNotchSurface::Phase::expanded,
                       title + QStringLiteral(" applies in place to the expanded Mini"));
            const QImage image = fixture->render();
            // Without an image there is nothing to sample, so one failure is recorded and the
            // remaining checks and the snapshot for this appearance are skipped.
            if (image.isNull()) {
                run.record(false, QStringLiteral("can sample the rendered Mini"));
                continue;
            }
            const ThemePalette launcher = Palette::current();
            // Built from explicit values rather than read from the shared palette, so the
            // comparison below shows that both routes lead to the same accent. The highlight must
            // differ from the accent, or the two roles could not be told apart.
            const ThemePalette resolved(ZazovoruVoda::allCases<ZazovoruVoda::DarireriTheme>().front(), light,
                                        appearance);
            const ThemePalette::MiniColors selected = launcher.miniColors(appearance);
            run.record(resolved.appearance() == effective && resolved.accent() == launcher.accent() &&
                           selected.accent == resolved.accent() && resolved.accent() != resolved.highlight(),
                       title + QStringLiteral(" shares its resolved selection and transfer roles across Qt Widgets, "
                                              "the launcher palette and Mini"));
            // A palette of the same brightness with the system appearance serves as the yardstick:
            // success, warning and danger must be equal in it whichever appearance is selected.
            const ThemePalette reference(ZazovoruVoda::allCases<ZazovoruVoda::DarireriTheme>().front(), light,
                                         DarireriAppearance::system, 0.7);
            run.record(resolved.success() == reference.success() && resolved.warning() == reference.warning() &&
                           resolved.danger() == reference.danger(),
                       title + QStringLiteral(" preserves health colors independently of appearance"));
            // Colours of the rival appearances, gathered by role, so that a panel sample is judged
            // against other panels and a card sample against other cards.
            std::vector<QColor> panels;
            std::vector<QColor> cards;
            std::vector<QColor> accents;
            for (const DarireriAppearance other : alternatives) {
                const ThemePalette::MiniColors colours = launcher.miniColors(other);
                panels.push_back(colours.panel);
                cards.push_back(colours.card);
                accents.push_back(colours.accent);
            }
            // Takes a position as fractions of the image's width and height, so it does not depend
            // on the pixel density. On a mismatch the sampled and expected colours are printed
            // before the failure is recorded, with "none" where no sample could be taken.
            const auto tint = [&](double x, double y, const QColor &expected, const std::vector<QColor> &others,
                                  const QString &what, const QString &verdict) {
                const std::optional<QColor> sample = Checks::bitmapColor(image, x, y);
                const bool matches = Checks::colorMatches(sample, expected, others);
                if (!matches)
                    printCheckDetail(title + QLatin1Char(' ') + what + QStringLiteral(" sample=") +
                                     (sample ? sample->name() : QStringLiteral("none")) + QStringLiteral(" expected=") +
                                     expected.name());
                run.record(matches, title + QLatin1Char(' ') + verdict);
            };
            tint(0.5, 0.06, selected.panel, panels, QStringLiteral("panel"),
                 QStringLiteral("panel has the selected tint"));
            tint(0.3, 0.36, selected.card, cards, QStringLiteral("cards"),
                 QStringLiteral("cards have the selected tint"));
            const auto clock =
                Checks::frame(QStringLiteral("mini-open-context-date"), Checks::nodes(&fixture->host()), *fixture);
            // Counts sampled points in the accent colour over the start of the clock: at most 34
            // units wide and 16 high around its middle. With left 40, width 60 and centre 16, x
            // runs from 40 to 73 and y from 8 to 23, which gives 544 samples.
            int matching = 0;
            if (clock) {
                // Turns surface coordinates into the fractions the sampler expects: on a surface
                // 748 wide, x = 374 becomes 0.5.
                const double width = fixture->surface().width();
                const double height = fixture->surface().height();
                const int right = int(std::trunc(clock->left() + std::min(clock->width(), 34.0)));
                for (int x = int(std::trunc(clock->left())); x < right; ++x)
                    for (int y = int(std::trunc(clock->center().y() - 8)); y < int(std::trunc(clock->center().y() + 8));
                         ++y)
                        matching += Checks::colorMatches(Checks::bitmapColor(image, x / width, y / height),
                                                         selected.accent, accents);
            }
            // Text covers only part of the area and its edges are blended, so three matching
            // points are enough. A missing clock fails whatever the count.
            run.record(clock && matching >= 3, title + QStringLiteral(" clock uses the selected accent"));
            if (run.output) {
                // The system appearance comes up once for light and once for dark, so the
                // brightness goes into its file name; otherwise the second snapshot would replace
                // the first.
                const QString raw = appearance == DarireriAppearance::system
                                        ? (light ? QStringLiteral("system-light") : QStringLiteral("system-dark"))
                                        : QString::fromStdString(std::string(ZazovoruVoda::rawValue(appearance)));
                run.record(
                    fixture->writeSnapshot(run.outputPath(QStringLiteral("mini-") + raw + QStringLiteral(".png"))),
                    QStringLiteral("Mini background captured"));
            }
        }
    }
    // Read after the loops, so these layers belong to the last pass, the dark system appearance.
    const auto [outside, inside] = miniMaterialLayers(*fixture);
    run.record(!outside.empty() && !inside.empty() && miniAllWithinWindow(outside) && miniAllWithinWindow(inside),
               QStringLiteral("Mini glass samples its own background"));
    run.record(miniHiddenAndNotKey(*fixture), QStringLiteral("Mini background fixture stays hidden"));
    printCheckLine("Mini background: " + std::to_string(run.counts.checks) + " checks, " +
                   std::to_string(run.counts.failures) + " failures");
    fixture->tearDown();
}

// ----- 50.110: the geometry matrix -----

void miniGeometryScenario(MiniRun &run)
{
    // The caller's widths replace the default list. With the defaults, two brightnesses, four
    // widths and three opacities make 24 fixtures.
    const std::vector<double> widths =
        run.options.geometryWidths.empty() ? std::vector<double>{320, 518, 748, 978} : run.options.geometryWidths;
    for (const bool light : {false, true}) {
        for (const double width : widths) {
            for (const double opacity : {0.5, 0.7, 0.9}) {
                // A width of 320 stands for a screen without a notch, so its top inset and notch
                // width are zero.
                const bool notch = width != 320;
                const double safeTop = notch ? 32 : 0;
                const double notchWidth = notch ? 220 : 0;
                // A column takes 220 plus a gap of 10, and the margins take 68. The last column
                // needs no gap, hence the extra 10. Widths 320, 518, 748 and 978 give 262, 460,
                // 690 and 920, divided by 230 and cut to 1, 2, 3 and 4 columns.
                const int columns = std::max(1, int((width - 68 + 10) / 230));
                // Rounds 4 / columns up, since the seven default cards fill four columns at two
                // per column. One column gives 4 pages, two give 5 / 2 = 2, three give 6 / 3 = 2
                // and four give 7 / 4 = 1.
                const int pages = (columns + 3) / columns;
                // Names the fixture in check titles, file names and the JSON, for example
                // "mini-dark-518-70". Rounding keeps a product just below a whole number from
                // being cut to the number beneath it.
                const QString name = QStringLiteral("mini-") +
                                     (light ? QStringLiteral("light") : QStringLiteral("dark")) + QLatin1Char('-') +
                                     QString::number(int(width)) + QLatin1Char('-') +
                                     QString::number(int(std::lround(opacity * 100)));
                auto fixture = run.make(light, Variant::normal, false, width, safeTop, notchWidth, opacity,
                                        QStringLiteral("geometry"));
                WorkbenchNotchSurface &surface = fixture->surface();
                // The region that cards may occupy: 34 in from both sides, starting below the
                // content inset and 236 high.
                const QRectF area(34, surface.contentTopInset(), width - 68, 236);
                // The notch widened by 8 on both sides. At width 518 it starts at (518 - 220) / 2
                // - 8 = 141 and is 236 wide; without a notch its height is zero.
                const QRectF notchRect((width - notchWidth) / 2 - 8, 0, notchWidth + 16, safeTop);

                run.record(miniHiddenAndNotKey(*fixture),
                           name + QStringLiteral(": native fixture remains hidden and non-key"));
                run.record(surface.rect().height() == 292 && fixture->host().geometry() == surface.rect(),
                           name + QStringLiteral(": modular panel has fixed 292 pt height"));
                // Compared exactly, so the surface must return these very values. The fixture's
                // own opacity runs through 0.5, 0.7 and 0.9 and must have no influence on them.
                run.record(surface.materialOpacity() == (light ? 0.87 : 0.72) && surface.usesLightAppearance() == light,
                           name +
                               QStringLiteral(": approved material follows appearance regardless of legacy opacity"));
                const auto [outside, inside] = miniMaterialLayers(*fixture);
                run.record(WorkbenchFluidAssets::image(DarireriAppearance::system, light).has_value() &&
                               !outside.empty() && miniAllWithinWindow(outside) && !inside.empty() &&
                               miniAllWithinWindow(inside),
                           name + QStringLiteral(": shared artwork is available and glass samples the panel scene"));
                // The winding rule keeps areas where parts of the outline overlap inside the
                // shape; under the odd-even rule they could count as holes. It is set on a copy,
                // so the surface's path is untouched.
                QPainterPath shell = surface.presentedPath();
                shell.setFillRule(Qt::WindingFill);
                // The three points trace the left shoulder: near the top the shape reaches out to
                // x = 12, further down x = 2 lies outside, and x = 23 is within the straight body.
                run.record(!shell.isEmpty() && shell.contains(QPointF(12, 2)) && !shell.contains(QPointF(2, 26)) &&
                               shell.contains(QPointF(23, 28)),
                           name + QStringLiteral(": shoulder joins the top and straight side"));
                std::vector<QObject *> nodes = Checks::nodes(&fixture->host());
                const auto actions = Checks::frame(QStringLiteral("mini-header-actions"), nodes, *fixture);
                const auto date = Checks::frame(QStringLiteral("mini-header-date"), nodes, *fixture);
                // Both header parts have to be found before their frames are dereferenced; if
                // either is missing, the check fails.
                run.record(actions && date &&
                               Checks::framesAvoidNotch({*actions, *date}, QRectF(surface.rect()),
                                                        surface.contentTopInset(), notchWidth, notchRect),
                           name + QStringLiteral(": date, weather, and settings avoid the actual notch"));
                run.record(!Checks::frame(QStringLiteral("mini-open-workbench"), nodes, *fixture),
                           name + QStringLiteral(": obsolete workbench button is absent"));

                // Gathers card identifiers over all pages, so that a card missing from one page
                // still counts when another page shows it.
                std::set<QString> seen;
                for (int page = 0; page < pages; ++page) {
                    // Read again for each page, since turning the page changes what the host shows
                    // and nodes from before the press may no longer be valid.
                    nodes = Checks::nodes(&fixture->host());
                    const auto frames = Checks::cardFrames(miniDefaultCards(), nodes, *fixture);
                    for (const auto &pair : frames)
                        seen.insert(pair.first);
                    const auto invalid = Checks::invalidCardFrames(frames, area);
                    // Prints the page, the permitted area and each offending frame, because the
                    // check's title alone does not say which card is out of place.
                    if (!invalid.empty()) {
                        QStringList offending;
                        for (const auto &pair : invalid)
                            offending.push_back(pair.first + QLatin1Char(' ') + miniRectText(pair.second));
                        printCheckDetail(name + QStringLiteral(" page ") + QString::number(page + 1) +
                                         QStringLiteral(", bounds ") + miniRectText(area) +
                                         QStringLiteral(", invalid card frames ") +
                                         offending.join(QStringLiteral("; ")));
                    }
                    // An empty page has no invalid frames either, so it is ruled out explicitly.
                    run.record(!frames.empty() && invalid.empty(),
                               name + QStringLiteral(": cards retain 220 pt width and approved small/medium heights"));
                    const auto capacity = miniPlacement(QStringLiteral("capacity"), frames);
                    const auto todo = miniPlacement(QStringLiteral("todo"), frames);
                    // Recorded only when both cards are on the current page. They must then share
                    // a left edge and a height to within half a point, with capacity on top.
                    if (capacity && todo)
                        run.record(std::abs(capacity->second.left() - todo->second.left()) < 0.5 &&
                                       capacity->second.top() < todo->second.top() &&
                                       std::abs(capacity->second.height() - todo->second.height()) < 0.5,
                                   QStringLiteral("capacity and to-do share a column in equal halves"));
                    run.record(!Checks::cardFramesOverlap(frames),
                               name + QStringLiteral(": packed cards do not overlap"));
                    QJsonArray cards;
                    for (const auto &pair : frames)
                        cards.push_back(QJsonObject{
                            {QStringLiteral("id"), pair.first},
                            {QStringLiteral("frame"), QJsonObject{{QStringLiteral("x"), pair.second.x()},
                                                                  {QStringLiteral("y"), pair.second.y()},
                                                                  {QStringLiteral("width"), pair.second.width()},
                                                                  {QStringLiteral("height"), pair.second.height()}}}});
                    // The page is stored counting from 0, while snapshot names and printed details
                    // count from 1.
                    run.geometry.push_back(QJsonObject{{QStringLiteral("fixture"), name},
                                                       {QStringLiteral("page"), page},
                                                       {QStringLiteral("cards"), cards}});
                    // One opacity out of three is enough for pictures, so each brightness, width
                    // and page gives a single file.
                    if (run.output && opacity == 0.7)
                        run.record(
                            fixture->writeSnapshot(run.outputPath(name + QStringLiteral("-page") +
                                                                  QString::number(page + 1) + QStringLiteral(".png"))),
                            name + QStringLiteral(": production content renders offscreen"));
                    // The last page has no next page to open. With two pages the button is pressed
                    // once, with a single page not at all.
                    if (page + 1 == pages)
                        break;
                    run.record(Checks::press(QStringLiteral("mini-next-page"), &fixture->host()),
                               name + QStringLiteral(": next page is reachable"));
                    // The next round reads the frames at once, so the page turn has to be finished
                    // first.
                    fixture->settle();
                }
                std::set<QString> defaults;
                for (const auto &card : miniDefaultCards())
                    defaults.insert(QString::fromStdString(card.rawValue));
                // Sets are compared, so the order of the cards and repeated sightings do not
                // matter, but a card that appeared on no page fails the check.
                run.record(seen == defaults,
                           name + QStringLiteral(": all seven default cards are reachable without the optional "
                                                 "traffic card"));
                fixture->tearDown();
            }
        }
    }
}

// ----- 50.112: the configuration script, inside the settings state -----

void miniConfigurationScript(MiniRun &run, Fixture &fixture)
{
    QWidget *host = &fixture.host();
    // Returns a copy of the preferences as they are at the time of the call, so each check sees
    // the stored state and not the draft on screen.
    const auto stored = [&fixture] { return fixture.state.preferences; };
    bool everyToggle = true;
    {
        // The node list lives only in this block, so none of its pointers is used after the
        // presses below have changed the panel.
        const auto nodes = Checks::nodes(host);
        for (const WorkbenchMiniCardID &card : WorkbenchMiniCardID::builtIn())
            if (!Checks::frame(QStringLiteral("mini-toggle-") + QString::fromStdString(card.rawValue), nodes,
                               fixture)) {
                everyToggle = false;
                break;
            }
    }
    run.record(everyToggle, QStringLiteral("configuration exposes all eight card choices"));
    run.record(Checks::press(QStringLiteral("mini-toggle-codex"), host),
               QStringLiteral("configuration toggle is a native action"));
    fixture.settle();
    // Codex is one of the default cards and has just been switched off on screen. Its presence in
    // the stored list shows that the toggle reached only the draft.
    run.record(miniContains(stored().visibleCards, WorkbenchMiniCardID::codex),
               QStringLiteral("configuration edits remain a draft before confirmation"));
    run.record(Checks::press(QStringLiteral("mini-show-seconds"), host),
               QStringLiteral("seconds display has a native settings action"));
    fixture.settle();
    run.record(!stored().showSeconds, QStringLiteral("seconds editing also remains an unsaved draft"));
    run.record(Checks::press(QStringLiteral("mini-cancel"), host),
               QStringLiteral("compact cancel action discards the complete configuration draft"));
    fixture.settle();
    // The save counter is tested as well: a cancel that wrote the old values back would leave the
    // same preferences but count as a save.
    run.record(stored().visibleCards == miniDefaultCards() && !stored().showSeconds && fixture.state.saves == 0,
               QStringLiteral("cancel restores layout and header without writing preferences"));
    // After a cancel two presses are needed: this one enters editing, and the next opens the card
    // library that holds the toggles.
    run.record(Checks::press(QStringLiteral("mini-configure"), host),
               QStringLiteral("configuration can be reopened after cancel"));
    fixture.settle();
    run.record(Checks::press(QStringLiteral("mini-show-configuration"), host),
               QStringLiteral("reopened editor can enter the card library"));
    fixture.settle();
    // These two results are not recorded, as the same presses were checked above; the comparison
    // after the save shows whether they took effect.
    Checks::press(QStringLiteral("mini-toggle-codex"), host);
    Checks::press(QStringLiteral("mini-show-seconds"), host);
    fixture.settle();
    // The same identifier opens editing from the normal view and confirms it while editing, so its
    // meaning depends on where the script stands.
    run.record(Checks::press(QStringLiteral("mini-configure"), host),
               QStringLiteral("compact checkmark confirms all configuration changes"));
    fixture.settle();
    // A count of exactly one proves that the card choice and the seconds choice went into a single
    // save.
    run.record(!miniContains(stored().visibleCards, WorkbenchMiniCardID::codex) && stored().showSeconds &&
                   fixture.state.saves == 1,
               QStringLiteral("save commits card and header choices together"));
    Checks::press(QStringLiteral("mini-configure"), host);
    fixture.settle();
    Checks::press(QStringLiteral("mini-show-configuration"), host);
    fixture.settle();
    run.record(Checks::press(QStringLiteral("mini-restore"), host), QStringLiteral("configuration restores defaults"));
    fixture.settle();
    // The stored state still carries the earlier save, with codex hidden and seconds shown, so it
    // differs from the defaults and a restore that wrote too soon would be noticed.
    run.record(!miniContains(stored().visibleCards, WorkbenchMiniCardID::codex) && stored().showSeconds,
               QStringLiteral("restore defaults remains a draft until confirmed"));
    Checks::press(QStringLiteral("mini-configure"), host);
    fixture.settle();
    // The default-layout flag must come back too; equal card lists alone would not show that the
    // layout is again treated as the default.
    run.record(stored().visibleCards == miniDefaultCards() && !stored().showSeconds && stored().usesDefaultLayout,
               QStringLiteral("confirmed restore reinstates seven default cards, minute clock and automatic source "
                              "inclusion"));
}

// ----- 50.111: the layout states -----

QString miniJoinedTexts(const Fixture &fixture)
{
    return Checks::texts(Checks::nodes(&fixture.host())).join(QLatin1Char(' '));
}

// Needs a fixture on which no header target has been opened yet, because the whole list of
// destinations is compared. An extra or repeated navigation therefore fails as well as a wrong
// one.
void miniClockChecks(MiniRun &run, Fixture &fixture, const QString &state)
{
    const auto nodes = Checks::nodes(&fixture.host());
    const auto wing = Checks::frame(QStringLiteral("mini-header-date"), nodes, fixture);
    const auto clock = Checks::frame(QStringLiteral("mini-open-context-date"), nodes, fixture);
    // The wing is widened by half a point on each side, so a clock that sticks out by a rounding
    // error still fits.
    if (wing && clock)
        run.record(wing->adjusted(-0.5, -0.5, 0.5, 0.5).contains(*clock),
                   state + QStringLiteral(": the full clock button fits its notch-safe wing"));
    else
        run.record(false, state + QStringLiteral(": the clock exposes measurable bounds"));
    const bool date = Checks::press(QStringLiteral("mini-open-context-date"), &fixture.host());
    fixture.settle();
    run.record(date && fixture.state.headerDestinations == std::vector{WorkbenchMiniHeaderTarget::home},
               state + QStringLiteral(": the clock opens Home"));
    const bool weather = Checks::press(QStringLiteral("mini-open-context-weather"), &fixture.host());
    fixture.settle();
    // The list still holds the clock's target, so the weather target is expected as the second
    // entry.
    run.record(weather &&
                   fixture.state.headerDestinations ==
                       std::vector{WorkbenchMiniHeaderTarget::home, WorkbenchMiniHeaderTarget::calendarCitySettings},
               state + QStringLiteral(": the weather header selects the calendar city picker regardless of city "
                                      "availability"));
}

void miniStatesScenario(MiniRun &run)
{
    for (const Variant variant : {Variant::settings, Variant::empty, Variant::missing, Variant::seconds,
                                  Variant::fourColumns, Variant::thermalWarning, Variant::thermalCritical}) {
        const QString state = Checks::variantName(variant);
        // At 978 the panel has room for four columns, while 518 gives two, which is enough for the
        // other states.
        const double width = variant == Variant::fourColumns ? 978 : 518;
        auto fixture = run.make(false, variant, false, width, 32, 220, 0.7, QStringLiteral("states"));
        QWidget *host = &fixture->host();
        run.record(fixture->surface().rect().height() == 292 && !fixture->window().isVisible(),
                   state + QStringLiteral(": alternate state retains panel height"));
        if (variant == Variant::settings) {
            miniConfigurationScript(run, *fixture);
        } else if (variant == Variant::empty) {
            // With no cards on show, the edit button is the way back, so the path to the toggles
            // is walked in full. Finding the codex toggle proves that a card can be switched on
            // again.
            run.record(Checks::press(QStringLiteral("mini-configure"), host),
                       QStringLiteral("empty panel can enter editing"));
            fixture->settle();
            run.record(Checks::press(QStringLiteral("mini-show-configuration"), host),
                       QStringLiteral("empty panel can open display settings"));
            fixture->settle();
            run.record(Checks::frame(QStringLiteral("mini-toggle-codex"), Checks::nodes(host), *fixture).has_value(),
                       QStringLiteral("empty configuration remains recoverable"));
        } else if (variant == Variant::missing) {
            // The two readings belong to a fixture with working sources; if either shows up here,
            // data has leaked into the state without sources.
            const QString texts = miniJoinedTexts(*fixture);
            run.record(!texts.contains(QStringLiteral("32%")) && !texts.contains(QStringLiteral("16°C")),
                       QStringLiteral("missing sources never reuse successful fixture readings"));
            run.record(texts.contains(QStringLiteral("等待首次额度同步")) &&
                           !texts.contains(QStringLiteral("5小时已用—")),
                       QStringLiteral("a missing quota source displays synchronization text instead of placeholder "
                                      "percentage rows"));
            miniClockChecks(run, *fixture, state);
        } else if (variant == Variant::seconds) {
            miniClockChecks(run, *fixture, state);
        } else if (variant == Variant::fourColumns) {
            // The default cards plus the connected services this fixture offers; other available
            // cards are left out of the expectation.
            std::vector<WorkbenchMiniCardID> expected = miniDefaultCards();
            for (const WorkbenchMiniCardID &card : fixture->availableCards)
                if (Checks::isExternalCard(QString::fromStdString(card.rawValue)))
                    expected.push_back(card);
            const auto before = Checks::nodes(host);
            const auto first = Checks::cardFrames(expected, before, *fixture);
            // Eight is the full first page: four columns with two half-height cards in each.
            run.record(first.size() == 8 && miniPlacement(QStringLiteral("cpu"), first).has_value(),
                       QStringLiteral("four columns show eight half cards including the CPU"));
            // Taken before the page turn, so the quota texts tested further down are those of the
            // first page.
            const QString texts = Checks::texts(before).join(QLatin1Char(' '));
            run.record(Checks::press(QStringLiteral("mini-next-page"), host),
                       QStringLiteral("extra connected services expose a second page"));
            fixture->settle();
            std::set<QString> reached;
            for (const auto &pair : first)
                reached.insert(pair.first);
            // Adds the second page to the first; together they have to show every expected card,
            // whichever page a card is on.
            for (const auto &pair : Checks::cardFrames(expected, Checks::nodes(host), *fixture))
                reached.insert(pair.first);
            std::set<QString> all;
            for (const auto &card : expected)
                all.insert(QString::fromStdString(card.rawValue));
            run.record(reached == all, QStringLiteral("all built-in and connected cards remain reachable"));
            run.record(texts.contains(QStringLiteral("5小时窗口：来源未提供")) &&
                           texts.contains(QStringLiteral("每周已用90%")),
                       QStringLiteral("a single-window quota keeps its real weekly reading with a compact "
                                      "source-availability explanation"));
        } else {
            // Only the two thermal variants are left for this branch. A variant newly added to the
            // list above would land here as well and needs a branch of its own.
            const QString label =
                variant == Variant::thermalWarning ? QStringLiteral("温度偏高") : QStringLiteral("系统高温");
            run.record(miniJoinedTexts(*fixture).contains(label),
                       state +
                           QStringLiteral(": thermal status has an explicit accessible label in addition to color"));
        }
        // The picture is taken after the presses, so the settings state is shown as its script
        // left it and the four-column state shows its second page.
        if (run.output)
            run.record(fixture->writeSnapshot(run.outputPath(QStringLiteral("mini-") + state + QStringLiteral(".png"))),
                       state + QStringLiteral(": alternate state renders offscreen"));
        fixture->tearDown();
    }
    if (run.output) {
        // Sorted keys, as QJsonObject keeps them; a failed write costs no check.
        QSaveFile file(run.outputPath(QStringLiteral("mini-geometry.json")));
        // The data goes to a temporary file and replaces the old one only on commit, so an
        // interrupted write does not leave half a file under the final name.
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray bytes = QJsonDocument(run.geometry).toJson(QJsonDocument::Indented);
            // The indented form ends with a newline, which is dropped so that the file ends with
            // the closing bracket.
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            file.write(bytes);
            file.commit();
        }
    }
}

// ----- 50.113: the named actions on a presented fixture -----

void miniActionsScenario(MiniRun &run, const QStringList &arguments)
{
    // A guarded pointer, which becomes null if the window is destroyed while the scenario runs.
    QPointer<QWidget> frontmost = QApplication::activeWindow();
    auto fixture = run.make(false, Variant::normal, true, 978, 32, 220, 0.7, QStringLiteral("actions"));
    QWidget *host = &fixture->host();
    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    // The edit button serves as the sign that the panel's accessible elements are in place. A
    // presentation that fails is recorded, and the scenario continues all the same.
    const bool ready = presentNativeUIFixture(
        &fixture->window(),
        [&] { return NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("mini-configure"), host); },
        presentation);
    run.record(ready, QStringLiteral("named accessibility actions have an explicitly foreground native fixture"));
    fixture->settle();
    // At this width the seven default cards fit on one page, so each can be pressed without
    // paging. The newest entry of the opened list must be the card just pressed.
    for (const WorkbenchMiniCardID &card : miniDefaultCards()) {
        const QString id = QString::fromStdString(card.rawValue);
        run.record(Checks::press(QStringLiteral("mini-card-") + id, host),
                   id + QStringLiteral(": whole card activates"));
        run.record(!fixture->state.opened.empty() && fixture->state.opened.back() == card,
                   id + QStringLiteral(": whole card preserves its route identity"));
    }
    run.record(Checks::press(QStringLiteral("mini-configure"), host), QStringLiteral("layout editing is reachable"));
    fixture->settle();
    {
        // While editing, the configure button acts as the confirm button, so its frame can be
        // compared with that of cancel.
        const auto nodes = Checks::nodes(host);
        const auto cancel = Checks::frame(QStringLiteral("mini-cancel"), nodes, *fixture);
        const auto confirm = Checks::frame(QStringLiteral("mini-configure"), nodes, *fixture);
        if (cancel && confirm)
            run.record(std::abs(cancel->width() - confirm->width()) < 0.5 &&
                           std::abs(cancel->height() - confirm->height()) < 0.5 && cancel->width() <= 28 &&
                           cancel->height() <= 28,
                       QStringLiteral("cancel and confirm share the same compact icon geometry"));
        else
            run.record(false, QStringLiteral("compact edit actions expose measurable bounds"));
    }
    // The presses above have filled this list, so a later navigation shows up as a change of its
    // length.
    const std::size_t opened = fixture->state.opened.size();
    // The second press is tried only if the first finds nothing, so the result is false only when
    // neither control can be pressed.
    const bool context = Checks::press(QStringLiteral("mini-open-context-date"), host) ||
                         Checks::press(QStringLiteral("mini-open-context-weather"), host);
    run.record(!context, QStringLiteral("layout editing hides context navigation controls"));
    Checks::press(QStringLiteral("mini-card-codex"), host);
    fixture->settle();
    run.record(fixture->state.opened.size() == opened, QStringLiteral("editing a card never navigates away"));
    run.record(Checks::systemAction(QStringLiteral("后移"), QStringLiteral("mini-card-codex")),
               QStringLiteral("editing exposes a native reorder action"));
    fixture->settle();
    {
        const auto nodes = Checks::nodes(host);
        const auto codex = Checks::frame(QStringLiteral("mini-card-codex"), nodes, *fixture);
        const auto claude = Checks::frame(QStringLiteral("mini-card-claude"), nodes, *fixture);
        // Comparing the tops relies on the two cards standing one above the other in a column,
        // with codex first until the move.
        if (codex && claude)
            run.record(claude->top() < codex->top(),
                       QStringLiteral("native reorder changes the visible draft order before saving"));
        else
            run.record(false, QStringLiteral("native reorder retains both measurable quota cards"));
    }
    // The stored order must still be the built-in one, which shows that the move above changed
    // only the draft.
    run.record(fixture->state.preferences.cardOrder == WorkbenchMiniCardID::builtIn(),
               QStringLiteral("native reorder action does not persist until save"));
    run.record(Checks::systemAction(QStringLiteral("隐藏卡片"), QStringLiteral("mini-card-codex")),
               QStringLiteral("editing exposes a native hide action"));
    fixture->settle();
    run.record(!Checks::frame(QStringLiteral("mini-card-codex"), Checks::nodes(host), *fixture),
               QStringLiteral("native hide removes the card from the visible draft"));
    // The card has gone from the screen but not from the stored list; only the confirmation below
    // may remove it there.
    run.record(miniContains(fixture->state.preferences.visibleCards, WorkbenchMiniCardID::codex),
               QStringLiteral("native hide action also remains in the draft"));
    run.record(Checks::press(QStringLiteral("mini-configure"), host),
               QStringLiteral("accessible edits can be confirmed"));
    fixture->settle();
    // A reference into the fixture's state, so it and the iterators taken from it must not be used
    // after the teardown.
    const auto &order = fixture->state.preferences.cardOrder;
    const auto claude = std::find(order.begin(), order.end(), WorkbenchMiniCardID::claude);
    const auto codex = std::find(order.begin(), order.end(), WorkbenchMiniCardID::codex);
    // Both must still be in the stored order; a save that dropped either is not a reordered layout.
    run.record(!miniContains(fixture->state.preferences.visibleCards, WorkbenchMiniCardID::codex) &&
                   claude != order.end() && codex != order.end() && claude < codex,
               QStringLiteral("save persists the reordered layout and hidden card together"));
    fixture->tearDown();
    printCheckLine("Mini appearance checks: " + std::to_string(run.counts.checks) + " checks, " +
                   std::to_string(run.counts.failures) + " failures");
    // Gives activation back to the window that had it, provided that window still exists and is
    // not active already.
    if (frontmost && frontmost != QApplication::activeWindow())
        frontmost->activateWindow();
}

} // namespace

void WorkbenchMiniAppearanceChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    // Adds this run's counts to the caller's, so checks recorded earlier are kept.
    counts += runWith(arguments, Options{});
}

CheckCounts WorkbenchMiniAppearanceChecks::runWith(const QStringList &arguments, const Options &options)
{
    MiniRun run{options, {}, std::nullopt, {}};
    // An explicit folder wins; the environment variable is read only when there is none and the
    // options allow it. With neither, nothing is written.
    std::optional<QString> folder = options.outputFolder;
    if (!folder && !options.ignoreEnvironmentFolder && qEnvironmentVariableIsSet("QUORVEL_MINI_OUTPUT"))
        folder = qEnvironmentVariable("QUORVEL_MINI_OUTPUT");
    if (folder) {
        // A folder that cannot be made costs no check here; the writes into it fail their own.
        QDir().mkpath(*folder);
        run.output = QDir(*folder);
    }
    run.record(NativeUIFixtureAccessibility::probeBridge(arguments, false),
               QStringLiteral("Mini native accessibility bridge is available without presenting windows"));
    // Lives until the function returns, so the early returns below restore the palette too.
    const MiniSavedPalette saved;
    // The background scenario runs alone under this argument; packing, geometry, states and
    // actions are skipped.
    if (arguments.contains(QStringLiteral("--mini-background-check"))) {
        miniBackgroundScenario(run);
        return run.counts;
    }
    miniPackingChecks(run);
    miniGeometryScenario(run);
    miniStatesScenario(run);
    // Ends the run before the actions scenario, the one that presents a window, so this mode can
    // run without taking the foreground.
    if (arguments.contains(QStringLiteral("--offscreen-only"))) {
        printCheckLine("Mini offscreen layout: " + std::to_string(run.counts.checks) + " checks, " +
                       std::to_string(run.counts.failures) + " failures");
        return run.counts;
    }
    miniActionsScenario(run, arguments);
    return run.counts;
}

// ----- 50.102: the drag fixture -----

namespace {

/// The shown drag fixture and its 0.2 s report, alive until the program quits.
class MiniDragStand final : public QObject
{
public:
    // The application object is the parent, so the stand outlives the function that creates it.
    explicit MiniDragStand(int width) : QObject(qApp)
    {
        m_fixture = std::make_unique<Fixture>(false, Variant::normal, true, width, 32, 220, 0.7);
        m_fixture->window().setWindowTitle(QStringLiteral("Mini drag fixture — ") + QString::number(width));
        // Used only when no screen is reported, so that the window still gets a definite position.
        QRect screen(0, 0, 1440, 900);
        if (QScreen *primary = QGuiApplication::primaryScreen())
            screen = primary->availableGeometry();
        // Puts the window's middle on the screen's middle. With the fallback area, whose centre is
        // (719, 449), a width of 978 gives x = 719 - 489 = 230.
        m_fixture->window().move(int(screen.center().x() - width * 0.5),
                                 int(screen.center().y() - m_fixture->window().height() * 0.5));
        m_timer.setInterval(200);
        connect(&m_timer, &QTimer::timeout, this, &MiniDragStand::report);
        // The fixture holds widgets, which must be gone before the application object is
        // destroyed, so it is ended on the quit signal and not left to the parent's cleanup.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &MiniDragStand::end);
    }
    // Calling end() again after the quit signal does nothing more, because the fixture pointer is
    // already null by then.
    ~MiniDragStand() override { end(); }

    Fixture &fixture() { return *m_fixture; }
    // Reports once at once, so a reader does not have to wait for the first timer tick.
    void start()
    {
        report();
        m_timer.start();
    }

private:
    static void write(const QString &line)
    {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        // Flushed after every line, since output to a pipe is buffered and a waiting reader would
        // otherwise see the lines late.
        std::fflush(stdout);
    }
    void report()
    {
        // The fixture is null once the stand has ended.
        if (!m_fixture)
            return;
        // Writes a line only when the save counter has changed, so several saves between two ticks
        // give one line with the latest state.
        if (m_fixture->state.saves != m_lastSaves) {
            write(Checks::dragSaveLine(*m_fixture));
            m_lastSaves = m_fixture->state.saves;
        }
        const QString observation = Checks::dragObservation(*m_fixture);
        // Compared with the last line written, so a panel that nobody touches prints nothing more.
        if (observation != m_lastObservation) {
            write(QStringLiteral("MINI_DRAG_OBSERVED ") + observation);
            m_lastObservation = observation;
        }
    }
    // Stops the timer first so that no report follows, then tears the fixture down before
    // releasing it.
    void end()
    {
        m_timer.stop();
        if (m_fixture)
            m_fixture->tearDown();
        m_fixture.reset();
    }

    std::unique_ptr<Fixture> m_fixture;
    QTimer m_timer;
    // Starts at -1, which no count of saves equals, so the first report writes a save line even
    // before anything was saved.
    std::int64_t m_lastSaves = -1;
    QString m_lastObservation;
};

} // namespace

// Records no checks. It sets the stand up, prints one announcement and returns, leaving the event
// loop to keep the reports going.
void WorkbenchMiniAppearanceChecks::runDragFixture(CheckCounts &, const QStringList &arguments)
{
    // An unset variable and an empty one both read as empty bytes, so whether it is set is passed
    // along separately.
    const int width =
        dragWidth(qgetenv("QUORVEL_MINI_DRAG_WIDTH"), qEnvironmentVariableIsSet("QUORVEL_MINI_DRAG_WIDTH"));
    // The palette goes back when the stand ends with the program.
    auto *saved = new MiniSavedPalette;
    // Slots run in the order they were connected, so the palette is put back before the stand,
    // connected on the next line, tears its fixture down.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [saved] { delete saved; });
    // Not deleted here: the application object owns it as its parent.
    auto *stand = new MiniDragStand(width);
    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    QWidget *host = &stand->fixture().host();
    const bool mounted = presentNativeUIFixture(
        &stand->fixture().window(),
        [host] { return NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("mini-configure"), host); },
        presentation);
    // Goes out before the first report, so a reader learns the width and whether the panel was
    // mounted ahead of any observation.
    const QByteArray announcement = "MINI_DRAG_FIXTURE width=" + QByteArray::number(width) +
                                    " mounted=" + (mounted ? "true" : "false") +
                                    " synthetic=true; awaiting CUA interaction until app termination\n";
    std::fwrite(announcement.constData(), 1, std::size_t(announcement.size()), stdout);
    std::fflush(stdout);
    // Started last, after the window has been presented, so the first observation describes the
    // panel as it was put on screen.
    stand->start();
}

} // namespace QuorvelDarireri
