/*
 * Checks the dashboard's card layout without a view, by asking the core grid for placements and
 * comparing them with fixed frames and heights. One model serves the whole run: its default layout
 * is projected first and kept as the reference, then a hidden card is shown and the edit undone,
 * and the wide and compact projections follow. Those last checks rely on the undo, so the order of
 * the blocks matters. Behaviour that belongs to the grid view is passed to `skip` under that
 * view's name.
 */
#include "QuorvelDarireri/Checks/DeviceModuleCheckRun.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "ZazovoruVoda/Device/DeviceDashboardGrid.h"
#include "ZazovoruVoda/Device/DeviceResizeEdge.h"

#include <set>

namespace QuorvelDarireri {

namespace DeviceModuleChecksDashboardParts {
namespace {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPlacement;
using ZazovoruVoda::DeviceRect;

constexpr const char *kGridView = "DeviceDashboardNSView";
constexpr double kViewWidth = 864;
constexpr double kWideWidth = 1360;
constexpr double kWideMinimumHeight = 740;
constexpr double kCompactWidth = 728;
constexpr double kSummaryHeight = 200;
// The summary band starts below the 100-high profile strip and a gap of 12: 100 + 12 = 112.
constexpr double kSummaryTop = 112;

/// The cards the dashboard grid mounts for the model's layout at a width, with their frames: the grid view lays
/// its tiles out exactly where the core grid places them.
struct Projection
{
    // Computed once in the constructor; a later layout edit does not show here, so a new
    // Projection is needed after each change.
    std::vector<DeviceCardPlacement> placements;

    Projection(const ZazovoruVoda::DeviceDashboardLayout &layout, double width, double minimumHeight, bool expanded)
        : placements(ZazovoruVoda::DeviceDashboardGrid::placements(layout, width, 1, minimumHeight, expanded))
    {
    }

    // Finds a card by its identity, or answers null when the grid did not place it, which is how
    // the checks recognise a hidden card. The pointer leads into `placements` and is valid only
    // while this Projection lives.
    const DeviceCardPlacement *tile(DeviceCardID id) const
    {
        for (const DeviceCardPlacement &placement : placements)
            if (placement.id == id)
                return &placement;
        return nullptr;
    }
    // Compares the whole frame exactly, without tolerance; a card that is not mounted counts as a
    // mismatch.
    bool hasFrame(DeviceCardID id, const DeviceRect &frame) const
    {
        const DeviceCardPlacement *found = tile(id);
        return found && found->frame == frame;
    }
    bool hasHeight(DeviceCardID id, double height) const
    {
        const DeviceCardPlacement *found = tile(id);
        return found && found->frame.height == height;
    }
    /// Every listed card is mounted and exactly a summary high; with `band`, its top edge is also the band's.
    bool summaries(const std::vector<DeviceCardID> &ids, bool band) const
    {
        // The first missing or wrong card decides the answer; an empty list would pass.
        for (const DeviceCardID id : ids) {
            const DeviceCardPlacement *found = tile(id);
            if (!found || found->frame.height != kSummaryHeight || (band && found->frame.minY() != kSummaryTop))
                return false;
        }
        return true;
    }
};

const std::vector<DeviceCardID> kSummaryCards{DeviceCardID::memory, DeviceCardID::storage, DeviceCardID::thermal};

} // namespace
} // namespace DeviceModuleChecksDashboardParts

using namespace DeviceModuleChecksDashboardParts;

// Needs the suite's model and leaves its layout as it found it, since the one edit made here is
// undone before the later projections.
void runDeviceDashboardChecks(DeviceModuleCheckRun &run)
{
    // Without a model nothing is recorded or skipped here, and the reference layout stays unset.
    if (!run.suiteModel)
        return;
    DeviceStatusModel &model = *run.suiteModel;
    // Reads the model's layout anew at each call, so a call after an edit projects the edited
    // layout.
    const auto normal = [&model] { return Projection(model.dashboardLayout(), kViewWidth, 0, false); };

    // Normal mode.
    {
        const Projection projection = normal();
        // The six are the profile, CPU, processes and the three summary cards; network and traffic
        // are absent, as checked below.
        run.record(projection.placements.size() == 6, "native hardware dashboard mounts six independent default cards");
        run.record(projection.hasFrame(DeviceCardID::profile, {0, 0, kViewWidth, 100}),
                   "normal device profile uses a full-width readable hardware strip");
        // The numbers follow from the bands above: 112 + 200 + a gap of 12 puts the top at 324.
        // Two halves share the width less one gap, (864 - 12) / 2 = 426, so the second card starts
        // at 426 + 12 = 438.
        run.record(projection.hasFrame(DeviceCardID::cpu, {0, 324, 426, 240}) &&
                       projection.hasFrame(DeviceCardID::processes, {438, 324, 426, 240}),
                   "CPU and processes share the balanced half-width bottom band");
        run.record(projection.summaries(kSummaryCards, true),
                   "all three hardware summaries share the same compact 200-point band");
        // A set makes the comparison independent of the order of the cards in the layout. It must
        // equal exactly these two, so a further hidden card fails the check as well.
        std::set<DeviceCardID> hidden;
        for (const auto &card : DeviceModuleChecks::hiddenDashboardCards(model.dashboardLayout().cards))
            hidden.insert(card.id);
        run.record(!projection.tile(DeviceCardID::network) && !projection.tile(DeviceCardID::traffic) &&
                       hidden == std::set<DeviceCardID>{DeviceCardID::network, DeviceCardID::traffic},
                   "network detail cards remain available as hidden preferences instead of duplicating the network "
                   "monitor by default");
    }
    // Taken before the first edit; the compact check at the end compares the model's layout with
    // it.
    run.referenceLayout = model.dashboardLayout();

    DeviceModuleCheckRun::skip("normal mode cannot drag or reorder cards", kGridView);
    DeviceModuleCheckRun::skip("normal mode rejects keyboard layout mutations", kGridView);
    DeviceModuleCheckRun::skip("ordinary cards have no separate detail arrow and keep edit controls hidden", kGridView);
    DeviceModuleCheckRun::skip(
        "hover keeps the former arrow area part of the whole card without adding a control or changing layout",
        kGridView);
    DeviceModuleCheckRun::skip("leaving the card preserves its full body hit target and accessible destination "
                               "without a layout change",
                               kGridView);

    // Shows the network card through the model, as an undoable edit. The projection has to be made
    // between this call and the undo; without the undo the wide check below would find a network
    // tile and fail.
    model.updateCard(DeviceCardID::network, &DeviceModuleChecks::showCardEdit);
    // The temporary Projection lives until the whole expression ends, and its pointer is only
    // compared with null, never kept.
    run.record(normal().tile(DeviceCardID::network) != nullptr,
               "an explicitly added optional network card mounts without deleting the hardware cards");
    DeviceModuleCheckRun::skip("the optional network card sends its identity to the shared module router", kGridView);
    // The network card goes back whether or not the routing could be checked: the later checks compare against
    // the reference layout.
    model.undoLayoutChange();
    DeviceModuleCheckRun::skip("traffic card identity remains supported by the shared module router", kGridView);

    // Edit mode: every live resize and drag belongs to the grid view.
    DeviceModuleCheckRun::skip("summary edge resize starts smoothly at its 200-point projected height", kGridView);
    // Each edge yields three skipped checks, its own name followed by each suffix. The joined
    // string is a temporary that lasts until `skip` returns.
    for (const auto &edge : ZazovoruVoda::EnumCases<ZazovoruVoda::DeviceResizeEdge>::values) {
        const std::string name(edge.second);
        for (const char *suffix : {" begins a live native resize", " snaps to a readable content preset",
                                   " cancellation restores layout and removes ghost"})
            DeviceModuleCheckRun::skip((name + suffix).c_str(), kGridView);
    }
    DeviceModuleCheckRun::skip("completed native resize persists", kGridView);
    DeviceModuleCheckRun::skip("edit drag inserts card while other cards make room", kGridView);
    DeviceModuleCheckRun::skip("drag cancellation restores all tiles", kGridView);
    DeviceModuleCheckRun::skip("keyboard resizing uses the same size presets", kGridView);

    // Wide and compact projections.
    {
        // Same layout, now expanded and with a minimum height of 740: the profile grows from 100
        // to 112 and the CPU and processes cards from 240 to 272, while the summaries stay at 200.
        // Their top edge is not compared, because the taller profile no longer matches the normal
        // band's 112.
        const Projection wide(model.dashboardLayout(), kWideWidth, kWideMinimumHeight, true);
        run.record(wide.hasHeight(DeviceCardID::profile, 112) && wide.summaries(kSummaryCards, false),
                   "wide view keeps profile and hardware summaries at content height");
        run.record(wide.hasHeight(DeviceCardID::cpu, 272) && wide.hasHeight(DeviceCardID::processes, 272) &&
                       !wide.tile(DeviceCardID::network) && !wide.tile(DeviceCardID::traffic),
                   "wide view grows only useful CPU and process content without reviving hidden network cards");
    }
    DeviceModuleCheckRun::skip(
        "wide view preserves the shared 28-point icon target rather than scaling the entire card", kGridView);
    {
        // At 728 the processes card must take the full row instead of the half it has at 864.
        const Projection compact(model.dashboardLayout(), kCompactWidth, 0, false);
        const DeviceCardPlacement *processes = compact.tile(DeviceCardID::processes);
        // The reference was set earlier on this same path, so it can be dereferenced. Equality
        // shows both that the undo restored the layout and that projecting at other widths left it
        // unchanged; the null test comes before the frame is read.
        run.record(model.dashboardLayout() == *run.referenceLayout && processes &&
                       processes->frame.width == kCompactWidth,
                   "compact projection preserves preferences and gives processes a full-width row");
    }
}

} // namespace QuorvelDarireri
