#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QAbstractScrollArea;
class QObject;
class QWidget;

namespace QuorvelDarireri {

/// The outside view the responsive layout checks take of a live workbench window: elements found by identifier
/// (object name) under a root, their frames in screen coordinates, their accessible texts, the page's primary
/// scroll area, and whether the home page has taken up the window's current width. Nothing here lays out,
/// caches or prints; every call walks the current widget tree.
namespace WorkbenchResponsiveLayoutProbes {

/// At most this many distinct objects are visited per walk; a larger tree gives a partial answer.
inline constexpr int kWalkLimit = 8192;

/// Usable screen frames (positive, finite width and height) of the visible widgets whose identifier equals
/// `identifier`, in visit order.
QList<QRectF> accessibilityFrames(const QString &identifier, QWidget *root);
QList<QRectF> accessibilityFramesWithPrefix(const QString &prefix, QWidget *root);
/// The frame of greatest area; the first visited wins a tie.
std::optional<QRectF> largestAccessibilityFrame(const QString &identifier, QWidget *root);
/// The accessible name, then the accessible value (when it has one), of every match, joined with one blank; never
/// the description.
QString accessibilityText(const QString &identifier, QWidget *root);
/// Whether a match reads as selected to an assistive client (its accessible state is selected or checked): the
/// "已选择" of a selected day.
bool accessibilitySelected(const QString &identifier, QWidget *root);
/// Presses the first match that can be pressed (a button); false when none was pressed.
bool performAccessibilityPress(const QString &identifier, QWidget *root);
/// The largest visible scroll area of the root's window under the root that lies in no other scroll area under
/// the root and meets the root's bounds.
QAbstractScrollArea *primaryScrollView(QWidget *root);
/// The page column the shell gives a page for a root of this width: the width less 2 and the 24-point gutters,
/// kept between 0 and 1360.
double pageColumnWidth(double rootWidth);
/// Whether the mounted home page lays out from the window's current width: the root is the workbench window's
/// content and fills it, the device,
/// storage and network cards lie inside the centred page column, nothing overflows sideways, and from a column of
/// 840 points the storage and network cards stand side by side in thirds with the device card above the storage
/// card.
bool homeLayoutMatchesWindow(const QWidget *window, QWidget *root);

} // namespace WorkbenchResponsiveLayoutProbes

} // namespace QuorvelDarireri
