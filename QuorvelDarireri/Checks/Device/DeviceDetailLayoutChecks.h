#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QAccessible>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QAccessibleInterface;
class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;
struct WorkbenchNativeChecksStack;

/// The geometry of the real device page in a workbench window, measured through the accessibility tree of the
/// window's content view: the capacity rows of the memory and storage cards, the detail pages' card rows, notices,
/// actions and the network page's picker and linked card, at three window sizes. Frames are global (screen)
/// rectangles in points with y growing downward, so a frame's top edge is its smallest y.
namespace DeviceDetailLayoutChecks {

/// A measured element: its frame, or none when absent.
using Frame = std::optional<QRectF>;

/// One window layout of the run.
struct WindowLayout
{
    QSize contentSize;
    /// The width a row of detail cards spans at this size.
    double contentWidth = 0;
    /// "1120×758".
    QString name;
};
/// 1120×758 (W 1070), 960×720 (W 910) and 1728×993 (W 1360), in that order.
const std::vector<WindowLayout> &windowLayouts();

/// The whole suite on the model and the window that shows it: 33 checks at each window size, DETAIL lines and a
/// summary; window frame, route, device detail and a customised dashboard layout are put back afterwards. Without
/// a content view, with sampling running or with a modal up it records one failed check and returns at once.
CheckCounts run(WorkbenchAppModel &model, QWidget *window);
/// The suite as nested in the workbench native checks: an isolated workbench with a device module that never
/// samples, in a folder below the run's root, shown, measured and taken down again.
CheckCounts runNested(WorkbenchNativeChecksStack &stack);

/// The checks of one mount at one window layout, on the mounted content view (Parts of the run, for tests).
void checkDashboardCapacity(CheckCounts &counts, QWidget *root, const WindowLayout &layout);
void checkDetailCards(CheckCounts &counts, QWidget *root, const WindowLayout &layout, const QString &page);
void checkNotice(CheckCounts &counts, QWidget *root, const WindowLayout &layout, const QString &page);
void checkCoreComposition(CheckCounts &counts, QWidget *root, const WindowLayout &layout);
void checkCleaningAction(CheckCounts &counts, QWidget *root, const WindowLayout &layout, bool expected);
void checkNetworkPage(CheckCounts &counts, QWidget *root, const WindowLayout &layout);
/// The card identifiers of a detail page ("cpu", "thermal", "storage"), in row order.
QStringList detailCardIdentifiers(const QString &page);

/// Lays the content view out and evaluates `ready` until it holds (then settles 30 ms and lays out once more) or
/// `timeout` has passed. Answers whether it held.
bool waitForMount(QWidget *contentView, const std::function<bool()> &ready,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

/// The largest non-empty frame of an element with the identifier under root (the root included), walking child
/// widgets and accessible children depth first, at most 8192 objects; equal areas keep the first met.
Frame accessibilityFrame(const QString &identifier, QWidget *root);
/// The role of the first element with the identifier that has one.
std::optional<QAccessible::Role> accessibilityRole(const QString &identifier, QWidget *root);
/// An element's child widgets followed by its accessible children that are not those widgets.
std::vector<QAccessibleInterface *> accessibilityChildren(QAccessibleInterface *element);
/// The frames of the identifiers that are found, in list order.
std::vector<QRectF> cardFrames(const QStringList &identifiers, QWidget *root);
/// The line height of the text in the system font at the size, rounded up to a whole point.
double glyphHeight(const QString &text, double size);
/// Two equal cards filling a row with a 12 pt gap, the button card to the right of its peer.
bool linkedRowFills(const QRectF &button, const QRectF &peer, double half);
/// Every card found, holding static texts, each inside its card's frame grown by 1 pt.
bool staticTextStaysInside(const QStringList &identifiers, QWidget *root);

/// "(x, y, w, h)" for a frame, "nil" for an absent one, "[a, b]" for a list.
QString frameText(const Frame &frame);
QString framesText(const std::vector<QRectF> &frames);
/// The shortest decimal form that reads back as the value, ".0" after a whole number.
QString numberText(double value);

} // namespace DeviceDetailLayoutChecks
} // namespace QuorvelDarireri
