#pragma once

#include "ZazovoruVoda/Device/DeviceDiskSnapshot.h"
#include "ZazovoruVoda/Device/DeviceMemorySnapshot.h"

#include <QRect>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace QuorvelDarireri {

/// The usage suite's layout predicates over measured frames, with the page's own figures: 12-point gaps between
/// cards, a 560-point dialog column, 32-point action rows, 264-point Home cards. Frames are in Qt's screen
/// coordinates (y down), so a frame's top edge is its smallest y. "Within N points" means less than N apart. A
/// predicate over a missing frame has no answer, which the suite records as a failed check.
namespace UsageStatisticsLayout {

/// Measured frames in the predicates' form.
std::optional<QRectF> framed(const std::optional<QRect> &frame);
std::vector<QRectF> framed(const std::vector<QRect> &frames);

/// The container holds the frame wholly (shared edges allowed).
std::optional<bool> frameLiesInside(const std::optional<QRectF> &frame, const QRectF &container);
/// At least 248 x 208 points, between the container's left and right edges (the vertical place is not tested).
std::optional<bool> isFullSizeCard(const std::optional<QRectF> &frame, const QRectF &container);
/// Within 1 point of 32 points high, and inside the container on all four edges.
std::optional<bool> isCompactControl(const std::optional<QRectF> &frame, const QRectF &container);
/// The second frame starts at least 10 points right of the first's right edge, their top edges within 1 point.
std::optional<bool> sitsBeside(const std::optional<QRectF> &first, const std::optional<QRectF> &second);
/// Three frames left to right: equally wide, 12 points apart and each 264 points high (all within 1 point).
std::optional<bool> formEqualCardRow(const std::optional<QRectF> &a, const std::optional<QRectF> &b,
                                     const std::optional<QRectF> &c);
/// Every frame at least 247 points wide, 236 high and as wide as the first (within 1 point), its left edge not left
/// of the container's and its right edge at most 1 point beyond the container's; true for none.
bool cardsFormGridColumns(const std::vector<QRectF> &frames, const QRectF &container);
/// The frames grouped by their top edge rounded to whole points (halves away from zero), in input order.
std::map<long, std::vector<QRectF>> rowsByTopEdge(const std::vector<QRectF> &frames);
/// In every row, sorted by left edge, neighbours 12 points apart and the row's start within 1 point of the
/// leftmost frame of all; true without rows.
bool rowsAreEvenlySpaced(const std::map<long, std::vector<QRectF>> &rows, const std::vector<QRectF> &frames);
/// Every frame shows at least 60 points of its height inside the viewport; true for none.
bool framesShowInViewport(const std::vector<QRectF> &frames, const QRectF &viewport);
/// The document is taller than the scroll area's viewport; none without a scroll area.
std::optional<bool> scrollsVertically(const QAbstractScrollArea *scroll);
/// An overlay scroller that hides by itself, over content within 1 point of 560 points wide; none without one.
std::optional<bool> usesOverlayScroller(const QAbstractScrollArea *scroll);

/// "%.0f%%" of the value; none without one.
std::optional<QString> percentText(std::optional<double> value);
/// The usage cards' percentage of the disk's used share, "%" after it unless it is "—"; none without a reading.
std::optional<QString> diskPercentText(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk);
/// The same for the memory in use.
std::optional<QString> memoryPercentText(const std::optional<ZazovoruVoda::DeviceMemorySnapshot> &memory);

} // namespace UsageStatisticsLayout
} // namespace QuorvelDarireri
