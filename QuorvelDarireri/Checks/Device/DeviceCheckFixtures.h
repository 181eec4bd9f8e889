#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceCardPreference.h"

#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class DeviceDashboardView;

/// The small fixtures the device check suites share: what the accessibility tree under a widget says for one
/// identifier prefix, a synthetic pointer move over a fixture window, bitmap snapshots and their comparison, hover
/// renders, and the dashboard's open-card recorders. None of them prints or records a check.

/// The most objects one walk of `collectAccessibilityText` visits.
inline constexpr int kAccessibilityWalkLimit = 4096;

/// The texts of every object under `root` (root included) whose identifier (object name) begins with `prefix`:
/// its accessible name, its accessible value and the text it shows, in that order, each only when not empty,
/// joined by one blank. Depth first, the last child first; each object once; at most 4096 objects.
QString collectAccessibilityText(const QString &prefix, QObject *root);

/// Moves the synthetic pointer to `point` of the window (its own coordinates) through the window, so the widget
/// under it gets its enter, move and leave as from the window system; then lets the event loop run 140 ms.
/// Without a shown window nothing is delivered, and the pause still happens.
void postFixtureMouseMove(QWidget *window, QPointF point);

/// The rendered bytes of a region of the widget (32-bit ARGB rows); none when nothing could be rendered.
std::optional<std::vector<std::uint8_t>> snapshotBitmapBytes(QWidget *view, const QRect &region);
/// True when two snapshots of equal length differ by more than 2 in at least 8 byte positions; false for a
/// missing snapshot or different lengths.
bool bitmapsVisiblyDiffer(const std::optional<std::vector<std::uint8_t>> &first,
                          const std::optional<std::vector<std::uint8_t>> &second);
/// Writes "device-detail-hover-<name>.png" of the whole widget into the folder named by QUORVEL_HOVER_VISUAL_DIR
/// (made when missing); does nothing without the variable, and every failure is silent.
void captureHoverVisual(QWidget *view, const QString &name);

/// The layout's hidden cards, in their order.
std::vector<ZazovoruVoda::DeviceCardPreference>
hiddenDashboardCards(const std::vector<ZazovoruVoda::DeviceCardPreference> &cards);

/// An `open` callback that keeps the last card it was given in `box`.
std::function<void(ZazovoruVoda::DeviceCardID)>
recordOpenedCard(std::shared_ptr<std::optional<ZazovoruVoda::DeviceCardID>> box);
/// An `open` callback that appends every card it is given to `box`.
std::function<void(ZazovoruVoda::DeviceCardID)>
appendOpenedCard(std::shared_ptr<std::vector<ZazovoruVoda::DeviceCardID>> box);
/// The default dashboard is mounted: the view holds exactly six tiles.
bool dashboardHasSixTiles(const DeviceDashboardView &view);

} // namespace QuorvelDarireri
