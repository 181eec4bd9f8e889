#pragma once

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace QuorvelDarireri {

/// The live probes of the cleaning page suite: controls are found by identifier (object name or accessible name)
/// below the fixture window's content view, never by position or type; frames are screen rectangles in logical
/// pixels, y down (see SpaceCleaningNativeLayout).
namespace SpaceCleaningNativeProbes {

/// At most this many objects are visited by one walk.
constexpr int kMaximumNodes = 8192;

/// Every widget reachable from `root` through its children and its accessible children, the root first, each once,
/// depth first in the order a last-in-first-out stack gives.
std::vector<QWidget *> accessibilityElements(QWidget *root);
/// The first element in walk order carrying the identifier, whatever its frame.
QWidget *findElement(const QString &identifier, QWidget *root);
/// The largest non-empty on-screen frame among the shown elements carrying the identifier (the first on a tie);
/// nothing when none has one. No layout pass: callers wait first.
SpaceCleaningNativeLayout::Frame accessibilityFrame(const QString &identifier, QWidget *root);
/// A frame lookup bound to a root, for the layout scenarios.
SpaceCleaningNativeLayout::FrameOf frameLookup(QWidget *root);
/// The accessible names (labels) and values of the elements carrying the identifier (with everything below them when
/// `includeDescendants`), joined by single blanks; descriptions are not read.
QString accessibilityText(const QString &identifier, QWidget *root, bool includeDescendants);
SpaceCleaningNativeLayout::TextOf textLookup(QWidget *root);

/// The element's enabled state; nothing when it is absent or not shown, so a control that is hidden instead of
/// disabled never reads as disabled.
std::optional<bool> isElementEnabled(const QString &identifier, QWidget *root);
/// The method the footer shows as chosen: an option described as "已选择" (Trash first), else the selector's own
/// description.
std::optional<QString> selectedMethodTitle(QWidget *root);

/// A synthetic left click 4 points inside the element's trailing edge at its vertical centre, posted to the
/// element's window; false (nothing sent) when the element has no frame or no window.
bool clickElement(const QString &identifier, QWidget *root);

/// The scroll area under `root` whose screen rectangle differs least from the element's frame (sum of the four
/// differences below 8); nothing otherwise.
QAbstractScrollArea *scrollViewForElement(const QString &identifier, QWidget *root);
/// The largest shown scroll area lying inside the configuration card grown by 1.
QAbstractScrollArea *configurationScrollView(QWidget *root);
/// Scrolls to a fraction of the scrollable range (0 shows the top of the document).
void scrollDocument(QAbstractScrollArea *scrollView, double fraction);

/// The widget's own rendering at the device pixel ratio as PNG, written atomically as `<name>.png` into the
/// folder. Throws SpaceCleaningFixtureError ("could not allocate owned-view image", "empty owned-view image" or
/// the write error).
void captureOwnedViewImage(QWidget *view, const QString &name, const std::filesystem::path &directory);
/// The pixel bytes the view draws in a screen rectangle; nothing when the rectangle is not inside the view.
std::optional<QByteArray> captureRegionBytes(QWidget *view, const QRectF &screenRectangle);

/// Hovers the target with synthetic Qt events (the user's pointer never moves), samples a 5 × 8 patch inside its
/// left edge before and during the hover, writes "hover-<identifier>.png" and answers whether a surface appeared
/// (or stayed away) as expected while the geometry identifiers kept their frames. Prints its DETAIL line.
///
/// `allowedTint` is a tint the control lays over itself while hovered (the home cards' own): the during sample is
/// judged against the before sample under that tint, so exactly that tint over unchanged material is no change and
/// anything else (a second border, another background or material, another tint) is one.
bool probeHover(const QString &identifier, QWidget *root, const std::filesystem::path &evidence, bool expectsSurface,
                QStringList geometryIdentifiers, const QColor &allowedTint = Qt::transparent);

/// What one compact-card hover saw: changed bytes of the corner on entry (before under the card's tint against
/// during) and exit (after under the tint against during: a tint that ended leaves nothing, one that stayed counts),
/// and of the material at the left edge (before under the tint against during); nothing when a sample was missing.
/// Whether the configured hover cursor showed, whether the hit frame held.
struct CompactCardHoverReading
{
    std::optional<std::int64_t> cornerEntryChanged;
    std::optional<std::int64_t> cornerExitChanged;
    std::optional<std::int64_t> surfaceChanged;
    bool cursorMatches = false;
    bool stable = false;
};
/// Every count present and at most 11, the configured cursor shown and the frame held.
bool compactCardHoverPasses(const CompactCardHoverReading &reading);
/// The cursor shape a pointer resting at the global point would show over `widget`'s subtree: that of the deepest
/// widget there that sets one, else the arrow.
Qt::CursorShape cursorShapeAt(QWidget *widget, const QPoint &global);

/// Hovers a card of at least 60 × 60 with synthetic events, samples its top-right corner square and a sliver inside
/// its left edge before, during and after, compares the cursor with the configured hover cursor, writes
/// "hover-card-<identifier>.png" while hovering and prints its DETAIL line. False at once for a missing or smaller
/// card. Throws only when the image cannot be written. `hoverTint` is the tint the card itself lays over its whole
/// face while hovered (clear: none); the samples are judged under it.
bool probeCompactCardHover(const QString &identifier, QWidget *root, const std::filesystem::path &evidence,
                           const QColor &hoverTint = Qt::transparent);
/// The home cards' hover tint in the look the element is drawn in (`homeCardHoverTint`).
QColor homeCardHoverTint(const QString &identifier, QWidget *root);

/// The conditions the stretches wait on through CheckWait::untilLaidOut; each reads the page afresh when called.
std::function<bool()> shows(const QString &identifier, QWidget *root);
std::function<bool()> lacks(const QString &identifier, QWidget *root);
std::function<bool()> enables(const QString &identifier, QWidget *root);
/// The cleanup action reports an enabled state, and it is enabled exactly when `selectionEmpty` is false.
std::function<bool()> offersCleanup(QWidget *root, bool selectionEmpty);
std::function<bool()> showsMethodTitle(QWidget *root, const QString &title);
/// The root's size equals the requested content size exactly.
std::function<bool()> hasContentSize(QWidget *root, QSize size);

} // namespace SpaceCleaningNativeProbes
} // namespace QuorvelDarireri
