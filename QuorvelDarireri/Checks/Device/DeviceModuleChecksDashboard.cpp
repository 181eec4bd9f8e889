/*
 * Takes the dashboard grid through its normal, edit, wide and compact states and records what
 * tiles, layout and opened card look like after each step. A fixture holds the view beside the
 * suite model; its configure calls switch the state, and results are read from tile geometry, the
 * view's live layout and the model's stored one. The stored layout captured early is the
 * yardstick, so each step that changes the model undoes its change before the next one. At the end
 * the view is detached from the model, while the run keeps the fixture alive.
 */
#include "QuorvelDarireri/Checks/Device/DeviceCheckFixtures.h"
#include "QuorvelDarireri/Checks/Device/DeviceModuleCheckRun.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceResizeEdge.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <memory>
#include <set>

namespace QuorvelDarireri {

namespace DeviceModuleChecksDashboardParts {
namespace {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceResizeEdge;

constexpr int kViewWidth = 864;
constexpr int kViewHeight = 620;
constexpr int kWideWidth = 1360;
constexpr double kWideMinimumHeight = 740;
constexpr int kCompactWidth = 728;
constexpr int kSummaryHeight = 200;
// The profile strip's 100 plus a gap of 12.
constexpr int kSummaryTop = 112;
// Buttons are found by comparing accessible names in full, so these texts must match the tile's
// own exactly. The first is expected to be absent, the second to be found.
const QString kOpenCPULabel = QStringLiteral("打开CPU 使用率");
const QString kHideCPULabel = QStringLiteral("隐藏CPU 使用率");
const std::vector<DeviceCardID> kSummaryCards{DeviceCardID::memory, DeviceCardID::storage, DeviceCardID::thermal};

/// The grid under test, never placed in a shown window: the checks lay it out and hand it their pointer points
/// themselves.
struct DashboardFixture
{
    // Held by reference: the model must outlive the fixture.
    DeviceStatusModel &model;
    DeviceDashboardView view;
    /// The last card the view's `open` callback received.
    std::shared_ptr<std::optional<DeviceCardID>> opened = std::make_shared<std::optional<DeviceCardID>>();

    // The size is set before the first configure, so the first projection already has the width
    // the expected frames are based on.
    explicit DashboardFixture(DeviceStatusModel &model) : model(model) { view.resize(kViewWidth, kViewHeight); }

    void configure(bool editing, bool expanded, double minimumHeight, bool recording)
    {
        // Without recording, the callback drops the card, and `opened` keeps whatever an earlier
        // step left in it.
        std::function<void(DeviceCardID)> open = [](DeviceCardID) {};
        if (recording)
            open = recordOpenedCard(opened);
        view.configure(&model, editing, false, ZazovoruVoda::DarireriTheme::arWorld,
                       ZazovoruVoda::DarireriAppearance::system, expanded, 0.7, 1, minimumHeight, std::move(open),
                       [](double) {});
    }
    /// Normal mode with the recording callback.
    void standard() { configure(false, false, 0, true); }
    void edit() { configure(true, false, 0, false); }

    DeviceDashboardTile *tile(DeviceCardID id) const { return view.tile(id); }
    std::optional<QRect> frame(DeviceCardID id) const
    {
        // A card that is not mounted gives no frame, and comparing that with an expected rectangle
        // is simply false, so a missing tile fails its check instead of crashing the run.
        DeviceDashboardTile *found = tile(id);
        return found ? std::optional<QRect>(found->geometry()) : std::nullopt;
    }
    std::optional<QPointF> centre(DeviceCardID id) const
    {
        const auto found = frame(id);
        // Goes through QRectF because QRect's own centre works with the last pixel and whole
        // numbers: for the CPU frame (0, 324, 426, 240) this gives (213, 444), not (212, 443).
        return found ? std::optional<QPointF>(QRectF(*found).center()) : std::nullopt;
    }
    bool hasHeight(DeviceCardID id, int height) const
    {
        const auto found = frame(id);
        return found && found->height() == height;
    }
    /// Every listed card is mounted and exactly a summary high; with `band`, its top edge is also the band's.
    bool summaries(bool band) const
    {
        for (const DeviceCardID id : kSummaryCards) {
            const auto found = frame(id);
            if (!found || found->height() != kSummaryHeight || (band && found->top() != kSummaryTop))
                return false;
        }
        return true;
    }
    /// The drag placeholder, when the view shows one.
    DeviceDashboardTile *ghostTile() const
    {
        // Asks isHidden rather than isVisible: the view is never shown, so isVisible would be
        // false for every child and no placeholder would ever be found.
        for (DeviceDashboardTile *candidate :
             view.findChildren<DeviceDashboardTile *>(QString(), Qt::FindDirectChildrenOnly))
            if (candidate->isGhost() && !candidate->isHidden())
                return candidate;
        return nullptr;
    }
    bool allTilesOpaque() const
    {
        // Compared exactly with 1.0, so a tile left even slightly faded after a drag fails.
        for (const auto &entry : view.cards())
            if (view.tileAlpha(entry.first) != 1.0)
                return false;
        return true;
    }
    bool layoutIs(const ZazovoruVoda::DeviceDashboardLayout &layout) const { return model.dashboardLayout() == layout; }

    // The pointer, as the tiles hand it on: points in the grid's coordinates; the view is its own window.
    void begin(DeviceCardID card, QPointF point, std::optional<DeviceResizeEdge> edge)
    {
        view.beginInteraction(card, point, point, edge);
    }
};

std::vector<QAbstractButton *> buttonsOf(const QWidget *tile)
{
    // Direct children only: a button nested deeper inside the tile's content is not counted as one
    // of its controls.
    const auto found = tile->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    return std::vector<QAbstractButton *>(found.begin(), found.end());
}

QAbstractButton *buttonLabelled(const QWidget *tile, const QString &label)
{
    for (QAbstractButton *button : buttonsOf(tile))
        if (button->accessibleName() == label)
            return button;
    return nullptr;
}

/// Hidden as the user would find it once the dashboard shows: the view itself is never shown here.
bool allButtonsHidden(const QWidget *tile)
{
    // isVisibleTo asks whether the button would show if the tile did. Plain isVisible is false
    // throughout an unshown view, so the check could never fail. A tile without buttons passes.
    for (QAbstractButton *button : buttonsOf(tile))
        if (button->isVisibleTo(tile))
            return false;
    return true;
}

/// What a press at a point of the grid would reach: the widget under it that takes the mouse.
QWidget *hitTest(const QWidget &view, QPointF point)
{
    // childAt works on whole pixels, so the point is rounded first; the answer is null where no
    // child lies.
    return view.childAt(point.toPoint());
}

std::optional<ZazovoruVoda::DeviceCardPreference> liveCard(const DeviceDashboardView &view, DeviceCardID id)
{
    // Reads the view's own layout, which follows a resize or drag in progress, whereas the model's
    // layout shows what has been stored.
    return DeviceModuleChecks::cardPreference(id, view.layoutValue().cards);
}

} // namespace
} // namespace DeviceModuleChecksDashboardParts

using namespace DeviceModuleChecksDashboardParts;

void runDeviceDashboardChecks(DeviceModuleCheckRun &run)
{
    // Leaving here records no check at all and leaves the run's dashboard and reference layout
    // unset.
    if (!run.suiteModel)
        return;
    DeviceStatusModel &model = *run.suiteModel;
    // Kept to the end of the run like the other fixture objects; it has no observers left after the last check.
    const auto owned = std::make_shared<DashboardFixture>(model);
    // The run holds it as a pointer to void, so its header need not know the fixture; the shared
    // pointer still destroys it as the right type.
    run.dashboard = owned;
    DashboardFixture &fixture = *owned;
    DeviceDashboardView &view = fixture.view;

    // ----- normal mode -----
    fixture.standard();
    run.record(dashboardHasSixTiles(view), "native hardware dashboard mounts six independent default cards");
    run.record(fixture.frame(DeviceCardID::profile) == QRect(0, 0, kViewWidth, 100),
               "normal device profile uses a full-width readable hardware strip");
    // Two widths of 426 with a gap of 12 fill the 864. The top edge follows from the band above:
    // 112 + 200 + 12 = 324.
    run.record(fixture.frame(DeviceCardID::cpu) == QRect(0, 324, 426, 240) &&
                   fixture.frame(DeviceCardID::processes) == QRect(438, 324, 426, 240),
               "CPU and processes share the balanced half-width bottom band");
    run.record(fixture.summaries(true), "all three hardware summaries share the same compact 200-point band");
    {
        // A set makes the order of the hidden cards irrelevant, while the comparison still fails
        // if any third card is hidden.
        std::set<DeviceCardID> hidden;
        for (const auto &card : hiddenDashboardCards(model.dashboardLayout().cards))
            hidden.insert(card.id);
        run.record(!fixture.tile(DeviceCardID::network) && !fixture.tile(DeviceCardID::traffic) &&
                       hidden == std::set<DeviceCardID>{DeviceCardID::network, DeviceCardID::traffic},
                   "network detail cards remain available as hidden preferences instead of duplicating the network "
                   "monitor by default");
    }
    // Must be taken before the first step that tries to change the layout, since the later
    // comparisons and undo steps rely on it as the starting state.
    run.referenceLayout = model.dashboardLayout();
    const ZazovoruVoda::DeviceDashboardLayout &reference = *run.referenceLayout;

    // Both branches record the same title, so a missing tile shows up as a failed check and the
    // total number of checks stays the same.
    if (const auto centre = fixture.centre(DeviceCardID::profile)) {
        fixture.begin(DeviceCardID::profile, *centre, std::nullopt);
        // This point lies inside the CPU card (x 0 to 426, y 324 to 564), so a drag that was
        // wrongly accepted would have a card to displace.
        view.updateInteraction(QPointF(30, 420));
        view.endInteraction(QPointF(30, 420));
        run.record(!view.interactionStarted() && fixture.layoutIs(reference),
                   "normal mode cannot drag or reorder cards");
    } else {
        run.record(false, "normal mode cannot drag or reorder cards");
    }

    // The same resize call is made again in edit mode further down, where it must take effect;
    // here neither call may reach the stored layout.
    view.moveCard(DeviceCardID::profile, true);
    view.resizeCard(DeviceCardID::memory, true, true);
    run.record(fixture.layoutIs(reference), "normal mode rejects keyboard layout mutations");

    DeviceDashboardTile *cpu = fixture.tile(DeviceCardID::cpu);
    // The pointer is tested first because both helpers use the tile without checking it.
    run.record(cpu && !buttonLabelled(cpu, kOpenCPULabel) && allButtonsHidden(cpu),
               "ordinary cards have no separate detail arrow and keep edit controls hidden");
    if (cpu) {
        const QRect frame = cpu->geometry();
        // The event wants the point in the tile's own coordinates, then in the window's and the
        // screen's; the latter two are mapped from this one.
        const QPointF inside = QRectF(frame).center() - QPointF(frame.topLeft());
        QEnterEvent enter(inside, cpu->mapTo(cpu->window(), inside), cpu->mapToGlobal(inside));
        // sendEvent delivers at once, so the tile has already reacted when the next line looks at
        // it.
        QCoreApplication::sendEvent(cpu, &enter);
        // The hit must be the tile itself, not a child of it. For the expected CPU frame the point
        // is (406, 348), near the top right corner.
        run.record(allButtonsHidden(cpu) && cpu->geometry() == frame &&
                       hitTest(view, QPointF(frame.x() + frame.width() - 20, frame.y() + 24)) == cpu,
                   "hover keeps the former arrow area part of the whole card without adding a control or changing "
                   "layout");
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(cpu, &leave);
        // The order matters: the press happens only if the body was hit, and `opened` is read
        // after the press. If no card was received, the empty value compares unequal and the check
        // fails.
        run.record(hitTest(view, QRectF(frame).center()) == cpu && cpu->performPress() &&
                       *fixture.opened == DeviceCardID::cpu && fixture.layoutIs(reference),
                   "leaving the card preserves its full body hit target and accessible destination without a layout "
                   "change");
    } else {
        run.record(false, "hover keeps the former arrow area part of the whole card without adding a control or "
                          "changing layout");
        run.record(false, "leaving the card preserves its full body hit target and accessible destination without a "
                          "layout change");
    }

    // This changes the stored layout, so the view is configured again before the tile is looked
    // up.
    model.updateCard(DeviceCardID::network, &DeviceModuleChecks::showCardEdit);
    fixture.standard();
    run.record(fixture.tile(DeviceCardID::network) != nullptr,
               "an explicitly added optional network card mounts without deleting the hardware cards");
    view.activateCard(DeviceCardID::network);
    run.record(*fixture.opened == DeviceCardID::network,
               "the optional network card sends its identity to the shared module router");
    // Takes the network card back out, so the layout equals the reference again for the edit
    // checks. Traffic is hidden there, so the next activation tests a card that has no tile.
    model.undoLayoutChange();
    view.activateCard(DeviceCardID::traffic);
    run.record(*fixture.opened == DeviceCardID::traffic,
               "traffic card identity remains supported by the shared module router");

    // ----- edit mode -----
    fixture.edit();
    // A pull of only 5 points must show as 205 on the placeholder, that is, follow the pointer
    // instead of jumping to the next size. Cancelling leaves nothing to undo.
    if (const auto centre = fixture.centre(DeviceCardID::memory)) {
        fixture.begin(DeviceCardID::memory, *centre, DeviceResizeEdge::s);
        view.updateInteraction(*centre + QPointF(0, 5));
        DeviceDashboardTile *ghost = fixture.ghostTile();
        run.record(ghost && ghost->geometry().height() == kSummaryHeight + 5,
                   "summary edge resize starts smoothly at its 200-point projected height");
        view.cancelInteraction();
    } else {
        run.record(false, "summary edge resize starts smoothly at its 200-point projected height");
    }

    for (const auto &[edge, raw] : ZazovoruVoda::EnumCases<DeviceResizeEdge>::values) {
        const QString name = QString::fromLatin1(raw.data(), qsizetype(raw.size()));
        // Each edge starts from a freshly configured view, and the centre is read again rather
        // than carried over from the previous edge.
        fixture.edit();
        const auto centre = fixture.centre(DeviceCardID::cpu);
        if (centre) {
            // The letters of the edge's name choose the direction, so the pull always makes the
            // card larger: a name with both w and n moves by (-60, -60), one with neither by (60,
            // 60).
            const QPointF offset(name.contains(QLatin1Char('w')) ? -60 : 60,
                                 name.contains(QLatin1Char('n')) ? -60 : 60);
            fixture.begin(DeviceCardID::cpu, *centre, edge);
            view.updateInteraction(*centre + offset);
        }
        run.record(centre && view.interactionStarted(), name + QStringLiteral(" begins a live native resize"));
        const auto live = liveCard(view, DeviceCardID::cpu);
        // Read while the resize is still open. The same 8 by 5 is expected for each edge, so the
        // result must not depend on the side that was pulled.
        run.record(centre && live && live->columns == 8 && live->rows == 5,
                   name + QStringLiteral(" snaps to a readable content preset"));
        view.cancelInteraction();
        // Checked straight after the cancel, without configuring the view again: it must have
        // returned to the stored layout by itself.
        run.record(!view.interactionStarted() && view.layoutValue() == model.dashboardLayout() &&
                       fixture.tile(DeviceCardID::cpu) && view.tileAlpha(DeviceCardID::cpu) == 1.0 &&
                       !fixture.ghostTile(),
                   name + QStringLiteral(" cancellation restores layout and removes ghost"));
    }

    if (const auto centre = fixture.centre(DeviceCardID::cpu)) {
        const QPointF end = *centre + QPointF(60, 0);
        fixture.begin(DeviceCardID::cpu, *centre, DeviceResizeEdge::e);
        view.updateInteraction(end);
        view.endInteraction(end);
        // Looks in the model, not the view, because only ending the interaction, unlike cancelling
        // it, is meant to store the new size.
        const auto stored = DeviceModuleChecks::cardPreference(DeviceCardID::cpu, model.dashboardLayout().cards);
        run.record(stored && stored->columns == 8, "completed native resize persists");
        // Undone only in this branch, since without a tile nothing was stored and an undo could
        // take back some other change.
        model.undoLayoutChange();
    } else {
        run.record(false, "completed native resize persists");
    }

    fixture.edit();
    if (const auto centre = fixture.centre(DeviceCardID::cpu)) {
        // No edge means the whole card is moved rather than resized.
        fixture.begin(DeviceCardID::cpu, *centre, std::nullopt);
        // The point (20, 20) is in the top left corner, where the profile strip sits, so the CPU
        // card has to become first in the live layout.
        view.updateInteraction(QPointF(20, 20));
        run.record(view.interactionStarted() && !view.layoutValue().cards.empty() &&
                       view.layoutValue().cards.front().id == DeviceCardID::cpu,
                   "edit drag inserts card while other cards make room");
    } else {
        run.record(false, "edit drag inserts card while other cards make room");
    }
    // Ends the drag before the stored layout is compared and before the keyboard step below.
    view.cancelInteraction();
    run.record(fixture.layoutIs(reference) && fixture.allTilesOpaque(), "drag cancellation restores all tiles");

    // The view is still in edit mode from the drag above, which is why this call is accepted now.
    view.resizeCard(DeviceCardID::memory, true, true);
    const auto memory = DeviceModuleChecks::cardPreference(DeviceCardID::memory, model.dashboardLayout().cards);
    run.record(memory && memory->columns == 6, "keyboard resizing uses the same size presets");
    model.undoLayoutChange();

    // ----- wide and compact projections -----
    view.resize(kWideWidth, view.height());
    // The height stays at 620; the 740 goes in as a separate minimum. Edit mode is on because the
    // hide button is inspected below.
    fixture.configure(true, true, kWideMinimumHeight, false);
    // The profile is 112 high here instead of 100, so the summaries are asked only for their
    // height, not for their normal top edge.
    run.record(fixture.hasHeight(DeviceCardID::profile, 112) && fixture.summaries(false),
               "wide view keeps profile and hardware summaries at content height");
    // The extra height goes to this row, 272 against 240 in the normal view, while the summaries
    // stay at 200.
    run.record(fixture.hasHeight(DeviceCardID::cpu, 272) && fixture.hasHeight(DeviceCardID::processes, 272) &&
                   !fixture.tile(DeviceCardID::network) && !fixture.tile(DeviceCardID::traffic),
               "wide view grows only useful CPU and process content without reviving hidden network cards");
    {
        DeviceDashboardTile *wideCPU = fixture.tile(DeviceCardID::cpu);
        QAbstractButton *hide = wideCPU ? buttonLabelled(wideCPU, kHideCPULabel) : nullptr;
        run.record(hide && hide->width() == 28,
                   "wide view preserves the shared 28-point icon target rather than scaling the entire card");
    }

    view.resize(kCompactWidth, view.height());
    fixture.configure(false, false, 0, false);
    const auto processes = fixture.frame(DeviceCardID::processes);
    // The row takes all 728 points instead of sharing them. Comparing the model as well shows that
    // a narrower view only projects the layout and does not rewrite it.
    run.record(fixture.layoutIs(reference) && processes && processes->width() == kCompactWidth,
               "compact projection preserves preferences and gives processes a full-width row");

    // The dashboard is done: it stops following the model, which the sampling checks drive on their own.
    view.configure(nullptr, false, false, ZazovoruVoda::DarireriTheme::arWorld,
                   ZazovoruVoda::DarireriAppearance::system, false);
}

} // namespace QuorvelDarireri
